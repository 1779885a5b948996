// The level screen's scrolling base: dragging the map by whole pixels within
// its ends (a narrow map goes to its negative end), the level-to-screen rule, the
// hint pictures hidden after loading, and background pictures that scroll
// with the level screen while both live.
#include "engine/core/xmlNode.h"
#include "engine/ui/picture.h"
#include "game/common/centeredScrollBack.h"
#include "game/common/levelBackgroundObject.h"
#include "game/common/vector2.h"
#include "tests/support/gameTest.h"

#include <memory>
#include <string>

namespace {

class LevelScreenForTest : public cCenteredScrollBack {
public:
    using cCenteredScrollBack::cCenteredScrollBack;
    using cCenteredScrollBack::setMapWidth;
    using cCenteredScrollBack::setScrollOffset;
};

std::unique_ptr<Engine::cXmlNode> parse(const std::string& text)
{
    return std::make_unique<Engine::cXmlNode>(text.data(), static_cast<uint32_t>(text.size()));
}

class CenteredScrollBackTest : public rwtest::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        startEngine();
        ASSERT_EQ(Engine::getRenderDevice()->getWidth(), 800);
    }
};

TEST_F(CenteredScrollBackTest, DraggingMovesTheViewsByWhatTheOffsetAbsorbs)
{
    struct Case {
        const char* what;
        float mapWidth;
        float offset;
        int32_t delta;
        float offsetAfter;
        float moved;
    };
    const Case cases[] = {
        {"inside the map, right", 1600, 100, 40, 60, 40},
        {"inside the map, left", 1600, 100, -40, 140, -40},
        {"no drag", 1600, 100, 0, 100, 0},
        {"past the left end", 1600, 30, 50, 0, 30},
        {"at the left end", 1600, 0, 10, 0, 0},
        {"past the right end", 1600, 790, -20, 800, -10},
        {"at the right end", 1600, 800, -20, 800, 0},
        {"a map as wide as the screen", 800, 0, -20, 0, 0},
        // A map narrower than the screen: the right end's check comes second
        // and wins, the offset goes to 600 - 800 and the views move by the
        // difference; from there no drag moves anything.
        {"a narrow map, left", 600, 0, -50, -200, 200},
        {"a narrow map, right", 600, 0, 50, -200, 200},
        {"a narrow map at its end, left", 600, -200, -50, -200, 0},
        {"a narrow map at its end, right", 600, -200, 50, -200, 0},
        // An offset left fractional by edge scrolling: the views follow the
        // offset exactly, not the drag cut to whole pixels.
        {"a fractional offset at the left end", 1600, 0.5f, 1, 0, 0.5f},
        {"a fractional offset at the right end", 1600, 799.5f, -1, 800, -0.5f},
    };
    for (const Case& c : cases) {
        LevelScreenForTest level(nullptr);
        level.setMapWidth(c.mapWidth);
        level.setScrollOffset(c.offset);
        Engine::cPicture picture(nullptr);
        picture.setPositionXY(100, 50);
        Engine::cPicture child(&picture);
        child.setPositionXY(110, 60);
        level.addScrolledView(&picture);
        level.scroll(c.delta);
        EXPECT_FLOAT_EQ(level.getScrollOffset(), c.offsetAfter) << c.what;
        EXPECT_FLOAT_EQ(picture.getPosition().x - 100, c.moved) << c.what;
        EXPECT_FLOAT_EQ(picture.getPosition().y, 50) << c.what;
        EXPECT_FLOAT_EQ(child.getPosition().x - 110, c.moved) << c.what << ": the child moves along";
    }
}

TEST_F(CenteredScrollBackTest, ALevelPointIsShownLessTheOffset)
{
    LevelScreenForTest level(nullptr);
    level.setScrollOffset(120);
    Vector2 point{300, 200};
    level.toScreenPoint(point);
    EXPECT_EQ(point, (Vector2{180, 200}));

    // A scrolled view placed at its level point at offset 0 is where the
    // rule puts it after drags.
    level.setScrollOffset(0);
    Engine::cPicture picture(nullptr);
    picture.setPositionXY(300, 200);
    level.addScrolledView(&picture);
    for (int32_t delta : {-70, -60, 25, -5})
        level.scroll(delta);
    Vector2 shown{300, 200};
    level.toScreenPoint(shown);
    EXPECT_EQ(picture.getPosition(), shown);
    EXPECT_FLOAT_EQ(level.getScrollOffset(), 110);

    // An offset edge scrolling left fractional, then drags that meet both
    // ends again and again: the picture stays where the rule puts it, and
    // would drift by the fraction at every end otherwise.
    level.setMapWidth(1600);
    level.setScrollOffset(0.25f);
    picture.setPositionXY(300 - 0.25f, 200);
    for (int round = 0; round < 4; ++round) {
        for (int32_t delta : {1, -900, 7, 901, -3}) {
            level.scroll(delta);
            Vector2 now{300, 200};
            level.toScreenPoint(now);
            ASSERT_FLOAT_EQ(picture.getPosition().x, now.x) << "round " << round << ", drag " << delta;
        }
        level.setScrollOffset(level.getScrollOffset() + 0.25f);
        picture.setPositionXY(picture.getPosition().x - 0.25f, 200);
    }
}

TEST_F(CenteredScrollBackTest, LoadingReadsTheScrollKeysAndHidesBothHints)
{
    LevelScreenForTest level(nullptr);
    level.load(*parse(R"(<Map Visible="1" Enable="1" MapWidth="1200" MoveSpeed="40">
        <MovePicLeft Visible="1" position="10,300" size="20,20"/>
        <MovePicRight Visible="1" position="790,300" size="20,20"/></Map>)"));
    EXPECT_FLOAT_EQ(level.getMapWidth(), 1200);
    EXPECT_FLOAT_EQ(level.getMaxScrollOffset(), 400);
    level.setMapWidth(600);
    EXPECT_FLOAT_EQ(level.getMaxScrollOffset(), -200) << "a map narrower than the screen";
    EXPECT_FALSE(level.getLeftHint()->isVisible());
    EXPECT_FALSE(level.getRightHint()->isVisible());
}

TEST_F(CenteredScrollBackTest, ADeadViewInTheSetIsPassedOver)
{
    LevelScreenForTest level(nullptr);
    level.setScrollOffset(100);
    auto gone = std::make_unique<Engine::cPicture>(nullptr);
    level.addScrolledView(gone.get());
    Engine::cPicture kept(nullptr);
    level.addScrolledView(&kept);
    gone.reset();
    level.scroll(10);
    EXPECT_FLOAT_EQ(kept.getPosition().x, 10);
}

TEST_F(CenteredScrollBackTest, BackgroundPicturesScrollWithTheLevelScreenWhileBothLive)
{
    EXPECT_EQ(getLevelScrollBack(), nullptr);
    auto level = std::make_unique<LevelScreenForTest>(nullptr);
    level->setScrollOffset(100);
    EXPECT_EQ(getLevelScrollBack(), level.get());

    auto picture = std::make_unique<cLevelBackgroundObject>(nullptr);
    picture->setPositionXY(40, 40);
    EXPECT_EQ(picture->getSelf(), picture.get());
    auto stamped = std::make_unique<cLevelBackgroundObject>(*picture);
    EXPECT_EQ(level->getScrolledViews().size(), 2u) << "the picture and its copy";
    level->scroll(10);
    EXPECT_FLOAT_EQ(picture->getPosition().x, 50);
    EXPECT_FLOAT_EQ(stamped->getPosition().x, 50);

    stamped.reset();
    EXPECT_EQ(level->getScrolledViews().size(), 1u) << "a picture leaves the set when it goes";

    // Children of the level screen go with it; the one outside outlives it.
    new cLevelBackgroundObject(level.get());
    level.reset();
    EXPECT_EQ(getLevelScrollBack(), nullptr);
    picture.reset();

    // Made without a level screen, a picture scrolls with nothing.
    cLevelBackgroundObject alone(nullptr);
    LevelScreenForTest later(nullptr);
    EXPECT_TRUE(later.getScrolledViews().empty());
}

} // namespace
