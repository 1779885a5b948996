// The options, help and credits pages on the built data, headless, with the
// player's mouse and keys scripted beneath the input manager: the volumes
// reach the sound manager and come back after a restart from the settings
// file, the full-screen box writes its setting and follows one made
// elsewhere, the help turns its pages without leading off either end
// (whatever their number), and the credits come and go over the main menu.
#include "engine/core/profileManager.h"
#include "engine/core/settings.h"
#include "engine/media/soundManager.h"
#include "engine/ui/checkBox.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/slider.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "engine/ui/userScreen.h"
#include "game/common/gameStrings.h"
#include "game/shell/credits.h"
#include "game/shell/help.h"
#include "game/shell/mainMenu.h"
#include "game/shell/options.h"
#include "game/shell/startScreens.h"
#include "tests/support/engineStack.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using rwtest::stands;

namespace fs = std::filesystem;

class ShellPages : public rwtest::EngineStack {
protected:
    void TearDown() override
    {
        stop();
        EngineStack::TearDown();
    }

    // The built data; `pages` (a "Pages" element) replaces the help's pages when given.
    void start(const std::string& pages = "-", const rwtest::StackOptions& options = {})
    {
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (pages != "-") {
            std::string help = readFile(dataDir() / "UI/Help.xml");
            const size_t from = help.find("<Pages>");
            const size_t to = help.find("</Pages>");
            ASSERT_NE(from, std::string::npos);
            ASSERT_NE(to, std::string::npos);
            help.replace(from, to + std::string("</Pages>").size() - from, pages);
            writeFile(dataDir() / "UI/Help.xml", help);
        }
        startEngine(options);
    }
    void stop()
    {
        if (!engineStarted())
            return;
        Shell::closeScreens();
        stopEngine();
    }

    bool tickUntil(const std::function<bool()>& done, int most = 500)
    {
        return EngineStack::tickUntil(done, most);
    }
    // At the control's place on the screen, in a window or in full screen
    // (where the design space is scaled into the display).
    void click(const Engine::cControl& control)
    {
        Vector2 at = control.getPosition();
        if (const Engine::cRenderDevice* device = renderDevice(); device->isFullscreen())
            at = {device->getDisplayArea().offsetX + at.x * device->getScaleX(),
                  device->getDisplayArea().offsetY + at.y * device->getScaleY()};
        clickAt(at);
    }

    // The main menu of a playing player, standing.
    cMainMenu& openMainMenu()
    {
        Engine::switchPlayer(L"Ada");
        Shell::showMainMenu();
        EXPECT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
        return *getMainMenu();
    }

    // The saved settings file as text (it is written as UTF-16).
    std::string savedSettings()
    {
        const std::string bytes = readFile(commonDir() / "Roadwright/sys/settings.xml");
        std::string text;
        for (const char c : bytes)
            if (c != '\0')
                text += c;
        return text;
    }
};

TEST(OptionsVolume, ASliderValueBecomesAWholeVolumeOnTheSoundManagersRange)
{
    struct sCase {
        float value;
        uint32_t volume;
    } const cases[] = {
        {57.8f, 57},  {57.0f, 57}, {0.0f, 0},   {0.9f, 0},
        {100.0f, 100}, // a slider laid out past the range, or a stray value
        {-3.5f, 0},   {-200.0f, 0}, {250.0f, 100}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cOptions::volumeFor(c.value), c.volume) << c.value;
}

TEST_F(ShellPages, TheVolumesReachTheSoundManagerAndComeBackAfterARestart)
{
    start();
    cMainMenu& menu = openMainMenu();
    click(*menu.getOptionsButton());
    cOptions* options = getOptions();
    ASSERT_NE(options, nullptr);
    // The menu fades out of the way; only a question or the choice of player disables it.
    EXPECT_EQ(menu.getFadeState(), Engine::eFadeState::FadingOut);
    EXPECT_TRUE(menu.isEnabled()) << "faded out, not disabled";
    // A second press while the page exists opens nothing more.
    cMainMenu::onOptions(nullptr);
    EXPECT_EQ(getOptions(), options);
    ASSERT_TRUE(tickUntil([&] { return stands(options); }));

    Engine::cSoundManager* sound = Engine::getSoundManager();
    ASSERT_NE(sound, nullptr);
    ASSERT_FALSE(sound->isDisabled());
    // The page shows the stored volumes (the shipped settings: 80 and 80).
    EXPECT_FLOAT_EQ(options->getSoundSlider()->getValue(), float(sound->getSoundVolume()));
    EXPECT_FLOAT_EQ(options->getMusicBar()->getValue(), float(sound->getMusicVolume()));
    ASSERT_EQ(sound->getSoundVolume(), 80u);

    // The player drags the sound slider's thumb to the left.
    const Vector2 thumb = options->getSoundSlider()->getThumb()->getPosition();
    moveMouse(int(thumb.x), int(thumb.y));
    tick();
    mouseDown();
    tick();
    moveMouse(int(thumb.x) - 60, int(thumb.y) + 3);
    tick();
    mouseUp();
    tick();
    const float dragged = options->getSoundSlider()->getValue();
    EXPECT_LT(dragged, 80.0f);
    EXPECT_EQ(sound->getSoundVolume(), cOptions::volumeFor(dragged));
    EXPECT_FLOAT_EQ(options->getSoundBar()->getValue(), dragged);
    EXPECT_EQ(sound->getMusicVolume(), 80u) << "the other volume stays";

    // A value with a fraction, as the slider reports it while dragging.
    cOptions::onMusicVolume(options->getMusicSlider(), 57.8f);
    EXPECT_EQ(sound->getMusicVolume(), 57u);
    EXPECT_FLOAT_EQ(options->getMusicBar()->getValue(), 57.8f);
    // A value off the range never reaches the device as a huge volume.
    cOptions::onSoundVolume(options->getSoundSlider(), -20.0f);
    EXPECT_EQ(sound->getSoundVolume(), 0u);
    cOptions::onSoundVolume(options->getSoundSlider(), 33.4f);
    EXPECT_EQ(sound->getSoundVolume(), 33u);

    click(*options->getOkButton());
    ASSERT_TRUE(tickUntil([] { return !getOptions() && stands(getMainMenu()); }));

    // The volumes reach the settings file when the program ends...
    stop();
    const std::string saved = savedSettings();
    EXPECT_NE(saved.find("Music=\"57\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Sound=\"33\""), std::string::npos) << saved;
    // ...and the next start shows them.
    startEngine();
    ASSERT_EQ(Engine::getSoundManager()->getSoundVolume(), 33u);
    EXPECT_EQ(Engine::getSoundManager()->getMusicVolume(), 57u);
    cMainMenu& again = openMainMenu();
    click(*again.getOptionsButton());
    ASSERT_NE(getOptions(), nullptr);
    EXPECT_FLOAT_EQ(getOptions()->getSoundSlider()->getValue(), 33.0f);
    EXPECT_FLOAT_EQ(getOptions()->getMusicBar()->getValue(), 57.0f);
}

// Without a sound device the sliders are disabled, each part in its
// disabled picture from the layout, and the page holds nothing else: no
// control of its own besides the layout's six and its decoration.
TEST_F(ShellPages, WithoutASoundDeviceTheSlidersAreDisabledInTheirOwnPicturesAndNothingIsAdded)
{
    rwtest::StackOptions noDevice;
    noDevice.soundDevice = [] { return std::unique_ptr<Engine::platform::iSoundDevice>(); };
    start("-", noDevice);
    ASSERT_TRUE(Engine::getSoundManager()->isDisabled());
    cMainMenu& menu = openMainMenu();
    click(*menu.getOptionsButton());
    cOptions* options = getOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(tickUntil([&] { return stands(options); }));

    for (Engine::cSlider* slider : {options->getSoundSlider(), options->getMusicSlider()}) {
        EXPECT_FALSE(slider->isEnabled());
        // The track and its thumb each wear a picture of their own for it,
        // not the one they move with.
        for (Engine::cButton* part : {static_cast<Engine::cButton*>(slider), static_cast<Engine::cButton*>(slider->getThumb())}) {
            Engine::cTexture* disabled = part->getStateTexture(Engine::eButtonState::Disabled);
            EXPECT_NE(disabled, part->getStateTexture(Engine::eButtonState::Normal));
            EXPECT_EQ(part->getTexture(), disabled);
        }
    }
    const std::set<const Engine::cView*> controls = {options->getSoundSlider(), options->getMusicSlider(),
                                                     options->getSoundBar(),    options->getMusicBar(),
                                                     options->getOkButton(),    options->getFullScreenBox()};
    for (const auto& [serial, view] : options->getChildren())
        EXPECT_TRUE(controls.count(view) != 0 || options->getDecorations().count(serial) != 0)
            << "a view the page does not lay out";
}

TEST_F(ShellPages, TheFullScreenBoxWritesItsSettingAndFollowsOneMadeElsewhere)
{
    start();
    cMainMenu& menu = openMainMenu();
    click(*menu.getOptionsButton());
    cOptions* options = getOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(tickUntil([&] { return stands(options); }));
    Engine::cSettings* settings = Engine::getSettings();
    bool fullScreen = true;
    ASSERT_TRUE(settings->getBool("graphics", "fullscreen", fullScreen));
    ASSERT_FALSE(fullScreen);
    EXPECT_FALSE(options->getFullScreenBox()->isChecked());

    // The player ticks the box: the setting, and the display at the next frame.
    click(*options->getFullScreenBox());
    EXPECT_TRUE(options->getFullScreenBox()->isChecked());
    ASSERT_TRUE(settings->getBool("graphics", "fullscreen", fullScreen));
    EXPECT_TRUE(fullScreen);
    EXPECT_TRUE(options->getFullScreenBox()->getTick()->isVisible());
    tick();
    EXPECT_TRUE(renderDevice()->isFullscreen());
    // And back.
    click(*options->getFullScreenBox());
    ASSERT_TRUE(settings->getBool("graphics", "fullscreen", fullScreen));
    EXPECT_FALSE(fullScreen);
    tick();
    EXPECT_FALSE(renderDevice()->isFullscreen());

    // A switch made elsewhere (Alt+Enter) shows within a frame.
    settings->setBool("graphics", "fullscreen", true);
    tick();
    EXPECT_TRUE(options->getFullScreenBox()->isChecked());
    settings->setBool("graphics", "fullscreen", false);
    tick();
    EXPECT_FALSE(options->getFullScreenBox()->isChecked());
}

// The help with as many pages as a case gives, each with a picture and,
// unless said otherwise, a text.
std::string helpPages(int count, bool texts = true)
{
    std::string pages = "<Pages>";
    for (int i = 0; i < count; ++i) {
        pages += "<Page><Pictures><Art Visible=\"1\" Enable=\"1\" deep=\"2102\" Picture=\"UI/Help/roads.png\" "
                 "position=\"400,176\" size=\"200,150\"/></Pictures>";
        if (texts)
            pages += "<Texts><Body Visible=\"1\" Enable=\"1\" deep=\"2102\" position=\"400,350\" size=\"560,170\" "
                     "Font=\"Fonts/Main.fnt\" Texture=\"Fonts/Main.png\" WrapText=\"1\" String=\"Page "
                     + std::to_string(i) + "\"/></Texts>";
        pages += "</Page>";
    }
    return pages + "</Pages>";
}

TEST_F(ShellPages, TheHelpTurnsItsPagesWithoutLeadingOffEitherEnd)
{
    // What shows after each step: the page shown, and whether Previous and
    // Next do ('<' Previous pressed, '>' Next pressed).
    struct sStep {
        char press;
        int page;
        bool prev, next;
    };
    struct sCase {
        int pages;
        std::vector<sStep> steps;
    } const cases[] = {
        {0, {{' ', -1, false, false}}},
        {1, {{' ', 0, false, false}}},
        {2, {{' ', 0, false, true}, {'>', 1, true, false}, {'<', 0, false, true}}},
        {3,
         {{' ', 0, false, true},
          {'>', 1, true, true},
          {'>', 2, true, false},
          {'<', 1, true, true},
          {'<', 0, false, true}}},
    };
    for (const sCase& c : cases) {
        start(helpPages(c.pages));
        auto* help = new cHelp(nullptr);
        help->hide();
        help->fadeIn();
        ASSERT_TRUE(tickUntil([&] { return stands(help); })) << c.pages;
        ASSERT_EQ(help->getPages().size(), size_t(c.pages));
        for (const sStep& step : c.steps) {
            if (step.press == '>')
                click(*help->getNextButton());
            if (step.press == '<')
                click(*help->getPrevButton());
            const std::string where = std::to_string(c.pages) + " pages, after " + step.press;
            if (step.page >= 0) {
                EXPECT_EQ(help->getCurrentPage(), step.page) << where;
            }
            for (int i = 0; i < c.pages; ++i)
                EXPECT_EQ(help->getPages()[i]->isVisible(), i == step.page) << where << ", page " << i;
            EXPECT_EQ(help->getPrevButton()->isVisible(), step.prev) << where;
            EXPECT_EQ(help->getNextButton()->isVisible(), step.next) << where;
        }
        // OK closes the help for good.
        click(*help->getOkButton());
        ASSERT_TRUE(tickUntil([] { return !getHelp(); })) << c.pages;
        stop();
    }
}

TEST_F(ShellPages, AHelpPageWithoutTextsShowsItsPicturesOnly)
{
    start(helpPages(2, false));
    auto* help = new cHelp(nullptr);
    ASSERT_EQ(help->getPages().size(), 2u);
    for (const cHelp::sPage* page : help->getPages()) {
        EXPECT_EQ(page->pictures.size(), 1u);
        EXPECT_TRUE(page->texts.empty());
    }
    // The shipped help: several pages, each with its picture and two texts.
    stop();
    start();
    help = new cHelp(nullptr);
    ASSERT_GE(help->getPages().size(), 8u);
    for (const cHelp::sPage* page : help->getPages()) {
        EXPECT_EQ(page->pictures.size(), 1u);
        ASSERT_EQ(page->texts.size(), 2u);
        for (const Engine::cMultiText* text : page->texts)
            EXPECT_FALSE(text->getString().empty());
    }
}

TEST_F(ShellPages, TheCreditsComeOverTheMainMenuAndTheReturnButtonBringsItBack)
{
    start();
    cMainMenu& menu = openMainMenu();
    click(*menu.getCreditsButton());
    cCredits* credits = getCredits();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(menu.getFadeState(), Engine::eFadeState::FadingOut);
    EXPECT_TRUE(menu.isEnabled()) << "faded out, not disabled";
    cMainMenu::onCredits(nullptr);
    EXPECT_EQ(getCredits(), credits) << "one page only";
    ASSERT_TRUE(tickUntil([&] { return stands(credits) && !getMainMenu()->isVisible(); }));
    EXPECT_FALSE(credits->getDecorations().empty()) << "the page is its layout's";
    click(*credits->getReturnButton());
    ASSERT_TRUE(tickUntil([] { return !getCredits() && stands(getMainMenu()); }));
}

} // namespace
