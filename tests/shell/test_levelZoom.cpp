// The zoom between the campaign map and a level, frame by frame, as the
// program composes it on the built data: the level grows out of its node
// when it opens, and after the pause menu's "Play again" it shrinks into
// the node and grows out of it again. What each frame draws is what the
// player sees of the change.
#include "engine/platform/inputKeys.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "game/buildings/bridge.h"
#include "game/level/progressFloatExt.h"
#include "game/level/viewHandle.h"
#include "game/screen/tacticMap.h"
#include "game/shell/gameMenu.h"
#include "game/shell/strategicMap.h"
#include "game/shell/yesNoExt.h"
#include "tests/shell/composedProgram.h"
#include "tests/support/picture.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace keys = Engine::platform;
using rwtest::Picture;
using rwtest::stands;

class LevelZoom : public rwtest::ComposedProgramTest {
protected:
    // The first level of the sample campaign, as "roadwright 1" starts it,
    // with every frame drawn.
    void start()
    {
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        startOnLevel(1, false);
    }

    static bool inPlay()
    {
        const cTacticMap* screen = getTacticMap();
        return screen && !screen->isOutOfPlay() && !screen->isLevelEffectRunning() && stands(screen);
    }

    static cBridge* exitBridge()
    {
        const cTacticMap* screen = getTacticMap();
        return screen ? dynamic_cast<cBridge*>(screen->getLevelModel().findBridge()) : nullptr;
    }

    // The pause menu's "Play again", answered Yes.
    void playAgain()
    {
        key(keys::keyEscape);
        ASSERT_TRUE(tickUntil([] { return stands(getGameMenu()); }));
        clickAt(getGameMenu()->getReplayButton()->getPosition());
        ASSERT_TRUE(tickUntil([] { return stands(getGameMenuQuestion()); }));
        key(keys::keyReturn);
        ASSERT_TRUE(getTacticMap()->isReplay());
    }

};

// The exit bridge's clock is a view of the level like any other: while the
// level shrinks into its node after "Play again" the clock goes with it,
// drawn in every frame where the shrinking level puts it; its glyphs keep
// the size the text's multiplier gives them. The new level's play brings
// the new clock.
TEST_F(LevelZoom, TheExitClockShrinksWithTheLevelAtItsOwnSizeAndPlayBringsItBack)
{
    start();
    ASSERT_TRUE(tickUntil(inPlay, 4000));
    advance(2000);
    tick();
    const Engine::cPicture* ground = getTacticMap()->getFadingBackground().front();
    const Vector2 groundHome = ground->getPosition();
    const float groundWidth = ground->getSize().x;
    Engine::cTextLine* clock = exitBridge()->getClock();
    ASSERT_TRUE(clock->isVisible() && clock->getAlpha() > 0.0f) << "the clock runs in play";
    const Vector2 clockHome = clock->getPosition();
    ASSERT_FALSE(clock->getSprites().empty());
    const float glyphHeight = clock->getSprites().front().y2 - clock->getSprites().front().y0;
    ASSERT_GT(glyphHeight, 4.0f);

    playAgain();
    int shrinkFrames = 0;
    bool shot = false;
    for (int i = 0; i < 4000 && !getTacticMap()->isShowEffectRunning(); ++i) {
        tick();
        if (!getTacticMap()->isHideEffectRunning())
            continue;
        const float share = ground->getSize().x / groundWidth;
        ++shrinkFrames;
        ASSERT_TRUE(clock->isVisible() && clock->getAlpha() > 0.0f) << "frame " << i << ": the clock is drawn";
        for (int axis = 0; axis < 2; ++axis) {
            const float home = axis == 0 ? clockHome.x - groundHome.x : clockHome.y - groundHome.y;
            const float now = axis == 0 ? clock->getPosition().x - ground->getPosition().x
                                        : clock->getPosition().y - ground->getPosition().y;
            ASSERT_NEAR(now, home * share, 1.0f + 0.01f * std::abs(home))
                << "frame " << i << ", axis " << axis << ": the clock stands off the level's ground while the "
                << "ground has " << share << " of its size";
        }
        ASSERT_FALSE(clock->getSprites().empty());
        ASSERT_NEAR(clock->getSprites().front().y2 - clock->getSprites().front().y0, glyphHeight, 0.01f)
            << "frame " << i;
        if (!shot && share < 0.6f) {
            shot = true;
            rwtest::keepShot(screenshot(), "shrinking-clock");
        }
    }
    EXPECT_GT(shrinkFrames, 50) << "the level was watched as it shrank";
    EXPECT_TRUE(shot) << "the level shrank to less than half";

    ASSERT_TRUE(tickUntil(inPlay, 4000));
    const Engine::cTextLine* newClock = exitBridge()->getClock();
    EXPECT_TRUE(newClock->isVisible()) << "the new level's clock is there with play";
    EXPECT_EQ(newClock->getAlpha(), 1.0f);
}

// The level clock counts the time of play, and play begins when the level
// has grown out of its node. The clock shows with the exit bridge, so it
// grows out of the node with the level, drawn where the growing level puts
// it; it stands at the time it had (the level takes no frames yet). From
// the first frame of play it runs.
TEST_F(LevelZoom, TheExitClockGrowsWithTheLevelStandingAndRunsOncePlayHasBegun)
{
    start();
    struct sFrame {
        Vector2 clock;
        Vector2 ground;
        float groundWidth;
        int frame;
    };
    std::vector<sFrame> frames;
    int drawnFrames = 0;
    std::wstring shown;
    for (int i = 0; i < 4000 && getTacticMap()->isShowEffectRunning(); ++i) {
        tick();
        if (!getTacticMap()->isShowEffectRunning())
            break;
        const cBridge* exit = exitBridge();
        ASSERT_NE(exit, nullptr);
        ASSERT_EQ(exit->getElapsed(), 0.0f) << "frame " << i << ": the clock stands while the level grows";
        const Engine::cTextLine* clock = exit->getClock();
        if (shown.empty())
            shown = clock->getString();
        ASSERT_EQ(clock->getString(), shown) << "frame " << i;
        if (!exit->isVisible())
            continue;
        ASSERT_TRUE(clock->isVisible()) << "frame " << i << ": the clock shows with the bridge";
        ASSERT_TRUE(exit->getTimeBar()->isVisible()) << "frame " << i;
        if (clock->getAlpha() > 0.0f)
            ++drawnFrames;
        const Engine::cPicture* ground = getTacticMap()->getFadingBackground().front();
        frames.push_back({clock->getPosition(), ground->getPosition(), ground->getSize().x, i});
    }
    ASSERT_FALSE(getTacticMap()->isShowEffectRunning());
    EXPECT_GT(drawnFrames, 20) << "the clock was drawn while the level grew";
    EXPECT_FALSE(shown.empty());

    // Where the clock and the ground stand once the level has grown.
    cBridge* exit = exitBridge();
    const Engine::cPicture* ground = getTacticMap()->getFadingBackground().front();
    const Vector2 clockHome = exit->getClock()->getPosition();
    const Vector2 groundHome = ground->getPosition();
    int compared = 0;
    for (const sFrame& f : frames) {
        const float share = f.groundWidth / ground->getSize().x;
        if (share > 0.9f)
            continue;
        ++compared;
        ASSERT_NEAR(f.clock.x - f.ground.x, (clockHome.x - groundHome.x) * share,
                    1.0f + 0.01f * std::abs(clockHome.x - groundHome.x))
            << "frame " << f.frame << ": the ground has " << share << " of its size";
        ASSERT_NEAR(f.clock.y - f.ground.y, (clockHome.y - groundHome.y) * share,
                    1.0f + 0.01f * std::abs(clockHome.y - groundHome.y))
            << "frame " << f.frame;
    }
    EXPECT_GT(compared, 20) << "the clock was watched while the level was small";

    EXPECT_TRUE(exit->getClock()->isVisible() && exit->getClock()->getAlpha() == 1.0f) << "play";
    const float started = exit->getElapsed();
    tick();
    EXPECT_GT(exit->getElapsed(), started) << "the clock runs in play";
    advance(1500);
    EXPECT_NE(exit->getClock()->getString(), shown) << "the time left goes down in play";
}

// A level left for the map and opened again goes on with the clock it was
// left with: the zoom out of it and the zoom back in cost it nothing, and
// neither does the time on the map.
TEST_F(LevelZoom, ALevelOpenedAgainGoesOnWithTheClockItWasLeftWith)
{
    start();
    ASSERT_TRUE(tickUntil(inPlay, 4000));
    advance(3000);
    tick();
    key(keys::keyEscape);
    ASSERT_TRUE(tickUntil([] { return stands(getGameMenu()); }));
    const float left = exitBridge()->getElapsed();
    ASSERT_GT(left, 2.0f);
    clickAt(getGameMenu()->getMapButton()->getPosition());
    ASSERT_TRUE(tickUntil([] { return stands(getGameMenuQuestion()); }));
    key(keys::keyReturn);
    ASSERT_TRUE(tickUntil([] { return !getTacticMap()->isLevelEffectRunning(); }, 4000));
    advance(2000);

    // As the map opens a level the player continues.
    getStrategicMap()->openLevel(1, false);
    ASSERT_TRUE(getTacticMap()->isShowEffectRunning());
    while (getTacticMap()->isShowEffectRunning() && !HasFailure()) {
        tick();
        if (getTacticMap()->isShowEffectRunning()) {
            ASSERT_EQ(exitBridge()->getElapsed(), left) << "the clock stands while the level grows";
        }
    }
    ASSERT_TRUE(tickUntil(inPlay, 10));
    EXPECT_LT(exitBridge()->getElapsed() - left, 0.1f) << "play goes on from where it was left";
}

// The level grows out of its node as one picture: its roads, tents and
// buildings stand at the size its ground has reached in every frame of the
// zoom, never at their full size round a ground that is still small.
TEST_F(LevelZoom, EveryViewOfTheLevelGrowsWithItsGround)
{
    start();
    struct sSeen {
        cViewHandle<Engine::cControl> view;
        float width;
        float groundWidth;
        int frame;
    };
    std::vector<sSeen> seen;
    Engine::cControl* ground = nullptr;
    float firstGroundWidth = 0.0f;
    int frame = 0;
    for (; frame < 4000 && getTacticMap()->isShowEffectRunning(); ++frame) {
        tick();
        cTacticMap* screen = getTacticMap();
        if (!screen->isShowEffectRunning())
            break;
        ASSERT_FALSE(screen->getFadingBackground().empty());
        ground = screen->getFadingBackground().front();
        const float groundNow = ground->getSize().x;
        if (firstGroundWidth == 0.0f)
            firstGroundWidth = groundNow;
        std::vector<Engine::cView*> walk{screen};
        while (!walk.empty()) {
            Engine::cView* view = walk.back();
            walk.pop_back();
            for (const auto& [serial, child] : view->getChildren()) {
                walk.push_back(child);
                auto* control = dynamic_cast<Engine::cControl*>(child);
                if (control && control->isVisible() && control->getAlpha() > 0.0f && frame % 10 == 0)
                    seen.push_back({cViewHandle<Engine::cControl>(control), control->getSize().x, groundNow, frame});
            }
        }
    }
    ASSERT_FALSE(getTacticMap()->isShowEffectRunning());
    ASSERT_NE(ground, nullptr);
    // Sizes as the level stands once it has grown.
    const float groundHome = getTacticMap()->getFadingBackground().front()->getSize().x;
    ASSERT_GT(groundHome, firstGroundWidth * 2.0f) << "the ground grew from small";
    int compared = 0;
    for (const sSeen& s : seen) {
        const Engine::cControl* view = s.view.get();
        if (!view || std::abs(view->getSize().x) < 2.0f)
            continue;
        const float share = s.groundWidth / groundHome;
        if (share > 0.9f)
            continue;
        ++compared;
        ASSERT_NEAR(s.width / view->getSize().x, share, 0.05f)
            << "frame " << s.frame << ": a view of the level (" << view->getPictureName() << ") stands at "
            << s.width << " of its " << view->getSize().x << " while the ground has " << share << " of its size";
    }
    EXPECT_GT(compared, 500) << "the level was watched while it grew";
}

// "Play again" shrinks the level into its node on the map while its ground
// fades out, and the level grows out of the node anew. The map's fog,
// magnified around the node, hid the ground at once (the level's trees and
// roads stood on a white cloud), and nothing of the old level may be drawn
// once the new one grows.
TEST_F(LevelZoom, PlayAgainFadesTheOldGroundAndDrawsNothingOfTheOldLevelOnceTheNewOneGrows)
{
    start();
    ASSERT_TRUE(tickUntil(inPlay, 4000));
    advance(2000);
    tick();
    const Picture before = screenshot();
    // The level as the player saw it, above the control panel.
    auto sameGround = [&before](const Picture& now) {
        int same = 0, all = 0;
        for (int y = 20; y < 540; y += 40)
            for (int x = 20; x < 800; x += 40, ++all)
                same += rwtest::near(now.at(x, y), before.at(x, y), 12) ? 1 : 0;
        return same * 10 >= all * 9;
    };
    std::vector<cViewHandle<Engine::cView>> oldViews;
    std::vector<Engine::cView*> walk{getTacticMap()};
    while (!walk.empty()) {
        Engine::cView* view = walk.back();
        walk.pop_back();
        for (const auto& [serial, child] : view->getChildren()) {
            if (child->isVisible())
                oldViews.emplace_back(child);
            walk.push_back(child);
        }
    }
    ASSERT_GT(oldViews.size(), 50u);

    playAgain();
    int groundFrames = 0, fadingFrames = 0, newFrames = 0;
    for (int i = 0; i < 4000 && !inPlay(); ++i) {
        tick();
        cTacticMap* screen = getTacticMap();
        if (screen->isHideEffectRunning()) {
            const float ground = screen->getFadingBackground().front()->getAlpha();
            const bool menuGone = !getGameMenu()->isVisible() && !getGameMenuQuestion();
            if (menuGone && ground >= 0.97f) {
                ++groundFrames;
                const Picture shot = screenshot();
                rwtest::keepShot(shot, "replay-ground");
                ASSERT_TRUE(sameGround(shot)) << "frame " << i << ": the ground is not drawn while it is still opaque";
            }
            if (ground > 0.1f && ground < 0.9f)
                ++fadingFrames;
        }
        if (screen->isShowEffectRunning()) {
            ++newFrames;
            for (const auto& old : oldViews)
                if (const Engine::cView* view = old.get()) {
                    ASSERT_FALSE(view->isVisible()) << "frame " << i << ": a view of the old level is drawn";
                }
        }
    }
    ASSERT_TRUE(inPlay());
    EXPECT_GT(groundFrames, 10) << "the opaque ground was watched once the menu had gone";
    EXPECT_GT(fadingFrames, 10) << "the ground fades over many frames";
    EXPECT_GT(newFrames, 100) << "the new level was watched as it grew";
}

} // namespace
