// The level object: its pulse, the gate in front of its look and its
// clicks, the ground layer, its named looks, and the small questions other
// code asks of it.
#include "engine/core/xmlNode.h"
#include "engine/media/inputManager.h"
#include "engine/platform/input.h"
#include "engine/ui/picture.h"
#include "game/level/levelObject.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using enum eLevelObjectType;
using rwtest::TestFieldObject;
using rwtest::TestLevelObject;
using rwtest::TestTutorial;

void loadObjectFrom(Engine::cView& view, const std::string& xml)
{
    Engine::cXmlNode node(xml.c_str(), static_cast<uint32_t>(xml.size()));
    view.load(node);
}

class LevelObjectTest : public rwtest::LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        startLevel();
    }
};

TEST_F(LevelObjectTest, ThePulseFollowsTheSineForItsTimeThenGivesTheSizeBack)
{
    struct Case {
        const char* keys;
        std::vector<uint32_t> frames;
        // The size after each frame's update.
        std::vector<float> sizes;
        // The start starts a pulse.
        bool starts = true;
    };
    // centre (min + max) / 2, amplitude |max - min|, period 2 s, 1 s long:
    // 2 + 2 sin(pi t) at t = 0.25, 0.5, 1; the next update restores 10.
    const Case cases[] = {
        {R"(osc_scale_min_value="1" osc_scale_max_value="3" osc_scale_period="2" osc_scale_time="1")",
         {250, 250, 500, 100},
         {3.4142135f, 4.0f, 2.0f, 10.0f}},
        {R"(osc_scale_min_value="3" osc_scale_max_value="1" osc_scale_period="2" osc_scale_time="1")",
         {250, 250},
         {3.4142135f, 4.0f}},
        // An absent min counts 0: centre 1, amplitude 2, a quarter period.
        {R"(osc_scale_max_value="2" osc_scale_period="4" osc_scale_time="10")", {1000}, {3.0f}},
        // No pulse without a period: nothing changes.
        {R"(osc_scale_min_value="1" osc_scale_max_value="3" osc_scale_time="1")", {250, 250}, {10.0f, 10.0f}, false},
        {R"(osc_scale_min_value="1" osc_scale_max_value="3" osc_scale_period="0" osc_scale_time="1")",
         {250},
         {10.0f},
         false},
        // Without a time the pulse ends at the next update, the size given back.
        {R"(osc_scale_min_value="1" osc_scale_max_value="3" osc_scale_period="2")", {250}, {10.0f}},
        // Without min and max both count 0: the object is size 0 while it lasts.
        {R"(osc_scale_period="2" osc_scale_time="1")", {250, 1000, 10}, {0.0f, 0.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        TestLevelObject<Road> object(&screen());
        loadObjectFrom(object, std::string("<Road ") + c.keys + "/>");
        object.setSize(Vector2{10.0f, 10.0f});
        object.startOscillation();
        EXPECT_EQ(object.isOscillating(), c.starts) << c.keys;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            frame(c.frames[i]);
            object.update();
            EXPECT_NEAR(object.getSize().x, c.sizes[i], 1e-4f) << c.keys << " frame " << i;
            EXPECT_EQ(object.getSize().x, object.getSize().y) << c.keys;
            EXPECT_FALSE(std::isnan(object.getScale().x)) << c.keys;
        }
    }
}

// Any control under the pulse, not only a level object: its absolute
// update runs the whole update, so one on both lists steps twice a frame.
TEST_F(LevelObjectTest, APulsingPictureStepsInItsAbsoluteUpdateToo)
{
    cScaleOscillator<Engine::cPicture> picture(&screen());
    loadObjectFrom(picture,
                   R"(<Bomb osc_scale_min_value="1" osc_scale_max_value="3" osc_scale_period="2" osc_scale_time="1"/>)");
    picture.setSize(Vector2{10.0f, 10.0f});
    picture.startOscillation();
    // 2 + 2 sin(pi t): t = 0.5 gives 4.
    frame(500);
    picture.absoluteUpdate();
    EXPECT_NEAR(picture.getSize().x, 4.0f, 1e-4f);
    EXPECT_NEAR(picture.getScale().z, 4.0f, 1e-4f);
    // Both updates in one frame of 0.25 s: t = 1 gives 2.
    frame(250);
    picture.update();
    picture.absoluteUpdate();
    EXPECT_NEAR(picture.getElapsed(), 1.0f, 1e-4f);
    EXPECT_NEAR(picture.getSize().x, 2.0f, 1e-4f);
    // Past its time: the size from before the start.
    frame(10);
    picture.absoluteUpdate();
    EXPECT_FALSE(picture.isOscillating());
    EXPECT_EQ(picture.getSize().x, 10.0f);
}

TEST_F(LevelObjectTest, ARestartedPulseKeepsTheSizeOfItsFirstStartAndTheLastScale)
{
    TestLevelObject<Road> object(&screen());
    loadObjectFrom(object, R"(<Road osc_scale_min_value="1" osc_scale_max_value="3" osc_scale_period="2" osc_scale_time="1"/>)");
    object.setSize(Vector2{10.0f, 10.0f});
    object.startOscillation();
    frame(500);
    object.update();
    EXPECT_NEAR(object.getSize().x, 4.0f, 1e-4f);
    object.startOscillation();
    EXPECT_EQ(object.getElapsed(), 0.0f);
    EXPECT_EQ(object.getSavedSize().x, 10.0f);
    frame(500);
    object.update();
    frame(500);
    object.update();
    frame(100);
    object.update();
    EXPECT_FALSE(object.isOscillating());
    EXPECT_EQ(object.getSize().x, 10.0f);
    EXPECT_NEAR(object.getScale().z, 2.0f, 1e-4f);
}

enum class Tip { None, OnObject, OnOther };

TEST_F(LevelObjectTest, LookSoundsAndClicksPassTheGate)
{
    struct Case {
        bool connected, clickable;
        Tip tip;
        bool cursorOn;
        // The hover look (the overlay) and the button sounds.
        bool hoverLook, sounds;
        // A press, then a release, reach the button: it clicks.
        bool clicks;
    };
    const Case cases[] = {
        {true, true, Tip::None, true, true, true, true},
        {false, true, Tip::None, true, false, false, true},
        {true, false, Tip::None, true, false, false, true},
        {false, false, Tip::None, true, false, false, true},
        {true, true, Tip::OnObject, true, true, true, true},
        {true, true, Tip::OnOther, true, true, true, false},
        {true, true, Tip::None, false, true, true, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TestTutorial> tutorial;
        TestLevelObject<Warehouse> object(&screen());
        TestLevelObject<Road> other(&screen());
        if (c.tip != Tip::None) {
            tutorial = std::make_unique<TestTutorial>();
            tutorial->setTarget(c.tip == Tip::OnObject ? static_cast<Engine::cView*>(&object) : &other);
        }
        static int clicks;
        clicks = 0;
        object.setOnClick([](Engine::cButtonPrototype*) { ++clicks; });
        object.setSize(Vector2{20.0f, 20.0f});
        // Without a core the cursor is at the origin.
        object.setPosition(c.cursorOn ? Vector2{0.0f, 0.0f} : Vector2{300.0f, 300.0f});
        object.setPlayerConnected(c.connected);
        object.setClickable(c.clickable);
        object.enable();
        object.updateView(false);
        object.applyButtonState(Engine::eButtonState::Hover);
        const std::string row = std::to_string(&c - cases);
        EXPECT_EQ(object.getOverlay()->isVisible(), c.hoverLook) << row;
        EXPECT_EQ(object.getSoundsEnabled(), c.sounds) << row;
        object.press();
        object.release();
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << row;
    }
}

TEST_F(LevelObjectTest, TheInputManagerReachesTheObjectOnlyThroughTheGate)
{
    // The engine's own, its cursor at the origin where the stack put it and
    // its scripted mouse still: it passes on the clicks it is told of.
    Engine::cInputManager& input = *Engine::getInputManager();
    TestTutorial tutorial;
    TestLevelObject<Road> other(&screen());
    static int clicks;
    clicks = 0;
    {
        TestLevelObject<Warehouse> object(&screen());
        object.setOnClick([](Engine::cButtonPrototype*) { ++clicks; });
        object.setSize(Vector2{20.0f, 20.0f});
        object.setPlayerConnected(true);
        object.enable();
        object.updateView(false);

        // A press and a release of the left button at the cursor, the origin.
        const auto click = [&input] {
            input.notifyLeftButtonDown();
            input.poll();
        };
        tutorial.setTarget(&other);
        click();
        EXPECT_EQ(clicks, 0) << "a tip points at another view";
        tutorial.setTarget(nullptr);
        click();
        EXPECT_EQ(clicks, 1);
        object.hide();
        click();
        EXPECT_EQ(clicks, 1) << "hidden objects hear nothing";
        object.show();
        click();
        EXPECT_EQ(clicks, 2);
    }
    // The object took its listeners along.
    input.notifyLeftButtonDown();
    input.poll();
    EXPECT_EQ(clicks, 2);
}

TEST_F(LevelObjectTest, ConnectingShowsAtOnceThroughUpdateView)
{
    TestLevelObject<Warehouse> object(&screen());
    object.setSize(Vector2{20.0f, 20.0f});
    object.enable();
    object.updateView(false);
    object.applyButtonState(Engine::eButtonState::Hover);
    EXPECT_FALSE(object.getOverlay()->isVisible());
    object.setPlayerConnected(true);
    object.updateView(false);
    EXPECT_TRUE(object.getOverlay()->isVisible());
    EXPECT_TRUE(object.getSoundsEnabled());
    object.updateView(true);
    EXPECT_FALSE(object.isVisible());
}

TEST_F(LevelObjectTest, HidingClosesTheTipThatPointsAtTheObjectAndInitHides)
{
    TestTutorial tutorial;
    TestLevelObject<Warehouse> object(&screen());
    TestLevelObject<Road> other(&screen());
    object.show();
    tutorial.setTarget(&other);
    object.hide();
    EXPECT_EQ(tutorial.closedTips(), 0);
    object.show();
    tutorial.setTarget(&object);
    object.init();
    EXPECT_FALSE(object.isVisible());
    EXPECT_EQ(tutorial.closedTips(), 1);
}

TEST_F(LevelObjectTest, AGroundObjectDrawsAndIsHitAboveItsGroundPoint)
{
    TestFieldObject<WayPoint> object(&screen());
    loadObjectFrom(object, R"(<WayPoint HeightOffset="20"/>)");
    object.setSize(Vector2{10.0f, 10.0f});
    object.setPosition(Vector2{100.0f, 300.0f});
    EXPECT_EQ(object.getDeep(), 320.0f);
    EXPECT_TRUE(object.hitTest(Vector2{100.0f, 280.0f}));
    EXPECT_TRUE(object.hitTest(Vector2{104.0f, 284.0f}));
    EXPECT_FALSE(object.hitTest(Vector2{100.0f, 300.0f}));
    const Engine::sSprite& sprite = object.getSprite();
    EXPECT_FLOAT_EQ((sprite.y0 + sprite.y3) / 2.0f, 280.0f);
    EXPECT_FLOAT_EQ((sprite.x0 + sprite.x3) / 2.0f, 100.0f);
    EXPECT_EQ(object.getPosition().y, 300.0f);
    EXPECT_EQ(object.getOverlay()->getPosition().y, 280.0f);
}

TEST_F(LevelObjectTest, LooksAreKeyedByTheFirstWordOfTheirIdAndALaterOneReplaces)
{
    TestLevelObject<Warehouse> object(&screen());
    loadObjectFrom(object, R"(<Warehouse><States>
        <State id="full  house" anim_length="2"/>
        <State id="empty" anim_length="3"/>
        <State id="empty" anim_length="5"/>
      </States></Warehouse>)");
    EXPECT_EQ(object.getStates().size(), 2u);
    ASSERT_NE(object.findState("full"), nullptr);
    EXPECT_EQ(object.findState("full")->getAnimLength(), 2.0f);
    EXPECT_EQ(object.findState("empty")->getAnimLength(), 5.0f);
    EXPECT_EQ(object.findState("full  house"), nullptr);

    object.getSprite();
    ASSERT_FALSE(object.isGeometryChanged());
    object.changeVisualState(static_cast<const Engine::cState&>(object));
    EXPECT_FALSE(object.isGeometryChanged());
    object.changeVisualState(*object.findState("empty"));
    EXPECT_TRUE(object.isGeometryChanged());
    EXPECT_EQ(object.getAnimLength(), 5.0f);
}

TEST_F(LevelObjectTest, EnemyBuildingsAndConnectedStorages)
{
    const std::vector<std::unique_ptr<cLevelObject>> objects = [this] {
        std::vector<std::unique_ptr<cLevelObject>> made;
        made.push_back(std::make_unique<TestLevelObject<Bunker>>(&screen()));
        made.push_back(std::make_unique<TestLevelObject<EnemyCatapult>>(&screen()));
        made.push_back(std::make_unique<TestLevelObject<PlayerCatapult>>(&screen()));
        made.push_back(std::make_unique<TestLevelObject<StartPoint>>(&screen()));
        made.push_back(std::make_unique<TestLevelObject<Warehouse>>(&screen()));
        made.push_back(std::make_unique<TestLevelObject<FoodMill>>(&screen()));
        made.push_back(std::make_unique<TestLevelObject<Bridge>>(&screen()));
        return made;
    }();
    const bool enemy[] = {true, true, false, false, false, false, false};
    const bool storage[] = {false, false, false, true, true, true, false};
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i]->isEnemyBuilding(), enemy[i]) << i;
        EXPECT_FALSE(isConnectedStorage(*objects[i])) << i;
        objects[i]->setPlayerConnected(true);
        EXPECT_EQ(isConnectedStorage(*objects[i]), storage[i]) << i;
    }
}

} // namespace
