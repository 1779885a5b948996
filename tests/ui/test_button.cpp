// Texture buttons show a texture per state; overlay buttons tint their
// solid pixels while hovered or pressed, through the stencil, on a real
// OpenGL frame.
#include "engine/core/resourceManager.h"
#include "engine/media/textureResource.h"
#include "engine/ui/button.h"
#include "engine/ui/overlayButton.h"
#include "tests/ui/buttonTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cButton;
using Engine::cOverlayButton;
using Engine::eButtonState;
using rwtest::parseXml;

class TextureButton : public rwtest::ButtonTest {
protected:
    template <class tButton>
    std::unique_ptr<tButton> make(const std::string& attributes)
    {
        // The caller owns the button, so in a loop it is gone before the next case makes another
        // at the same place.
        auto button = std::make_unique<tButton>(nullptr);
        // The position is the centre: the button covers x 150 to 250 and y 125 to 175, so a cursor
        // at (200, 150) is on it and one at (500, 400) is off it.
        button->load(*parseXml(R"(<b Visible="1" Enable="1" position="200,150" size="100,50" )" + attributes + "/>"));
        return button;
    }

    // One frame that the core draws.
    void drawnTick()
    {
        // The flag has to be set before the tick, or the frame that pixelAt reads may not show the
        // latest state.
        m_timer->exchangeDrawFlag(true);
        tick();
    }

    // The frame the core drew last, at one design point.
    uint32_t pixelAt(int x, int y)
    {
        rwtest::Picture picture{800, 600, {}};
        // Each call reads the whole frame back for one point, so a value needed for a later
        // comparison must be saved before the next drawn tick.
        EXPECT_TRUE(m_device->getGraphics().readPixels(0, 0, 800, 600, picture.rows));
        return picture.at(x, y);
    }
};

TEST_F(TextureButton, EachStateShowsItsTextureAndAMissingOneThePicture)
{
    struct Case {
        const char* attributes;
        // Normal, hover, pressed, disabled.
        std::vector<std::string> shown;
    };
    const std::string picture = R"(Picture="pics/normal.tga" )";
    // A state without a texture falls back to Picture, not to the texture shown before it: in the
    // second case a press on the hovered button brings back pics/normal.tga. An empty attribute
    // counts as a missing one, as the last case shows.
    const Case cases[] = {
        {"", {"pics/normal.tga", "pics/normal.tga", "pics/normal.tga", "pics/normal.tga"}},
        {R"(texture_hover="pics/hover.tga")",
         {"pics/normal.tga", "pics/hover.tga", "pics/normal.tga", "pics/normal.tga"}},
        {R"(texture_hover="pics/hover.tga" texture_pressed="pics/pressed.tga" texture_disabled="pics/disabled.tga")",
         {"pics/normal.tga", "pics/hover.tga", "pics/pressed.tga", "pics/disabled.tga"}},
        {R"(texture_hover="" texture_pressed="pics/pressed.tga")",
         {"pics/normal.tga", "pics/normal.tga", "pics/pressed.tga", "pics/normal.tga"}},
    };
    for (const Case& c : cases) {
        // The cursor must be off the button before it is made, or the first name recorded would be
        // that of the hover state.
        moveTo(500, 400);
        auto button = make<cButton>(picture + c.attributes);
        std::vector<std::string> shown;
        shown.push_back(button->getPictureName());
        moveTo(200, 150);
        shown.push_back(button->getPictureName());
        press();
        shown.push_back(button->getPictureName());
        release();
        moveTo(500, 400);
        EXPECT_EQ(button->getPictureName(), "pics/normal.tga") << c.attributes << ": back to normal";
        button->disable();
        shown.push_back(button->getPictureName());
        EXPECT_EQ(shown, c.shown) << c.attributes;

        button->enable();
        button->getSprite();
        // 4 is the first value above the valid range; it must give the normal picture.
        button->applyButtonState(static_cast<eButtonState>(4));
        EXPECT_EQ(button->getPictureName(), "pics/normal.tga") << "a state outside 0 to 3";
        EXPECT_TRUE(button->isGeometryChanged()) << "every state change flags the geometry";
    }
}

TEST_F(TextureButton, WithoutAPictureOnlyStatesWithATextureShowOne)
{
    moveTo(500, 400);
    auto button = make<cButton>(R"(texture_hover="pics/hover.tga")");
    EXPECT_EQ(button->getPictureName(), "");
    moveTo(200, 150);
    EXPECT_EQ(button->getPictureName(), "pics/hover.tga");
    moveTo(500, 400);
    // Unlike in the test above, there is neither a Picture nor a normal texture to go back to, so
    // the hover texture remains after the cursor has left.
    EXPECT_EQ(button->getPictureName(), "pics/hover.tga") << "no normal texture: the picture stays";
}

TEST_F(TextureButton, TheButtonHoldsOneReferencePerTextureAndItsCopyAnother)
{
    // The test keeps this reference until the end, so the texture outlives the button and its copy
    // and the count can still be read after they are gone.
    Engine::cTexture* hover = Engine::getTexture(*m_resources, "pics/hover.tga");
    // Later counts are compared with this one, so references held elsewhere do not matter.
    const int32_t before = hover->getRefCount();
    {
        auto button = make<cButton>(R"(Picture="pics/normal.tga" texture_hover="pics/hover.tga")");
        EXPECT_EQ(hover->getRefCount(), before + 1);
        cButton copy(*button);
        EXPECT_EQ(hover->getRefCount(), before + 2);
        // The button must swap its old reference for a new one: keeping both would give before +
        // 3.
        button->load(*parseXml(R"(<b Picture="pics/normal.tga" texture_hover="pics/hover.tga"/>)"));
        EXPECT_EQ(hover->getRefCount(), before + 2) << "loading again lets the old textures go";
    }
    // The block has destroyed the copy and the button, and each must have given back its own
    // reference.
    EXPECT_EQ(hover->getRefCount(), before);
    hover->release();
}

TEST_F(TextureButton, TheOverlayFollowsTheButtonAndTheHoverAndPressedStates)
{
    struct Case {
        const char* color;
        DXColor expected;
    };
    const float d = 189.0f / 255.0f;
    // A missing or empty colour gives the default, with full blue and d for the rest. Six hex
    // digits set only the colour and keep d as alpha; eight put alpha first, so 0x80FF0000 is full
    // red at 128/255.
    const Case cases[] = {
        {"", {d, d, 1.0f, d}},
        {R"(OverlayColor="")", {d, d, 1.0f, d}},
        {R"(OverlayColor="336699")", {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, d}},
        {R"(OverlayColor="0x80FF0000")", {1.0f, 0.0f, 0.0f, 0x80 / 255.0f}},
    };
    for (const Case& c : cases) {
        moveTo(500, 400);
        auto button = make<cOverlayButton>(std::string(R"(Picture="pics/normal.tga" deep="2" RenderType="0x20" )") + c.color);
        Engine::cPicture& overlay = *button->getOverlay();
        EXPECT_EQ(overlay.getParent(), button.get());
        const DXColor& color = overlay.getColor();
        EXPECT_FLOAT_EQ(color.r, c.expected.r) << c.color;
        EXPECT_FLOAT_EQ(color.g, c.expected.g) << c.color;
        EXPECT_FLOAT_EQ(color.b, c.expected.b) << c.color;
        EXPECT_FLOAT_EQ(color.a, c.expected.a) << c.color;
        EXPECT_EQ(overlay.getRenderType(), 9u);
        // The overlay sits 0.001 beyond the button's own depth of 2.
        EXPECT_FLOAT_EQ(overlay.getDeep(), 2.001f);
        EXPECT_FLOAT_EQ(overlay.getSize().x, 100.0f);
        EXPECT_FLOAT_EQ(overlay.getPosition().x, 200.0f);

        struct Step {
            std::function<void()> act;
            bool overlayShown;
        };
        // The steps build on one another, so their order matters. Step 3 leaves the button while
        // it is still held, and the captured press keeps the overlay up until the release in step
        // 4.
        const Step steps[] = {
            {[] {}, false},
            {[&] { moveTo(200, 150); }, true},
            {[&] { press(); }, true},
            {[&] { moveTo(500, 400); }, true},
            {[&] { release(); }, false},
            {[&] { moveTo(200, 150); }, true},
            {[&] { button->disable(); }, false},
        };
        for (size_t i = 0; i < std::size(steps); ++i) {
            steps[i].act();
            EXPECT_EQ(overlay.isVisible(), steps[i].overlayShown) << c.color << " step " << i;
            // Showing the overlay adds bit 0x04 to the 0x20 from the layout, giving 0x24; hiding
            // it must clear that bit alone.
            EXPECT_EQ(button->getRenderType(), steps[i].overlayShown ? 0x24u : 0x20u) << c.color << " step " << i;
        }
        button->enable();
        button->setPositionXY(300, 300);
        // The overlay's position is checked only after the sprite has been fetched, so the test
        // does not claim that it moves at once with setPositionXY.
        button->getSprite();
        EXPECT_FLOAT_EQ(overlay.getPosition().x, 300.0f) << "the overlay moves with the button";
    }
}

TEST_F(TextureButton, ACopyOfAnOverlayButtonShowsItsOverlayWhenTheSourceDoes)
{
    for (bool hovered : {false, true}) {
        moveTo(500, 400);
        auto button = make<cOverlayButton>(R"(Picture="pics/normal.tga")");
        if (hovered)
            moveTo(200, 150);
        // Confirms the source's state first, since the copy is judged against it.
        ASSERT_EQ(button->getOverlay()->isVisible(), hovered);
        // The copy needs an overlay of its own, with itself as parent; a shared one would still
        // belong to the source.
        cOverlayButton copy(*button);
        EXPECT_NE(copy.getOverlay(), button->getOverlay());
        EXPECT_EQ(copy.getOverlay()->getParent(), &copy);
        EXPECT_EQ(copy.getOverlay()->isVisible(), hovered);
        EXPECT_EQ(button->getChildCount(), 1u) << "the source keeps only its own overlay";
    }
}

// A grey button whose right half is clear, tinted by the default overlay:
// the tint multiplies the solid half only and leaves the rest of the frame
// as it was.
TEST_F(TextureButton, TheTintShowsOnTheButtonsSolidPixelsOnly)
{
    moveTo(500, 400);
    auto button = make<cOverlayButton>(R"(Picture="pics/greyHalf.tga")");
    drawnTick();
    // The button's centre is x 200, so 170 lies in the solid half and 230 in the clear half; y 200
    // is below its lower edge at 175.
    const uint32_t solid = pixelAt(170, 150);
    const uint32_t clear = pixelAt(230, 150);
    const uint32_t outside = pixelAt(200, 200);
    // The expected tint is worked out from this grey, so it must be right before the hover.
    EXPECT_TRUE(rwtest::near(solid, 0x808080)) << std::hex << solid;

    // Hovering brings up the overlay. The sum comes to about 0.74 for red and green, or 0xBD, and
    // about 0.87 for blue, or 0xDE; the tolerance of 3 absorbs rounding.
    moveTo(200, 150);
    drawnTick();
    // s d + d a: red and green 0.74 x 0.5 twice, blue 0.5 + 0.5 x 0.74.
    EXPECT_TRUE(rwtest::near(pixelAt(170, 150), 0xBDBDDE, 3)) << std::hex << pixelAt(170, 150);
    // No tolerance here: pixels outside the solid half must stay exactly as they were.
    EXPECT_EQ(pixelAt(230, 150), clear);
    EXPECT_EQ(pixelAt(200, 200), outside);

    moveTo(500, 400);
    // The tint can only vanish from the pixels once another frame has been drawn.
    drawnTick();
    EXPECT_TRUE(rwtest::near(pixelAt(170, 150), 0x808080));
}

} // namespace
