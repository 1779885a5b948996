// Tails, glows, comets and the award celebration: where tail particles
// start and how they drift, shrink and take their colours, one glow per
// frame, particles that outlive their tail, the comets' exact flight at any
// frame rate, and the celebration ending with whatever comets remain.
#include "game/common/vector2.h"
#include "game/widgets/awardEffect.h"
#include "game/widgets/comet.h"
#include "game/widgets/glowEffect.h"
#include "game/widgets/tailEffect.h"
#include "tests/ui/viewTestSupport.h"
#include "tests/widgets/effectsTest.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace {

class Comets : public rwtest::EffectsTest {
protected:
    // The celebration's comets and the tail's keys; every file in place.
    void start(const std::string& tail, const std::string& award = R"(show_time="5")",
               const std::string& comets = "", const std::string& tailChildren = "")
    {
        writeData("Effects/AwardTail.xml", R"(<Tail Visible="1" Enable="1" Picture="Effects/spark.tga" )" + tail + ">"
                                               + tailChildren + "</Tail>");
        writeData("Effects/GlowEffect.xml", R"(<Glow Visible="1" Enable="1" Picture="Effects/spark.tga" position="0,0"/>)");
        writeData("Effects/AwardEffect.xml", R"(<Award Visible="1" Enable="1" alpha="0" )" + award + "><Comets>" + comets
                                                 + "</Comets></Award>");
        startEngine();
        tick(20);
        cTailParticle::setGravity(Vector2{0, 0});
    }

    cTailEffect* tail()
    {
        auto* effect = keep(new cTailEffect(nullptr, "Effects/AwardTail.xml"));
        effect->setPositionXY(200, 200);
        return effect;
    }
};

TEST_F(Comets, TailParticlesStartInTheDiscAndDriftOutwardsAtTheirOffsetTimesTheDivergence)
{
    start(R"(size="20,10" LiveTime="2,2" Radius="10" Divergence="1" Gravity="0,0" Frequency="15")");
    cTailEffect* effect = tail();
    for (int i = 0; i < 40; ++i) {
        const sParticle p = effect->emitParticle();
        const Vector2 offset = p.position - Vector2{200, 200};
        EXPECT_LE(getLength(offset), 10.0f + 1e-4f);
        EXPECT_NEAR(p.velocity.x, offset.x, 1e-5);
        EXPECT_NEAR(p.velocity.y, offset.y, 1e-5);
        EXPECT_FLOAT_EQ(p.shrinkSpeed, 10.0f) << "the width of 20 over a life of 2 s";
    }
    effect->startTimed(0.02f);
    tick(20);
    const std::vector<sParticle>& flying = effect->getParticles();
    ASSERT_EQ(flying.size(), 1u);
    const Vector2 from = flying.back().position;
    const Vector2 v = flying.back().velocity;
    advance(1000);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NEAR(flying.back().position.x, from.x + v.x, 1e-3);
    EXPECT_NEAR(flying.back().position.y, from.y + v.y, 1e-3);
    // 10 a second off each side: the height is gone after 1 s and goes on
    // below 0; the width halves.
    EXPECT_NEAR(flying.back().size.x, 10.0f, 1e-3);
    EXPECT_NEAR(flying.back().size.y, 0.0f, 1e-3);
    advance(500);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NEAR(flying.back().size.y, -5.0f, 1e-3);
    EXPECT_NEAR(flying.back().getAlpha(), 0.5f, 1e-3);
    advance(520);
    EXPECT_TRUE(flying.empty()) << "it ends itself after its life";
}

TEST_F(Comets, EachParticleTakesAColourOfTheTableWithEqualChance)
{
    start(R"(LiveTime="1,1")", R"(show_time="5")", "",
          R"(<ColorTable><C Color="FF0000"/><C Color="00FF00"/><C Color="0000FF"/></ColorTable>)");
    cTailEffect* effect = tail();
    ASSERT_EQ(effect->getColorTable().size(), 3u);
    std::map<std::tuple<float, float, float>, int> seen;
    for (int i = 0; i < 600; ++i) {
        const DXColor c = effect->emitParticle().color;
        ++seen[{c.r, c.g, c.b}];
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [color, count] : seen)
        EXPECT_NEAR(count, 200, 50);
    EXPECT_EQ((seen.count({1.0f, 0.0f, 0.0f})), 1u);
}

TEST_F(Comets, AnEmittingTailLeavesOneGlowAFrameEachLivingItsShowTime)
{
    start(R"(LiveTime="0.1,0.1" Frequency="200" GlowShowTime="0.1" GlowSize="8,8")");
    cTailEffect* effect = tail();
    effect->startTimed(0.2f);
    // A glow a frame, the frame in which the 0.2 s of emission end
    // included; each lives 0.1 s (two frames), is queued in the third and
    // gone after it: three at a time at most.
    const size_t glows[] = {1, 2, 3, 3, 2, 1, 0, 0};
    for (size_t frame = 0; frame < std::size(glows); ++frame) {
        tick(50);
        EXPECT_EQ(visible<cGlowEffect>().size(), glows[frame]) << "frame " << frame + 1;
        EXPECT_EQ(effect->isEmitting(), frame < 3);
        if (frame == 0) {
            cGlowEffect* glow = visible<cGlowEffect>().front();
            EXPECT_EQ(glow->getSize(), (Vector2{8, 8}));
            EXPECT_EQ(glow->getPosition(), (Vector2{200, 200}));
        }
    }
}

TEST_F(Comets, ParticlesOfADeletedTailFlyOnUntilEachEndsItself)
{
    start(R"(LiveTime="0.3,0.3" Frequency="100" GlowShowTime="0.2")");
    cTailEffect* effect = tail();
    effect->startTimed(0);
    advance(100);
    cParticleBatch* flying = effect->getBatch();
    const size_t before = flying->getCount();
    ASSERT_GE(before, 5u);
    EXPECT_EQ(visibleParticles(), before);
    Engine::cViewManager::queueDestroy(effect);
    tick(20);
    EXPECT_FALSE(Engine::cView::isAlive(effect));
    ASSERT_TRUE(Engine::cView::isAlive(flying));
    EXPECT_GE(flying->getCount(), before) << "none taken along";
    EXPECT_EQ(visibleParticles(), flying->getCount());
    advance(400);
    EXPECT_FALSE(Engine::cView::isAlive(flying)) << "gone after its last particle";
    EXPECT_EQ(visibleParticles(), 0u);
    EXPECT_TRUE(visible<cGlowEffect>().empty());
    EXPECT_TRUE(visibleControls().empty()) << "nothing left at all, the tail's prototype included";
}

TEST_F(Comets, ACometFliesExactlyUnderItsAccelerationWhateverTheFrameRate)
{
    const std::string comet =
        R"(<Comet Visible="1" Enable="1" Number="0" show_time="1" speed_vector="100,-200" accel_vector="0,400"/>)";
    start(R"(LiveTime="0.1,0.1")", R"(show_time="5")", comet);
    auto* award = keep(new cAwardEffect(nullptr, Vector2{300, 300}));
    cComet* c = award->getComet(0);
    ASSERT_NE(c, nullptr);
    float t = 0;
    const uint32_t frames[] = {20, 50, 30, 10, 60, 40};
    for (size_t frame = 0;; ++frame) {
        const float left = c->getShowTime();
        tick(frames[frame % std::size(frames)]);
        t += frameTime();
        if (frameTime() >= left) {
            // The frame in which its second ran out removes it (it is
            // deleted at the end of that tick, tail and all).
            EXPECT_EQ(award->getComet(0), nullptr);
            EXPECT_FALSE(Engine::cView::isAlive(c));
            break;
        }
        ASSERT_EQ(award->getComet(0), c);
        EXPECT_NEAR(c->getPosition().x, 300 + 100 * t, 0.01) << t;
        EXPECT_NEAR(c->getPosition().y, 300 - 200 * t + 200 * t * t, 0.01) << t;
    }
    EXPECT_NEAR(t, 1.0f, 0.061f);
    EXPECT_TRUE(Engine::cView::isAlive(award));
}

TEST_F(Comets, TheFilesPositionIsAddedToTheCallersAndTheTailsStartThere)
{
    const std::string comets = R"(<Comet Visible="1" Enable="1" Number="0" show_time="1"/>)"
                               R"(<Comet Visible="1" Enable="1" Number="1" show_time="1"/>)";
    start(R"(LiveTime="0.1,0.1")", R"(show_time="5" position="10,-20")", comets);
    auto* award = keep(new cAwardEffect(nullptr, Vector2{300, 200}));
    EXPECT_EQ(award->getStartPoint(), (Vector2{310, 180}));
    ASSERT_EQ(award->getCometCount(), 2);
    for (int i = 0; i < 2; ++i) {
        cComet* comet = award->getComet(i);
        ASSERT_NE(comet, nullptr);
        ASSERT_EQ(comet->getChildCount(), 1u);
        auto* t = dynamic_cast<cTailEffect*>(comet->getChildren().begin()->second);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPosition(), (Vector2{310, 180}));
        EXPECT_TRUE(t->isEmitting());
    }
}

TEST_F(Comets, TheCelebrationEndingFirstRemovesItsCometsAndTheirTailsAtOnce)
{
    const std::string comets =
        R"(<Comet Visible="1" Enable="1" Number="0" show_time="3" speed_vector="10,0"/>)"
        // A comet whose time is 0 never moves and waits for the end.
        R"(<Comet Visible="1" Enable="1" Number="1" show_time="0"/>)";
    start(R"(LiveTime="0.05,0.05" GlowShowTime="0.05")", R"(show_time="0.2")", comets);
    auto* award = keep(new cAwardEffect(nullptr, Vector2{100, 100}));
    cComet* moving = award->getComet(0);
    cComet* waiting = award->getComet(1);
    advance(100);
    EXPECT_EQ(waiting->getPosition(), (Vector2{100, 100}));
    EXPECT_NE(moving->getPosition(), (Vector2{100, 100}));
    advance(120);
    EXPECT_FALSE(Engine::cView::isAlive(award));
    EXPECT_FALSE(Engine::cView::isAlive(moving));
    EXPECT_FALSE(Engine::cView::isAlive(waiting));
    advance(200);
    EXPECT_TRUE(visibleControls().empty()) << "the last sparks and glows ended themselves";
}

TEST_F(Comets, ACelebrationWithoutATimeNeverEndsByItselfNorMovesItsTimelessComet)
{
    start(R"(LiveTime="0.1,0.1")", R"(show_time="0")", R"(<Comet Visible="1" Enable="1" Number="0" show_time="0"/>)");
    auto* award = keep(new cAwardEffect(nullptr, Vector2{100, 100}));
    const Vector2 at = award->getComet(0)->getPosition();
    advance(2000);
    ASSERT_TRUE(Engine::cView::isAlive(award));
    EXPECT_EQ(award->getComet(0)->getPosition(), at);
}

TEST_F(Comets, ACometIsRemovedByItsPlaceInTheListWhateverNumberItsFileGives)
{
    const std::string comets = R"(<Comet Visible="1" Enable="1" Number="-1" show_time="0.1"/>)"
                               R"(<Comet Visible="1" Enable="1" Number="7" show_time="0.1"/>)"
                               R"(<Comet Visible="1" Enable="1" show_time="1"/>)";
    start(R"(LiveTime="0.1,0.1")", R"(show_time="5")", comets);
    auto* award = keep(new cAwardEffect(nullptr, Vector2{100, 100}));
    cComet* first = award->getComet(0);
    cComet* second = award->getComet(1);
    cComet* third = award->getComet(2);
    EXPECT_EQ(first->getNumber(), -1);
    // Gone is asked by serial among the award's children: a view made later
    // (a tail particle) may take a gone comet's address, and a question by
    // address would then find it alive.
    const uint64_t firstSerial = first->getSerial();
    const uint64_t secondSerial = second->getSerial();
    const auto isChild = [award](uint64_t serial) {
        for (const auto& entry : award->getChildren())
            if (entry.first == serial)
                return true;
        return false;
    };
    ASSERT_TRUE(isChild(firstSerial) && isChild(secondSerial));
    advance(200);
    EXPECT_FALSE(isChild(firstSerial));
    EXPECT_FALSE(isChild(secondSerial));
    EXPECT_EQ(award->getComet(0), nullptr);
    EXPECT_EQ(award->getComet(1), nullptr);
    EXPECT_EQ(award->getComet(2), third) << "the other comets untouched";
}

// A glow and a tail particle standing alone shrink by the same amount on
// both axes, set from the width: a side narrower than the width goes on
// below 0 before the width reaches it. The particle ends itself after its
// life.
TEST_F(Comets, AGlowAndAStandingTailParticleShrinkTheirNarrowerSideBelowZero)
{
    start(R"(size="20,10" LiveTime="2,2" Gravity="0,0")");
    auto* glow = new cGlowEffect(nullptr, Vector2{100, 100}, 1.0f, Vector2{20, 10});
    auto* particle = new cTailParticle(nullptr);
    particle->load(*rwtest::parseXml(
        R"(<Tail Visible="1" Enable="1" Picture="Effects/spark.tga" size="20,10" LiveTime="2,2" Gravity="0,0"/>)"));
    particle->setShrinkSpeed(10.0f);
    particle->show();
    particle->enable();
    advance(740);
    ASSERT_TRUE(Engine::cView::isAlive(glow));
    EXPECT_NEAR(glow->getSize().x, 5.2f, 1e-2);
    EXPECT_NEAR(glow->getSize().y, -4.8f, 1e-2);
    advance(760);
    ASSERT_TRUE(Engine::cView::isAlive(particle));
    EXPECT_NEAR(particle->getAge(), 1.5f, 1e-3);
    EXPECT_NEAR(particle->getSize().x, 5.0f, 1e-2);
    EXPECT_NEAR(particle->getSize().y, -5.0f, 1e-2);
    EXPECT_NEAR(particle->getAlpha(), 0.5f, 1e-2);
    advance(520);
    EXPECT_FALSE(Engine::cView::isAlive(particle)) << "it ends itself after its life";
}

} // namespace
