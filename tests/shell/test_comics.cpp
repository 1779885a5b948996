// The comics player on scripts the tests write, headless: the timing of
// blocks and actions driven frame by frame (a table of what shows at each
// step), must-await held until a click, pages turned by continuing, closing
// in every way (and twice), Escape during the fade-in, a comics read twice,
// a number the script does not have; the background paper held only while
// a comics shows; the growing panel and the pulsing continue button.
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/shell/comicsManager.h"
#include "game/shell/comicsTip.h"
#include "game/shell/scaleEffect.h"
#include "tests/support/engineStack.h"
#include "tests/support/testFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

namespace keys = Engine::platform;

// An action of plain pictures (no look: nothing to load), named by their
// position's x so that a test can tell them apart.
std::string action(const std::string& name, const std::string& keys, int x)
{
    return "<" + name + " " + keys + "><Pics><Pic Visible=\"1\" Enable=\"1\" size=\"10,10\" position=\"" +
           std::to_string(x) + ",10\"/></Pics></" + name + ">";
}
std::string block(const std::string& name, const std::string& playTime, const std::string& actions)
{
    return "<" + name + " PlayTime=\"" + playTime + "\"><ActionList>" + actions + "</ActionList></" + name + ">";
}
std::string page(const std::string& name, const std::string& blocks)
{
    return "<" + name + "><BlockList>" + blocks + "</BlockList></" + name + ">";
}
std::string comics(const std::string& name, const std::string& pages)
{
    return "<" + name + "><PageList>" + pages + "</PageList></" + name + ">";
}

int g_done = 0;
void countDone()
{
    ++g_done;
}

class Comics : public rwtest::EngineStack {
protected:
    void TearDown() override
    {
        if (engineStarted()) {
            if (cComicsManager* player = getComicsManager())
                Engine::cViewManager::queueDestroy(player);
            Engine::cViewManager::instance().destroyPendingViews();
            stopEngine();
        }
        EngineStack::TearDown();
    }

    // The player over a script of these comics; the fade takes `fade`
    // seconds each way.
    cComicsManager& start(const std::string& list, const std::string& fade = "0", const std::string& background = "")
    {
        writeFile(dataDir() / "Comics/Comics.xml",
                  "<Comics Visible=\"0\" Enable=\"1\" ShowTime=\"" + fade + "\" HideTime=\"" + fade + "\">" +
                      background + "<ContinueButton Visible=\"0\" Enable=\"1\" position=\"700,550\" size=\"100,40\"/>"
                      "<ComicsList>" + list + "</ComicsList></Comics>");
        startEngine();
        g_done = 0;
        return *new cComicsManager();
    }

    // The time of the comics stands still in the engine's frames: the test
    // steps it itself.
    void holdTime()
    {
        Engine::getTimer()->setTimeScale(0.0f);
        tick();
    }

    void click()
    {
        mouseDown();
        tick();
        mouseUp();
        tick();
    }

    void escape()
    {
        keyDown(keys::keyEscape);
        tick();
        keyUp(keys::keyEscape);
        tick();
    }

    // Which of the comics' views show, as the x of their positions.
    static std::vector<int> shownViews(const cComicsManager& player, int32_t comicsId)
    {
        std::vector<int> shown;
        for (const auto& page : player.getComics(size_t(comicsId)).pages)
            for (const auto& block : page.blocks)
                for (const auto& action : block.actions)
                    for (const Engine::cControl* view : action.views)
                        if (view->isVisible())
                            shown.push_back(int(view->getPosition().x));
        return shown;
    }
};

TEST_F(Comics, BlocksAndActionsPlayFrameByFrameAsTheirTimesSay)
{
    // Block 1 (5 s): A at 0, B at 2, C at 4, all staying. Block 2 (3 s): D at
    // 0 for 1 s; E at 2, staying, held until a click.
    cComicsManager& player = start(comics(
        "C0", page("P0", block("B0", "5",
                               action("A0", "ShowTime=\"0\"", 1) + action("A1", "ShowTime=\"2\"", 2) +
                                   action("A2", "ShowTime=\"4\" ViewTime=\"-1\"", 3)) +
                             block("B1", "3",
                                   action("A0", "ShowTime=\"0\" ViewTime=\"1\"", 4) +
                                       action("A1", "ShowTime=\"2\" MustAwait=\"1\"", 5)))));
    player.showComics(0, countDone);
    holdTime();
    ASSERT_TRUE(player.isShowing());

    struct Row {
        const char* what;
        // A step of the comics' time, or a left click.
        float dt;
        bool click;
        std::vector<int> shown;
        bool awaiting;
        bool continueShown;
    };
    const Row rows[] = {
        {"the first frame shows the action at 0", 0.0f, false, {1}, false, false},
        {"0.5 s", 0.5f, false, {1}, false, false},
        {"1.5 s", 1.0f, false, {1}, false, false},
        {"at 2 s the second comes and the first goes, though it would stay", 0.5f, false, {2}, false, false},
        {"3.5 s", 1.5f, false, {2}, false, false},
        {"at 4 s the third replaces the second", 0.5f, false, {3}, false, false},
        {"at 5 s the block ends and the staying third is kept", 1.0f, false, {3}, false, false},
        {"the next block starts in the frame after: D for 1 s", 0.5f, false, {3, 4}, false, false},
        {"D's view time is up", 0.5f, false, {3}, false, false},
        {"7.5 s", 0.5f, false, {3}, false, false},
        {"E is shown and holds the comics", 0.5f, false, {3, 5}, true, false},
        {"held: no time passes", 5.0f, false, {3, 5}, true, false},
        {"a click lets the time run on", 0.0f, true, {3, 5}, false, false},
        {"8.5 s", 0.5f, false, {3, 5}, false, false},
        {"at the block's 3 s the page and the comics end", 0.5f, false, {3, 5}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.click)
            click();
        else
            player.step(row.dt);
        EXPECT_EQ(shownViews(player, 0), row.shown);
        EXPECT_EQ(player.isAwaiting(), row.awaiting);
        EXPECT_EQ(player.getContinueButton()->isVisible(), row.continueShown);
    }
    EXPECT_FALSE(player.isShowing()) << "played to its end";
    EXPECT_TRUE(player.isOpen()) << "until the player continues";
    EXPECT_EQ(g_done, 0);

    click();
    EXPECT_EQ(g_done, 1);
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(shownViews(player, 0), std::vector<int>{}) << "closing hides every view at once";
}

TEST_F(Comics, ABlockWithoutPlayTimeEndsBeforeAnyActionShowsAndAComicsWithoutPagesEndsAtOnce)
{
    cComicsManager& player =
        start(comics("C0", page("P0", block("B0", "0", action("A0", "", 1)))) + comics("C1", ""));
    player.showComics(0, countDone);
    holdTime();
    EXPECT_EQ(shownViews(player, 0), std::vector<int>{});
    EXPECT_FALSE(player.isShowing());
    EXPECT_TRUE(player.getContinueButton()->isVisible());
    click();
    EXPECT_EQ(g_done, 1);

    player.showComics(1, countDone);
    EXPECT_TRUE(player.getContinueButton()->isVisible()) << "a new comics keeps the button as the last one left it";
    tick();
    EXPECT_FALSE(player.isShowing());
    EXPECT_TRUE(player.getContinueButton()->isVisible()) << "nothing to play: the button at once";
    EXPECT_EQ(g_done, 1);
    player.getContinueButton()->getOnClick()(player.getContinueButton());
    EXPECT_EQ(g_done, 2);
}

TEST_F(Comics, ContinuingTurnsToTheNextPageAndAfterTheLastOneCloses)
{
    cComicsManager& player = start(comics("C0", page("P0", block("B0", "1", action("A0", "", 1))) +
                                                    page("P1", block("B0", "1", action("A0", "", 2)))));
    player.showComics(0, countDone);
    holdTime();
    player.step(1.0f);
    EXPECT_TRUE(player.isShowing()) << "a page has played, not the comics";
    EXPECT_TRUE(player.getContinueButton()->isVisible());
    EXPECT_FALSE(player.getContinueButton()->isActive()) << "the button shows without its pulse";
    EXPECT_EQ(player.getContinueButton()->getSize(), (Vector2{100, 40}));
    player.step(1.0f);
    EXPECT_EQ(shownViews(player, 0), std::vector<int>{1}) << "the page waits for the player";

    click();
    EXPECT_EQ(g_done, 0);
    EXPECT_FALSE(player.getContinueButton()->isVisible());
    EXPECT_EQ(shownViews(player, 0), std::vector<int>{2}) << "the first page's views go for the second's";
    player.step(1.0f);
    EXPECT_FALSE(player.isShowing());
    EXPECT_TRUE(player.getContinueButton()->isVisible());
    click();
    EXPECT_EQ(g_done, 1);
}

TEST_F(Comics, ClosingTwiceIsHarmlessAndTheCallbackComesOnce)
{
    const std::string script = comics("C0", page("P0", block("B0", "1", action("A0", "", 1))));
    cComicsManager& player = start(script);
    enum class eClose { escape, button, close, press, release };
    struct Way {
        const char* what;
        eClose first;
        eClose second;
    };
    const Way ways[] = {
        {"Escape, then the continue button", eClose::escape, eClose::button},
        {"the close twice", eClose::close, eClose::close},
        {"a press on the continue button closes, its release clicks it", eClose::press, eClose::release},
        {"Escape twice", eClose::escape, eClose::escape},
    };
    const auto act = [&](eClose how) {
        switch (how) {
        case eClose::escape:
            escape();
            break;
        case eClose::button:
            player.getContinueButton()->getOnClick()(player.getContinueButton());
            break;
        case eClose::close:
            player.close();
            break;
        case eClose::press:
            player.step(1.0f);
            ASSERT_TRUE(player.getContinueButton()->isVisible());
            moveMouse(700, 550);
            tick();
            mouseDown();
            tick();
            break;
        case eClose::release:
            mouseUp();
            tick();
            break;
        }
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        g_done = 0;
        player.showComics(0, countDone);
        holdTime();
        act(way.first);
        EXPECT_EQ(g_done, 1);
        EXPECT_FALSE(player.isOpen());
        act(way.second);
        EXPECT_EQ(g_done, 1);
        EXPECT_FALSE(player.isOpen());
    }
    // Nothing open at all.
    player.close();
    cComicsManager::onEscape(&player);
    cComicsManager::onClick(&player);
    EXPECT_EQ(g_done, 1);
}

// The paper fills the screen: it is loaded for each showing and let go
// when the player has faded out, so that it takes no memory in between.
TEST_F(Comics, ThePaperIsHeldOnlyWhileAComicsShows)
{
    writeFile(dataDir() / "Comics/paper.png", rwtest::pngOf(8, 6, rwtest::tArgb(48, 0xFFC0B090)));
    cComicsManager& player =
        start(comics("C0", page("P0", block("B0", "1", action("A0", "", 1)))), "0.5",
              "<Background><Paper Visible=\"1\" Enable=\"1\" Picture=\"Comics/paper.png\" position=\"400,300\" "
              "size=\"800,600\"/></Background>");
    ASSERT_EQ(player.getDecorations().size(), 1u);
    const auto* paper = dynamic_cast<const Engine::cControl*>(player.getDecorations().begin()->second);
    ASSERT_NE(paper, nullptr);
    const auto loaded = [] {
        std::set<std::string> names;
        Engine::getResourceManager()->getLoadedNames(names);
        return names.count("comics/paper.png") == 1;
    };
    EXPECT_FALSE(loaded()) << "before any comics";
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        player.showComics(0, countDone);
        tick();
        EXPECT_TRUE(loaded());
        ASSERT_NE(paper->getTexture(), nullptr);
        EXPECT_EQ(paper->getPictureName(), "comics/paper.png");
        player.close();
        tick();
        EXPECT_TRUE(loaded()) << "while the player fades out";
        EXPECT_NE(paper->getTexture(), nullptr);
        for (int i = 0; i < 100 && player.isVisible(); ++i)
            tick();
        EXPECT_FALSE(player.isVisible());
        EXPECT_FALSE(loaded()) << "once it has faded out";
        EXPECT_EQ(paper->getTexture(), nullptr);
    }
}

TEST_F(Comics, EscapeDuringTheFadeInDoesNothingAndAfterItClosesOnce)
{
    cComicsManager& player = start(comics("C0", page("P0", block("B0", "10", action("A0", "", 1)))), "1");
    player.showComics(0, countDone);
    tick();
    ASSERT_EQ(player.getState(), Engine::eAlphaBackState::Appearing);
    escape();
    click();
    EXPECT_TRUE(player.isShowing()) << "no input before the fade-in has ended";
    EXPECT_EQ(g_done, 0);
    advance(1100);
    ASSERT_EQ(player.getState(), Engine::eAlphaBackState::Idle);
    escape();
    EXPECT_FALSE(player.isShowing());
    EXPECT_EQ(g_done, 1);
    EXPECT_EQ(player.getState(), Engine::eAlphaBackState::Disappearing);
    advance(1100);
    EXPECT_FALSE(player.isVisible()) << "faded out, the player is out of the way";
    escape();
    EXPECT_EQ(g_done, 1);
}

TEST_F(Comics, AComicsReadAgainReplacesItsViewsAndAnUnknownNumberEndsAtOnce)
{
    cComicsManager& player =
        start(comics("C0", page("P0", block("B0", "1", action("A0", "", 1) + action("A1", "ShowTime=\"0.5\"", 2)))));
    player.showComics(0, countDone);
    holdTime();
    const uint32_t children = player.getChildCount();
    const Engine::cControl* first = player.getComics(0).pages[0].blocks[0].actions[0].views[0];
    const uint64_t firstSerial = first->getSerial();
    escape();
    player.showComics(0, countDone);
    holdTime();
    EXPECT_EQ(player.getChildCount(), children) << "the earlier reading's views are gone";
    EXPECT_FALSE(Engine::cView::isAlive(first) && first->getSerial() == firstSerial);
    EXPECT_EQ(shownViews(player, 0), std::vector<int>{1}) << "each view once";

    g_done = 0;
    player.showComics(4, countDone);
    EXPECT_EQ(g_done, 1);
    EXPECT_TRUE(player.isShowing()) << "the comics that plays is left as it is";
    player.showComics(-1, countDone);
    EXPECT_EQ(g_done, 2);
}

// A view of an action is enabled as its layout says, and showing another
// comics leaves the views the playing one shows as they are (closing hides
// every comics' views).
TEST_F(Comics, AnActionsViewsAreEnabledAsTheirLayoutSaysAndAnotherComicsLeavesTheEarliersViews)
{
    const std::string unenabled = "<A0><Pics><Pic Visible=\"1\" size=\"10,10\" position=\"5,10\"/></Pics></A0>";
    cComicsManager& player = start(comics("C0", page("P0", block("B0", "10", action("A0", "", 1)))) +
                                   comics("C1", page("P0", block("B0", "10", unenabled))));
    player.showComics(0, countDone);
    holdTime();
    player.step(0.1f);
    ASSERT_EQ(shownViews(player, 0), std::vector<int>{1});
    EXPECT_TRUE(player.getComics(0).pages[0].blocks[0].actions[0].views[0]->isEnabled()) << "Enable=\"1\"";

    player.showComics(1, countDone);
    holdTime();
    player.step(0.1f);
    EXPECT_EQ(shownViews(player, 1), std::vector<int>{5});
    EXPECT_FALSE(player.getComics(1).pages[0].blocks[0].actions[0].views[0]->isEnabled()) << "no Enable key";
    EXPECT_EQ(shownViews(player, 0), std::vector<int>{1}) << "the earlier comics' view is left as it was";
    player.close();
    EXPECT_EQ(shownViews(player, 0), std::vector<int>{});
    EXPECT_EQ(shownViews(player, 1), std::vector<int>{});
}

// ---- The growing panel ----

class ComicsTip : public Comics {
protected:
    // The text's own Visible as `textVisible` says: hidden, it comes when
    // the growth ends.
    cComicsTip& makeTip(const std::string& attributes, bool textVisible = false)
    {
        writeFile(dataDir() / "Comics/Tip.xml",
                  "<Tip " + attributes +
                      "><P Visible=\"1\" Enable=\"1\" position=\"300,200\" size=\"200,100\"/>"
                      "<T Visible=\"" + (textVisible ? "1" : "0") +
                      "\" Enable=\"1\" position=\"300,300\" size=\"200,40\" Localized=\"0\"/></Tip>");
        start(comics("C0", ""));
        m_holder = new Engine::cView(nullptr);
        m_holder->show();
        m_holder->enable();
        auto* tip = new cComicsTip(m_holder);
        Engine::cXmlNode* layout = Engine::getResourceManager()->getXml("Comics/Tip.xml");
        tip->load(*layout);
        layout->release();
        tip->enable();
        return *tip;
    }
    void TearDown() override
    {
        if (m_holder)
            Engine::cViewManager::queueDestroy(m_holder);
        Comics::TearDown();
    }
    Engine::cView* m_holder = nullptr;
};

TEST_F(ComicsTip, ItGrowsFromItsStartIntoItsPlaceThenItsTextFadesInUpToOpaque)
{
    cComicsTip& tip = makeTip("start_pos=\"100,100\" start_size=\"20,10\" scaling_time=\"2\" alpha_time=\"0.5\"");
    EXPECT_EQ(tip.getPosition(), (Vector2{100, 100}));
    EXPECT_EQ(tip.getSize(), (Vector2{20, 10}));
    EXPECT_EQ(tip.getEndPosition(), (Vector2{300, 200}));
    EXPECT_EQ(tip.getText()->getPosition(), (Vector2{100, 200})) << "the text moves with the panel";
    tip.show();
    EXPECT_FALSE(tip.getText()->isVisible());
    tip.step(1.0f);
    EXPECT_EQ(tip.getPosition(), (Vector2{200, 150}));
    EXPECT_EQ(tip.getSize(), (Vector2{110, 55}));
    tip.step(1.0f);
    EXPECT_EQ(tip.getPosition(), (Vector2{300, 200}));
    EXPECT_EQ(tip.getSize(), (Vector2{200, 100}));
    EXPECT_EQ(tip.getText()->getPosition(), (Vector2{300, 300}));
    EXPECT_TRUE(tip.getText()->isVisible());
    EXPECT_EQ(tip.getText()->getAlpha(), 0.0f);
    tip.step(0.25f);
    EXPECT_FLOAT_EQ(tip.getText()->getAlpha(), 0.5f);
    tip.step(0.5f);
    EXPECT_EQ(tip.getText()->getAlpha(), 1.0f) << "never above opaque";
    tip.step(3.0f);
    EXPECT_EQ(tip.getText()->getAlpha(), 1.0f);
}

TEST_F(ComicsTip, WithoutGrowthTimeTheTextFadesAtOnceAndTheGrowthRunsOnUnscaledTime)
{
    {
        cComicsTip& tip = makeTip("start_pos=\"300,200\" start_size=\"20,10\" scaling_time=\"0\" alpha_time=\"1\"");
        tip.show();
        EXPECT_EQ(tip.getSize(), (Vector2{20, 10})) << "no growth: it stays as it starts";
        EXPECT_TRUE(tip.getText()->isVisible());
        tip.step(0.5f);
        EXPECT_FLOAT_EQ(tip.getText()->getAlpha(), 0.5f);
    }
    TearDown();
    m_holder = nullptr;
    cComicsTip& tip = makeTip("start_pos=\"300,200\" start_size=\"20,10\" scaling_time=\"1\"");
    Engine::getTimer()->setTimeScale(0.0f);
    tip.show();
    advance(400);
    EXPECT_EQ(tip.getPosition(), (Vector2{300, 200})) << "same position: it only grows";
    EXPECT_GT(tip.getSize().x, 20.0f) << "a stopped game does not stop the panel";
    EXPECT_LT(tip.getSize().x, 200.0f);
}

// A growth time below 0 is no growth time of 0: the panel never grows
// (its time is over before it starts) and its text never comes.
TEST_F(ComicsTip, AGrowthTimeBelowZeroNeitherGrowsNorBringsTheText)
{
    cComicsTip& tip = makeTip("start_pos=\"300,200\" start_size=\"20,10\" scaling_time=\"-1\"");
    tip.show();
    tip.step(0.5f);
    tip.step(0.5f);
    EXPECT_EQ(tip.getSize(), (Vector2{20, 10}));
    EXPECT_FALSE(tip.getText()->isVisible());
}

// The text stands as its layout says until the growth ends: a visible one
// shows, opaque, while the panel grows, and goes to transparent when the
// growth ends to fade in. A second show grows the panel again from where it
// stands and leaves the text as it is, its fade going on.
TEST_F(ComicsTip, TheTextStandsAsItsLayoutSaysUntilTheGrowthEndsAndASecondShowLeavesItAsItIs)
{
    cComicsTip& tip = makeTip("start_pos=\"100,100\" start_size=\"20,10\" scaling_time=\"1\" alpha_time=\"1\"", true);
    EXPECT_TRUE(tip.getText()->getOwnVisible()) << "as the layout says";
    tip.show();
    EXPECT_TRUE(tip.getText()->isVisible());
    EXPECT_EQ(tip.getText()->getAlpha(), 1.0f);
    tip.step(0.5f);
    EXPECT_TRUE(tip.getText()->isVisible()) << "while the panel grows";
    EXPECT_EQ(tip.getText()->getAlpha(), 1.0f);
    tip.step(0.5f);
    EXPECT_EQ(tip.getText()->getAlpha(), 0.0f) << "the growth has ended: the fade starts";
    tip.step(0.25f);
    EXPECT_FLOAT_EQ(tip.getText()->getAlpha(), 0.25f);

    tip.hide();
    tip.show();
    EXPECT_TRUE(tip.getText()->getOwnVisible()) << "a show leaves the text as it is";
    EXPECT_FLOAT_EQ(tip.getText()->getAlpha(), 0.25f);
    EXPECT_EQ(tip.getPosition(), (Vector2{300, 200})) << "not moved back to its start";
    tip.step(0.5f);
    EXPECT_FLOAT_EQ(tip.getText()->getAlpha(), 0.75f) << "the fade goes on";
    EXPECT_EQ(tip.getPosition(), (Vector2{400, 250})) << "it grows on from where it stands";
    tip.step(0.5f);
    EXPECT_EQ(tip.getText()->getAlpha(), 0.0f) << "the second growth ends: the fade starts again";
}

// ---- The pulsing button ----

TEST_F(Comics, TheContinueButtonPulsesBetweenItsScalesAndComesBackWhenSwitchedOff)
{
    writeFile(dataDir() / "Comics/Button.xml", "<B size=\"100,40\" RenderType=\"3\"><ScaleEffect/></B>");
    cComicsManager& player = start(comics("C0", ""));
    cComicsManager::tContinueButton& button = *player.getContinueButton();
    Engine::cXmlNode* layout = Engine::getResourceManager()->getXml("Comics/Button.xml");
    button.load(*layout);
    layout->release();
    EXPECT_EQ(button.getPeriod(), 0.5f);
    const uint32_t flags = button.getRenderType();
    button.setActive(true);
    EXPECT_EQ(button.getRenderType(), flags | 0x80u);
    const struct {
        float dt;
        float scale;
    } steps[] = {{0.125f, 1.2f}, {0.125f, 1.0f}, {0.125f, 0.8f}, {0.125f, 1.0f}, {0.125f, 1.2f}};
    for (const auto& step : steps) {
        button.step(step.dt);
        EXPECT_NEAR(button.getCurrentScale().x, step.scale, 1e-4f);
        EXPECT_NEAR(button.getSize().x, 100.0f * step.scale, 1e-2f);
        EXPECT_NEAR(button.getSize().y, 40.0f * step.scale, 1e-2f);
    }
    button.setActive(false);
    EXPECT_EQ(button.getSize(), (Vector2{100, 40}));
    EXPECT_EQ(button.getRenderType(), flags);
    button.setActive(false);
    EXPECT_EQ(button.getRenderType(), flags) << "switching off twice keeps the flags";

    // Switched on twice, the second remembers the filter with the flags.
    button.setActive(true);
    button.setActive(true);
    button.step(0.125f);
    button.setActive(false);
    EXPECT_EQ(button.getSize(), (Vector2{100, 40}));
    EXPECT_EQ(button.getRenderType(), flags | 0x80u);
}

// A period below 0 swings the other way round, as the sine gives it; a
// period of 0 has no phase and leaves the size as it is.
TEST_F(Comics, ThePulseTakesAPeriodBelowZeroAsItIsAndStandsStillWithoutOne)
{
    struct Case {
        const char* period;
        std::vector<float> scales;
    };
    const Case cases[] = {
        {"-0.5", {0.8f, 1.0f, 1.2f, 1.0f}},
        {"0", {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    const auto fileOf = [](const Case& c) { return std::string("Comics/Button") + c.period + ".xml"; };
    for (const Case& c : cases)
        writeFile(dataDir() / fileOf(c), std::string("<B size=\"100,40\"><ScaleEffect period=\"") + c.period + "\"/></B>");
    cComicsManager& player = start(comics("C0", ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        const std::string file = fileOf(c);
        cComicsManager::tContinueButton& button = *player.getContinueButton();
        Engine::cXmlNode* layout = Engine::getResourceManager()->getXml(file);
        button.load(*layout);
        layout->release();
        button.setActive(true);
        for (float scale : c.scales) {
            button.step(0.125f);
            EXPECT_NEAR(button.getSize().x, 100.0f * scale, 1e-2f);
            EXPECT_FALSE(std::isnan(button.getSize().y));
        }
        button.setActive(false);
    }
}

} // namespace
