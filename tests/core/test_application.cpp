/*
 * Checks the application from its making through the message loop to its end, including fatal
 * errors and the real program started as a child process. The fixture puts recording services into
 * the service factories, builds the application with a test clock, and feeds it SDL events or a
 * pump of the test's own. Services, pumps and callbacks write to one shared journal, and most
 * checks compare its lines, so the order of events is what is tested. The factories, the journal
 * and the window handle are global, so SetUp() has to reset them before start() builds anything.
 * Constants files must likewise be written before start().
 */
#include "engine/core/application.h"

#include "engine/core/constants.h"
#include "engine/core/core.h"
#include "engine/core/localization.h"
#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/settings.h"
#include "engine/core/timer.h"
#include "engine/core/utf.h"
#include "engine/core/windowProc.h"
#include "engine/platform/sdlWindow.h"
#include "engine/platform/system.h"
#include "tests/core/recordingServices.h"
#include "tests/support/childProcess.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Engine::cApplication;
using Engine::eServiceSlot;
using rwtest::journal;
using rwtest::note;

constexpr const char* kConstants = "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\"/></main>";
constexpr const char* kSettings = "<main><graphics width=\"800\" height=\"600\"/></main>";

// Set by makeRender() from the description it is given. alive() looks the window up through this
// handle, also after the application is gone, to see whether the window was destroyed.
Engine::platform::tWindowHandle g_window = nullptr;

// Which engine services exist right now, in the order of their making.
std::string alive()
{
    // The words come in this fixed order whatever was made first. The real order shows when
    // strings taken at successive moments are compared: a service missing from an earlier string
    // was made later.
    std::string s;
    if (Engine::getFileSystem())
        s += " files";
    if (Engine::getResourceManager())
        s += " resources";
    if (Engine::getConstants())
        s += " constants";
    if (Engine::getSettings())
        s += " settings";
    if (Engine::platform::sdlWindowFromHandle(g_window))
        s += " window";
    if (Engine::iCoreRenderDevice::get())
        s += " render";
    if (Engine::iCoreInput::get())
        s += " input";
    if (Engine::getTimer())
        s += " timer";
    if (Engine::iCoreSound::get())
        s += " sound";
    if (Engine::getCore())
        s += " core";
    if (Engine::getLocalization())
        s += " localization";
    return s;
}

// The constructor body runs after the base class is built and the destructor body before the base
// goes. Therefore the service finds itself in both of its lines, and the base's "render.destroy"
// follows "unmake render". The input and sound versions below work the same way.
struct OrderedRender : rwtest::RecordingRenderDevice {
    OrderedRender() { note("make render:" + alive()); }
    ~OrderedRender() { note("unmake render:" + alive()); }
};
struct OrderedInput : rwtest::RecordingInput {
    OrderedInput() { note("make input:" + alive()); }
    ~OrderedInput() { note("unmake input:" + alive()); }
};
struct OrderedSound : rwtest::RecordingSound {
    OrderedSound() { note("make sound:" + alive()); }
    ~OrderedSound() { note("unmake sound:" + alive()); }
};

// Makes the input factory throw. SetUp() clears it, so that a test that sets it does not spoil the
// next.
bool g_failInput = false;

Engine::cOwnedService makeRender(Engine::cApplicationDesc& desc)
{
    // The window must exist by now, since the render device is made for it. This is also the point
    // from which alive() can report it.
    g_window = desc.m_window;
    return Engine::makeOwnedService<OrderedRender>();
}
Engine::cOwnedService makeInput(Engine::cApplicationDesc&)
{
    // The throw comes before the service is built, so a failed run has no "make input" line.
    if (g_failInput)
        Engine::throwError("The keyboard is gone.");
    return Engine::makeOwnedService<OrderedInput>();
}
Engine::cOwnedService makeSound(Engine::cApplicationDesc&)
{
    return Engine::makeOwnedService<OrderedSound>();
}

// Builds an application from files in a temporary data folder, with recording services and a clock
// that the test moves. A test may still change m_desc, m_host or the files, but only before it
// calls start().
class ApplicationTest : public rwtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        journal().clear();
        g_failInput = false;
        g_window = nullptr;
        // Written after the base's SetUp(), which provides the data folder, and before start(),
        // which reads both files.
        writeFile(dataDir() / "sys/constants.xml", kConstants);
        writeFile(dataDir() / "sys/settings.xml", kSettings);
        // The factories stay set beyond this object, so TearDown() has to set them back to null
        // for tests that come after.
        Engine::setServiceFactory(eServiceSlot::renderDevice, makeRender);
        Engine::setServiceFactory(eServiceSlot::inputManager, makeInput);
        Engine::setServiceFactory(eServiceSlot::soundManager, makeSound);
        // The path need not exist. Its file name gives the window class name that a test below
        // expects, "vantor_roadwright".
        m_host.executablePath = (dataDir().parent_path() / "RoadWright").string();
        // Time passes only as the test advances this clock or the timer sleeps on it, so frame
        // times can be compared with exact values.
        m_host.clock = &clock();
        m_desc.m_singleInstance = false;
    }
    void TearDown() override
    {
        m_views.reset();
        // The application goes while the base fixture still stands, as its end writes the settings
        // into the common folder.
        m_app.reset();
        for (auto slot : {eServiceSlot::renderDevice, eServiceSlot::inputManager, eServiceSlot::soundManager})
            Engine::setServiceFactory(slot, nullptr);
        EngineTest::TearDown();
    }

    cApplication& start()
    {
        // If creation throws, the assignment does not happen and m_app stays empty, so TearDown()
        // has nothing to destroy.
        m_app = Engine::createApplication(m_desc, m_host);
        return *m_app;
    }

    Uint32 windowId() const { return SDL_GetWindowID(Engine::platform::sdlWindowFromHandle(m_app->getWindow())); }

    // Puts a window event into SDL's queue as the window system would. It is handled when the loop
    // next takes a message, not inside this call, and it must carry the id of the application's
    // window to be matched to it.
    void pushWindowEvent(SDL_WindowEventID what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // Both codes are filled in, as SDL itself does for a key press: the scancode is the place on
    // the keyboard and sym the key under the current layout.
    void pushKey(SDL_Scancode scancode, SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = windowId();
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // The journal from the first line equal to `from` on.
    static std::vector<std::string> journalFrom(const std::string& from)
    {
        // If no line equals `from`, the result is empty, so a comparison with a list of expected
        // lines fails instead of reading past the end.
        const auto it = std::find(journal().begin(), journal().end(), from);
        return {it, journal().end()};
    }

    // The window exists and the loop has not begun yet, so events pushed by the start script are
    // all waiting at the first pass.
    static bool onStart(void* context)
    {
        note("start");
        auto* self = static_cast<ApplicationTest*>(context);
        if (self->m_startScript)
            self->m_startScript();
        return true;
    }
    static bool onFinish(void*)
    {
        // The false is not an error here: run() hands it on, and a test checks that it does.
        note("finish");
        return false;
    }

    Engine::sApplicationHost m_host;
    // The fixture passes itself as the context, and onStart() casts it back to reach
    // m_startScript.
    Engine::cApplicationDesc m_desc{"Data", nullptr, onStart, onFinish, this, nullptr};
    std::unique_ptr<cApplication> m_app;
    std::unique_ptr<rwtest::RecordingViews> m_views;
    std::function<void()> m_startScript;
};

// Each "make" line lists what existed at that moment, which shows for example that the timer comes
// between input and sound. Taking down runs the other way: keys unbound, then sound, input and
// render.
TEST_F(ApplicationTest, ServicesAreMadeAndUnmadeInTheirOrders)
{
    start();
    EXPECT_EQ(rwtest::linesStartingWith("make"),
              (std::vector<std::string>{"make render: files resources constants settings window render",
                                        "make input: files resources constants settings window render input",
                                        "make sound: files resources constants settings window render input timer sound"}));
    // The core binds its keys last of all.
    EXPECT_EQ(journal().back(), "input.listen 183");
    EXPECT_EQ(Engine::getApplication(), m_app.get());

    // Leaves just the lines of the taking down for the second half.
    journal().clear();
    m_app.reset();
    std::vector<std::string> unmade;
    for (const std::string& line : journal())
        if (line.rfind("unmake", 0) == 0 || line.rfind("input.unlisten", 0) == 0)
            unmade.push_back(line);
    // The core unbinds its five keys while the input manager is still there. By "unmake sound" the
    // core and the localization are gone already, and the timer goes between sound and input.
    EXPECT_EQ(unmade, (std::vector<std::string>{
                          "input.unlisten 312", "input.unlisten 440", "input.unlisten 56", "input.unlisten 184",
                          "input.unlisten 183", "unmake sound: files resources constants settings window render input timer sound",
                          "unmake input: files resources constants settings window render input",
                          "unmake render: files resources constants settings window render"}));
    // The handle in g_window is still the old one, so an empty string also means that the window
    // behind it was destroyed.
    EXPECT_EQ(alive(), "");
    EXPECT_EQ(Engine::getApplication(), nullptr);
}

// The switch leaves out the sound manager and nothing else, so code running with it must cope with
// a null iCoreSound.
TEST_F(ApplicationTest, NoSoundMeansNoSoundManager)
{
    m_desc.m_noSound = true;
    start();
    EXPECT_TRUE(rwtest::linesStartingWith("make sound").empty());
    EXPECT_EQ(alive(), " files resources constants settings window render input timer core localization");
}

// The render device was complete when the input factory threw, so it has to be unmade on the way
// out, and everything made before it as well. The error itself must arrive unchanged.
TEST_F(ApplicationTest, AServiceThatFailsUnmakesTheOnesBeforeItInReverse)
{
    g_failInput = true;
    try {
        start();
        FAIL() << "the input manager's error leaves createApplication";
    } catch (const Engine::cString<std::string>& error) {
        EXPECT_EQ(error, "The keyboard is gone.");
    }
    EXPECT_EQ(journal(), (std::vector<std::string>{"make render: files resources constants settings window render",
                                                   "unmake render: files resources constants settings window render",
                                                   "render.destroy"}));
    EXPECT_EQ(alive(), "");
    EXPECT_EQ(Engine::getApplication(), nullptr);
}

// Without the constants file creation fails early. The empty journal shows that no service factory
// was reached.
TEST_F(ApplicationTest, NothingIsMadeWhenTheFileSystemCannotStart)
{
    fs::remove(dataDir() / "sys/constants.xml");
    EXPECT_ANY_THROW(start());
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(alive(), "");
    EXPECT_EQ(Engine::getApplication(), nullptr);
}

TEST_F(ApplicationTest, MakesAHiddenWindowWithoutCursorAndWritesItsHandleBack)
{
    start();
    ASSERT_NE(m_app->getWindow(), nullptr);
    // The description is an input and an output here: it came in with a null window and goes back
    // with the one that was made.
    EXPECT_EQ(m_desc.m_window, m_app->getWindow());
    EXPECT_EQ(g_window, m_app->getWindow()) << "the render device is given the window";
    EXPECT_FALSE(Engine::platform::isWindowVisible(m_app->getWindow())) << "the render device shows it";
    // SDL_QUERY asks for the cursor's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(m_app->getClassName(), L"vantor_roadwright");
}

// Whoever passes a window in keeps it. The application uses it, hands it to the render device, and
// leaves it alive when it ends itself.
TEST_F(ApplicationTest, AGivenWindowIsUsedNeitherMadeNorDestroyed)
{
    std::string error;
    auto given = Engine::platform::cWindow::create("given", error);
    ASSERT_TRUE(given) << error;
    m_desc.m_window = given->handle();
    start();
    EXPECT_EQ(m_app->getWindow(), given->handle());
    EXPECT_EQ(g_window, given->handle());
    m_app.reset();
    EXPECT_NE(Engine::platform::sdlWindowFromHandle(given->handle()), nullptr);
}

// The name is what follows the last slash, lower-cased, with its extension kept. With no slash, or
// with nothing after it, the result is empty and not the bare prefix.
TEST(ApplicationClassName, IsTheExecutablesFileNameAfterVantorLowerCased)
{
    const std::pair<std::string, std::wstring> cases[] = {
        {"/opt/games/RoadWright", L"vantor_roadwright"},
        {"/x/Game.EXE", L"vantor_game.exe"},
        {"/x/y/", L""},
        {"roadwright", L""},
        {"", L""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(cApplication::classNameFor(path), name) << path;
}

// The frame callback is a plain function without a context, so its counters are globals and the
// test sets them before each run.
int g_ticks = 0;
int g_quitAfter = 0;
void countTick()
{
    note("tick");
    // The quit is asked for inside a tick. That tick still runs to its end, and the loop then
    // stops.
    if (++g_ticks == g_quitAfter)
        Engine::getCore()->quit();
}

// Three messages wait when the loop starts. All of them must be handled before the first
// "input.poll", which marks a tick, and in the order they were pushed.
TEST_F(ApplicationTest, OneMessageIsTakenPerPassAndATickRunsOnlyWhenNoneWaits)
{
    start();
    g_ticks = 0;
    g_quitAfter = 3;
    Engine::getCore()->setFrameCallback(countTick);
    m_startScript = [this] {
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        pushKey(SDL_SCANCODE_A, SDLK_a);
    };
    EXPECT_FALSE(m_app->run()) << "run gives what onFinish gives";

    const std::vector<std::string> got = journalFrom("start");
    // Guards the seven-line slice below, which would read past the end of a shorter journal.
    ASSERT_GE(got.size(), 7u);
    // Losing the focus gives "input.unacquire" and "sound.pause", gaining it "input.acquire" and
    // "sound.resume", and the A key arrives as virtual key 65. Then the queue is empty and the
    // first tick polls.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 7),
              (std::vector<std::string>{"start", "input.unacquire", "sound.pause", "input.acquire", "sound.resume",
                                        "input.keyDown 65", "input.poll"}));
    EXPECT_EQ(std::count(got.begin(), got.end(), "input.poll"), 3) << "the loop ends after the tick that quit";
    EXPECT_EQ(got.back(), "finish");
    EXPECT_FALSE(Engine::platform::isWindowVisible(m_app->getWindow()));
}

// With "finish" straight after "start", no poll lies between them: closing ends the loop before a
// tick is run.
TEST_F(ApplicationTest, TheCloseButtonEndsTheLoopWithoutAnotherTick)
{
    start();
    m_startScript = [this] { pushWindowEvent(SDL_WINDOWEVENT_CLOSE); };
    m_app->run();
    EXPECT_EQ(journalFrom("start"), (std::vector<std::string>{"start", "finish"}));
}

// Each tick ends in the view manager's destruction step: the script runs there.
class ScriptedViews : public rwtest::RecordingViews {
public:
    // The base notes "views.destroy" first, then the tick is counted and noted, then the script
    // runs. Events that the script pushes are therefore handled after this tick and before the
    // next.
    void destroyPendingViews() override
    {
        rwtest::RecordingViews::destroyPendingViews();
        ++ticks;
        note("end of tick " + std::to_string(ticks));
        if (script)
            script(ticks);
    }
    // Raised before the script is called, so the script sees the first tick as 1.
    int ticks = 0;
    std::function<void(int)> script;
};

// Drops the drawing lines, so that the expected lists below depend on input, sound and updates
// alone.
std::vector<std::string> withoutDrawing(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("render.", 0) != 0 && line != "views.draw")
            out.push_back(line);
    return out;
}

// An inactive window still polls input but runs no updates. A minimised one does not even poll.
// Both go on destroying pending views, and with the focus back the full tick returns.
TEST_F(ApplicationTest, InactiveAndMinimisedWindowsThroughTheLoop)
{
    start();
    auto views = std::make_unique<ScriptedViews>();
    float frameAfterRestore = 0;
    views->script = [&](int tick) {
        switch (tick) {
        case 1:
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            break;
        case 2:
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            break;
        case 3:
            // Five seconds pass while minimised.
            clock().advance(5000);
            // Both events wait together and are taken before tick 4, which is then a full tick
            // again.
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case 4:
            // Read inside tick 4, whose frame covers the five seconds that passed while the window
            // was minimised.
            frameAfterRestore = Engine::getTimer()->getRawFrameTime();
            Engine::getCore()->quit();
            break;
        }
    };
    m_app->run();
    views.reset();

    // Tick 1 is a full one. After the lost focus, tick 2 has just "input.poll" and
    // "views.destroy", and after minimising, tick 3 has "views.destroy" alone. Minimising pauses
    // the sound again without a second "input.unacquire", and one "sound.resume" is enough to undo
    // both pauses.
    EXPECT_EQ(withoutDrawing(journalFrom("start")),
              (std::vector<std::string>{
                  "start",
                  "input.poll", "views.absoluteUpdates", "views.updates", "views.fades", "views.destroy",
                  "end of tick 1",
                  "input.unacquire", "sound.pause",
                  "input.poll", "views.destroy", "end of tick 2",
                  "sound.pause",
                  "views.destroy", "end of tick 3",
                  "input.acquire", "sound.resume",
                  "input.poll", "views.absoluteUpdates", "views.updates", "views.fades", "views.destroy",
                  "end of tick 4",
                  "finish"}));
    // Five seconds come out as 1/15 s, about 0.067, so nothing jumps ahead after the pause.
    EXPECT_FLOAT_EQ(frameAfterRestore, 1.0f / 15.0f) << "the pause is clamped to the longest frame";
}

// The window system's pump with its waits noted.
class RecordingPump final : public Engine::platform::iMessagePump {
public:
    // Passed on without a note, since what the tests of this pump look for is when the loop waits.
    bool take(Engine::platform::sWindowMessage& message) override
    {
        return Engine::platform::windowMessagePump().take(message);
    }
    // Noted before the real wait, so the line stands in the journal even when a message cuts the
    // wait short.
    bool wait(Engine::platform::sWindowMessage& message, uint32_t timeoutMs) override
    {
        note("pump.wait " + std::to_string(timeoutMs));
        return Engine::platform::windowMessagePump().wait(message, timeoutMs);
    }
};

// Minimised, the loop sleeps in the pump before each tick, and the tick
// still empties the destruction queue; restored, it no longer waits.
TEST_F(ApplicationTest, TheMinimisedLoopWaitsInThePumpBetweenItsTicks)
{
    RecordingPump pump;
    m_host.pump = &pump;
    start();
    auto views = std::make_unique<ScriptedViews>();
    // The window is minimised at the end of tick 1 and restored at the end of tick 4. Ticks 2 to 4
    // are therefore the minimised ones, and two normal ticks follow before the quit.
    views->script = [&](int tick) {
        if (tick == 1)
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        if (tick == 4)
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        if (tick == 6)
            Engine::getCore()->quit();
    };
    m_app->run();
    views.reset();

    std::vector<std::string> got;
    for (const std::string& line : journalFrom("start"))
        if (line.rfind("pump.", 0) == 0 || line.rfind("end of tick", 0) == 0 || line == "input.poll")
            got.push_back(line);
    // Each minimised tick comes after one wait of 50 ms and has no "input.poll". The fifth wait,
    // after tick 4, receives the restore, and from then on no wait appears.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "input.poll", "end of tick 1",
                       "pump.wait 50", "end of tick 2",
                       "pump.wait 50", "end of tick 3",
                       "pump.wait 50", "end of tick 4",
                       // The restore ends the wait at once.
                       "pump.wait 50",
                       "input.poll", "end of tick 5",
                       "input.poll", "end of tick 6"}));
}

// A pump with nothing in it for a number of calls, then the quit message.
class LateQuitPump final : public Engine::platform::iMessagePump {
public:
    // The number counts take() and wait() together, as both draw on the same counter.
    explicit LateQuitPump(int emptyCalls) : m_emptyCalls(emptyCalls) {}
    bool take(Engine::platform::sWindowMessage& message) override
    {
        note("pump.take");
        return next(message);
    }
    bool wait(Engine::platform::sWindowMessage& message, uint32_t timeoutMs) override
    {
        note("pump.wait " + std::to_string(timeoutMs));
        return next(message);
    }

private:
    bool next(Engine::platform::sWindowMessage& message)
    {
        // With m_emptyCalls at 2, the first call sees 2 and the second 1, and both give nothing.
        // The third sees 0 and delivers the quit, as would calls after it.
        if (m_emptyCalls-- > 0)
            return false;
        message = {Engine::platform::eWindowMessage::quit, 0, nullptr};
        return true;
    }
    int m_emptyCalls;
};

// After a fatal error the window's messages are taken until the quit; while
// none is there, the pump waits for one instead of asking again at once.
TEST_F(ApplicationTest, AfterAFatalErrorThePumpWaitsForALateQuitWithoutSpinning)
{
    // The pump is called directly here, without run(), as error reporting needs it when the loop
    // has already been left.
    LateQuitPump pump(2);
    m_host.pump = &pump;
    start();
    journal().clear();
    m_app->pumpMessages();
    // Two empty waits and a third that brings the quit. A loop asking again at once would leave
    // "pump.take" lines here.
    EXPECT_EQ(journal(), (std::vector<std::string>{"pump.wait 50", "pump.wait 50", "pump.wait 50"}));
}

// Follows an error thrown in the middle of a tick: it leaves run(), is reported the way the
// program entry does it, and the application can still be destroyed in good order afterwards.
TEST_F(ApplicationTest, AFatalErrorGoesFromThrowToLogAndBoxAndTheProgramEndsCleanly)
{
    start();
    auto views = std::make_unique<rwtest::RecordingViews>();
    // The focus event is pushed just before the throw, so it is still unhandled in the queue when
    // run() is left. Only the report's own message pumping can deal with it.
    views->onUpdate = [this] {
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        Engine::throwError("The view \"Menu\" is broken.");
    };
    try {
        m_app->run();
        FAIL() << "the error leaves run";
    } catch (const Engine::cString<std::string>& text) {
        // What the program entry does with it.
        journal().clear();
        // The advice is added to the text before reporting, so the message box and the log both
        // show the two lines.
        Engine::getErrorText() = text + "\n" + "Restart the game please.";
        Engine::reportErrorWithCallback(Engine::getErrorText(), "Error call stack:");
    }
    views.reset();

    const std::string message = "The view \"Menu\" is broken.\nRestart the game please.";
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].caption, "Error");
    EXPECT_EQ(messageBoxes()[0].text, message);
    const std::string log = readFile(commonDir() / "Roadwright/error.log");
    // The log starts with a line of date, time and 56 dashes. The entry follows after a bracket
    // with the time and a five-digit number, then a tab. regex_match takes the whole file, so any
    // further entry would fail the test.
    EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d -{56}\n)"
                                                 R"(\[\d\d:\d\d:\d\d - \d{5}\]\t)"
                                                 R"(The view "Menu" is broken\.\nRestart the game please\.\n)")))
        << log;
    // The report pumped the window's messages to the quit, with no tick.
    EXPECT_EQ(journal(), (std::vector<std::string>{"input.unacquire", "sound.pause"}));
    // The report ran the messages up to a quit, and no request for one may be left standing once
    // it is done.
    EXPECT_FALSE(Engine::platform::isQuitRequested());

    m_app.reset();
    EXPECT_EQ(alive(), "");
}

// The real program, started beside a data folder, with a video system that
// cannot start: its entry reports the error and ends with 0.
TEST_F(ApplicationTest, TheProgramReportsAnErrorThatReachesItsEntryAndEndsWithZero)
{
    // A name of its own: the single-instance lock goes by the program's
    // name, and a game started by anyone else must not answer for this one.
    const fs::path program = dataDir().parent_path() / "roadwright-error-entry";
    fs::copy_file(RW_GAME_EXECUTABLE, program);
    // SDL knows no driver named "bogus", so creating the window fails on any machine, with or
    // without a desktop.
    rwtest::ChildProcess game(program.string(), {},
                              {{"SDL_VIDEODRIVER", "bogus"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    // The exit code is 0 although the program failed: the error was reported to the player, and
    // the entry then ends normally.
    EXPECT_EQ(game.waitForExit(60000), 0) << game.output();
    const std::string message = "Can't create the main window: bogus not available\nRestart the game please.";
    EXPECT_EQ(game.output(), "Error: " + message + "\n") << "the message box, on a system without a display";
    const std::string log = readFile(commonDir() / "Roadwright/error.log");
    // The number in the bracket is 00000 here, where the error came before any tick, while the
    // test above accepts any five digits.
    EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d -{56}\n)"
                                                 R"(\[\d\d:\d\d:\d\d - 00000\]\t)"
                                                 R"(Can't create the main window: bogus not available\n)"
                                                 R"(Restart the game please\.\n)")))
        << log;
    EXPECT_FALSE(fs::exists(workDir() / "error.log")) << "the log is kept beside the player files, not where the "
                                                          "program was started from";
}

// Without a desktop (as over ssh) the program says so and ends with an
// error; SDL's offscreen driver, which would run the game where nobody sees
// it, is only ever taken when SDL_VIDEODRIVER asks for it.
TEST_F(ApplicationTest, WithoutADisplayTheProgramSaysSoAndEndsWithAnError)
{
    // A null display means that the variable stays unset. The expected output is searched for as a
    // part, so the second row can leave out the reason that SDL adds after the colon.
    struct Case {
        const char* what;
        const char* display;
        int code;
        std::string output;
    };
    const Case cases[] = {
        {"no DISPLAY, no WAYLAND_DISPLAY", nullptr, 1,
         "No display: neither DISPLAY nor WAYLAND_DISPLAY is set (as in a terminal session without a desktop), so "
         "the game cannot open its window. Start it from a graphical desktop.\n"},
        {"a DISPLAY that does not answer", ":9999", 0, "Error: Can't create the main window: "},
    };
    const fs::path program = dataDir().parent_path() / "roadwright-no-display";
    fs::copy_file(RW_GAME_EXECUTABLE, program);
    // The environment belongs to the whole process, so what is changed for the child must be put
    // back. The flag keeps a variable that was unset apart from one that was set but empty.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // The value is copied into a string before unsetenv(), after which the pointer from
        // getenv() may no longer be used.
        saved.push_back({name, value ? value : "", value != nullptr});
        ::unsetenv(name);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The child is started without settings of its own and sees the variables as this process
        // has them at that moment.
        if (c.display)
            ::setenv("DISPLAY", c.display, 1);
        rwtest::ChildProcess game(program.string(), {});
        EXPECT_EQ(game.waitForExit(60000), c.code) << game.output();
        EXPECT_NE(game.output().find(c.output), std::string::npos) << game.output();
        // With no display at all the program ends with 1 before it makes its folder. With one that
        // does not answer it gets further, reports the failed window, and ends with 0.
        if (c.code != 0) {
            EXPECT_FALSE(fs::exists(commonDir() / "Roadwright")) << "it ends before anything is made";
        }
        ::unsetenv("DISPLAY");
    }
    // Variables that were not set before stay unset, as the code above has already removed them.
    for (const Saved& v : saved)
        if (v.set)
            ::setenv(v.name, v.value.c_str(), 1);
}

} // namespace

namespace {

// Adds tests that replace the constants file. The base's SetUp() has written a plain one by then,
// so writeConstants() overwrites it, and it must run before start().
class ApplicationConfigTest : public ApplicationTest {
protected:
    // `extra` is placed beside the "game" element, directly under "main", which is where the
    // "Time" and "graphics" elements used below belong.
    void writeConstants(const std::string& extra)
    {
        writeFile(dataDir() / "sys/constants.xml",
                  "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright Test\"/>" + extra + "</main>");
    }
    bool fullscreenSetting()
    {
        bool fullscreen = false;
        Engine::getSettings()->getBool("graphics", "fullscreen", fullscreen);
        return fullscreen;
    }
};

TEST_F(ApplicationConfigTest, TheWindowTimerAndCursorFollowTheConstants)
{
    writeConstants("<Time MinFps=\"10\" MaxFps=\"30\"/><graphics ShowSysCursor=\"1\"/>");
    start();
    EXPECT_STREQ(SDL_GetWindowTitle(Engine::platform::sdlWindowFromHandle(m_app->getWindow())), "Roadwright Test");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // MinFps also sets the longest frame: at 10 frames per second no frame is reported longer than
    // 1/10 s, so the five seconds below come out as 0.1.
    EXPECT_FLOAT_EQ(Engine::getTimer()->getMinFps(), 10.0f);
    // A pass far longer than 1/MinFps reports exactly 1/MinFps.
    clock().advance(5000);
    Engine::getTimer()->step();
    EXPECT_FLOAT_EQ(Engine::getTimer()->getRawFrameTime(), 0.1f);
}

// A typo in the frame-rate limits must not freeze the game or run it at
// negative time: the default is taken, and the log says what was refused.
TEST_F(ApplicationConfigTest, BadFrameRateLimitsFallBackToTheirDefaultsWithALogLine)
{
    struct Case {
        const char* key;
        const char* text;
        const char* reason;
    };
    // Each limit gets the same four bad texts: zero, a negative number, something that is no
    // number, and nothing. The reason has to match the wording in the log.
    const Case cases[] = {
        {"MinFps", "0", "not above 0"},   {"MinFps", "-5", "not above 0"}, {"MinFps", "abc", "not a number"},
        {"MinFps", "", "empty"},          {"MaxFps", "0", "not above 0"},  {"MaxFps", "-5", "not above 0"},
        {"MaxFps", "abc", "not a number"}, {"MaxFps", "", "empty"},
    };
    // A new application is made for each row, because the limits are read when it starts. It is
    // destroyed at the end of the row, before the next one is created.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=\"" + c.text + "\"");
        writeConstants(std::string("<Time ") + c.key + "=\"" + c.text + "\"/>");
        start();
        Engine::cTimer& timer = *Engine::getTimer();
        // 15 is right for the MaxFps rows too: they give no MinFps, so it has its default there as
        // well.
        EXPECT_FLOAT_EQ(timer.getMinFps(), 15.0f);

        // A pass of no work is stretched to 1/200 s by one sleep; a late one
        // is cut to 1/15 s; no frame is ever zero, negative or endless.
        const uint32_t sleeps = clock().sleeps();
        timer.step();
        EXPECT_EQ(clock().sleeps(), sleeps + 1);
        // The shortest frame is 1/200 s, which is 5 ms. Nothing was done since the last step, so
        // the whole of it is slept.
        EXPECT_EQ(clock().lastSleep(), 5u);
        // 0, 1 and 3 ms lie below the 5 ms minimum and have to be stretched. 400 ms and ten
        // minutes lie above 1/15 s, about 67 ms, and have to be cut.
        for (uint32_t workMs : {0u, 1u, 3u, 400u, 600000u}) {
            clock().advance(workMs);
            timer.step();
            const float frame = timer.getFrameTime();
            EXPECT_TRUE(std::isfinite(frame) && frame > 0 && frame <= 1.0f / 15.0f) << workMs << " ms: " << frame;
        }

        const std::string fallback = std::string(c.key) == "MinFps" ? "15" : "200";
        // The leading "]" and tab are the end of the log's time bracket, so the message must stand
        // at the start of an entry.
        const std::string expected = std::string("]\tsys/constants.xml: the value \"") + c.text + "\" of \"Time\"/\"" +
                                     c.key + "\" is " + c.reason + "; it must be a number above 0, so " + fallback +
                                     " is used.\n";
        EXPECT_NE(readFile(commonDir() / "Roadwright/error.log").find(expected), std::string::npos) << expected;
        m_app.reset();
    }
}

// Alt+Enter switches between window and full screen, and the maximise button only goes into full
// screen. With only_windowed set, going into full screen is refused, but leaving it still works.
TEST_F(ApplicationConfigTest, AltEnterAndTheMaximiseButtonFollowOnlyWindowed)
{
    struct Case {
        bool onlyWindowed;
        bool fullscreen;
        bool maximise; // the maximise button instead of Alt+Enter
        bool fullscreenAfter;
        bool modeChange;
    };
    // The row {true, true, false, false, true} is the one to keep in mind: a player whose settings
    // still say full screen can get out of it although only_windowed is set. Where the setting
    // stays as it was, no mode change is asked for either.
    const Case cases[] = {
        {false, false, false, true, true},  {false, true, false, false, true},
        {true, true, false, false, true},   {true, false, false, false, false},
        {false, false, true, true, true},   {false, true, true, true, false},
        {true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "only_windowed " << c.onlyWindowed << ", fullscreen " << c.fullscreen
                                          << (c.maximise ? ", maximise" : ", Alt+Enter"));
        writeConstants(c.onlyWindowed ? "<graphics only_windowed=\"1\"/>" : "");
        start();
        // Set on the running application and not in the file, so each row begins from a known
        // state.
        Engine::getSettings()->setBool("graphics", "fullscreen", c.fullscreen);
        // Drops the lines of the start, so a mode change counted below comes from this one
        // message.
        journal().clear();
        // The message goes straight to the window procedure, without SDL's queue or the loop, so
        // its effect is there when the call returns.
        if (c.maximise)
            Engine::windowProc({Engine::platform::eWindowMessage::sysCommand, Engine::platform::sysCommandMaximize,
                                m_app->getWindow()});
        else
            Engine::windowProc(
                {Engine::platform::eWindowMessage::sysKeyDown, Engine::platform::vkReturn, m_app->getWindow()});
        EXPECT_EQ(fullscreenSetting(), c.fullscreenAfter);
        EXPECT_EQ(rwtest::linesStartingWith("render.modeChange").size(), c.modeChange ? 1u : 0u);
        m_app.reset();
    }
}

TEST_F(ApplicationConfigTest, TheSettingsAreWrittenIntoTheCommonFolderAtTheEnd)
{
    writeConstants("");
    start();
    // The file in the data folder says 800, so a saved 1024 can only come from this change in
    // memory.
    Engine::getSettings()->setInt("graphics", "width", 1024);
    const fs::path saved = commonDir() / "Roadwright/sys/settings.xml";
    EXPECT_FALSE(fs::exists(saved)) << "settings reach the disk only when the application ends";
    m_app.reset();
    const std::string bytes = readFile(saved);
    // Guards the arithmetic below: with fewer than two bytes, size() - 2 would wrap round to a
    // huge length.
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16. It is skipped below before the rest is
    // decoded and searched.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(Engine::wideFromUtf16Le(bytes.data() + 2, bytes.size() - 2).find(L"width=\"1024\""), std::wstring::npos);
}

} // namespace
