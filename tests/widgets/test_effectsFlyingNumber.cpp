// Flying numbers: the text, colour and icon of an amount, the rise and fade
// over the fly-up time with the end in the frame after it, the depth over
// the parent, the scatter on the seeded generator, the numbers that cannot
// fly (a fly-up time of 0) ending at once instead of staying, and numbers
// made on each other's plates each rising from the frame it is made.
#include "engine/ui/textLine.h"
#include "game/common/vector2.h"
#include "game/widgets/flyingNumber.h"
#include "tests/widgets/effectsTest.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

class FlyingNumbers : public rwtest::EffectsTest {
protected:
    void start(const std::string& keys = R"(fly_up_dir="0,-40" fly_up_time="0.8")")
    {
        std::string icons;
        for (const char* kind : {"money", "food", "wood", "stone", "iron"})
            icons += std::string(R"(<Icon Visible="1" size="16,16" Picture="Effects/)") + kind + R"(.tga"/>)";
        for (const char* kind : {"money", "food", "wood", "stone", "iron"})
            writeData(std::string("Effects/") + kind + ".tga", rwtest::solidTga(0xFF808080));
        writeData("Effects/FlyingNumber.xml", R"(<FlyingNumber Visible="1" Enable="1" deep="3" offset="5,-10" )" + keys
                                                  + R"( DisableTextColor="FF2000"><Number Visible="1" Color="FF00FF00"/>)"
                                                  + "<Icons>" + icons + "</Icons></FlyingNumber>");
        startEngine();
        tick(20);
    }

    cFlyingNumber* fly(int32_t number, int32_t kind, Engine::cView* parent = nullptr, bool scatter = false)
    {
        return keep(new cFlyingNumber(parent, Vector2{200, 300}, number, kind, scatter));
    }
};

TEST_F(FlyingNumbers, TheAmountReadsWithItsSignInTheColourOfAGainOrALoss)
{
    start();
    const DXColor own{0.0f, 1.0f, 0.0f, 1.0f};
    const DXColor loss{1.0f, 0x20 / 255.0f, 0.0f, 1.0f};
    struct Case {
        int32_t number;
        int32_t kind;
        std::wstring text;
        DXColor color;
        const char* icon;
    } cases[] = {
        // Picture names are kept as the file system's case-free keys.
        {25, 2, L"+25", own, "effects/wood.tga"},
        {-7, 0, L"-7", loss, "effects/money.tga"},
        // No change reads as a loss of nothing.
        {0, 4, L"-0", loss, "effects/iron.tga"},
        {INT_MIN, 1, L"-2147483648", loss, "effects/food.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        cFlyingNumber* number = fly(c.number, c.kind);
        EXPECT_EQ(number->getText().getString(), c.text);
        EXPECT_FLOAT_EQ(number->getText().getColor().r, c.color.r);
        EXPECT_FLOAT_EQ(number->getText().getColor().g, c.color.g);
        EXPECT_FLOAT_EQ(number->getText().getColor().b, c.color.b);
        EXPECT_EQ(number->getIcon().getPictureName(), c.icon);
        EXPECT_TRUE(number->isVisible());
        EXPECT_EQ(number->getPosition(), (Vector2{205, 290})) << "the file's offset added";
    }
}

TEST_F(FlyingNumbers, ItRisesByTheFlyUpVectorAndFadesOutThenEndsInTheFrameAfterItsTime)
{
    start();
    cFlyingNumber* number = fly(3, 1);
    EXPECT_EQ(number->getVelocity(), (Vector2{0, -50}));
    for (int frame = 1; frame <= 15; ++frame) {
        tick(50);
        ASSERT_TRUE(Engine::cView::isAlive(number)) << frame;
        const float t = 0.05f * static_cast<float>(frame);
        EXPECT_NEAR(number->getPosition().y, 290 - 50 * t, 1e-3) << frame;
        EXPECT_FLOAT_EQ(number->getPosition().x, 205);
        EXPECT_NEAR(number->getAlpha(), 1 - 1.25f * t, 1e-4) << frame;
        EXPECT_FLOAT_EQ(number->getText().getAlpha(), number->getAlpha());
        EXPECT_FLOAT_EQ(number->getIcon().getAlpha(), number->getAlpha());
    }
    // The frame that completes the 0.8 s removes it, text and icon too.
    tick(50);
    EXPECT_FALSE(Engine::cView::isAlive(number));
    EXPECT_TRUE(visibleControls().empty());
}

TEST_F(FlyingNumbers, ANumberWithNoFlyUpTimeNeitherMovesNorFadesAndStays)
{
    start(R"(fly_up_dir="0,-40" fly_up_time="0")");
    cFlyingNumber* number = fly(-4, 3);
    EXPECT_EQ(number->getVelocity(), (Vector2{0, 0}));
    for (int frame = 0; frame < 40; ++frame)
        tick(50);
    ASSERT_TRUE(Engine::cView::isAlive(number));
    EXPECT_EQ(number->getPosition(), (Vector2{205, 290}));
    EXPECT_FLOAT_EQ(number->getAlpha(), 1.0f);
}

TEST_F(FlyingNumbers, ItStandsOneDepthAboveAControlParentAndAtTheFilesDepthOtherwise)
{
    start();
    auto* control = keep(new Engine::cControl(nullptr));
    control->setDeep(5);
    auto* view = keep(new Engine::cView(nullptr));
    EXPECT_FLOAT_EQ(fly(1, 0, control)->getDeep(), 6.0f);
    EXPECT_FLOAT_EQ(fly(1, 0, view)->getDeep(), 3.0f);
}

TEST_F(FlyingNumbers, ItsTextAndIconKeepTheDepthsTheirKeysGiveAgainstThePlate)
{
    writeData("Effects/FlyingNumber.xml", R"(<FlyingNumber Visible="1" Enable="1" deep="3" fly_up_time="1">)"
                                          R"(<Number Visible="1" deep="2"/><Icons><Icon Visible="1" deep="7" size="16,16"/></Icons>)"
                                          "</FlyingNumber>");
    startEngine();
    tick(20);
    auto* control = keep(new Engine::cControl(nullptr));
    control->setDeep(5);
    cFlyingNumber* number = fly(1, 0, control);
    EXPECT_FLOAT_EQ(number->getDeep(), 6.0f);
    EXPECT_FLOAT_EQ(number->getText().getDeep(), 5.0f);
    EXPECT_FLOAT_EQ(number->getIcon().getDeep(), 10.0f);
}

TEST_F(FlyingNumbers, AScatteredNumberLandsWithinTheRadiusTheSameWayForTheSameSeed)
{
    start(R"(fly_up_time="1" random_radius="10")");
    std::vector<Vector2> first;
    for (int round = 0; round < 2; ++round) {
        seedRandom(99);
        std::vector<Vector2> places;
        for (int i = 0; i < 20; ++i) {
            const Vector2 p = fly(1, 0, nullptr, true)->getPosition() - Vector2{205, 290};
            EXPECT_LE(std::abs(p.x), 10.0f);
            EXPECT_LE(std::abs(p.y), 10.0f);
            places.push_back(p);
        }
        if (round == 0)
            first = places;
        else
            EXPECT_EQ(places, first);
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(fly(1, 0, nullptr, false)->getPosition(), (Vector2{205, 290})) << "no scatter unless asked";
}

// Quick purchases at the shop, or raiders at one store: numbers made where
// earlier ones still stand. Each rises and fades from the frame it is
// made, as a number made alone does, whatever stands on its plate.
TEST_F(FlyingNumbers, EachNumberRisesAndFadesFromTheFrameItIsMadeWhateverStandsOnItsPlate)
{
    // Plates 60 x 20 rising 40 in 0.8 s.
    start(R"(size="60,20" fly_up_dir="0,-40" fly_up_time="0.8")");
    struct Made {
        int frame;  // of 50 ms
        float x;
    };
    const Made script[] = {
        {0, 200}, {0, 200}, {1, 230}, {2, 200}, {2, 400},
    };
    std::vector<cFlyingNumber*> numbers;
    std::vector<int> madeAt;
    for (int frame = 0; frame < 20; ++frame) {
        for (const Made& m : script)
            if (m.frame == frame) {
                numbers.push_back(keep(new cFlyingNumber(nullptr, Vector2{m.x, 300}, -5, 2, false)));
                madeAt.push_back(frame);
            }
        tick(50);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const int frames = frame - madeAt[i] + 1;
            if (frames > 15)
                continue;
            ASSERT_TRUE(Engine::cView::isAlive(numbers[i])) << i << " at frame " << frame;
            cFlyingNumber* n = numbers[i];
            const float t = 0.05f * static_cast<float>(frames);
            EXPECT_TRUE(n->isVisible()) << i;
            EXPECT_NEAR(n->getPosition().y, 290 - 50 * t, 1e-3) << i << " at frame " << frame;
            EXPECT_NEAR(n->getAlpha(), 1 - 1.25f * t, 1e-4) << i << " at frame " << frame;
            EXPECT_FLOAT_EQ(n->getText().getAlpha(), n->getAlpha());
        }
    }
    for (cFlyingNumber* n : numbers)
        EXPECT_FALSE(Engine::cView::isAlive(n)) << "every number rose and ended";
}

} // namespace
