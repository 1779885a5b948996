// Every dialog of the built data, opened as the game opens it and drawn
// (without a sound device, when the options page says so under its sliders):
// what it puts on its plate lies inside the plate's frame line, titles and
// buttons included, on every page it can turn to. The bounds are those of
// the sprites each control draws (each glyph of a text), so a text that
// runs past its box or a button laid over the line is caught as the player
// would see it.
#include "engine/core/converters.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/media/renderDevice.h"
#include "engine/platform/image.h"
#include "engine/ui/multiText.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/selectUserDialog.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameStrings.h"
#include "game/interface/arrowHelpTip.h"
#include "game/interface/tutorialManager.h"
#include "game/shell/awards.h"
#include "game/shell/comicsManager.h"
#include "game/shell/credits.h"
#include "game/shell/gameMenu.h"
#include "game/shell/help.h"
#include "game/shell/mainMenu.h"
#include "game/shell/options.h"
#include "game/shell/startScreens.h"
#include "game/shell/yesNoExit.h"
#include "game/shell/yesNoExt.h"
#include "game/widgets/iconText.h"
#include "game/widgets/priceList.h"
#include "tests/support/engineStack.h"
#include "tests/support/frameBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rwtest::drawnBox;
using rwtest::eachDrawnControl;
using rwtest::expectInsideItsFrames;
using rwtest::sBox;

class DialogLayout : public rwtest::EngineStack {
protected:
    void SetUp() override
    {
        EngineStack::SetUp();
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Without a sound device, so that the options page shows its note
        // on the sliders too.
        rwtest::StackOptions noDevice;
        noDevice.soundDevice = [] { return std::unique_ptr<Engine::platform::iSoundDevice>(); };
        startEngine(noDevice);
        m_strings = std::make_unique<cGameStrings>();
        Engine::switchPlayer(L"Ada");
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

    // Plays every page of every comics of the built data in turn: `page`
    // plays the page shown (comics index) as its test needs, then Continue
    // turns to the next. A failure ends the walk.
    void playEveryComicsPage(const std::function<void(cComicsManager&, int32_t)>& page)
    {
        auto* player = new cComicsManager();
        for (int32_t comics = 0; comics < static_cast<int32_t>(player->getComicsCount()); ++comics) {
            player->showComics(comics, nullptr);
            int shown = 0;
            while (player->isShowing()) {
                SCOPED_TRACE("comics " + std::to_string(comics) + " page " + std::to_string(shown + 1));
                page(*player, comics);
                ++shown;
                if (HasFailure())
                    break;
                player->continueComics();
                tick();
            }
            player->close();
            tick();
            if (HasFailure())
                break;
        }
        close(player);
    }

    // Shows the dialog, lets it settle and checks it; then it goes.
    void check(Engine::cView* dialog, const char* name)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        advance(1500);
        expectInsideItsFrames(*dialog);
    }
    void close(Engine::cView* dialog)
    {
        Engine::cViewManager::queueDestroy(dialog);
        Engine::cViewManager::instance().destroyPendingViews();
        tick();
    }

    // The script's first tip with a text, shown as a pointing and as a
    // waiting tip at each point: `frames` frames of `ms` each, then `look`,
    // then the tip goes; the walk stops at the first failure.
    void eachPointingTip(cTutorialManager* tutorial, const std::vector<Vector2>& points, int frames, int ms,
                         const std::function<void(cArrowHelpTip*, const Vector2&)>& look)
    {
        enum class eKind { Arrow, Action };
        int32_t step = 0;
        while (step < kTutorialStepTotal && tutorial->getStep(static_cast<eTutorialStep>(step)).text.empty())
            ++step;
        ASSERT_LT(step, kTutorialStepTotal) << "the script has a text";
        for (eKind kind : {eKind::Arrow, eKind::Action}) {
            for (const Vector2& point : points) {
                SCOPED_TRACE(std::string(kind == eKind::Arrow ? "arrow" : "action") + " tip at " +
                             std::to_string(point.x) + "," + std::to_string(point.y));
                tutorial->resetProgress();
                if (kind == eKind::Arrow)
                    tutorial->showArrowTip(static_cast<eTutorialStep>(step), nullptr, point, false);
                else
                    tutorial->showActionTip(static_cast<eTutorialStep>(step), nullptr, point, false);
                auto* tip = dynamic_cast<cArrowHelpTip*>(tutorial->getCurrentTip());
                ASSERT_NE(tip, nullptr);
                for (int i = 0; i < frames; ++i)
                    runTick(ms, true);
                ASSERT_TRUE(Engine::cView::isAlive(tip));
                look(tip, point);
                tip->close();
                tickUndrawn();
                if (HasFailure())
                    return;
            }
        }
    }

    std::unique_ptr<cGameStrings> m_strings;
};

TEST_F(DialogLayout, EveryDialogKeepsItsControlsInsideItsFrameLine)
{
    struct sCase {
        const char* name;
        std::function<Engine::cView*()> open;
    };
    const auto question = [this](const char* key) {
        return [this, key]() -> Engine::cView* {
            auto* dialog = new cYesNoExt(nullptr);
            dialog->setText(m_strings->getString(key));
            return dialog;
        };
    };
    const sCase cases[] = {
        {"pause menu", [] { return new cGameMenu(); }},
        {"options", [] { return new cOptions(); }},
        {"awards", [] { return new cAwards(nullptr); }},
        {"credits", [] { return new cCredits(); }},
        {"main menu", [] { return new cMainMenu(); }},
        {"leave question", question("sure_exit")},
        {"replay question", question("sure_replay")},
        {"map's question on a finished level", question("replay")},
        {"back question", question("go_back")},
        {"quit question", [] { return new cYesNoExit(nullptr); }},
        {"players", [] { return new Engine::cSelectUserDialog(false, true); }},
        {"new player", [] { return new Engine::cNewUserDialog(); }},
    };
    for (const sCase& c : cases) {
        Engine::cView* dialog = c.open();
        check(dialog, c.name);
        close(dialog);
    }
}

TEST_F(DialogLayout, EveryHelpPageKeepsItsTextsAndButtonsInsideTheFrameLine)
{
    auto* help = new cHelp(nullptr);
    const auto pages = static_cast<int32_t>(help->getPages().size());
    ASSERT_GT(pages, 1);
    for (int32_t page = 0; page < pages; ++page) {
        const std::string name = "help page " + std::to_string(page + 1);
        check(help, name.c_str());
        cHelp::onNext(help->getNextButton());
    }
    close(help);
}

// On every page of the help the buttons it shows (Next and OK on the
// first, Previous and OK on the last, all three between) stand apart, and
// each stands where it stood on the first page that showed it, going
// forward with Next and back with Previous: a player who pages through
// with clicks at one spot keeps pressing the same button.
TEST_F(DialogLayout, EveryHelpPageShowsItsButtonsApartAndInTheSamePlaces)
{
    auto* help = new cHelp(nullptr);
    const auto pages = static_cast<int32_t>(help->getPages().size());
    ASSERT_GT(pages, 2);
    help->show();
    advance(1500);
    const std::pair<const char*, Engine::cTextAnimButton*> named[] = {
        {"Previous", help->getPrevButton()}, {"OK", help->getOkButton()}, {"Next", help->getNextButton()}};
    std::vector<std::pair<std::string, sBox>> firstSeen;
    const auto checkPage = [&](const std::string& where) {
        SCOPED_TRACE(where);
        std::vector<sBox> shown;
        for (const auto& [label, button] : named) {
            const std::string name = label;
            sBox box{};
            if (!button->isVisible() || !drawnBox(*button, box))
                continue;
            shown.push_back(box);
            const auto seen = std::find_if(firstSeen.begin(), firstSeen.end(),
                                           [&](const auto& entry) { return entry.first == name; });
            if (seen == firstSeen.end()) {
                firstSeen.emplace_back(name, box);
                continue;
            }
            EXPECT_NEAR(box.left, seen->second.left, 0.5f) << name << " moved";
            EXPECT_NEAR(box.top, seen->second.top, 0.5f) << name << " moved";
            EXPECT_NEAR(box.right, seen->second.right, 0.5f) << name << " moved";
            EXPECT_NEAR(box.bottom, seen->second.bottom, 0.5f) << name << " moved";
        }
        const int32_t page = help->getCurrentPage();
        ASSERT_EQ(shown.size(), page == 0 || page == pages - 1 ? 2u : 3u);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_TRUE(rwtest::apart(shown[i], shown[j])) << "buttons " << i << " and " << j << " meet";
    };
    for (int32_t page = 0; page < pages; ++page) {
        checkPage("forward to help page " + std::to_string(page + 1));
        cHelp::onNext(help->getNextButton());
        advance(100);
    }
    ASSERT_EQ(help->getCurrentPage(), pages - 1);
    for (int32_t page = pages - 1; page >= 0; --page) {
        checkPage("back to help page " + std::to_string(page + 1));
        cHelp::onPrev(help->getPrevButton());
        advance(100);
    }
    EXPECT_EQ(firstSeen.size(), 3u) << "every button showed on some page";
    close(help);
}

// Every page of every comics of the built data, played to its end as the
// player sees it: no glyph of its words lies on one of its pictures, and
// everything stands on the screen. A caption set beside a picture that
// grew wider reads over the picture's edge ("The End").
TEST_F(DialogLayout, EveryComicsPageKeepsItsWordsOffItsPictures)
{
    int pages = 0;
    playEveryComicsPage([&](cComicsManager& player, int32_t comics) {
        // A panel that waits for the player's click gets it.
        ASSERT_TRUE(tickUntil(
            [&] {
                if (player.isAwaiting())
                    cComicsManager::onClick(&player);
                return player.getComics(size_t(comics)).pageEnded;
            },
            3000))
            << "the page plays to its end";
        advance(1000);
        std::vector<sBox> pictures;
        std::vector<std::pair<std::string, sBox>> glyphs;
        eachDrawnControl(player, [&](Engine::cControl& control) {
            sBox box{};
            if (!drawnBox(control, box))
                return;
            EXPECT_TRUE(box.left >= 0.0f && box.top >= 0.0f && box.right <= 800.0f && box.bottom <= 600.0f)
                << rwtest::describe(control) << " reaches past the screen";
            const auto* line = dynamic_cast<const Engine::cTextLine*>(&control);
            if (line) {
                for (const Engine::sSprite& g : control.getSprites())
                    glyphs.emplace_back(rwtest::describe(control), rwtest::spriteBox(g));
                return;
            }
            // The paper under the page and the continue button are not
            // the comics' pictures.
            const bool paper = box.right - box.left >= 700.0f;
            bool onButton = false;
            for (const Engine::cView* v = &control; v; v = v->getParent())
                onButton = onButton || v == player.getContinueButton();
            if (!paper && !onButton)
                pictures.push_back(box);
        });
        for (const auto& [text, g] : glyphs)
            for (const sBox& p : pictures)
                EXPECT_TRUE(g.right <= p.left || g.left >= p.right || g.bottom <= p.top || g.top >= p.bottom)
                    << text << ": a glyph at " << g.left << "," << g.top << " to " << g.right << "," << g.bottom
                    << " lies on the picture at " << p.left << "," << p.top << " to " << p.right << ","
                    << p.bottom;
        ++pages;
    });
    EXPECT_GT(pages, 4) << "the comics' pages were played";
}

// Every panel of every comics of the built data, played with the longest
// frames the timer lets through (a slow machine's, or the first frames
// while the pictures load): a panel's last growth step may carry it up to
// one such frame past its place, and from its first frame to the page's
// end every picture stays inside the line of the page's frame. The intro's
// left picture stood over the line and the dark edge at its first start.
TEST_F(DialogLayout, EveryComicsPanelGrowsInsideThePagesFrameLineAtTheLongestFrames)
{
    const uint32_t longestFrameMs = 66;
    int pictures = 0;
    playEveryComicsPage([&](cComicsManager& player, int32_t comics) {
        const auto checkFrame = [&] {
            const Engine::cControl* paper = nullptr;
            eachDrawnControl(player, [&](Engine::cControl& control) {
                if (rwtest::frameArt(control))
                    paper = &control;
            });
            ASSERT_NE(paper, nullptr) << "the page is drawn";
            const sBox inside = rwtest::insideOf(const_cast<Engine::cControl&>(*paper), *rwtest::frameArt(*paper));
            eachDrawnControl(player, [&](Engine::cControl& control) {
                sBox box{};
                if (&control == paper || dynamic_cast<const Engine::cTextLine*>(&control) ||
                    !drawnBox(control, box))
                    return;
                ++pictures;
                EXPECT_TRUE(box.left >= inside.left && box.top >= inside.top && box.right <= inside.right &&
                            box.bottom <= inside.bottom)
                    << rwtest::describe(control) << " spans " << box.left << "," << box.top << " to "
                    << box.right << "," << box.bottom << " across the page's line, inside " << inside.left
                    << "," << inside.top << " to " << inside.right << "," << inside.bottom;
            });
        };
        bool ended = false;
        for (int frame = 0; frame < 200 && !ended && !HasFailure(); ++frame) {
            runTick(longestFrameMs, true);
            checkFrame();
            ended = player.getComics(size_t(comics)).pageEnded;
        }
        ASSERT_TRUE(ended || HasFailure()) << "the page plays to its end";
    });
    EXPECT_GT(pictures, 100) << "the comics' pictures were drawn";
}

// Every page of every comics of the built data plays its panels by itself
// and waits only at its end, for Continue: a page that stops halfway for a
// click while the others run on leaves the player waiting on one page and
// surprised on the next.
TEST_F(DialogLayout, EveryComicsPagePlaysItsPanelsByItselfAndWaitsOnlyAtItsEnd)
{
    int pages = 0;
    playEveryComicsPage([&](cComicsManager& player, int32_t comics) {
        bool held = false;
        const bool ended = tickUntil(
            [&] {
                held = held || player.isAwaiting();
                return held || player.getComics(size_t(comics)).pageEnded;
            },
            3000);
        ASSERT_FALSE(held) << "the page stops for a click before its end";
        ASSERT_TRUE(ended) << "the page plays to its end";
        ++pages;
    });
    EXPECT_GT(pages, 4) << "the comics' pages were played";
}

// The tutorial's pointing tips (the arrow tip and the waiting tip, each
// with its own layout) put their plate toward the middle of the screen and
// their arrow toward the point. Shown by the tutorial as the game shows
// them, with every text of the script at its own scale: wherever the point
// is, the arrow (bobbing as it does) covers no glyph of the text.
TEST_F(DialogLayout, ATutorialArrowCoversNoWordOfItsTip)
{
    auto* tutorial = new cTutorialManager();
    const Vector2 points[] = {{120, 110}, {680, 110}, {120, 480}, {680, 480}};
    enum class eKind { Arrow, Action };
    int shown = 0;
    for (int32_t step = 0; step < kTutorialStepTotal; ++step) {
        const std::wstring& text = tutorial->getStep(static_cast<eTutorialStep>(step)).text;
        if (text.empty())
            continue;
        for (eKind kind : {eKind::Arrow, eKind::Action}) {
            for (const Vector2& point : points) {
                SCOPED_TRACE("step " + std::to_string(step) + (kind == eKind::Arrow ? " arrow" : " action") +
                             " tip at " + std::to_string(point.x) + "," + std::to_string(point.y));
                // The tip of a step done before would close at once.
                tutorial->resetProgress();
                if (kind == eKind::Arrow)
                    tutorial->showArrowTip(static_cast<eTutorialStep>(step), nullptr, point, false);
                else
                    tutorial->showActionTip(static_cast<eTutorialStep>(step), nullptr, point, false);
                auto* tip = dynamic_cast<cArrowHelpTip*>(tutorial->getCurrentTip());
                ASSERT_NE(tip, nullptr);
                ++shown;
                // One whole bob of the arrow (half a second), a tenth of it
                // a frame; the glyphs and the arrow are the quads the frame
                // draws.
                for (int frame = 0; frame <= 11; ++frame) {
                    runTick(50, frame == 0);
                    // A waiting tip whose step's test already holds (there is
                    // no target to wait on) is gone: nothing left to cover.
                    if (!Engine::cView::isAlive(tip)) {
                        tip = nullptr;
                        break;
                    }
                    sBox arrow{};
                    ASSERT_TRUE(drawnBox(*tip->getArrow(), arrow));
                    int glyphs = 0;
                    eachDrawnControl(*tip->getText(), [&](Engine::cControl& line) {
                        sBox box{};
                        if (!drawnBox(line, box))
                            return;
                        for (const Engine::sSprite& g : line.getSprites()) {
                            ++glyphs;
                            const sBox glyph = rwtest::spriteBox(g);
                            EXPECT_TRUE(rwtest::apart(glyph, arrow))
                                << "the arrow at " << arrow.left << "," << arrow.top << " to " << arrow.right
                                << "," << arrow.bottom << " covers a glyph at " << glyph.left << "," << glyph.top
                                << " to " << glyph.right << "," << glyph.bottom;
                        }
                    });
                    ASSERT_GT(glyphs, 0) << "the text is drawn";
                    if (HasFailure())
                        break;
                }
                if (tip)
                    tip->close();
                tickUndrawn();
                if (HasFailure()) {
                    close(tutorial);
                    return;
                }
            }
        }
    }
    EXPECT_GT(shown, 8) << "the script's texts were read";
    close(tutorial);
}

// A tutorial tip stands beside its point, never moved back onto the screen,
// so the layouts' offsets and sizes must keep it there: the tutorial shows
// a pointing tip only for a target that lies wholly on the screen, and
// within each quarter of the screen the tip moves with its point, so the
// corners of the quarters (8 px inside the screen's edges, and on either
// side of the middle lines) are the farthest it goes. Shown there, the
// shipped tips stand wholly on the screen: the plate, every glyph of the
// text, the OK button and the arrow, which covers no word.
TEST_F(DialogLayout, ATutorialTipStandsWhollyOnTheScreenForEveryPointOnIt)
{
    auto* tutorial = new cTutorialManager();
    std::vector<Vector2> points;
    for (const float x : {8.0f, 400.0f, 401.0f, 792.0f})
        for (const float y : {8.0f, 300.0f, 301.0f, 592.0f})
            points.push_back({x, y});
    eachPointingTip(tutorial, points, 2, 50, [&](cArrowHelpTip* tip, const Vector2&) {
        sBox arrow{};
        ASSERT_TRUE(drawnBox(*tip->getArrow(), arrow));
        EXPECT_TRUE(arrow.left >= 0.0f && arrow.top >= 0.0f && arrow.right <= 800.0f && arrow.bottom <= 600.0f)
            << "the arrow spans " << arrow.left << "," << arrow.top << " to " << arrow.right << ","
            << arrow.bottom << ", past the screen's edge";
        int drawnParts = 0;
        eachDrawnControl(*tip->getPanel(), [&](Engine::cControl& part) {
            sBox box{};
            if (&part == tip->getArrow() || !drawnBox(part, box))
                return;
            ++drawnParts;
            EXPECT_TRUE(box.left >= 0.0f && box.top >= 0.0f && box.right <= 800.0f && box.bottom <= 600.0f)
                << rwtest::describe(part) << " spans " << box.left << "," << box.top << " to " << box.right
                << "," << box.bottom << ", past the screen's edge";
            if (dynamic_cast<Engine::cTextLine*>(&part) && part.getParent() != tip->getOkButton())
                for (const Engine::sSprite& g : part.getSprites()) {
                    const sBox glyph = rwtest::spriteBox(g);
                    EXPECT_TRUE(rwtest::apart(glyph, arrow))
                        << "the arrow covers a glyph at " << glyph.left << "," << glyph.top;
                }
        });
        EXPECT_GT(drawnParts, 3) << "the plate, its text and its button are drawn";
    });
    close(tutorial);
}

// A pointing tip at any point of the screen the tutorial points at: the
// arrow's head ends on the 64-px picture round the point (a building, a
// badge, a button) and on the raiders' sign (its size as the data gives
// it), yet leaves a man's 32-px picture round the point in
// sight (a raider the tip warns of); the plate stays clear of the 64-px
// picture, so that it covers neither the piece nor the control panel's
// button it asks for, and, for a point above the control panel's bar, off
// the bar. On a plan of the shop's window the plate leaves the window's
// title in sight.
TEST_F(DialogLayout, ATutorialArrowEndsOnItsPointAndItsPlateCoversNotWhatItPointsAt)
{
    constexpr float kHalfPicture = 32.0f;
    constexpr float kHalfMan = 16.0f;
    constexpr float kBarTop = 536.0f;
    // The head lies 3 px inside the arrow picture's corner toward the point.
    constexpr float kHeadInCorner = 3.0f * 1.4142f;
    // The raiders' sign over what they go for next, which a tip names.
    Engine::cXmlNode* target = Engine::getResourceManager()->getXml("GameLogic/Target.xml");
    ASSERT_NE(target, nullptr);
    Engine::iXmlNode* sign = nullptr;
    ASSERT_TRUE(target->getChild("AttackIcon", sign) && sign);
    std::wstring signSize;
    Vector2 signPicture{0.0f, 0.0f};
    Engine::parseVector2(signPicture, sign->getAttribute(signSize, L"size"));
    target->release();
    const float halfSign = std::min(signPicture.x, signPicture.y) / 2.0f;
    auto* tutorial = new cTutorialManager();
    std::vector<Vector2> points;
    for (float x = 8.0f; x <= 792.0f; x += 48.0f)
        for (float y = 8.0f; y <= 592.0f; y += 48.0f)
            points.push_back({x, y});
    for (const float x : {400.0f, 401.0f})
        for (const float y : {300.0f, 301.0f, kBarTop})
            points.push_back({x, y});
    eachPointingTip(tutorial, points, 1, 20, [&](cArrowHelpTip* tip, const Vector2& point) {
        sBox arrow{};
        ASSERT_TRUE(drawnBox(*tip->getArrow(), arrow));
        float nearest = 1e9f;
        for (const float x : {arrow.left, arrow.right})
            for (const float y : {arrow.top, arrow.bottom})
                nearest = std::min(nearest, std::hypot(x - point.x, y - point.y));
        const float head = nearest + kHeadInCorner;
        EXPECT_LE(head, kHalfPicture * 1.4142f)
            << "the arrow " << arrow.left << "," << arrow.top << " to " << arrow.right << "," << arrow.bottom
            << " ends " << head << " px from its point, off the picture there";
        EXPECT_LE(head, halfSign * 1.4142f)
            << "the arrow " << arrow.left << "," << arrow.top << " to " << arrow.right << "," << arrow.bottom
            << " ends " << head << " px from its point, off the raiders' " << signPicture.x << "-px sign there";
        const sBox man{point.x - kHalfMan, point.y - kHalfMan, point.x + kHalfMan, point.y + kHalfMan};
        EXPECT_TRUE(rwtest::apart(arrow, man))
            << "the arrow " << arrow.left << "," << arrow.top << " to " << arrow.right << "," << arrow.bottom
            << " covers the man it points at";
        sBox plate{};
        ASSERT_TRUE(drawnBox(*tip->getPanel(), plate));
        const sBox around{point.x - kHalfPicture, point.y - kHalfPicture, point.x + kHalfPicture,
                          point.y + kHalfPicture};
        EXPECT_TRUE(rwtest::apart(plate, around))
            << "the plate " << plate.left << "," << plate.top << " to " << plate.right << "," << plate.bottom
            << " covers what it points at";
        if (point.y <= kBarTop) {
            EXPECT_LE(plate.bottom, kBarTop) << "the plate " << plate.left << "," << plate.top << " to "
                                             << plate.right << "," << plate.bottom << " covers the control panel";
        }
    });
    if (HasFailure()) {
        close(tutorial);
        return;
    }

    // The tip on a plan of the shop's window, whichever of a row of one to
    // six plans it names: its plate leaves the window's title in sight.
    Engine::cXmlNode* shop = Engine::getResourceManager()->getXml("GameLogic/ShopMenu.xml");
    ASSERT_NE(shop, nullptr);
    Engine::iXmlNode* captionNode = nullptr;
    Engine::iXmlNode* planNode = nullptr;
    ASSERT_TRUE(shop->getChild("CaptionText", captionNode) && captionNode);
    ASSERT_TRUE(shop->getChild("UpgradeTaskButton", planNode) && planNode);
    std::wstring value;
    float distance = 0.0f;
    Engine::parseFloat(distance, shop->getAttribute(value, L"upgrade_tasks_distance"));
    Vector2 row{0.0f, 0.0f};
    Engine::parseVector2(row, planNode->getAttribute(value, L"position"));
    auto* caption = new Engine::cTextLine(nullptr);
    caption->load(*captionNode);
    caption->show();
    tick();
    sBox title{};
    ASSERT_TRUE(drawnBox(*caption, title));
    close(caption);
    shop->release();
    std::vector<Vector2> plans;
    for (int32_t count = 1; count <= 6; ++count)
        for (int32_t plan = 0; plan < count; ++plan)
            plans.push_back({row.x - static_cast<float>(count - 1) * distance / 2.0f + static_cast<float>(plan) * distance,
                             row.y});
    eachPointingTip(tutorial, plans, 1, 20, [&](cArrowHelpTip* tip, const Vector2&) {
        sBox plate{};
        ASSERT_TRUE(drawnBox(*tip->getPanel(), plate));
        EXPECT_TRUE(rwtest::apart(plate, title))
            << "the plate " << plate.left << "," << plate.top << " to " << plate.right << "," << plate.bottom
            << " covers the shop's title " << title.left << "," << title.top << " to " << title.right << ","
            << title.bottom;
    });
    close(tutorial);
}

// Every tip of the tutorial script, shown as each kind of tip the tutorial
// shows (plain, pointing, waiting) with the script's scale for its text:
// every glyph lies inside the line of the tip's plate and clear of its OK
// button, however many lines the text takes ("there." under the button, a
// first line over the plate's top edge). A line on or against the dashed
// line reads as cut, so the text keeps clear of the line above it and on
// both sides.
TEST_F(DialogLayout, EveryTutorialTipHoldsItsTextInsideItsPlateAboveItsOkButton)
{
    constexpr float kClearOfTheLine = 8.0f;
    auto* tutorial = new cTutorialManager();
    enum class eKind { Plain, Arrow, Action };
    int shown = 0;
    for (int32_t step = 0; step < kTutorialStepTotal; ++step) {
        const std::wstring& text = tutorial->getStep(static_cast<eTutorialStep>(step)).text;
        if (text.empty())
            continue;
        for (eKind kind : {eKind::Plain, eKind::Arrow, eKind::Action}) {
            SCOPED_TRACE("step " + std::to_string(step) +
                         (kind == eKind::Plain ? " plain" : kind == eKind::Arrow ? " arrow" : " action") + " tip");
            tutorial->resetProgress();
            const Vector2 point{600, 450};
            if (kind == eKind::Plain)
                tutorial->showCommonTip(static_cast<eTutorialStep>(step));
            else if (kind == eKind::Arrow)
                tutorial->showArrowTip(static_cast<eTutorialStep>(step), nullptr, point, false);
            else
                tutorial->showActionTip(static_cast<eTutorialStep>(step), nullptr, point, false);
            cCommonHelpTip* tip = tutorial->getCurrentTip();
            ASSERT_NE(tip, nullptr);
            runTick(50, true);
            runTick(50, true);
            if (!Engine::cView::isAlive(tip))
                continue;
            ++shown;
            const rwtest::sFrameArt* art = rwtest::frameArt(*tip->getPanel());
            ASSERT_NE(art, nullptr) << "the plate's picture is in the frame table";
            const sBox inside = rwtest::insideOf(*tip->getPanel(), *art);
            sBox button{};
            ASSERT_TRUE(drawnBox(*tip->getOkButton(), button));
            EXPECT_TRUE(button.left >= inside.left && button.right <= inside.right && button.top >= inside.top &&
                        button.bottom <= inside.bottom)
                << "the OK button spans " << button.top << " to " << button.bottom << ", the line's inside "
                << inside.top << " to " << inside.bottom;
            int glyphs = 0;
            eachDrawnControl(*tip->getText(), [&](Engine::cControl& line) {
                sBox box{};
                if (!drawnBox(line, box))
                    return;
                for (const Engine::sSprite& g : line.getSprites()) {
                    ++glyphs;
                    const sBox glyph = rwtest::spriteBox(g);
                    const float left = glyph.left, right = glyph.right, top = glyph.top, bottom = glyph.bottom;
                    EXPECT_TRUE(left >= inside.left + kClearOfTheLine && right <= inside.right - kClearOfTheLine &&
                                top >= inside.top + kClearOfTheLine && bottom <= inside.bottom)
                        << rwtest::describe(line) << ": a glyph at " << left << "," << top << " to " << right << ","
                        << bottom << " across or on the plate's line, inside " << inside.left << ","
                        << inside.top << " to " << inside.right << "," << inside.bottom;
                    EXPECT_TRUE(rwtest::apart(glyph, button))
                        << rwtest::describe(line) << ": a glyph at " << left << "," << top << " to " << right << ","
                        << bottom << " meets the OK button at " << button.left << "," << button.top << " to "
                        << button.right << "," << button.bottom;
                }
            });
            EXPECT_GT(glyphs, 0) << "the text is drawn";
            tip->close();
            tickUndrawn();
            if (HasFailure()) {
                close(tutorial);
                return;
            }
        }
    }
    EXPECT_GT(shown, 40) << "the script's texts were shown";
    close(tutorial);
}

// The layouts that hold hover panels: the control panel's and each type's
// settings file.
static std::vector<std::string> hoverPanelLayouts(const fs::path& data)
{
    std::vector<std::string> layouts{"GameUI/ControlPanel.xml"};
    for (const auto& file : fs::directory_iterator(data / "GameLogic"))
        if (file.path().extension() == ".xml")
            layouts.push_back("GameLogic/" + file.path().filename().string());
    return layouts;
}

// Every hover panel of the level's things and of the control panel's
// buttons says what it is about in words, not only in prices: a panel of
// figures alone leaves the player to guess what they buy.
TEST_F(DialogLayout, EveryHoverPanelNamesWhatItIsAbout)
{
    const std::vector<std::string> layouts = hoverPanelLayouts(dataDir());
    int panels = 0;
    for (const std::string& name : layouts) {
        Engine::cXmlNode* root = Engine::getResourceManager()->getXml(name);
        ASSERT_NE(root, nullptr) << name;
        Engine::iXmlNode::tNodeList tips;
        root->findDescendants("Tip", tips);
        const int first = panels;
        for (Engine::iXmlNode* tip : tips) {
            bool named = false;
            for (const char* list : {"MultiTexts", "Texts"}) {
                Engine::iXmlNode* texts = nullptr;
                if (!tip->getChild(list, texts) || !texts)
                    continue;
                for (uint32_t i = 0; i < texts->getChildCount(); ++i) {
                    Engine::iXmlNode* text = nullptr;
                    std::wstring value;
                    if (texts->getChildAt(i, text) && text &&
                        text->getAttribute(value, L"String").find_first_not_of(L' ') != std::wstring::npos)
                        named = true;
                }
            }
            EXPECT_TRUE(named) << name << ": its panel number " << panels - first + 1 << " shows no words";
            ++panels;
        }
        root->release();
    }
    EXPECT_GT(panels, 20) << "the panels were found";
}

// Every hover panel's words, as its layout gives them, lie inside the line
// of its frame: a caption wider than the frame runs over the dark line,
// where its first and last letters are lost ("arry the goods...").
TEST_F(DialogLayout, EveryHoverPanelKeepsItsWordsInsideItsFrameLine)
{
    const std::vector<std::string> layouts = hoverPanelLayouts(dataDir());
    int texts = 0;
    for (const std::string& name : layouts) {
        Engine::cXmlNode* root = Engine::getResourceManager()->getXml(name);
        ASSERT_NE(root, nullptr) << name;
        Engine::iXmlNode::tNodeList tips;
        root->findDescendants("Tip", tips);
        int number = 0;
        for (Engine::iXmlNode* tip : tips) {
            ++number;
            Engine::iXmlNode* image = nullptr;
            Engine::iXmlNode* corner = nullptr;
            if (!tip->getChild("Image", image) || !image || !tip->getChild("UpLeftImage", corner) || !corner)
                continue;
            std::wstring picture;
            corner->getAttribute(picture, L"Picture");
            auto* frame = new Engine::cPicture(nullptr);
            frame->load(*image);
            frame->setPictureName(std::string(picture.begin(), picture.end()));
            const rwtest::sFrameArt* art = rwtest::frameArt(*frame);
            ASSERT_NE(art, nullptr) << name << ": panel " << number << "'s frame picture is not in the table";
            const sBox inside = rwtest::insideOf(*frame, *art);
            for (const char* group : {"MultiTexts", "Texts"}) {
                Engine::iXmlNode* list = nullptr;
                if (!tip->getChild(group, list) || !list)
                    continue;
                for (uint32_t i = 0; i < list->getChildCount(); ++i) {
                    Engine::iXmlNode* element = nullptr;
                    std::wstring words;
                    if (!list->getChildAt(i, element) || !element ||
                        element->getAttribute(words, L"String").find_first_not_of(L' ') == std::wstring::npos)
                        continue;
                    Engine::cControl* text = std::string(group) == "Texts"
                                                 ? static_cast<Engine::cControl*>(new Engine::cTextLine(nullptr))
                                                 : new Engine::cMultiText(nullptr);
                    text->load(*element);
                    text->show();
                    tick();
                    eachDrawnControl(*text, [&](Engine::cControl& line) {
                        sBox box{};
                        if (!drawnBox(line, box))
                            return;
                        ++texts;
                        EXPECT_TRUE(box.left >= inside.left && box.right <= inside.right &&
                                    box.top >= inside.top && box.bottom <= inside.bottom)
                            << name << ": panel " << number << "'s " << rwtest::describe(line) << " spans "
                            << box.left << "," << box.top << " to " << box.right << "," << box.bottom
                            << " across its frame's line, inside " << inside.left << "," << inside.top << " to "
                            << inside.right << "," << inside.bottom;
                    });
                    close(text);
                }
            }
            close(frame);
        }
        root->release();
    }
    EXPECT_GT(texts, 20) << "the panels' words were found";
}

// Every price and cargo list of a hover panel in the sample data, with two
// kinds of two and three figures side by side: each amount ends before the
// next kind's icon begins, so that the player reads two numbers, each with
// its own picture, not one run of figures around a box.
TEST_F(DialogLayout, EveryPanelsListKeepsEachAmountClearOfTheNextIcon)
{
    int checked = 0;
    for (const auto& file : fs::directory_iterator(dataDir() / "GameLogic")) {
        if (file.path().extension() != ".xml")
            continue;
        const std::string name = "GameLogic/" + file.path().filename().string();
        Engine::cXmlNode* root = Engine::getResourceManager()->getXml(name);
        ASSERT_NE(root, nullptr) << name;
        Engine::iXmlNode::tNodeList tips;
        root->findDescendants("Tip", tips);
        for (Engine::iXmlNode* tip : tips) {
            for (const char* kind : {"Cargo", "Price"}) {
                Engine::iXmlNode* element = nullptr;
                if (!tip->getChild(kind, element))
                    continue;
                auto* list = new cPriceList(nullptr);
                list->load(*element);
                list->show();
                for (int32_t first = 0; first + 1 < list->getCount(); ++first) {
                    SCOPED_TRACE(name + " " + kind + " kinds " + std::to_string(first) + " and " +
                                 std::to_string(first + 1));
                    for (int32_t i = 0; i < list->getCount(); ++i) {
                        list->setRequired(i, i == first ? 100 : (i == first + 1 ? 25 : 0));
                        list->setAvailable(i, 1000);
                    }
                    list->refresh();
                    tick();
                    sBox text{}, icon{};
                    ASSERT_TRUE(drawnBox(*list->getEntry(first), text));
                    ASSERT_TRUE(drawnBox(*list->getEntry(first + 1)->getIcon(), icon));
                    EXPECT_LE(text.right + 4.0f, icon.left)
                        << "the amount ends at " << text.right << ", the next icon begins at " << icon.left;
                    ++checked;
                }
                close(list);
            }
        }
        root->release();
    }
    EXPECT_GT(checked, 20) << "the panels' lists were found";
}

// The control panel's bar along the bottom of the screen shows its whole
// frame: the bar lies on the screen as the layout places it, and its
// picture draws the frame's bottom line too, so the bar does not look cut
// off by the window's edge.
TEST_F(DialogLayout, TheControlPanelsBarShowsItsWholeFrameOnTheScreen)
{
    Engine::cXmlNode* root = Engine::getResourceManager()->getXml("GameUI/ControlPanel.xml");
    ASSERT_NE(root, nullptr);
    Engine::iXmlNode* background = nullptr;
    Engine::iXmlNode* bar = nullptr;
    ASSERT_TRUE(root->getChild("Background", background) && background);
    ASSERT_TRUE(background->getChild("Bar", bar) && bar);
    std::wstring name;
    bar->getAttribute(name, L"Picture");
    const std::string pictureName(name.begin(), name.end());
    auto* picture = new Engine::cPicture(nullptr);
    picture->load(*bar);
    const Vector2 at = picture->getPosition();
    const Vector2 size = picture->getSize();
    close(picture);
    root->release();
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_GE(at.y - size.y / 2, 0.0f);
    EXPECT_LE(at.y + size.y / 2, static_cast<float>(device->getHeight())) << "the bar runs past the screen's bottom";
    EXPECT_GE(at.x - size.x / 2, 0.0f);
    EXPECT_LE(at.x + size.x / 2, static_cast<float>(device->getWidth())) << "the bar runs past the screen's side";

    std::ifstream in(dataDir() / pictureName, std::ios::binary);
    ASSERT_TRUE(in) << pictureName;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Engine::platform::sImage image;
    std::string error;
    ASSERT_TRUE(Engine::platform::decodeImage(bytes.data(), bytes.size(), image, error)) << error;
    // The frame's line is the orange of the panel's edges; the bar's fill
    // is dark. Along the straight part of the bottom edge the last drawn
    // row of every column is the line's.
    auto pixel = [&](uint32_t x, uint32_t y) { return &image.pixels[(std::size_t(y) * image.width + x) * 4]; };
    ASSERT_GT(image.width, 80u);
    for (uint32_t x = 40; x + 40 < image.width; x += 20) {
        SCOPED_TRACE("column " + std::to_string(x));
        uint32_t last = image.height;
        for (uint32_t y = 0; y < image.height; ++y)
            if (pixel(x, y)[3] > 128)
                last = y;
        ASSERT_LT(last, image.height) << "nothing drawn";
        const uint8_t* bgra = pixel(x, last);
        EXPECT_TRUE(bgra[2] > 180 && bgra[1] > 90 && bgra[1] < 180 && bgra[0] < 110)
            << "the bottom row drawn is " << int(bgra[2]) << "," << int(bgra[1]) << "," << int(bgra[0])
            << ", not the frame's line";
    }
}

} // namespace
