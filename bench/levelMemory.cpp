// What the game holds in memory over level changes: the program as main
// composes it, headless (SDL's offscreen video, OpenAL's null output), on
// the built data set beside the game's executable, started directly on the
// first level as "roadwright 0" starts it. Each level is played for a few
// seconds of frames, then the next one is opened as the map's node opens it
// (anew from the level file), round the campaign.
//
// Prints, after the first level and after each change, the resident memory
// and the heap in use (the C library's count of allocated bytes, which
// tells a block still held from one freed but kept by the allocator) as
// ratios of the first level's; at the end whether the resident memory after
// the last change stays within 10 % of the first level's. Each line also
// counts the resources loaded and the views alive, which tell whether what
// stays is a level's pictures still held or its views. Exits with 1 when
// it does not, or when the game could not run.
//
//   levelMemory <game executable> [changes]
#include "bench/manualClock.h"
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/core/profileManager.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/platform/clock.h"
#include "engine/core/resourceManager.h"
#include "engine/platform/window.h"
#include "engine/ui/liveViews.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/registry.h"
#include "game/screen/tacticMap.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameStart.h"
#include "game/shell/levelQuestions.h"
#include "game/shell/noticeBox.h"
#include "game/shell/scenery.h"
#include "game/shell/startScreens.h"
#include "game/shell/strategicMap.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFrameMs = 20;
// Frames a level is played: its entering transition and some play.
constexpr int kFramesPerLevel = 250;

struct sMemory {
    double resident = 0.0;  // bytes
    double heap = 0.0;      // bytes the program holds from the C library
    std::size_t resources = 0;
    std::size_t views = 0;
};

sMemory measure()
{
    sMemory m;
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    m.resident = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
    const struct mallinfo2 info = mallinfo2();
    m.heap = static_cast<double>(info.uordblks + info.hblkhd);
    std::set<std::string> names;
    Engine::getResourceManager()->getLoadedNames(names);
    m.resources = names.size();
    m.views = Engine::liveViewsNow().size();
    return m;
}

void play(cManualClock& clock, int frames)
{
    for (int i = 0; i < frames; ++i) {
        clock.now += kFrameMs;
        Engine::getCore()->tick();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: levelMemory <game executable> [changes]\n");
        return 2;
    }
    const int changes = argc > 2 ? std::atoi(argv[2]) : 10;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path home = fs::temp_directory_path() / ("roadwright-level-memory-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);

    Engine::cLogManager logs;
    Shell::cNoticeBox notices;
    cScenery scenery;
    cLevelQuestions levelQuestions;
    Engine::platform::keepVideoForProcess();
    std::wstring line = L"0";
    static const char* const packs[] = {"fsdata", nullptr};
    Engine::cApplicationDesc desc("Data", nullptr, nullptr, nullptr, &line, nullptr);
    desc.m_packs = packs;
    Engine::setServiceFactory(Engine::eServiceSlot::renderDevice, Engine::cRenderDevice::createService);
    Engine::setServiceFactory(Engine::eServiceSlot::inputManager, Engine::cInputManager::createService);
    Engine::setServiceFactory(Engine::eServiceSlot::soundManager, Engine::cSoundManager::createService);

    cManualClock clock;
    Engine::sApplicationHost host;
    host.executablePath = argv[1];
    host.clock = &clock;
    std::unique_ptr<Engine::cApplication> application;
    Shell::sGameServices services;
    int status = 0;
    try {
        application = Engine::createApplication(desc, host);
        services = Shell::installGame();
        Shell::startGame(line);
        play(clock, kFramesPerLevel);
        const sMemory first = measure();
        std::printf("level 1: resident %.0f MiB, heap in use %.0f MiB; %zu resources loaded, %zu views\n",
                    first.resident / 1048576.0, first.heap / 1048576.0, first.resources, first.views);
        const auto levels = static_cast<int32_t>(Shell::levelCount());
        sMemory last = first;
        for (int change = 1; change <= changes; ++change) {
            const int32_t level = change % levels;
            // Left as the exit leaves it (its views go at the end of the
            // frame, and the map shows before the next level is chosen),
            // then opened as the map's node opens it.
            getTacticMap()->clearLevel();
            play(clock, 1);
            getStrategicMap()->openLevel(level, true);
            play(clock, kFramesPerLevel);
            last = measure();
            std::printf("change %2d, level %2d: resident x%.3f, heap in use x%.3f of the first level's;"
                        " %zu resources loaded, %zu views\n",
                        change, level + 1, last.resident / first.resident, last.heap / first.heap, last.resources,
                        last.views);
        }
        const double ratio = last.resident / first.resident;
        std::printf("levelChanges/%d resident after the last change / after the first level = %.3f (at most 1.100)\n",
                    changes, ratio);
        if (ratio > 1.10)
            status = 1;
        Shell::closeScreens();
    } catch (const std::string& text) {
        std::fprintf(stderr, "FAILED: %s\n", text.c_str());
        status = 1;
    } catch (const char* text) {
        std::fprintf(stderr, "FAILED: %s\n", text);
        status = 1;
    } catch (...) {
        std::fprintf(stderr, "FAILED: an error the program could not name\n");
        status = 1;
    }
    services.strings.reset();
    services.sounds.reset();
    application.reset();
    std::error_code ec;
    fs::remove_all(home, ec);
    return status;
}
