// The particle template and the sprinkle: the emission clock in its modes on
// the driven frame time, the frequencies it refuses, the water particle's
// flight, growth and fade, the cone of the seeded generator, and the
// particles leaving once dead.
#include "game/common/vector2.h"
#include "game/widgets/sprinkleEffect.h"
#include "tests/ui/viewTestSupport.h"
#include "tests/widgets/effectsTest.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

class Sprinkles : public rwtest::EffectsTest {
protected:
    void start(const std::string& keys)
    {
        writeData("Effects/Water.xml", R"(<Water Visible="1" Enable="1" Picture="Effects/spark.tga" size="10,10" )"
                                           + keys + "/>");
        startEngine();
        tick(20);
        cWaterParticle::setGravity(Vector2{0, 10});
    }

    cSprinkleEffect* sprinkle()
    {
        auto* effect = keep(new cSprinkleEffect(nullptr, "Effects/Water.xml"));
        effect->setPositionXY(300, 200);
        effect->show();
        effect->enable();
        return effect;
    }

    // The particles the sprinkle's batch draws.
    static size_t living(cSprinkleEffect& effect) { return effect.getBatch()->getSprites().size(); }
    static const sParticle& first(cSprinkleEffect& effect) { return effect.getParticles().front(); }
};

TEST_F(Sprinkles, ACountedStartEmitsOnTheFirstUpdateThenOnePerPeriodAndStops)
{
    start(R"(LiveTime="5,5" Frequency="15")");
    cSprinkleEffect* effect = sprinkle();
    effect->start(3);
    // 20 ms frames against a period of 1/15 s: the first particle at once,
    // the second once 0.08 s have gathered, the third 0.06 s later.
    const size_t expected[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        tick(20);
        EXPECT_EQ(effect->getParticles().size(), expected[frame]) << "frame " << frame + 1;
        EXPECT_EQ(living(*effect), expected[frame]);
    }
    EXPECT_FALSE(effect->isEmitting());
}

TEST_F(Sprinkles, ZeroCountOrDurationEmitsWithoutEndAndATimedStartStopsAfterItsDuration)
{
    start(R"(LiveTime="0.1,0.1" Frequency="50")");
    cSprinkleEffect* endless = sprinkle();
    endless->start(0);
    cSprinkleEffect* endlessTimed = sprinkle();
    endlessTimed->startTimed(0);
    cSprinkleEffect* timed = sprinkle();
    timed->setFrequency(15);
    timed->startTimed(0.1f);
    advance(4000);
    EXPECT_TRUE(endless->isEmitting());
    EXPECT_TRUE(endlessTimed->isEmitting());
    EXPECT_GE(endless->getParticles().size(), 1u);
    // The first particle takes 1/15 s of the duration and the second
    // reaches it: two particles, then no more.
    EXPECT_FALSE(timed->isEmitting());
    EXPECT_TRUE(timed->getParticles().empty()) << "both particles lived their 0.1 s and went";
    EXPECT_EQ(living(*timed), 0u);
}

TEST_F(Sprinkles, SeveralParticlesComeOutInAFrameShorterThanThePeriod)
{
    start(R"(LiveTime="5,5" Frequency="250")");
    cSprinkleEffect* effect = sprinkle();
    effect->start(0);
    size_t before = 0;
    for (int frame = 1; frame <= 10; ++frame) {
        tick(20);
        const size_t now = effect->getParticles().size();
        // 20 ms at 250 a second: five a frame, the first frame one more.
        EXPECT_NEAR(static_cast<double>(now - before), frame == 1 ? 6.0 : 5.0, 1.0) << frame;
        before = now;
    }
    EXPECT_NEAR(static_cast<double>(before), 51.0, 1.0);
}

TEST_F(Sprinkles, AFrequencyThatIsNoNumberAboveZeroIsRefusedAndThePeriodKept)
{
    start(R"(LiveTime="5,5" Frequency="-5")");
    cSprinkleEffect* effect = sprinkle();
    EXPECT_FLOAT_EQ(effect->getPeriod(), 1.0f / 15.0f) << "the file's -5 left the default";
    for (float frequency : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        effect->setFrequency(frequency);
        EXPECT_FLOAT_EQ(effect->getPeriod(), 1.0f / 15.0f) << frequency;
    }
    effect->start(0);
    advance(200);
    EXPECT_NEAR(static_cast<double>(effect->getParticles().size()), 4.0, 1.0) << "15 a second";
}

TEST_F(Sprinkles, AParticleGrowsToMaxScaleAndFadesOverTheSecondHalfOfItsLifeThenLeaves)
{
    start(R"(LiveTime="2,2" MaxScale="3" Gravity="0,0")");
    cSprinkleEffect* effect = sprinkle();
    effect->start(1);
    tick(50);
    ASSERT_EQ(effect->getParticles().size(), 1u);
    EXPECT_EQ(first(*effect).size, (Vector2{10, 10}));
    struct Moment {
        int frames;
        float size;
        float alpha;
    } moments[] = {{10, 15, 1}, {20, 20, 1}, {30, 25, 0.5f}, {40, 30, 0}};
    int done = 0;
    for (const Moment& m : moments) {
        for (; done < m.frames; ++done)
            tick(50);
        SCOPED_TRACE(m.frames);
        ASSERT_EQ(effect->getParticles().size(), 1u);
        EXPECT_NEAR(first(*effect).size.x, m.size, 0.01);
        EXPECT_NEAR(first(*effect).size.y, m.size, 0.01);
        EXPECT_NEAR(first(*effect).getAlpha(), m.alpha, 0.001);
    }
    // Its age passes 2 s in the next frame, where it is still drawn; the
    // sprinkle removes it at its next update.
    tick(50);
    ASSERT_EQ(effect->getParticles().size(), 1u);
    EXPECT_TRUE(cWaterParticle::isDead(first(*effect)));
    EXPECT_EQ(living(*effect), 1u);
    tick(50);
    EXPECT_TRUE(effect->getParticles().empty());
    EXPECT_EQ(living(*effect), 0u) << "nothing left to draw";
}

TEST_F(Sprinkles, AParticleWithoutALifeDiesOnItsFirstUpdateAtAFiniteSize)
{
    start(R"(MaxScale="3")");
    cSprinkleEffect* effect = sprinkle();
    effect->start(1);
    tick(50);
    ASSERT_EQ(effect->getParticles().size(), 1u);
    tick(50);
    ASSERT_EQ(effect->getParticles().size(), 1u);
    EXPECT_TRUE(cWaterParticle::isDead(first(*effect)));
    EXPECT_TRUE(std::isfinite(first(*effect).size.x)) << "drawn once more, at its largest";
    EXPECT_FLOAT_EQ(first(*effect).size.x, 30.0f);
    EXPECT_FLOAT_EQ(first(*effect).getAlpha(), 0.0f);
    tick(50);
    EXPECT_TRUE(effect->getParticles().empty());
}

TEST_F(Sprinkles, ParticlesFallUnderTheOneGravityThatEveryLoadReplaces)
{
    writeData("Effects/Heavy.xml", R"(<Water Gravity="0,400"/>)");
    start(R"(LiveTime="9,9" Speed="100,0" Gravity="0,40")");
    cSprinkleEffect* effect = sprinkle();
    effect->start(1);
    tick(50);
    ASSERT_EQ(effect->getParticles().size(), 1u);
    // Each frame: the velocity gains gravity x dt, then the position moves
    // by the velocity x dt.
    Vector2 position{300, 200}, velocity{100, 0};
    for (int frame = 0; frame < 10; ++frame) {
        tick(50);
        velocity += Vector2{0, 40} * 0.05f;
        position += velocity * 0.05f;
    }
    EXPECT_NEAR(first(*effect).position.x, position.x, 1e-3);
    EXPECT_NEAR(first(*effect).position.y, position.y, 1e-3);

    (void)keep(new cSprinkleEffect(nullptr, "Effects/Heavy.xml"));
    EXPECT_EQ(cWaterParticle::getGravity(), (Vector2{0, 400})) << "for the particle already flying too";
    tick(50);
    EXPECT_NEAR(first(*effect).velocity.y, velocity.y + 400 * 0.05f, 1e-3);
}

TEST_F(Sprinkles, ParticlesFlyWithinTheRandomAngleTheSameWayForTheSameSeed)
{
    writeData("Effects/Straight.xml", R"(<Water LiveTime="1,1" Speed="100,0"/>)");
    start(R"(LiveTime="1,3" Speed="100,0" RandAngle="30")");
    std::vector<Vector2> first;
    for (int round = 0; round < 2; ++round) {
        seedRandom(5);
        cSprinkleEffect* effect = sprinkle();
        effect->start(20);
        std::vector<Vector2> velocities;
        for (int i = 0; i < 20; ++i) {
            const sParticle p = effect->emitParticle();
            const Vector2 v = p.velocity;
            EXPECT_NEAR(getLength(v), 100.0f, 1e-3);
            EXPECT_LE(std::abs(std::atan2(v.y, v.x)), 30.0f * 3.14159265f / 180.0f + 1e-5f);
            EXPECT_GE(p.lifeTime, 1.0f);
            EXPECT_LE(p.lifeTime, 3.0f);
            EXPECT_EQ(p.position, (Vector2{300, 200}));
            velocities.push_back(v);
        }
        if (round == 0)
            first = velocities;
        else
            EXPECT_EQ(velocities, first);
    }
    EXPECT_NE(first[0], first[1]);

    auto* straight = keep(new cSprinkleEffect(nullptr, "Effects/Straight.xml"));
    for (int i = 0; i < 5; ++i) {
        const sParticle p = straight->emitParticle();
        EXPECT_EQ(p.velocity, (Vector2{100, 0})) << "no random angle: along the base velocity";
    }
}

TEST_F(Sprinkles, AParticleDrawsWhereItIsWhenItsSprinkleMovesAfterItsUpdate)
{
    start(R"(LiveTime="5,5" Gravity="0,0")");
    cSprinkleEffect* effect = sprinkle();
    effect->start(1);
    tick(50);
    ASSERT_EQ(effect->getParticles().size(), 1u);
    // An update of its own, then its sprinkle moves before anything draws.
    Engine::cViewManager::instance().runUpdates();
    effect->setPositionXY(400, 250);
    EXPECT_EQ(first(*effect).position, (Vector2{400, 250}));
    ASSERT_EQ(living(*effect), 1u);
    const Engine::sSprite& sprite = effect->getBatch()->getSprites().front();
    EXPECT_FLOAT_EQ((sprite.x0 + sprite.x1 + sprite.x2 + sprite.x3) / 4, 400.0f);
    EXPECT_FLOAT_EQ((sprite.y0 + sprite.y1 + sprite.y2 + sprite.y3) / 4, 250.0f);
}

TEST_F(Sprinkles, DeletingASprinkleTakesItsParticlesWithIt)
{
    start(R"(LiveTime="5,5" Frequency="100")");
    cSprinkleEffect* effect = sprinkle();
    effect->start(0);
    advance(100);
    ASSERT_GE(effect->getParticles().size(), 5u);
    cParticleBatch* particles = effect->getBatch();
    // Queued together with its particles, as an owner ending in the same
    // tick as its sparks would.
    Engine::cViewManager::queueDestroy(particles);
    Engine::cViewManager::queueDestroy(effect);
    tick(20);
    EXPECT_FALSE(Engine::cView::isAlive(effect));
    EXPECT_FALSE(Engine::cView::isAlive(particles));
    EXPECT_TRUE(visibleControls().empty());
}

// A water particle standing alone, as a view of its own: each update flies
// it under the gravity, grows it from its loaded size to "MaxScale" times
// it and fades it over the second half of its life; it is dead in the first
// update after its life, and stays for its owner to remove.
TEST_F(Sprinkles, AStandingWaterParticleFliesGrowsFadesAndDiesByItsOwnUpdate)
{
    start(R"(LiveTime="2,2" MaxScale="3" Speed="10,0")");
    auto* particle = keep(new cWaterParticle(nullptr));
    particle->load(*rwtest::parseXml(R"(<Water Visible="1" Enable="1" Picture="Effects/spark.tga" size="10,10" )"
                                     R"(LiveTime="2,2" MaxScale="3" Speed="10,0" Gravity="0,0"/>)"));
    particle->setPositionXY(100, 100);
    particle->show();
    particle->enable();
    advance(1000);
    EXPECT_NEAR(particle->getAge(), 1.0f, 1e-3);
    EXPECT_NEAR(particle->getPosition().x, 110.0f, 1e-2);
    EXPECT_NEAR(particle->getSize().x, 20.0f, 1e-2) << "twice its size half way";
    EXPECT_NEAR(particle->getAlpha(), 1.0f, 1e-3);
    advance(500);
    EXPECT_NEAR(particle->getAlpha(), 0.5f, 1e-2);
    EXPECT_FALSE(particle->hasDied());
    advance(520);
    EXPECT_TRUE(particle->hasDied());
    EXPECT_TRUE(Engine::cView::isAlive(particle)) << "its owner removes it";
}

// The emit count set after a counted start is the count the emission stops
// at.
TEST_F(Sprinkles, AnEmitCountSetAfterTheStartIsWhereTheEmissionStops)
{
    start(R"(LiveTime="5,5" Frequency="50")");
    cSprinkleEffect* effect = sprinkle();
    effect->start(10);
    effect->setEmitCount(2);
    EXPECT_EQ(effect->getEmitCount(), 2u);
    for (int frame = 0; frame < 10; ++frame)
        tick(20);
    EXPECT_EQ(effect->getParticles().size(), 2u);
    EXPECT_FALSE(effect->isEmitting());
}

} // namespace
