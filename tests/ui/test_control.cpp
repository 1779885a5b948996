/*
 * Checks a control's state from the outside: what loading from XML reads, resets and converts, how
 * texture references are counted, which setters make the geometry due again, and how positions,
 * hit tests and rectangles compute. The fixture builds a resource manager whose texture loader
 * works without files or a device, so the tests can name pictures freely and read their counts.
 * Most tests set up one control, act on it through load or a setter, then read it back through its
 * getters. The perimeter test needs no fixture, as it works on a bare rectangle.
 */
#include "engine/core/errors.h"
#include "engine/core/resourceManager.h"
#include "tests/ui/viewTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

using Engine::cControl;
using Engine::cState;
using Engine::cTexture;
using Engine::cView;
using rwtest::parseXml;

// Turns degrees into radians. Pitch and yaw are stored in radians after a load, while the angle
// stays in degrees, so only the first two are compared through this factor.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// Textures without device data: the state only counts and hands them on.
class Control : public rwtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        m_resources = std::make_unique<Engine::cResourceManager>();
        // The loader ignores the name, so every picture name yields a texture, here one that holds
        // a null device texture.
        m_resources->setLoader(Engine::eResourceType::Texture, [](const std::string&) {
            return std::unique_ptr<Engine::cResource>(new cTexture(std::unique_ptr<Engine::cDeviceTexture>()));
        });
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the manager goes while the base fixture is
        // still up.
        m_resources.reset();
        ViewTest::TearDown();
    }

    // Returns a borrowed pointer. The reference that getTexture takes is given back at once, so
    // the counts in a test start at 0 and show only what the controls hold. The manager keeps a
    // texture whose count is 0, so the pointer stays good until TearDown.
    cTexture* texture(const std::string& name)
    {
        cTexture* t = Engine::getTexture(*m_resources, name);
        t->release();
        return t;
    }

    std::unique_ptr<Engine::cResourceManager> m_resources;
};

TEST_F(Control, LoadReadsEveryKey)
{
    cControl control(nullptr);
    control.load(*parseXml(R"(<c Visible="1" deep="7" position="10,20" size="30,40" angle="45" tile="8,4"
        color="80ff8000" alpha="0.25" RenderType="0x21" InverceX="1" InverceY="1" DoubleAnimRender="1"
        MultiSprites="1" pitch="90" yaw="180" scale="1,2,3" LightingEnable="1" LightTable="2"
        AmbientColor="ff102030" SpecularColor="ff405060" EmissiveColor="708090" Power="5" AnimBlendTime="0.5"
        IsAniblend="1" Picture="Art/Sheet.png" anim_length="2" PlayAnimation="1" frames_count="10" anim_loop="0"
        anim_columns="3" anim_rows="3"/>)"));
    EXPECT_TRUE(control.isVisible());
    EXPECT_FLOAT_EQ(control.getDeep(), 7.0f);
    EXPECT_FLOAT_EQ(control.getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(control.getPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(control.getSize().x, 30.0f);
    EXPECT_FLOAT_EQ(control.getSize().y, 40.0f);
    EXPECT_FLOAT_EQ(control.getAngle(), 45.0f) << "kept in degrees";
    EXPECT_FLOAT_EQ(control.getTile().x, 8.0f);
    EXPECT_FLOAT_EQ(control.getColor().r, 1.0f);
    EXPECT_FLOAT_EQ(control.getColor().g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(control.getColor().b, 0.0f);
    // The colour "80ff8000" is alpha, red, green, blue and brings an alpha of 0x80; the separate
    // key then replaces it with 0.25.
    EXPECT_FLOAT_EQ(control.getAlpha(), 0.25f) << "\"alpha\" is read after \"color\"";
    // 0x21 from the key, with 0x200 added because a tile was given.
    EXPECT_EQ(control.getRenderType(), 0x221u) << "tiling adds mirrored addressing";
    EXPECT_TRUE(control.getInverceX());
    EXPECT_TRUE(control.getInverceY());
    EXPECT_TRUE(control.getDoubleAnimRender());
    EXPECT_TRUE(control.getMultiSprites());
    EXPECT_FLOAT_EQ(control.getPitch(), 90.0f * kDegree);
    EXPECT_FLOAT_EQ(control.getYaw(), 180.0f * kDegree);
    EXPECT_FLOAT_EQ(control.getScale().z, 3.0f);
    EXPECT_TRUE(control.getLightingEnable());
    EXPECT_EQ(control.getLightTable(), 2);
    EXPECT_FLOAT_EQ(control.getAmbientColor().b, 0x30 / 255.0f);
    EXPECT_FLOAT_EQ(control.getSpecularColor().r, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(control.getEmissiveColor().a, 1.0f) << "six digits keep the alpha";
    EXPECT_FLOAT_EQ(control.getPower(), 5.0f);
    EXPECT_FLOAT_EQ(control.getAnimBlendTime(), 0.5f);
    EXPECT_TRUE(control.getIsAniblend());
    // The name is kept in lower case, whatever the layout wrote.
    EXPECT_EQ(control.getPictureName(), "art/sheet.png");
    EXPECT_FLOAT_EQ(control.getAnimLength(), 2.0f);
    EXPECT_TRUE(control.getPlayAnimation());
    EXPECT_FALSE(control.getAnimLoop());
    EXPECT_EQ(control.getFramesCount(), 9u) << "cut to the cells of a 3 x 3 sheet";
    EXPECT_TRUE(control.isGeometryChanged());
}

TEST_F(Control, LoadLeavesAbsentKeysButConvertsTheAnglesAndSetsTheDepthAnyway)
{
    cControl control(nullptr);
    control.setPositionXY(5, 6);
    control.setAngle(30.0f);
    control.setPitch(1.0f);
    control.setDeep(4.0f);
    control.setPictureName("a.png");
    control.load(*parseXml("<c/>"));
    EXPECT_FLOAT_EQ(control.getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(control.getAngle(), 30.0f);
    // Pitch was 1 before the load and is multiplied by pi / 180 to about 0.01745. Loading is
    // therefore not neutral for a pitch already held in radians, even from an empty element.
    EXPECT_FLOAT_EQ(control.getPitch(), kDegree) << "taken as degrees whether the key was there or not";
    EXPECT_FLOAT_EQ(control.getDeep(), 0.0f) << "no \"deep\" means depth 0";
    EXPECT_EQ(control.getTexture(), nullptr) << "no \"Picture\" means no picture";
    EXPECT_EQ(control.getRenderType(), 0u);
    EXPECT_FLOAT_EQ(control.getColor().a, 1.0f);
}

// Zero columns or rows count as 1, and the frame count is held between 1 and the number of cells:
// 5 frames on a 1 x 1 sheet become 1, and 0 frames on 4 x 2 become 1. In the last case 65536 x
// 65536 is 2^32, which wraps to 0 in 32 bits; the 7 frames survive only if the product is taken
// wider.
TEST_F(Control, ASheetWithoutCellsOrFramesIsOneFrame)
{
    struct Case {
        const char* xml;
        uint32_t columns, rows, frames;
    };
    const Case cases[] = {
        {R"(<c anim_columns="0" anim_rows="0" frames_count="5"/>)", 1, 1, 1},
        {R"(<c anim_columns="4" anim_rows="2" frames_count="0"/>)", 4, 2, 1},
        {R"(<c anim_columns="65536" anim_rows="65536" frames_count="7"/>)", 65536, 65536, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        cControl control(nullptr);
        control.load(*parseXml(c.xml));
        EXPECT_EQ(control.getColumns(), c.columns);
        EXPECT_EQ(control.getRows(), c.rows);
        EXPECT_EQ(control.getFramesCount(), c.frames);
        control.addAnimationTime(0.5f);
        // The frame must end within the sheet, with a little room for rounding. A NaN from a
        // division by zero would fail here too, since it compares less than nothing.
        EXPECT_LT(control.getSprite().uEnd, 1.01f);
    }
}

TEST_F(Control, TheStateCountsItsReferences)
{
    cTexture* a = texture("a.png");
    cTexture* b = texture("b.png");
    {
        // The inner scope ends the control and its copy before the last check, so their
        // destructors have to give back both references to b.
        cControl control(nullptr);
        control.load(*parseXml(R"(<c Picture="a.png"/>)"));
        EXPECT_EQ(a->getRefCount(), 1);
        cState copy(control);
        EXPECT_EQ(a->getRefCount(), 2);
        EXPECT_FALSE(copy != control);
        control.setPictureName("b.png");
        EXPECT_EQ(a->getRefCount(), 1);
        EXPECT_TRUE(copy != control);
        // Assignment releases the old texture and takes the new one: a falls from 1 to 0, b rises
        // from 1 to 2.
        copy = control;
        EXPECT_EQ(a->getRefCount(), 0);
        EXPECT_EQ(b->getRefCount(), 2);
        // Clearing drops b to 1, setting it again makes 2, and setting the same texture once more
        // must not add a third.
        control.setTexture(nullptr);
        control.setTexture(b);
        control.setTexture(b);
        EXPECT_EQ(b->getRefCount(), 2);
    }
    EXPECT_EQ(b->getRefCount(), 0);
}

TEST_F(Control, AResourceThatCannotBeHadFailsTheLoad)
{
    cControl control(nullptr);
    EXPECT_THROW(control.load(*parseXml(R"(<c Mesh="ship.mesh"/>)")), Engine::cString<std::string>);
    EXPECT_EQ(control.getMesh(), nullptr);
}

TEST_F(Control, SettersFlagTheGeometryOnlyWhenTheValueChanges)
{
    cControl control(nullptr);
    // Rebuilds at once and so clears the flag; without it a new control could hide whether the
    // setters below raised it.
    control.invalidate(true);
    ASSERT_FALSE(control.isGeometryChanged());

    control.setAngle(0.0f);
    control.setColor(DXColor{1, 1, 1, 1});
    control.setSize(Vector2{1, 1});
    control.setScale(1, 1, 1);
    EXPECT_FALSE(control.isGeometryChanged());
    // These store whatever they get and never touch the geometry.
    control.setRenderType(0x20u);
    control.setIsAniblend(true);
    control.setAnimBlendTime(1.0f);
    control.setAnimBlendLeft(0.5f);
    EXPECT_FALSE(control.isGeometryChanged());
    EXPECT_EQ(control.getRenderType(), 0x20u);

    control.setColor(DXColor{1, 1, 1, 0.5f});
    EXPECT_TRUE(control.isGeometryChanged());
    control.invalidate(true);
    // The colour set above already has alpha 0.5, and setAlpha writes that same channel, so
    // nothing changes and no flag is raised.
    control.setAlpha(0.5f);
    EXPECT_FALSE(control.isGeometryChanged());
    control.setAlpha(0.25f);
    EXPECT_TRUE(control.isGeometryChanged());
    EXPECT_FLOAT_EQ(control.getColor().a, 0.25f);
}

TEST_F(Control, SetPositionMovesTheSubtreeButLoadingAPositionDoesNot)
{
    cControl panel(nullptr);
    auto* child = new cControl(&panel);
    auto* grandchild = new cControl(child);
    new cView(&panel); // a plain view has no position to move
    child->setPositionXY(10, 10);
    grandchild->setPositionXY(20, 30);
    // The subtree moves by the difference, here (5, -5) from the starting (0, 0), so the
    // grandchild goes from (20, 30) to (25, 25).
    panel.setPositionXY(5, -5);
    EXPECT_FLOAT_EQ(child->getPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(grandchild->getPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(grandchild->getPosition().y, 25.0f);

    // Had this gone through the moving setter, the child would have shifted by 95 to 110.
    panel.load(*parseXml(R"(<c position="100,100"/>)"));
    EXPECT_FLOAT_EQ(panel.getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(child->getPosition().x, 15.0f);
}

// At 90 degrees the control covers x 40 to 60 and y 0 to 100, so (50, 99) is inside and (99, 50)
// is not. At 45 degrees (70, 30) lies on the long axis, about 28 from the centre and within the
// half length of 50, while (70, 70) lies 28 across it, past the half height of 10.
TEST_F(Control, HitTestsUseTheTurnedRectangleWithItsBorders)
{
    struct Case {
        float angle;
        Vector2 point;
        bool inside;
    };
    // A 100 x 20 control centred at (50, 50).
    const Case cases[] = {
        {0, {50, 50}, true},   {0, {0, 40}, true},    {0, {100, 60}, true},  {0, {100.5f, 50}, false},
        {0, {50, 39.5f}, false}, {90, {50, 99}, true}, {90, {50, 1}, true},  {90, {99, 50}, false},
        // Turned like the drawn corners: positive angles lift the right end.
        {45, {70, 30}, true},  {45, {70, 70}, false}, {-45, {70, 70}, true}, {180, {10, 45}, true},
    };
    cControl control(nullptr);
    control.setPositionXY(50, 50);
    control.setSize(Vector2{100, 20});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " at " << c.point.x << "," << c.point.y);
        control.setAngle(c.angle);
        EXPECT_EQ(control.isPointInside(c.point), c.inside);
    }
    // The loop leaves the angle at 180. Unturned, the bounds are the centre less and plus half the
    // size: 50 - 50 = 0 and 50 - 10 = 40.
    control.setAngle(0.0f);
    const Engine::sRect bounds = control.getBoundingRect();
    EXPECT_FLOAT_EQ(bounds.x0, 0.0f);
    EXPECT_FLOAT_EQ(bounds.y0, 40.0f);
    EXPECT_FLOAT_EQ(bounds.x1, 100.0f);
    EXPECT_FLOAT_EQ(bounds.y1, 60.0f);
}

// The walk starts at the near corner and takes the top, right, bottom and left edges in turn.
// Distance 35 uses up the 30 of the top and goes 5 down the right side, to (40, 25); 115 is one
// round of 80 more and ends there too. 1e7 is exactly 125000 rounds, so 5 is left over, and a
// float still holds that sum exactly.
TEST(Rect, PointOnPerimeterWalksClockwiseAndWraps)
{
    const Engine::sRect rect{10, 20, 40, 30}; // 30 x 10, perimeter 80
    struct Case {
        float distance;
        Vector2 point;
    };
    const Case cases[] = {
        {0, {10, 20}},  {30, {40, 20}}, {35, {40, 25}},  {40, {40, 30}}, {50, {30, 30}},
        {75, {10, 25}}, {80, {10, 20}}, {115, {40, 25}}, {1e7f + 5, {15, 20}},
    };
    for (const Case& c : cases) {
        const Vector2 p = rect.pointOnPerimeter(c.distance);
        EXPECT_NEAR(p.x, c.point.x, 1e-3f) << c.distance;
        EXPECT_NEAR(p.y, c.point.y, 1e-3f) << c.distance;
    }
    // No perimeter to go round: the walk must still end.
    const Vector2 p = Engine::sRect{5, 5, 5, 5}.pointOnPerimeter(3);
    // A remainder taken by a perimeter of 0 would be NaN, which this comparison rejects.
    EXPECT_FLOAT_EQ(p.x, 5.0f);
}

} // namespace
