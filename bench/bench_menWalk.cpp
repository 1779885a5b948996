// One frame of walking men on a generated level of 2,000 points, on the real
// level screen over the headless engine, against the bare arithmetic of the
// same walk, in the same run:
//   - frame/N/ours: N friend men, each on a long walk over the level's roads
//     and road beds: every man's view update (animation, the tool that
//     follows him) and absolute update (one frame of his walk: turning, a
//     step along the leg, the arrangement curves, a new leg where one ends).
//     The start point stands among the largest set of points the roads
//     join, the player's network: a man who stops on it does what he does
//     in a game, he counts the men waiting at his point and, where it is
//     full, walks on to the nearest free one; a man who stops off the
//     network walks back to it.
//     A man who arrives and stays is sent on to another far point. Each man
//     starts a random way into his first walk, so that men arrive in every
//     frame from the first, as in the steady walk of a long game. Sizes 500
//     and 5,000: the growth line shows the cost per man.
//   - frame/N/reference: N plain points stepped along straight segments by
//     the same frame time, re-aimed each step, a new segment where one ends.
// With BENCH_MEN_FRAMES set (scripts/bench-men-counts), "ours" runs that
// many frames once, whatever the pace, then as many whole level frames
// (levelFrame: the core's tick, with the level screen's pass-by between
// all men and its goal work, every view's update and the drawing), and ten
// frames in which a tenth of the men stop where they stand (stopFrame),
// each apart so that the script can count them apart.
// The counter c_allocs_per_man_frame of "ours" counts every allocation the
// frames made (new legs included), per man and frame; c_allocs_per_level_frame
// those of the whole level frame the core ticks, in frames where no man
// arrived.
//
// The graph: points on a jittered square grid, 60 apart, each joined to its
// right and lower neighbour and across one diagonal of its cell, some arcs
// left out; roads and road beds mixed.
#include "bench/benchRandom.h"
#include "bench/manualClock.h"
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/platform/clock.h"
#include "engine/platform/window.h"
#include "engine/ui/viewManager.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/fieldObject.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/unitsSeam.h"
#include "game/screen/tacticMap.h"
#include "game/units/friendMan.h"
#include "game/units/unitMakers.h"
#include "tests/support/countingHeap.h"
#include "tests/support/plainObjects.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 2000;
constexpr uint32_t kFrameMs = 20;
// How far into his walks a man may start: about as long as a walk lasts.
constexpr uint32_t kStartFrames = 1000;

// The frames BENCH_MEN_FRAMES asks for, or 0.
int countedFrames()
{
    const char* frames = std::getenv("BENCH_MEN_FRAMES");
    return frames ? std::atoi(frames) : 0;
}

// A way point: a circle of 10 around its point, no gates.
class cBenchWayPoint final : public cPlainWayPoint<cFieldObject<cLevelObject>>, public cArrangementUnit {
public:
    using cPlainWayPoint::cPlainWayPoint;

    // The point setPoint gave it (the plain way point's own).
    Vector2 getCenter() override { return getTacticMap()->getLevelModel().getPoint(getPointIndex()).position; }
    float getRadius() override { return 10.0f; }
    Vector2 getPositionAt(float angle) override
    {
        const Vector2 c = getCenter();
        return {c.x + 10.0f * std::cos(angle), c.y + 10.0f * std::sin(angle)};
    }
};

// The point the start point stands on: one of the largest set of points
// the roads join (levelText picks it).
int32_t g_startPoint = 0;

// The start point: the building the player's network grows from; nothing
// more.
class cBenchStartPoint final : public cPlainObject<eLevelObjectType::StartPoint> {
public:
    using cPlainObject::cPlainObject;

    void loadLevelNode(const Engine::iXmlNode&) override
    {
        getTacticMap()->getLevelModel().getPoint(g_startPoint).object = this;
    }
};

template <eLevelObjectType Type>
using cBenchRoad = cPlainRoad<cPlainObject<Type>>;

template <class T>
cLevelObject* make(Engine::cView* parent)
{
    return new T(parent);
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

// The generated level file.
std::string levelText()
{
    cLcg rng(0x3a1c5u);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(kPoints))));
    std::string text = "<Levels><Level Size=\"" + std::to_string(side * 60 + 60) + "," + std::to_string(side * 60 + 60)
                     + "\"><Points>";
    for (int i = 0; i < kPoints; ++i) {
        const float x = static_cast<float>(i % side) * 60.0f + rng.unit() * 30.0f + 30.0f;
        const float y = static_cast<float>(i / side) * 60.0f + rng.unit() * 30.0f + 30.0f;
        text += "<Point Pos=\"" + std::to_string(x) + "," + std::to_string(y) + "\" Opt=\"0\"/>";
    }
    text += "</Points><Arcs>";
    // The points the roads join, as sets: each point's way to its set's root.
    std::vector<int> root(kPoints);
    for (int i = 0; i < kPoints; ++i)
        root[static_cast<std::size_t>(i)] = i;
    auto find = [&](int p) {
        while (root[static_cast<std::size_t>(p)] != p)
            p = root[static_cast<std::size_t>(p)] = root[static_cast<std::size_t>(root[static_cast<std::size_t>(p)])];
        return p;
    };
    auto join = [&](int a, int b) {
        if (b >= kPoints || rng.below(10) == 0)
            return;
        const bool road = rng.below(2) != 0;
        if (road)
            root[static_cast<std::size_t>(find(a))] = find(b);
        text += "<Arc p1=\"" + std::to_string(a) + "\" p2=\"" + std::to_string(b) + "\" Type=\""
              + (road ? "1" : "0") + "\"/>";
    };
    for (int i = 0; i < kPoints; ++i) {
        const bool lastColumn = i % side == side - 1;
        if (!lastColumn)
            join(i, i + 1);
        join(i, i + side);
        if (!lastColumn) {
            if (rng.below(2))
                join(i, i + side + 1);
            else
                join(i + 1, i + side);
        }
    }
    // The start point on the first point of the largest set.
    std::vector<int> size(kPoints, 0);
    for (int i = 0; i < kPoints; ++i)
        ++size[static_cast<std::size_t>(find(i))];
    g_startPoint = 0;
    for (int i = 1; i < kPoints; ++i)
        if (size[static_cast<std::size_t>(find(i))] > size[static_cast<std::size_t>(find(g_startPoint))])
            g_startPoint = i;
    return text + "</Arcs><Buildings><Building Type=\"8\"><Points><P index=\"" + std::to_string(g_startPoint)
         + "\"/></Points></Building></Buildings></Level></Levels>";
}

// The engine headless, the level screen and a level, made once.
struct sWorld {
    fs::path root;
    Engine::cLogManager logs;
    cManualClock clock;
    Engine::cApplicationDesc desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Engine::cApplication> app;
    cTacticMap* screen = nullptr;

    sWorld()
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        root = fs::temp_directory_path() / ("roadwright-bench-men-" + std::to_string(::getpid()));
        ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        const fs::path data = root / "Data";
        writeFile(data / "sys/constants.xml", "<main><game app_directory=\"Bench\"/><graphics/></main>");
        writeFile(data / "sys/settings.xml", "<main><graphics width=\"800\" height=\"600\" fullscreen=\"0\"/></main>");
        writeFile(data / "GameUI/TacticMap.xml", "<TacticMap/>");
        writeFile(data / "Effects/BuildRoadEffect.xml", "<BuildRoadEffect/>");
        writeFile(data / "GameLogic/FriendMan.xml",
                  "<FriendMan speed_by_road=\"60\" cross_country_speed=\"0.5\"><States><State id=\"walk_no_cargo\"/>"
                  "<State id=\"wait_no_cargo\"/></States></FriendMan>");
        for (const char* type : {"WayPoint", "Road", "DamagedRoad", "StartPoint"})
            writeFile(data / "GameLogic" / (std::string(type) + ".xml"), std::string("<").append(type).append("/>"));

        Engine::setServiceFactory(Engine::eServiceSlot::renderDevice, Engine::cRenderDevice::createService);
        Engine::setServiceFactory(Engine::eServiceSlot::inputManager, Engine::cInputManager::createService);
        Engine::setServiceFactory(Engine::eServiceSlot::soundManager, Engine::cSoundManager::createService);
        desc.m_singleInstance = false;
        // As the program does: the driver stays loaded until the process
        // ends, so that the leak check of the sanitizer build can name the
        // blocks it keeps.
        Engine::platform::keepVideoForProcess();
        Engine::sApplicationHost host;
        host.executablePath = (root / "roadwright").string();
        host.clock = &clock;
        app = Engine::createApplication(desc, host);

        // The game's makers first: the plain way point and roads replace theirs.
        registerUnitMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, make<cBenchWayPoint>);
        setLevelObjectMaker(eLevelObjectType::Road, make<cBenchRoad<eLevelObjectType::Road>>);
        setLevelObjectMaker(eLevelObjectType::DamagedRoad, make<cBenchRoad<eLevelObjectType::DamagedRoad>>);
        setLevelObjectMaker(eLevelObjectType::StartPoint, make<cBenchStartPoint>);

        screen = new cTacticMap(nullptr);
        const std::string text = levelText();
        Engine::cXmlNode file;
        std::string error;
        if (!file.parseText(text.data(), text.size(), error))
            std::abort();
        screen->initializeFrom(file, 0, "bench");
        screen->startPlay();
        // One frame of 20 ms: the timer's frame time for every later step.
        clock.now += kFrameMs;
        Engine::getCore()->tick();
    }

    ~sWorld()
    {
        delete screen;
        Engine::cViewManager::instance().destroyPendingViews();
        app.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

sWorld& world()
{
    static sWorld w;
    return w;
}

// A far point from the one given.
int32_t farPoint(cLcg& rng, int32_t from)
{
    for (;;) {
        const auto to = static_cast<int32_t>(rng.below(kPoints));
        if (std::abs(to - from) > kPoints / 3)
            return to;
    }
}

void sendOn(cFriendMan* man, cLcg& rng)
{
    while (!man->walkTo(farPoint(rng, man->getPointIndex()), false)) {
    }
}

// One frame of every man, as timed; apart, so that scripts/bench-men-counts
// can count its instructions alone. Returns how many men arrived and were
// sent on.
[[gnu::noinline]] uint64_t walkFrame(const std::vector<cFriendMan*>& men, cLcg& rng)
{
    uint64_t arrivals = 0;
    for (cFriendMan* man : men) {
        man->update();
        man->absoluteUpdate();
        if (!man->getTask()) {
            sendOn(man, rng);
            ++arrivals;
        }
    }
    return arrivals;
}

// One whole level frame as the program runs it, then a new walk for every
// man who arrived in it; apart, for scripts/bench-men-counts. Returns how
// many men arrived.
[[gnu::noinline]] uint64_t levelFrame(sWorld& w, const std::vector<cFriendMan*>& men, cLcg& rng)
{
    w.clock.now += kFrameMs;
    Engine::getCore()->tick();
    uint64_t arrivals = 0;
    for (cFriendMan* man : men)
        if (!man->getTask()) {
            sendOn(man, rng);
            ++arrivals;
        }
    return arrivals;
}

// A tenth of the men, every tenth from `first`, stop where they stand, as
// a man does at the end of his walk: the busy men's goals are offered to
// him, then he counts the men waiting at his point and stays, walks on to
// the nearest point with room, or walks back to the network; apart, for
// scripts/bench-men-counts. The men then stand or walk as each chose.
[[gnu::noinline]] void stopFrame(const std::vector<cFriendMan*>& men, std::size_t first)
{
    for (std::size_t i = first; i < men.size(); i += 10)
        men[i]->waitTask(true);
}

void ours(benchmark::State& state)
{
    sWorld& w = world();
    const auto count = static_cast<int32_t>(state.range(0));
    cLcg rng(0x77u);
    std::vector<cFriendMan*> men;
    men.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto* man = dynamic_cast<cFriendMan*>(w.screen->getLevelModel().createMan(static_cast<int32_t>(rng.below(kPoints))));
        if (!man) {
            state.SkipWithError("no friend man was made");
            return;
        }
        men.push_back(man);
    }
    // The room for waiting men, for this many men.
    w.screen->getLevelModel().generateConnectionMap();
    for (cFriendMan* man : men)
        sendOn(man, rng);
    // Into the steady walk: every man a random way into his walks (a man
    // who arrives is sent on, as in the frames below).
    for (cFriendMan* man : men) {
        const auto frames = static_cast<int>(rng.below(kStartFrames));
        for (int i = 0; i < frames; ++i) {
            man->absoluteUpdate();
            if (!man->getTask())
                sendOn(man, rng);
        }
    }

    uint64_t frames = 0;
    uint64_t searches = 0;
    const uint64_t before = rwtest::allocationCount();
    for (auto _ : state) {
        searches += walkFrame(men, rng);
        ++frames;
    }
    const uint64_t allocations = rwtest::allocationCount() - before;
    state.counters["c_allocs_per_man_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames * static_cast<uint64_t>(count));
    state.counters["c_arrivals_per_man_frame"] =
        static_cast<double>(searches) / static_cast<double>(frames * static_cast<uint64_t>(count));
    if (const int counted = countedFrames()) {
        uint64_t levelArrivals = 0;
        for (int i = 0; i < counted; ++i)
            levelArrivals += levelFrame(w, men, rng);
        state.counters["c_level_arrivals_per_man_frame"] =
            static_cast<double>(levelArrivals) / static_cast<double>(static_cast<uint64_t>(counted) * static_cast<uint64_t>(count));
        // The men who stopped and stood are sent on before the next tenth
        // stops, so that each frame's stopping men meet as many waiting
        // men as the one before. Ten such frames stop every man once.
        for (int i = 0; i < 10; ++i) {
            stopFrame(men, static_cast<std::size_t>(i));
            for (cFriendMan* man : men)
                if (!man->getTask())
                    sendOn(man, rng);
        }
        for (cFriendMan* man : men)
            man->removeFromLevel();
        Engine::cViewManager::instance().destroyPendingViews();
        return;
    }
    // The whole level frame as the program runs it (the input poll, the
    // level screen's pass-by and assignment pass, every view's update and
    // the drawing), with the men still on their walks: what it asks of the
    // heap in a steady frame, where no man arrives.
    constexpr int kLevelFrames = 20;
    uint64_t steadyAllocations = 0;
    int steadyFrames = 0;
    for (int i = 0; i < kLevelFrames; ++i) {
        int walking = 0;
        for (cFriendMan* man : men)
            walking += man->getTask() ? 1 : 0;
        const uint64_t start = rwtest::allocationCount();
        w.clock.now += kFrameMs;
        Engine::getCore()->tick();
        int stillWalking = 0;
        for (cFriendMan* man : men)
            stillWalking += man->getTask() ? 1 : 0;
        if (i > 0 && stillWalking == walking) {
            steadyAllocations += rwtest::allocationCount() - start;
            ++steadyFrames;
        }
    }
    if (steadyFrames > 0)
        state.counters["c_allocs_per_level_frame"] =
            static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames);
    for (cFriendMan* man : men)
        man->removeFromLevel();
    Engine::cViewManager::instance().destroyPendingViews();
}

// The bare walk: points stepped toward their segment's end.
void reference(benchmark::State& state)
{
    struct sWalker {
        Vector2 position;
        Vector2 target;
        float speed;
        float yaw;
        float time;
    };
    const auto count = static_cast<std::size_t>(state.range(0));
    cLcg rng(0x77u);
    std::vector<sWalker> walkers(count);
    auto retarget = [&](sWalker& w) {
        w.target = {rng.unit() * 2700.0f, rng.unit() * 2700.0f};
        const float dx = w.target.x - w.position.x, dy = w.target.y - w.position.y;
        w.time = std::sqrt(dx * dx + dy * dy) / w.speed;
    };
    for (sWalker& w : walkers) {
        w.position = {rng.unit() * 2700.0f, rng.unit() * 2700.0f};
        w.speed = 30.0f + rng.unit() * 30.0f;
        w.yaw = 0.0f;
        retarget(w);
    }
    const float dt = static_cast<float>(kFrameMs) / 1000.0f;
    for (auto _ : state) {
        for (sWalker& w : walkers) {
            if (w.time <= 0.0f) {
                retarget(w);
                continue;
            }
            const float dx = w.target.x - w.position.x, dy = w.target.y - w.position.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float heading = std::atan2(dy, dx);
            w.yaw += (heading - w.yaw) * 0.5f;
            if (d > 0.0001f) {
                w.position.x += dx / d * w.speed * dt;
                w.position.y += dy / d * w.speed * dt;
            }
            w.time -= dt;
        }
        benchmark::DoNotOptimize(walkers.data());
    }
}

} // namespace

namespace {
// "frame/ours/500" and so on: the size is the case's argument.
[[maybe_unused]] const auto* const oursCases = [] {
    auto* cases = benchmark::RegisterBenchmark("frame/ours", ours)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
    if (const int frames = countedFrames(); frames > 0)
        cases->Iterations(frames);
    return cases;
}();
} // namespace
BENCHMARK(reference)->Name("frame/reference")->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
