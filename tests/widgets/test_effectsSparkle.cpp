// The new-control sparkle: the emitter points spaced around the border from
// a seeded random start, the speeds in proportion to the distance, the
// effect ending once every spark died, the sound it starts with, and the
// sparks seen on the screen along a button's border.
#include "engine/ui/button.h"
#include "game/common/vector2.h"
#include "game/widgets/newControlEffect.h"
#include "game/widgets/sprinkleEffect.h"
#include "tests/media/test_soundFixtures.h"
#include "tests/ui/viewTestSupport.h"
#include "tests/widgets/effectsTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::near;

class Sparkles : public rwtest::EffectsTest {
protected:
    void start(const std::string& keys, bool recordSounds = false)
    {
        writeData("Effects/UpAvailEffect.xml", R"(<UpAvail Visible="1" Enable="1" Picture="Effects/spark.tga" )"
                                                   R"(size="6,6" color="FFFFFF00" MaxScale="1" )"
                                                   + keys + "/>");
        writeData("Effects/grey.tga", rwtest::solidTga(0xFF808080));
        rwtest::StackOptions options;
        if (recordSounds) {
            writeData("Sounds/sparkle.wav", rwtest::wavBytes(22050, 1, rwtest::toneSamples(2205, 22050, 440, 0.5)));
            options.soundDevice = rwtest::recordSoundsInto(m_sounds);
        }
        startEngine(options);
        tick(20);
        cWaterParticle::setGravity(Vector2{0, 0});
    }

    cNewControlEffect* sparkle(const Engine::sRect& area, Engine::cView* parent = nullptr)
    {
        auto* effect = new cNewControlEffect(parent, area, 4.0f, "Effects/UpAvailEffect.xml");
        if (!parent)
            keep(effect);
        return effect;
    }

    // How far along the border, clockwise from the top left corner.
    static float along(const Engine::sRect& r, const Vector2& p)
    {
        const float w = r.getWidth(), h = r.getHeight();
        if (p.y == r.y0 && p.x < r.x1)
            return p.x - r.x0;
        if (p.x == r.x1 && p.y < r.y1)
            return w + (p.y - r.y0);
        if (p.y == r.y1 && p.x > r.x0)
            return w + h + (r.x1 - p.x);
        return 2 * w + h + (r.y1 - p.y);
    }

    std::vector<std::string> m_sounds;
};

TEST_F(Sparkles, EmitterPointsAreSpacedEvenlyAroundTheBorderFromARandomStart)
{
    start(R"(EmittersCount="4" SpeedModule="100" LiveTime="0.2,0.2")");
    const Engine::sRect area{100, 100, 200, 150};
    std::vector<float> starts;
    for (uint32_t seed : {3u, 11u, 3u}) {
        seedRandom(seed);
        cNewControlEffect* effect = sparkle(area);
        const std::vector<Vector2>& points = effect->getEmitterPoints();
        ASSERT_EQ(points.size(), 4u);
        for (size_t i = 1; i < points.size(); ++i) {
            const float step = std::fmod(along(area, points[i]) - along(area, points[i - 1]) + 300.0f, 300.0f);
            EXPECT_NEAR(step, 75.0f, 1e-3) << "a perimeter of 300 over four emitters";
        }
        starts.push_back(along(area, points[0]));
    }
    EXPECT_NE(starts[0], starts[1]) << "the ring turns by a random offset";
    EXPECT_EQ(starts[0], starts[2]) << "the same seed, the same ring";
}

TEST_F(Sparkles, EachEmitterSpeedIsInProportionToTheDistanceOfItsPoint)
{
    start(R"(EmittersCount="12" SpeedModule="80" LiveTime="0.2,0.2")");
    const Engine::sRect area{100, 100, 300, 200};
    cNewControlEffect* effect = sparkle(area);
    const Vector2 centre{200, 150};
    float farthest = 0;
    for (const Vector2& p : effect->getEmitterPoints())
        farthest = std::max(farthest, getLength(p - centre));
    size_t i = 0;
    float fastest = 0;
    for (cSprinkleEffect* emitter : effect->getEmitters()) {
        const Vector2 point = effect->getEmitterPoints()[i++];
        const Vector2 v = emitter->getPrototype().getVelocity();
        EXPECT_NEAR(getLength(v), getLength(point - centre) / farthest * 80.0f, 1e-3);
        EXPECT_NEAR(v.x * (point.y - centre.y) - v.y * (point.x - centre.x), 0.0f, 1e-2) << "towards the point";
        EXPECT_EQ(emitter->getPosition(), centre);
        fastest = std::max(fastest, getLength(v));
    }
    EXPECT_FLOAT_EQ(fastest, 80.0f) << "the farthest point gets the whole SpeedModule";
}

TEST_F(Sparkles, OnAnAreaOfNoSizeEverySparkOnlyFalls)
{
    start(R"(EmittersCount="3" SpeedModule="80" LiveTime="0.2,0.2")");
    cNewControlEffect* effect = sparkle(Engine::sRect{50, 60, 50, 60});
    for (cSprinkleEffect* emitter : effect->getEmitters())
        EXPECT_EQ(emitter->getPrototype().getVelocity(), (Vector2{0, 0}));
}

TEST_F(Sparkles, TheEffectRemovesItselfOnceEveryEmitterIsDoneAndEverySparkIsGone)
{
    start(R"(EmittersCount="6" SpeedModule="50" ParticlesCount="3" Frequency="25" LiveTime="0.1,0.3")");
    auto* owner = keep(new Engine::cControl(nullptr));
    owner->show();
    owner->enable();
    const size_t before = visibleControls().size();
    cNewControlEffect* effect = sparkle(Engine::sRect{10, 10, 90, 50}, owner);
    tick(20);
    EXPECT_EQ(visibleParticles(), 6u) << "one spark from each emitter on the first update";
    int frames = 1;
    while (Engine::cView::isAlive(effect) && frames < 100) {
        tick(20);
        ++frames;
    }
    EXPECT_FALSE(Engine::cView::isAlive(effect));
    // Three sparks a frame apart that live at most 0.3 s (15 frames), then
    // a frame for the sprinkle to see the last one dead, one to see it
    // deleted.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 22);
    EXPECT_EQ(visibleControls().size(), before) << "nothing of it left to draw";
    EXPECT_EQ(owner->getChildCount(), 0u);
}

TEST_F(Sparkles, WithoutEmittersTheSoundStillPlaysAndTheEffectEndsAtItsFirstUpdate)
{
    start(R"(EmittersCount="0" Sound="Sounds/sparkle.wav")", true);
    m_sounds.clear();
    cNewControlEffect* effect = sparkle(Engine::sRect{0, 0, 10, 10});
    EXPECT_TRUE(effect->getEmitterPoints().empty());
    const bool played = std::any_of(m_sounds.begin(), m_sounds.end(),
                                    [](const std::string& call) { return call.rfind("play", 0) == 0; });
    EXPECT_TRUE(played) << ::testing::PrintToString(m_sounds);
    tick(20);
    EXPECT_FALSE(Engine::cView::isAlive(effect));
}

// A sound sample that is not there fails the effect as the resource
// manager fails any missing resource: its creator hears of it.
TEST_F(Sparkles, ASoundThatIsMissingFailsTheEffectWithTheResourceManagersError)
{
    start(R"(EmittersCount="2" ParticlesCount="1" LiveTime="0.1,0.1" Sound="Sounds/none.wav")", true);
    m_sounds.clear();
    auto* owner = keep(new Engine::cControl(nullptr));
    bool failed = false;
    try {
        new cNewControlEffect(owner, Engine::sRect{0, 0, 10, 10}, 4.0f, "Effects/UpAvailEffect.xml");
    } catch (...) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(m_sounds.empty()) << ::testing::PrintToString(m_sounds);
}

// Without "ParticlesCount" each emitter puts out the default count and the
// effect ends once they have died; with 0 (or a count below 0, read as 0)
// every emitter emits without end, and the effect ends at an update at
// which none of its sparks lives: here, between two sparks of a slow
// emitter.
struct sCountCase {
    const char* keys;
    uint32_t count;
};

class SparklesCount : public Sparkles, public ::testing::WithParamInterface<sCountCase> {};

TEST_P(SparklesCount, EndsOnceNoSparkLives)
{
    start(std::string(R"(EmittersCount="3" SpeedModule="50" LiveTime="0.1,0.1" )") + GetParam().keys);
    auto* owner = keep(new Engine::cControl(nullptr));
    owner->show();
    owner->enable();
    cNewControlEffect* effect = sparkle(Engine::sRect{10, 10, 90, 50}, owner);
    ASSERT_EQ(effect->getEmitters().size(), 3u);
    for (cSprinkleEffect* emitter : effect->getEmitters())
        EXPECT_EQ(emitter->getEmitCount(), GetParam().count);
    int frames = 0;
    while (Engine::cView::isAlive(effect) && frames < 100) {
        tick(20);
        ++frames;
    }
    EXPECT_FALSE(Engine::cView::isAlive(effect)) << "still sparkling after " << frames << " frames";
    EXPECT_EQ(owner->getChildCount(), 0u) << "nothing of it left";
    EXPECT_EQ(visibleParticles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ZeroOrNone, SparklesCount,
    ::testing::Values(sCountCase{R"(Frequency="25")", cNewControlEffect::kDefaultParticleCount},
                      sCountCase{R"(Frequency="2" ParticlesCount="0")", 0u},
                      sCountCase{R"(Frequency="2" ParticlesCount="-7")", 0u}));

TEST_F(Sparkles, SparksReachTheButtonsBorderTogetherAndAreSeenThere)
{
    // A speed of the half diagonal per half second: every spark stands on
    // the border after 0.5 s of flight, in the middle of its 1 s life, so
    // still fully opaque.
    const float halfDiagonal = std::sqrt(100.0f * 100.0f + 50.0f * 50.0f);
    start(R"(EmittersCount="10" ParticlesCount="1" LiveTime="1,1" SpeedModule=")" + std::to_string(2 * halfDiagonal)
          + R"(")");
    auto button = std::make_unique<Engine::cButton>(nullptr);
    button->load(*rwtest::parseXml(
        R"(<b Visible="1" Enable="1" position="400,300" size="200,100" deep="1" Picture="Effects/grey.tga"/>)"));
    seedRandom(21);
    cNewControlEffect* effect = sparkle(button->getBoundingRect(), button.get());
    const std::vector<Vector2> points = effect->getEmitterPoints();
    tick(50); // the sparks come out
    for (int frame = 0; frame < 10; ++frame)
        tick(50);
    const rwtest::Picture shot = screenshot();
    for (const Vector2& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(near(shot.at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))), 0xFFFF00,
                         8))
            << "a spark on the border";
    }
    EXPECT_TRUE(near(shot.at(400, 300), 0x808080)) << "none left over the button's middle";
    // Between two sparks on the long top edge nothing is drawn outside.
    EXPECT_TRUE(near(shot.at(400, 240), 0x000000));
    // The effect shares its element with the sparks, picture included, but
    // is no spark itself: nothing where it stands, at the screen's corner.
    EXPECT_TRUE(near(shot.at(1, 1), 0x000000));
    button.reset();
    tick(20);
    EXPECT_FALSE(Engine::cView::isAlive(effect));
}

} // namespace
