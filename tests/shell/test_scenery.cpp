// The birds and clouds over a level, on data the tests write, with the
// game's one generator seeded by the test so that every random draw is
// known: where a bird enters for each draw of the border (the thresholds
// as a table), which variants are ever drawn, how a bird flies, turns and
// leaves, how a cloud drifts to the mirrored point and ends there, also
// when the map scrolls, and what a file without variants does.
#include "engine/core/resourceManager.h"
#include "engine/core/vectorMath.h"
#include "engine/core/xmlNode.h"
#include "engine/platform/image.h"
#include "engine/ui/viewManager.h"
#include "game/common/centeredScrollBack.h"
#include "game/common/random.h"
#include "game/level/storage.h"
#include "game/shell/bird.h"
#include "game/shell/clouds.h"
#include "game/shell/scenery.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <regex>
#include <set>
#include <string>

namespace {

constexpr float kPi = 3.1415927f;

// A bird variant: no picture, only the keys the bird reads.
std::string bird(const std::string& name, const std::string& keys)
{
    return "<" + name + " Visible=\"1\" Enable=\"1\" size=\"48,32\" " + keys + "><Shadow Visible=\"1\" Enable=\"1\" "
           "size=\"48,32\"/></" + name + ">";
}
std::string cloud(const std::string& name, const std::string& speed)
{
    return "<" + name + " Visible=\"1\" Enable=\"1\" size=\"100,50\" Speed=\"" + speed + "\"/>";
}

class Scenery : public rwtest::EngineStack {
protected:
    void TearDown() override
    {
        if (engineStarted()) {
            if (m_screen)
                Engine::cViewManager::queueDestroy(m_screen);
            Engine::cViewManager::instance().destroyPendingViews();
            stopEngine();
        }
        EngineStack::TearDown();
    }

    // The engine over the two scenery files, and a level screen twice the
    // screen's width, shown, for the scenery to belong to and scroll with.
    void start(const std::string& birds, const std::string& clouds)
    {
        writeFile(dataDir() / "GameUI/Birds.xml", "<Birds>" + birds + "</Birds>");
        writeFile(dataDir() / "Clouds/Clouds.xml", "<Clouds>" + clouds + "</Clouds>");
        openLevel();
    }
    // The same over the built data set's scenery.
    void startOnBuiltData()
    {
        std::filesystem::copy(RW_GAME_DATA, dataDir(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        openLevel();
    }
    void openLevel()
    {
        writeFile(dataDir() / "GameUI/Level.xml", "<Level Visible=\"1\" Enable=\"1\" MapWidth=\"1600\"/>");
        startEngine();
        m_screen = new cCenteredScrollBack(nullptr);
        Engine::cXmlNode* layout = Engine::getResourceManager()->getXml("GameUI/Level.xml");
        m_screen->load(*layout);
        layout->release();
        m_screen->show();
        m_screen->enable();
        W = float(renderDevice()->getWidth());
        H = float(renderDevice()->getHeight());
    }

    static bool alive(Engine::cView* view, uint64_t serial)
    {
        return Engine::cView::isAlive(view) && view->getSerial() == serial;
    }

    cCenteredScrollBack* m_screen = nullptr;
    float W = 0, H = 0;
};

TEST(BirdStart, EachDrawOfTheBorderHasItsPlace)
{
    const float W = 800, H = 600;
    enum eWhere { top, right, bottom, left, corner };
    struct sCase {
        float r;
        eWhere where;
    } const cases[] = {
        {0.0f, top},     {12.0f, top},       {24.98f, top},  {24.99f, corner}, {24.995f, corner},
        {25.0f, right},  {49.99f, right},    {50.0f, bottom}, {74.99f, bottom}, {75.0f, left},
        {99.99f, left},  {100.0f, corner},
    };
    for (const sCase& c : cases) {
        // The draw along the border is the generator's next one.
        seedRandom(77);
        const float along = c.where == top || c.where == bottom ? randFloat(0, W, 0) : randFloat(0, H, 0);
        const int32_t afterDraw = nextRandom();
        seedRandom(77);
        const int32_t first = nextRandom();
        seedRandom(77);
        const Vector2 p = cBird::startPoint(c.r, W, H);
        const Vector2 expected[] = {{along, 0}, {W, along}, {along, H}, {0, along}, {0, 0}};
        EXPECT_FLOAT_EQ(p.x, expected[c.where].x) << c.r;
        EXPECT_FLOAT_EQ(p.y, expected[c.where].y) << c.r;
        // The corner takes no second draw.
        EXPECT_EQ(nextRandom(), c.where == corner ? first : afterDraw) << c.r;
    }
}

TEST_F(Scenery, ABirdTakesAVariantEntersWhereTheDrawsSayAndHeadsForTheMiddle)
{
    start(bird("Crow", "Speed=\"90\" change_dir_possibility=\"240\" rotate_angle=\"25\" shadow_offset=\"18,30\"")
              + bird("Gull", "Speed=\"70\" change_dir_possibility=\"400\" rotate_angle=\"15\" shadow_offset=\"24,40\""),
          cloud("Broad", "20"));
    for (const int32_t seed : {1, 5, 42, 999, 31337}) {
        seedRandom(uint32_t(seed));
        const int32_t variant = randInt(0, 2, 0);
        const Vector2 start = cBird::startPoint(randFloat(0, 100, 0), W, H);
        seedRandom(uint32_t(seed));
        auto* b = new cBird(m_screen);
        EXPECT_FLOAT_EQ(b->getSpeed(), variant == 0 ? 90.0f : 70.0f) << seed;
        EXPECT_EQ(b->getTurnChance(), variant == 0 ? 240 : 400);
        EXPECT_FLOAT_EQ(b->getTurnAngle(), variant == 0 ? 25.0f : 15.0f);
        EXPECT_FLOAT_EQ(b->getPosition().x, start.x) << seed;
        EXPECT_FLOAT_EQ(b->getPosition().y, start.y) << seed;
        Vector2 toMiddle = Vector2{W / 2, H / 2} - start;
        normalize(toMiddle);
        EXPECT_NEAR(b->getDirection().x, toMiddle.x, 1e-6f);
        EXPECT_NEAR(b->getDirection().y, toMiddle.y, 1e-6f);
        const Vector2 offset = variant == 0 ? Vector2{18, 30} : Vector2{24, 40};
        EXPECT_FLOAT_EQ(b->getShadow()->getPosition().x, start.x + offset.x);
        EXPECT_FLOAT_EQ(b->getShadow()->getPosition().y, start.y + offset.y);
        EXPECT_FLOAT_EQ(b->getScreenRect().x1, W);
        EXPECT_FLOAT_EQ(b->getScreenRect().y1, H);
        b->dispose();
    }
}

TEST_F(Scenery, OnlyTheVariantsThatCanBeDrawnAreEverShown)
{
    start(bird("Only", "Speed=\"50\""),
          cloud("C_third", "30") + cloud("A_first", "10") + cloud("B_second", "20"));
    std::set<float> birds, clouds;
    seedRandom(3);
    for (int i = 0; i < 200; ++i) {
        auto* b = new cBird(m_screen);
        birds.insert(b->getSpeed());
        b->dispose();
        auto* c = new cClouds({-100, 100}, m_screen);
        clouds.insert(c->getSpeed());
        Engine::cViewManager::queueDestroy(c);
    }
    EXPECT_EQ(birds, (std::set<float>{50.0f})) << "one variant: every bird";
    // In element-name order the last one ("C_third") is never drawn.
    EXPECT_EQ(clouds, (std::set<float>{10.0f, 20.0f}));
}

TEST_F(Scenery, ACloudFileOfOneVariantShowsThatOne)
{
    start(bird("Only", "Speed=\"50\""), cloud("Single", "25"));
    for (int i = 0; i < 20; ++i) {
        auto* c = new cClouds({-100, 100}, m_screen);
        EXPECT_FLOAT_EQ(c->getSpeed(), 25.0f);
        Engine::cViewManager::queueDestroy(c);
    }
}

TEST_F(Scenery, FilesWithoutVariantsFailTheFirstBirdAndCloud)
{
    start("", "");
    auto thrown = [](const std::function<void()>& make) -> std::string {
        try {
            make();
        } catch (const std::string& text) {
            return text;
        }
        return "(nothing)";
    };
    EXPECT_EQ(thrown([&] { new cBird(m_screen); }), "Error load bird");
    EXPECT_EQ(thrown([&] { new cClouds({0, 0}, m_screen); }), "Error load cloud");
    EXPECT_TRUE(m_screen->getScrolledViews().empty()) << "nothing half made stays with the level";
}

TEST_F(Scenery, ABirdFliesTurnsAsDrawnAndLeavesAFrameAfterCrossingTheBorder)
{
    start(bird("Straight", "Speed=\"400\" change_dir_possibility=\"1000000\" rotate_angle=\"0\" "
                           "shadow_offset=\"10,20\""),
          cloud("Broad", "20"));
    seedRandom(11);
    auto* b = new cBird(m_screen);
    const uint64_t serial = b->getSerial();
    const Vector2 direction = b->getDirection();
    Vector2 last = b->getPosition();
    tick();
    const float dt = 0.02f;
    EXPECT_NEAR(b->getPosition().x, last.x + direction.x * 400 * dt, 1e-3f);
    EXPECT_NEAR(b->getPosition().y, last.y + direction.y * 400 * dt, 1e-3f);
    EXPECT_FLOAT_EQ(b->getYaw(), Engine::getVectorAngle(direction) + kPi);
    EXPECT_FLOAT_EQ(b->getShadow()->getYaw(), b->getYaw());
    EXPECT_FLOAT_EQ(b->getShadow()->getPosition().x, b->getPosition().x + 10);
    EXPECT_FLOAT_EQ(b->getShadow()->getPosition().y, b->getPosition().y + 20);
    // Straight through the middle and out at the opposite border.
    int frames = 0;
    while (alive(b, serial) && frames < 1000) {
        last = b->getPosition();
        tick();
        ++frames;
    }
    ASSERT_FALSE(alive(b, serial));
    EXPECT_FALSE(last.x >= 0 && last.x <= W && last.y >= 0 && last.y <= H) << "it went once outside";
    EXPECT_TRUE(m_screen->getScrolledViews().empty()) << "it left the level's scrolled views";
}

// A turn chance of 1 turns every frame, by the next draw, always to one side.
TEST_F(Scenery, ABirdThatMayTurnTurnsByTheDrawnAngle)
{
    start(bird("Turning", "Speed=\"10\" change_dir_possibility=\"1\" rotate_angle=\"90\""), cloud("Broad", "20"));
    seedRandom(5);
    auto* b = new cBird(m_screen);
    for (const uint32_t seed : {9u, 123u, 4567u}) {
        Vector2 expected = b->getDirection();
        seedRandom(seed);
        EXPECT_LT(randInt(0, 1, 0), 1);
        const float angle = randFloat(0, 90, 0);
        rotate(expected, angle);
        seedRandom(seed);
        tick();
        EXPECT_NEAR(b->getDirection().x, expected.x, 1e-6f) << seed;
        EXPECT_NEAR(b->getDirection().y, expected.y, 1e-6f) << seed;
    }
}

TEST_F(Scenery, ACloudDriftsToTheMirroredPointAlsoWhenTheMapScrolls)
{
    start(bird("Only", "Speed=\"50\""), cloud("Slow", "100"));
    auto* c = new cClouds({-100, 200}, m_screen);
    const uint64_t serial = c->getSerial();
    EXPECT_FLOAT_EQ(c->getTarget().x, W + 100);
    EXPECT_FLOAT_EQ(c->getTarget().y, H - 200);
    tick();
    Vector2 step = c->getTarget() - Vector2{-100, 200};
    normalize(step);
    EXPECT_NEAR(c->getPosition().x, -100 + step.x * 100 * 0.02f, 1e-3f);
    EXPECT_NEAR(c->getPosition().y, 200 + step.y * 100 * 0.02f, 1e-3f);

    // The map scrolls: the cloud moves with it, and so does its end.
    m_screen->scroll(-300);
    const float offset = -300.0f;
    Vector2 end = c->getTarget();
    m_screen->toScreenPoint(end);
    EXPECT_FLOAT_EQ(end.x, c->getTarget().x + offset);
    // The drift's own steps (at the last frame's time) until it arrives.
    int steps = 0;
    while (!cClouds::drift(reinterpret_cast<uintptr_t>(c)) && steps < 10000)
        ++steps;
    EXPECT_FLOAT_EQ(c->getPosition().x, end.x) << "it ends exactly at its end";
    EXPECT_FLOAT_EQ(c->getPosition().y, end.y);
    // Played, it goes in the frame it arrives.
    tick();
    EXPECT_FALSE(alive(c, serial));
}

TEST_F(Scenery, ACloudWithNoWayToGoEndsOnItsFirstFrame)
{
    struct sCase {
        const char* what;
        const char* speed;
        bool onTheMiddle;
    } const cases[] = {
        {"no speed", "0", false},
        {"a start on the middle of the screen", "50", true},
    };
    for (const sCase& c : cases) {
        start(bird("Only", "Speed=\"50\""), cloud("One", c.speed));
        const Vector2 from = c.onTheMiddle ? Vector2{W / 2, H / 2} : Vector2{-100, 200};
        auto* cloudView = new cClouds(from, m_screen);
        const uint64_t serial = cloudView->getSerial();
        tick();
        EXPECT_FALSE(alive(cloudView, serial)) << c.what;
        Engine::cViewManager::queueDestroy(m_screen);
        Engine::cViewManager::instance().destroyPendingViews();
        m_screen = nullptr;
        stopEngine();
    }
}

TEST_F(Scenery, TheSceneryMakerMakesRegisteredBirdsAndCloudsOfTheLevel)
{
    start(bird("Only", "Speed=\"50\""), cloud("One", "20"));
    cScenery scenery;
    ASSERT_EQ(iScenery::get(), &scenery);
    scenery.createBird(m_screen);
    scenery.createClouds(m_screen, {-50, 50});
    ASSERT_EQ((Engine::cStorage<cBird, 0>::getInstances().size()), 1u);
    ASSERT_EQ((Engine::cStorage<cClouds, 0>::getInstances().size()), 1u);
    EXPECT_EQ(m_screen->getScrolledViews().size(), 2u);
    EXPECT_EQ((Engine::cStorage<cBird, 0>::getInstances().begin()->second->getParent()), m_screen);
    for (const auto& [serial, b] : Engine::cStorage<cBird, 0>::getInstances())
        b->dispose();
    for (const auto& [serial, c] : Engine::cStorage<cClouds, 0>::getInstances())
        Engine::cViewManager::queueDestroy(c);
    tick();
    EXPECT_TRUE((Engine::cStorage<cBird, 0>::getInstances().empty()));
    EXPECT_TRUE((Engine::cStorage<cClouds, 0>::getInstances().empty()));
    EXPECT_TRUE(m_screen->getScrolledViews().empty());
}

// A level being left keeps no cloud: each goes at the end of the frame,
// hidden until then.
TEST_F(Scenery, TheCloudsGoWhenTheLevelIsLeft)
{
    start(bird("Only", "Speed=\"50\""), cloud("One", "20"));
    cScenery scenery;
    scenery.createClouds(m_screen, {-50, 50});
    scenery.createClouds(m_screen, {-50, 90});
    ASSERT_EQ((Engine::cStorage<cClouds, 0>::getInstances().size()), 2u);
    scenery.removeClouds();
    for (const auto& [serial, c] : Engine::cStorage<cClouds, 0>::getInstances()) {
        EXPECT_FALSE(c->isVisible());
        EXPECT_TRUE(Engine::cViewManager::isQueuedForDestroy(c));
    }
    Engine::cViewManager::instance().destroyPendingViews();
    EXPECT_TRUE((Engine::cStorage<cClouds, 0>::getInstances().empty()));
    EXPECT_TRUE(m_screen->getScrolledViews().empty());
}

// Birds, their shadows and the clouds belong to the valley: on the built
// data they are drawn beneath everything of the control panel, of every
// dialog and tip that opens over a level, and of the hover panels of the
// level's things (the draw order is by depth).
TEST_F(Scenery, OnTheBuiltDataTheSceneryIsDrawnBeneathTheControlPanelAndEveryDialog)
{
    startOnBuiltData();
    cScenery scenery;
    for (int i = 0; i < 8; ++i)
        scenery.createBird(m_screen);
    scenery.createClouds(m_screen, {-50, 50});
    float highest = -1e9f;
    for (const auto& [serial, b] : Engine::cStorage<cBird, 0>::getInstances())
        highest = std::max({highest, b->getDeep(), b->getShadow()->getDeep()});
    for (const auto& [serial, c] : Engine::cStorage<cClouds, 0>::getInstances())
        highest = std::max(highest, c->getDeep());
    ASSERT_GT(highest, -1e9f);

    const char* over[] = {
        "GameUI/ControlPanel.xml",   "UI/GameMenu.xml",          "UI/Options.xml",
        "UI/Help.xml",               "UI/YesNo.xml",             "GameLogic/ShopMenu.xml",
        "GameLogic/PortMenu.xml",    "GameLogic/ShipMenu.xml",   "Tutorial/CommonHelpTip.xml",
        "Tutorial/ArrowHelpTip.xml", "Tutorial/ActionTip.xml",   "Awards/AwardPanel.xml",
        "Comics/Comics.xml",
    };
    const std::regex deep("deep=\"(-?[0-9.]+)\"");
    for (const char* layout : over) {
        const std::string text = readFile(dataDir() / layout);
        float lowest = 1e9f;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), deep); it != std::sregex_iterator(); ++it)
            lowest = std::min(lowest, std::stof((*it)[1].str()));
        ASSERT_LT(lowest, 1e9f) << layout;
        EXPECT_LT(highest, lowest) << layout << " is drawn beneath the scenery";
    }

    // The hover panels of the level's things (and a way point's road price)
    // open over the valley too: a cloud drifting across one would hide
    // what it says.
    int panels = 0;
    for (const auto& file : std::filesystem::directory_iterator(dataDir() / "GameLogic")) {
        if (file.path().extension() != ".xml")
            continue;
        const std::string text = readFile(file.path());
        for (const std::string name : {"Tip", "RoadPrice"}) {
            for (std::size_t at = text.find("<" + name); at != std::string::npos;
                 at = text.find("<" + name, at + 1)) {
                const char after = text[at + 1 + name.size()];
                if (after != ' ' && after != '>')
                    continue;
                const std::size_t end = text.find("</" + name + ">", at);
                ASSERT_NE(end, std::string::npos) << file.path().filename();
                const std::string block = text.substr(at, end - at);
                for (auto it = std::sregex_iterator(block.begin(), block.end(), deep);
                     it != std::sregex_iterator(); ++it)
                    EXPECT_LT(highest, std::stof((*it)[1].str()))
                        << file.path().filename() << ": a hover panel is drawn beneath the scenery";
                ++panels;
            }
        }
    }
    EXPECT_GT(panels, 10) << "the level's hover panels were found";
}

// Every cloud picture of the built data drifts over the level as a faint,
// soft cloud: nowhere more than two thirds opaque, and its edge fades in
// over several pixels across its middle row and column, so that no cloud
// reads as a flat shape with a hard line round it.
TEST(CloudArt, EveryCloudIsFaintAndFadesInOverItsEdge)
{
    namespace fs = std::filesystem;
    int clouds = 0;
    for (const auto& file : fs::directory_iterator(fs::path(RW_GAME_DATA) / "Clouds")) {
        if (file.path().extension() != ".png")
            continue;
        SCOPED_TRACE(file.path().filename().string());
        ++clouds;
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Engine::platform::sImage image;
        std::string error;
        ASSERT_TRUE(Engine::platform::decodeImage(bytes.data(), bytes.size(), image, error)) << error;
        auto alpha = [&](uint32_t x, uint32_t y) { return image.pixels[(std::size_t(y) * image.width + x) * 4 + 3]; };
        uint8_t most = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                most = std::max(most, alpha(x, y));
        EXPECT_GT(most, 60) << "the cloud shows";
        EXPECT_LE(most, 170) << "the cloud is faint";
        // From each side of the middle row and column inwards: the first
        // pixel that shows at all, and the first at nine tenths of the most.
        struct sWalk {
            const char* side;
            uint32_t count;
            std::function<uint8_t(uint32_t)> at;
        };
        const uint32_t w = image.width, h = image.height;
        const sWalk walks[] = {
            {"left", w, [&](uint32_t i) { return alpha(i, h / 2); }},
            {"right", w, [&](uint32_t i) { return alpha(w - 1 - i, h / 2); }},
            {"top", h, [&](uint32_t i) { return alpha(w / 2, i); }},
            {"bottom", h, [&](uint32_t i) { return alpha(w / 2, h - 1 - i); }},
        };
        for (const sWalk& walk : walks) {
            uint32_t first = walk.count, full = walk.count;
            for (uint32_t i = 0; i < walk.count; ++i) {
                if (first == walk.count && walk.at(i) > 8)
                    first = i;
                if (full == walk.count && walk.at(i) >= most * 9 / 10)
                    full = i;
            }
            ASSERT_LT(full, walk.count) << walk.side;
            EXPECT_GE(full - first, 5u) << "the " << walk.side << " edge is a hard line";
        }
    }
    EXPECT_GE(clouds, 2) << "the clouds' pictures were found";
}

} // namespace
