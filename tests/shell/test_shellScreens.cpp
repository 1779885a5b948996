// The shell's screens from the splash to the exit confirmation, on the
// built data set, headless, with the player's mouse and keys scripted
// beneath the input manager and the frames timed by the test: the fade
// timeline of the splash, the loading bar's steps, the main menu and its
// dialogs, and which dialog hears Escape, Enter and Space when screens
// stand over each other.
#include "engine/core/core.h"
#include "engine/core/fileSystem.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/media/soundManager.h"
#include "engine/platform/inputKeys.h"
#include "engine/platform/system.h"
#include "engine/ui/button.h"
#include "engine/ui/multiText.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/picture.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/selectUserDialog.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "engine/ui/userScreen.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameStrings.h"
#include "game/common/vector2.h"
#include "game/shell/game.h"
#include "game/shell/loadingScreen.h"
#include "game/shell/mainMenu.h"
#include "game/shell/splashScreen.h"
#include "game/shell/startScreens.h"
#include "game/shell/yesNoExit.h"
#include "game/shell/yesNoExt.h"
#include "tests/support/engineStack.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using rwtest::stands;

namespace fs = std::filesystem;
namespace keys = Engine::platform;

// Splash: splash1.jpg (the whole screen), then Logo.jpg (its own size).
constexpr uint32_t kSky = 0x9CC9E8;
constexpr uint32_t kBar = 0xE0873A;
constexpr uint32_t kTrack = 0xF4EEE2;

class ShellScreens : public rwtest::EngineStack {
protected:
    void SetUp() override
    {
        EngineStack::SetUp();
        forgetLoadingBarMaximum();
    }

    void TearDown() override
    {
        if (engineStarted()) {
            Shell::closeScreens();
            m_strings.reset();
            stopEngine();
        }
        EngineStack::TearDown();
    }

    // The built data, with the test's own files over it.
    void start()
    {
        startEngine({RW_GAME_DATA, {}});
        m_strings = std::make_unique<cGameStrings>();
    }

    void click(const Engine::cControl& control) { clickAt(control.getPosition()); }

    static uint32_t mix(uint32_t from, uint32_t to, float share)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
            out |= uint32_t(std::lround(a + (b - a) * share)) << shift;
        }
        return out;
    }

    void writeProfileIndex(const std::u16string& current)
    {
        const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Profiles NextID=\"2\" "
                                    u"CurrentUser=\""
                                    + current
                                    + u"\" NowPlaying=\"0\" >\n<Profile Name=\"Ada\" ID=\"1\" />\n</Profiles>";
        writeFile(commonDir() / "Roadwright/profiles/profiles.xml", rwtest::utf16le(text, true));
        writeFile(commonDir() / "Roadwright/profiles/00000001.xml",
                  rwtest::utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props></Props>", true));
    }

    std::unique_ptr<cGameStrings> m_strings;
};

TEST(SplashAlpha, FadesInHoldsAndFadesOut)
{
    struct sCase {
        float elapsed, fade, hold;
        bool keep;
        float alpha;
    } cases[] = {
        {0.0f, 0.5f, 2.0f, false, 0.0f},  {0.25f, 0.5f, 2.0f, false, 0.5f}, {0.5f, 0.5f, 2.0f, true, 0.0f},
        {2.49f, 0.5f, 2.0f, true, 0.0f},  {2.5f, 0.5f, 2.0f, false, 1.0f},  {2.75f, 0.5f, 2.0f, false, 0.5f},
        {3.0f, 0.5f, 2.0f, false, 0.0f},  {9.0f, 0.5f, 2.0f, false, 0.0f},
        // Without a fade the picture is there at once and gone at once.
        {0.0f, 0.0f, 2.0f, false, 1.0f},  {1.99f, 0.0f, 2.0f, false, 1.0f}, {2.0f, 0.0f, 2.0f, false, 0.0f},
    };
    for (const sCase& c : cases) {
        const sSplashAlpha alpha = splashAlpha(c.elapsed, c.fade, c.hold);
        EXPECT_EQ(alpha.keep, c.keep) << c.elapsed << " of " << c.fade << "/" << c.hold;
        if (!c.keep) {
            EXPECT_FALSE(std::isnan(alpha.alpha));
            EXPECT_NEAR(alpha.alpha, c.alpha, 1e-5f) << c.elapsed << " of " << c.fade << "/" << c.hold;
        }
    }
}

TEST(ExitYesButton, ShiesAwayFromThePointerAtALimitedSpeed)
{
    const Vector2 rest{400, 300};
    struct sCase {
        Vector2 position, pointer;
        float frameTime;
        Vector2 expected;
    } cases[] = {
        // 40 px away: the goal is 15 px from rest, straight away; a long
        // frame reaches it.
        {rest, {360, 300}, 1.0f, {415, 300}},
        {rest, {400, 260}, 1.0f, {400, 315}},
        // ... a frame of 0.05 s goes 6 px of the way.
        {rest, {360, 300}, 0.05f, {406, 300}},
        // Right beside it: up to 30 px away.
        {rest, {399, 300}, 1.0f, {429.625f, 300}},
        // 80 px and beyond: back to rest, at 120 px a second.
        {rest, {320, 300}, 0.05f, rest},
        {{420, 300}, {700, 300}, 0.1f, {408, 300}},
        {{420, 300}, {700, 300}, 1.0f, rest},
        // The pointer on its centre gives no direction to flee in.
        {rest, rest, 1.0f, rest},
    };
    for (const sCase& c : cases) {
        const Vector2 to = dodgeStep(c.position, rest, c.pointer, c.frameTime);
        EXPECT_NEAR(to.x, c.expected.x, 1e-3f) << c.pointer.x << "," << c.pointer.y;
        EXPECT_NEAR(to.y, c.expected.y, 1e-3f) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST_F(ShellScreens, AFirstStartRunsFromTheSplashThroughTheNewPlayerToTheMainMenuAndOut)
{
    start();
    Shell::showFirstScreens();
    tick();
    // The splash: splash2.jpg is not in the data set, so splash1.jpg comes
    // first, over the whole screen, fading in from nothing.
    EXPECT_EQ(currentMusic(), "") << "no music before the loading screen";
    const uint32_t clear = screenshot().at(400, 20);
    // Frame k draws the opacity of (k - 1) frames of 20 ms.
    tick(); // t = 0.02
    for (int i = 0; i < 11; ++i)
        tick(); // t = 0.24: 0.48
    EXPECT_TRUE(rwtest::near(screenshot().at(400, 20), mix(clear, kSky, 0.48f), 4)) << "half faded in";
    for (int i = 0; i < 14; ++i)
        tick(); // t = 0.52: held at 0.98
    EXPECT_TRUE(rwtest::near(screenshot().at(400, 20), mix(clear, kSky, 0.98f), 4)) << "held";
    for (int i = 0; i < 87; ++i)
        tick(); // t = 2.26: 0.48 on the way out
    EXPECT_TRUE(rwtest::near(screenshot().at(400, 20), mix(clear, kSky, 0.48f), 4)) << "half faded out";
    // The logo at its own size in the middle, then the hand-over.
    ASSERT_TRUE(tickUntil([] { return getLogLoad() != nullptr; }, 400));
    EXPECT_EQ(currentMusic(), "Sounds/menu_music.ogg");

    // The loading screen: the bar shows what was loaded before each step.
    cLogLoad* loading = getLogLoad();
    const uint32_t count = loading->getCount();
    ASSERT_EQ(count, 17u) << "the main menu's list";
    std::vector<float> bar;
    bool done = false;
    for (int i = 0; i < 200 && !done; ++i) {
        const uint32_t before = loading->getNextIndex();
        tick();
        // The last step hands over and the screen goes with the tick.
        if (!getLogLoad()) {
            EXPECT_EQ(before, 15u) << "the last step loads the last two";
            bar.push_back(300.0f * float(bar.size()) / 17.0f);
            done = true;
            break;
        }
        if (loading->getNextIndex() == before)
            continue;
        const float value = loading->getProgress()->getValue();
        bar.push_back(value);
        // The bar's right end in the drawn frame: filled left of it, the
        // empty track right of it.
        const int end = 192 + int(std::lround(416 * value / 100));
        const rwtest::Picture shot = screenshot();
        if (value > 5) {
            EXPECT_TRUE(rwtest::near(shot.at(end - 3, 441), kBar, 8)) << "step " << bar.size();
            EXPECT_TRUE(rwtest::near(shot.at(end + 4, 441), kTrack, 8)) << "step " << bar.size();
        } else {
            EXPECT_TRUE(rwtest::near(shot.at(196, 441), kTrack, 8)) << "an empty bar";
        }
    }
    ASSERT_TRUE(done);
    EXPECT_NE(Engine::cNewUserDialog::getInstance(), nullptr);
    ASSERT_EQ(bar.size(), 6u) << "17 at 3 a frame";
    for (size_t i = 0; i < bar.size(); ++i)
        EXPECT_NEAR(bar[i], 300.0f * float(i) / 17.0f, 1e-3f) << "step " << i;

    // The new player names itself; the main menu comes with its name.
    Engine::cNewUserDialog* newUser = Engine::cNewUserDialog::getInstance();
    ASSERT_TRUE(tickUntil([&] { return stands(newUser); }));
    EXPECT_NE(getFixedBack(), nullptr);
    typeText(L"Ada");
    tick();
    key(keys::keyReturn);
    ASSERT_NE(Engine::getProfileManager(), nullptr);
    ASSERT_TRUE(
        tickUntil([] { return stands(getMainMenu()) && Engine::cNewUserDialog::getInstance() == nullptr; }));
    EXPECT_EQ(getMainMenu()->getUserName()->getString(), L"Ada");

    // Escape asks; a second Escape does nothing more (the menu stands
    // disabled behind the page, which answers no keys).
    key(keys::keyEscape);
    cYesNoExit* page = getExitPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(getMainMenu()->isEnabled());
    ASSERT_TRUE(tickUntil([&] { return stands(page); }));
    key(keys::keyEscape);
    key(keys::keyReturn);
    EXPECT_EQ(getExitPage(), page);
    EXPECT_TRUE(stands(page));
    EXPECT_FALSE(keys::isQuitRequested());
    // No: the page goes, the menu comes back.
    click(*page->getNoButton());
    ASSERT_TRUE(tickUntil([] { return getExitPage() == nullptr && stands(getMainMenu()); }));
    // Asked again, Yes ends the program.
    click(*getMainMenu()->getExitButton());
    page = getExitPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tickUntil([&] { return stands(page); }));
    click(*page->getYesButton());
    EXPECT_TRUE(keys::isQuitRequested());
}


// A folder where the player list should be: nothing is said before the
// name is asked for; the list the named player's manager writes at once
// fails, and that failed save is what the player hears of, once.
TEST_F(ShellScreens, AFolderInPlaceOfThePlayerListIsToldByTheFirstFailedSaveOfTheList)
{
    const fs::path list = commonDir() / "Roadwright/profiles/profiles.xml";
    fs::create_directories(list / "inside");
    start();
    Shell::showFirstScreens();
    const auto toldOfTheList = [&] {
        std::vector<std::string> texts;
        for (const auto& box : messageBoxes())
            if (box.text.find(list.string()) != std::string::npos)
                texts.push_back(box.text);
        return texts;
    };
    ASSERT_TRUE(tickUntil([] { return stands(Engine::cNewUserDialog::getInstance()); }));
    EXPECT_EQ(Engine::getProfileManager(), nullptr) << "no name given yet";
    EXPECT_TRUE(toldOfTheList().empty()) << "nothing said before the list is written";

    typeText(L"Ada");
    tick();
    key(keys::keyReturn);
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
    ASSERT_EQ(toldOfTheList().size(), 1u) << "told once, by the failed save";
    EXPECT_EQ(toldOfTheList()[0].rfind("The player list cannot be kept.", 0), 0u) << toldOfTheList()[0];
    EXPECT_TRUE(fs::is_directory(list / "inside")) << "what was in the way stays";
}

TEST_F(ShellScreens, AStoredPlayerComesStraightToTheMainMenuAndEscapeLeavesTheChangeOfPlayerOnly)
{
    writeProfileIndex(u"Ada");
    start();
    Shell::showFirstScreens();
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
    EXPECT_EQ(Engine::cNewUserDialog::getInstance(), nullptr);
    EXPECT_EQ(Engine::cSelectUserDialog::getInstance(), nullptr);
    EXPECT_EQ(getMainMenu()->getUserName()->getString(), L"Ada");
    EXPECT_EQ(currentMusic(), "Sounds/menu_music.ogg");

    // Change of player: the menu stands aside, disabled, for the list.
    click(*getMainMenu()->getChangeUserButton());
    Engine::cSelectUserDialog* select = Engine::cSelectUserDialog::getInstance();
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(getMainMenu()->isEnabled());
    cMainMenu::onChangeUser(nullptr);
    EXPECT_EQ(Engine::cSelectUserDialog::getInstance(), select) << "a second press opens no second list";
    ASSERT_TRUE(tickUntil([&] { return stands(select); }));
    // Escape leaves the list; the menu that comes back in that same
    // Escape's dispatch does not take it for its own.
    key(keys::keyEscape);
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()) && !Engine::cSelectUserDialog::getInstance(); }));
    EXPECT_EQ(getExitPage(), nullptr);
    EXPECT_EQ(getMainMenu()->getUserName()->getString(), L"Ada");
    // A new Escape is the menu's.
    key(keys::keyEscape);
    EXPECT_NE(getExitPage(), nullptr);
}

// The portal button exists with both of its pictures only; its click hands
// the address of "website.url" beside the data folder to the desktop (a
// stand-in for xdg-open, first on the PATH, writes it down). (The window's
// minimising that follows is not seen here: SDL's offscreen driver has no
// minimised state.)
TEST_F(ShellScreens, ThePortalButtonComesWithBothPicturesAndOpensTheWebsiteShortcut)
{
    const fs::path bin = workDir() / "bin";
    writeFile(bin / "xdg-open", "#!/bin/sh\necho \"$1\" >> \"" + (workDir() / "opened.txt").string() + "\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string keptPath = oldPath ? oldPath : "";
    ::setenv("PATH", (bin.string() + ":" + keptPath).c_str(), 1);

    struct Case {
        const char* what;
        std::vector<const char*> pictures;
        // The shortcut's address; none: no shortcut.
        const char* address;
        bool button;
        const char* opened;
    };
    const Case cases[] = {
        {"no pictures", {}, "https://example.org/portal", false, ""},
        {"only the pressed picture", {"logo_na.png"}, "https://example.org/portal", false, ""},
        {"only the normal picture", {"logo_a.png"}, "https://example.org/portal", false, ""},
        {"both pictures", {"logo_a.png", "logo_na.png"}, "https://example.org/portal", true,
         "https://example.org/portal\n"},
        {"both pictures, a plain web address", {"logo_a.png", "logo_na.png"}, "http://example.org/", true,
         "http://example.org/\n"},
        {"both pictures, no shortcut", {"logo_a.png", "logo_na.png"}, nullptr, true, ""},
        // Only web addresses go to the desktop's opener.
        {"both pictures, a file's address", {"logo_a.png", "logo_na.png"}, "file:///etc/passwd", true, ""},
        {"both pictures, a program's address", {"logo_a.png", "logo_na.png"}, "ssh://example.org", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataDir());
        fs::remove(workDir() / "opened.txt");
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive);
        for (const char* picture : c.pictures)
            fs::copy_file(dataDir() / "UI/Buttons/button.png", dataDir() / picture);
        std::string layout = readFile(dataDir() / "UI/MainMenu.xml");
        layout.insert(layout.rfind("</MainMenu>"), "<MyQuillfenBtn Visible=\"1\" Enable=\"1\" deep=\"3\" "
                                                   "position=\"700,540\" size=\"120,46\" Picture=\"logo_a.png\" "
                                                   "texture_pressed=\"logo_na.png\"/>");
        writeFile(dataDir() / "UI/MainMenu.xml", layout);
        fs::remove(dataDir().parent_path() / "website.url");
        if (c.address)
            writeFile(dataDir().parent_path() / "website.url",
                      std::string("[InternetShortcut]\r\nURL=") + c.address + "\r\n");

        writeProfileIndex(u"Ada");
        startEngine({});
        Shell::showMainMenu();
        ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
        Engine::cButton* portal = getMainMenu()->getPortalButton();
        EXPECT_EQ(portal != nullptr, c.button);
        if (portal) {
            EXPECT_TRUE(stands(portal));
            EXPECT_EQ(portal->getPosition(), (Vector2{700, 540}));
            click(*portal);
            EXPECT_EQ(fs::exists(workDir() / "opened.txt") ? readFile(workDir() / "opened.txt") : "",
                      std::string(c.opened));
            EXPECT_NE(getMainMenu(), nullptr) << "the menu stays";
        }
        Shell::closeScreens();
        stopEngine();
    }
    ::setenv("PATH", keptPath.c_str(), 1);
}

TEST_F(ShellScreens, AnIndexThatNamesNoPlayerAsksForANameInsteadOfStartingWithoutOne)
{
    writeProfileIndex(u"");
    start();
    Shell::showFirstScreens();
    ASSERT_TRUE(tickUntil([] { return stands(Engine::cNewUserDialog::getInstance()) || stands(getMainMenu()); }));
    EXPECT_NE(Engine::cNewUserDialog::getInstance(), nullptr);
    EXPECT_EQ(getMainMenu(), nullptr);
}

TEST_F(ShellScreens, TheSplashHandsOverOnceToTheCallbackOfTheProfileIndex)
{
    static int withProfiles, withoutProfiles;
    withProfiles = withoutProfiles = 0;
    for (const bool index : {false, true}) {
        SCOPED_TRACE(index ? "with an index" : "without an index");
        withProfiles = withoutProfiles = 0;
        if (index)
            writeProfileIndex(u"Ada");
        start();
        auto* splash = new cPreload([] { ++withProfiles; }, [] { ++withoutProfiles; });
        const uint64_t serial = splash->getSerial();
        EXPECT_EQ(splash->getPictureIndex(), 2) << "splash2.jpg is not in the data set: splash1.jpg is up";
        EXPECT_FLOAT_EQ(splash->getFadeTime(), 0.5f);
        EXPECT_FLOAT_EQ(splash->getHoldTime(), 1.5f);
        EXPECT_EQ(splash->getPicture()->getSize().x, 800.0f) << "the whole screen";
        // A picture taken down is no longer held, nor kept by the cache.
        const auto held = [](const char* name) {
            std::set<std::string> loaded;
            Engine::getResourceManager()->getLoadedNames(loaded);
            return loaded.count(name) != 0;
        };
        EXPECT_TRUE(held("splash1.jpg"));
        ASSERT_TRUE(tickUntil([&] { return splash->getPictureIndex() == cPreload::pictureCount; }));
        EXPECT_EQ(splash->getPicture()->getSize().x, 320.0f) << "Logo.jpg at its own size";
        EXPECT_EQ(splash->getPicture()->getSize().y, 200.0f);
        EXPECT_TRUE(held("logo.jpg"));
        EXPECT_FALSE(held("splash1.jpg"));
        ASSERT_TRUE(tickUntil([&] { return splash->isFinished(); }));
        EXPECT_EQ(withProfiles, index ? 1 : 0);
        EXPECT_EQ(withoutProfiles, index ? 0 : 1);
        splash->finish();
        tick();
        EXPECT_EQ(withProfiles + withoutProfiles, 1) << "exactly once";
        ASSERT_TRUE(tickUntil([&] { return !Engine::cView::isAlive(splash) || splash->getSerial() != serial; }, 200))
            << "faded out and closed";
        EXPECT_FALSE(held("logo.jpg")) << "the last picture goes with the splash";
        Shell::closeScreens();
        m_strings.reset();
        stopEngine();
    }
}

TEST_F(ShellScreens, TheLoadingScreenLoadsItsListAFewAFrameBehindItsBar)
{
    std::string list = "<ResourceLog>";
    for (int i = 0; i < 10; ++i)
        list += "<Resource Path=\"UI/Exit/bee" + std::to_string(i % 3) + ".png\" Type=\"0\"/>";
    list += "</ResourceLog>";
    writeFile(dataDir() / "ten.xml", list);
    writeFile(dataDir() / "none.xml", "<ResourceLog/>");
    start();
    static int done;
    // The bar as the completion sees it: the screen goes with that tick.
    static float barAtDone;
    done = 0;
    const auto finished = [] {
        ++done;
        barAtDone = getLogLoad()->getProgress()->getValue();
    };

    // Ten at three a frame: four frames, the bar at 0, 30, 60 and 90 %.
    auto* loading = new cLogLoad("ten.xml", finished, 3, eLoadingMusic::game);
    EXPECT_EQ(currentMusic(), "Sounds/music.ogg");
    ASSERT_EQ(loading->getCount(), 10u);
    const float expected[] = {0, 30, 60};
    for (int frame = 0; frame < 3; ++frame) {
        tick();
        EXPECT_FLOAT_EQ(loading->getProgress()->getValue(), expected[frame]) << "frame " << frame;
        EXPECT_EQ(loading->getNextIndex(), 3u * (frame + 1));
        EXPECT_EQ(done, 0) << "frame " << frame;
    }
    tick();
    EXPECT_EQ(done, 1) << "in the fourth frame";
    EXPECT_FLOAT_EQ(barAtDone, 90.0f);
    EXPECT_EQ(getLogLoad(), nullptr) << "gone at the end of that tick";

    // An empty list: done in its first frame, the bar full rather than NaN.
    loading = new cLogLoad("none.xml", finished, 3, eLoadingMusic::keep);
    EXPECT_EQ(currentMusic(), "Sounds/music.ogg") << "kept";
    tick();
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(barAtDone, 100.0f);

    // A list that is not there: the next screen at once; the screen the
    // creator holds stays until the end of the tick.
    loading = new cLogLoad("missing.xml", [] { ++done; }, 3, eLoadingMusic::mainMenu);
    EXPECT_EQ(loading, getLogLoad());
    EXPECT_EQ(done, 3);
    ASSERT_TRUE(Engine::cView::isAlive(loading));
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(currentMusic(), "Sounds/menu_music.ogg");
    tick();
    EXPECT_FALSE(Engine::cView::isAlive(loading));
    EXPECT_EQ(getLogLoad(), nullptr);
}

TEST_F(ShellScreens, AQuestionAnswersItsKeysOnlyWhileItStandsAndHoldsItsOwner)
{
    start();
    Engine::switchPlayer(L"Ada");
    Shell::showMainMenu();
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
    cMainMenu* menu = getMainMenu();
    static int yes, no;
    yes = no = 0;

    struct sCase {
        uint8_t key;
        int yes, no;
    } cases[] = {{keys::keyReturn, 1, 0}, {keys::keySpace, 1, 0}, {keys::keyEscape, 0, 1}};
    for (const sCase& c : cases) {
        yes = no = 0;
        auto* question = new cYesNoExt(menu);
        question->setText(L"Sure?");
        question->setYesCallback([](cYesNoExt* q) {
            ++yes;
            cYesNoExt::close(q);
        });
        question->setNoCallback([](cYesNoExt* q) {
            ++no;
            cYesNoExt::close(q);
        });
        question->hide();
        // Hidden, it hears nothing (Escape would be the menu's then).
        if (c.key != keys::keyEscape) {
            key(c.key);
            EXPECT_EQ(yes + no, 0);
        }
        question->fadeIn();
        question->enable();
        ASSERT_TRUE(tickUntil([&] { return stands(question); }));
        EXPECT_FALSE(menu->isEnabled()) << "the owner waits";
        key(c.key);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(no, c.no);
        EXPECT_TRUE(menu->isEnabled()) << "the owner is free again";
        EXPECT_EQ(getExitPage(), nullptr) << "Escape was the question's";
    }

    // Gone while still enabled, it frees its owner all the same.
    auto* question = new cYesNoExt(menu);
    question->hide();
    question->fadeIn();
    question->enable();
    ASSERT_TRUE(tickUntil([&] { return stands(question); }));
    EXPECT_FALSE(menu->isEnabled());
    Engine::cViewManager::queueDestroy(question);
    tick();
    EXPECT_TRUE(menu->isEnabled());

    // A No that fades the question out gives the menu back its Escape
    // during that Escape's dispatch: the menu must not hear it too.
    question = new cYesNoExt(menu);
    question->setNoCallback([](cYesNoExt* q) { q->fadeOutAndClose(); });
    question->hide();
    question->fadeIn();
    question->enable();
    ASSERT_TRUE(tickUntil([&] { return stands(question); }));
    keyDown(keys::keyEscape);
    tick();
    keyUp(keys::keyEscape);
    tick();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(getExitPage(), nullptr);
    ASSERT_TRUE(tickUntil([&] { return !Engine::cView::isAlive(question); }));
    key(keys::keyEscape);
    EXPECT_NE(getExitPage(), nullptr) << "the next Escape is the menu's";
}

TEST_F(ShellScreens, TheExitPageShowsItsBeesAndItsYesButtonStopsUnderThePointer)
{
    start();
    Engine::switchPlayer(L"Ada");
    Shell::showMainMenu();
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
    moveMouse(790, 590);
    tick();
    cMainMenu::onExit(nullptr);
    cYesNoExit* page = getExitPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tickUntil([&] { return stands(page); }));
    const auto bees = [&] {
        std::string shown;
        for (size_t i = 0; i < 3; ++i)
            shown += page->getBee(i)->isVisible() ? '1' : '0';
        return shown;
    };
    EXPECT_EQ(bees(), "100");
    Engine::cTextAnimButton* yes = page->getYesButton();
    const Vector2 rest = page->getRestPosition();
    EXPECT_EQ(yes->getPosition(), rest) << "the pointer is far";

    // Onto No: the glad bee; away: the waiting one.
    moveMouse(int(page->getNoButton()->getPosition().x), int(page->getNoButton()->getPosition().y));
    tick();
    EXPECT_EQ(bees(), "010");
    moveMouse(790, 590);
    tick();
    EXPECT_EQ(bees(), "100");

    // 40 px above the Yes button, off it: it drifts away from the pointer.
    const Vector2 pointer{rest.x, rest.y - 40};
    moveMouse(int(pointer.x), int(pointer.y));
    tick();
    EXPECT_GT(yes->getPosition().y, rest.y) << "away from the pointer";
    EXPECT_EQ(yes->getPosition().x, rest.x);
    // The farther it goes the less it wants to: it settles where its reach
    // equals its distance from rest, 30 (1 - (40 + d) / 80) = d.
    advance(2000);
    EXPECT_NEAR(yes->getPosition().y - rest.y, 120.0f / 11.0f, 0.05f) << "settled";
    EXPECT_EQ(yes->getPosition().x, rest.x);

    // On the button: the sad bee, and it stands still.
    moveMouse(int(yes->getPosition().x), int(yes->getPosition().y));
    tick();
    tick();
    EXPECT_EQ(bees(), "001");
    const Vector2 held = yes->getPosition();
    tick(200);
    EXPECT_EQ(yes->getPosition(), held);
    // Pressed, it keeps its bee.
    mouseDown();
    tick();
    EXPECT_EQ(bees(), "001");
    // No answers: the page goes, the menu comes back.
    cYesNoExit::onNoButton(page->getNoButton());
    ASSERT_TRUE(tickUntil([] { return getExitPage() == nullptr && stands(getMainMenu()); }));
    mouseUp();
    tick();
}

TEST_F(ShellScreens, StartingAGameClosesTheMenuAndLoadsTheGamesFirstScreenWithTheGameMusic)
{
    start();
    Engine::switchPlayer(L"Ada");
    Shell::showMainMenu();
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
    const size_t before = messageBoxes().size();
    click(*getMainMenu()->getStartButton());
    EXPECT_EQ(messageBoxes().size(), before) << "nothing to tell";
    EXPECT_NE(getGame(), nullptr);
    ASSERT_NE(getLogLoad(), nullptr);
    EXPECT_FALSE(getMainMenu() && getMainMenu()->isVisible());
    ASSERT_TRUE(tickUntil([] { return getLogLoad() == nullptr; }));
    EXPECT_EQ(getMainMenu(), nullptr);
    // A second click on a menu that is gone starts no second game.
    cMainMenu::onStart(nullptr);
    EXPECT_EQ(getLogLoad(), nullptr);
}

} // namespace
