// The particles' batch: one control drawing every record as the picture
// control of the same look would draw it (pixel for pixel, sheet frames,
// turn and colours included), records stepped from the frame after they
// came, dead records kept or ended by the particle class's rule, and the
// batch's own end: with its system, or after its last record once let go.
#include "game/common/vector2.h"
#include "game/widgets/particleBatch.h"
#include "game/widgets/sprinkleEffect.h"
#include "game/widgets/tailParticle.h"
#include "game/widgets/waterParticle.h"
#include "tests/ui/viewTestSupport.h"
#include "tests/widgets/effectsTest.h"

#include <memory>
#include <vector>

namespace {

class ParticleBatches : public rwtest::EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        // A sheet of four one-texel cells, one colour each.
        writeData("Effects/sheet.tga", rwtest::tgaOf(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00}));
        writeData("Effects/Water.xml", R"(<Water Visible="1" Enable="1" Picture="Effects/spark.tga" size="10,10" )"
                                       R"(LiveTime="5,5" Frequency="50"/>)");
        startEngine();
        tick(20);
        cWaterParticle::setGravity(Vector2{0, 0});
        cTailParticle::setGravity(Vector2{0, 0});
    }

    // An inert prototype of class P with the look of the element.
    template <class P>
    P* prototype(const std::string& element)
    {
        auto* p = keep(new P(nullptr));
        p->load(*rwtest::parseXml(element));
        p->disable();
        p->hide();
        return p;
    }

    static sParticle record(Vector2 position, Vector2 velocity, float life)
    {
        sParticle p;
        p.position = position;
        p.velocity = velocity;
        p.size = p.baseSize = Vector2{10, 10};
        p.lifeTime = life;
        return p;
    }
};

TEST_F(ParticleBatches, ABatchDrawsEveryRecordAsThePictureOfTheSameLookDrawsIt)
{
    // Turned, tinted, a sheet of four frames over one second: each record
    // its own place, size, colour, alpha and frame.
    auto* look = prototype<cWaterParticle>(
        R"(<P Visible="1" Enable="1" Picture="Effects/sheet.tga" size="40,30" angle="30" color="FFFFFFFF" )"
        R"(anim_columns="2" anim_rows="2" frames_count="4" anim_length="1" anim_loop="1"/>)");
    struct Case {
        Vector2 position;
        Vector2 size;
        DXColor color;
        float animTime;
    } cases[] = {
        {{100, 100}, {40, 30}, {1, 1, 1, 1}, 0.1f},
        {{250, 120}, {60, 60}, {1, 1, 1, 1}, 0.35f},
        {{420, 300}, {30, 80}, {1, 0.5f, 1, 0.6f}, 0.6f},
        {{600, 450}, {90, 20}, {0.5f, 1, 1, 1}, 0.85f},
    };

    std::vector<Engine::cPicture*> views;
    for (const Case& c : cases) {
        auto* view = new Engine::cPicture(*look);
        view->setPosition(c.position);
        view->setSize(c.size);
        view->setColor(c.color);
        view->setAnimTime(c.animTime);
        view->show();
        views.push_back(view);
    }
    tick(20);
    const rwtest::Picture perView = screenshot();
    for (Engine::cPicture* view : views)
        Engine::cViewManager::queueDestroy(view);
    tick(20);
    ASSERT_TRUE(visibleControls().empty());

    auto* batch = keep(new cParticleBatchOf<cWaterParticle>(*look));
    for (const Case& c : cases) {
        sParticle p = look->makeParticle();
        p.position = c.position;
        p.size = c.size;
        p.color = c.color;
        p.animTime = c.animTime;
        batch->add(p);
    }
    // Drawn as they came, before any step.
    tick(20);
    const rwtest::Picture batched = screenshot();
    EXPECT_EQ(visibleControls().size(), 1u) << "one control for every particle";

    ASSERT_EQ(batched.width, perView.width);
    ASSERT_EQ(batched.height, perView.height);
    int drawn = 0, differing = 0;
    for (int y = 0; y < perView.height; ++y)
        for (int x = 0; x < perView.width; ++x) {
            drawn += perView.at(x, y) != 0;
            differing += batched.at(x, y) != perView.at(x, y);
        }
    EXPECT_GT(drawn, 4 * 500) << "each of the four pictures drawn";
    EXPECT_EQ(differing, 0);
    // Each record shows its own frame of the sheet: red, green, blue,
    // yellow cells, tinted by the record's colour.
    EXPECT_TRUE(rwtest::near(batched.at(100, 100), 0xFF0000, 8));
    EXPECT_TRUE(rwtest::near(batched.at(250, 120), 0x00FF00, 8));
    EXPECT_TRUE(rwtest::near(batched.at(600, 450), 0x80FF00, 8));
}

TEST_F(ParticleBatches, ARecordMovesFromTheFrameAfterItCameAndADeadOneStaysUntilRemoved)
{
    auto* look = prototype<cWaterParticle>(R"(<P Visible="1" Enable="1" Picture="Effects/spark.tga" size="10,10"/>)");
    auto* batch = keep(new cParticleBatchOf<cWaterParticle>(*look));
    batch->add(record({100, 100}, {100, 0}, 0.05f));
    tick(20);
    ASSERT_EQ(batch->getCount(), 1u);
    EXPECT_EQ(batch->getRecords()[0].position, (Vector2{100, 100})) << "not stepped in the frame it came";
    batch->add(record({200, 100}, {0, 100}, 1.0f));
    tick(20);
    EXPECT_NEAR(batch->getRecords()[0].position.x, 102.0f, 1e-4);
    EXPECT_EQ(batch->getRecords()[1].position, (Vector2{200, 100}));
    tick(20);
    tick(20);
    // 0.06 s against a life of 0.05 s: dead, still listed and drawn.
    ASSERT_EQ(batch->getCount(), 2u);
    EXPECT_TRUE(batch->getRecords()[0].dead);
    EXPECT_FALSE(batch->getRecords()[1].dead);
    EXPECT_EQ(batch->getDeadCount(), 1u);
    EXPECT_EQ(batch->getSprites().size(), 2u);
    batch->removeDead(cWaterParticle::isDead);
    ASSERT_EQ(batch->getCount(), 1u);
    EXPECT_NEAR(batch->getRecords()[0].position.y, 104.0f, 1e-4) << "the living one kept";
    EXPECT_EQ(batch->getDeadCount(), 0u);
    EXPECT_EQ(batch->getSprites().size(), 1u);
}

TEST_F(ParticleBatches, RemovingTheDeadKeepsTheOthersInTheirOrder)
{
    auto* look = prototype<cWaterParticle>(R"(<P Visible="1" Enable="1" Picture="Effects/spark.tga" size="10,10"/>)");
    auto* batch = keep(new cParticleBatchOf<cWaterParticle>(*look));
    const float lives[] = {0.01f, 1, 0.01f, 0.01f, 1, 1, 0.01f};
    for (size_t i = 0; i < std::size(lives); ++i)
        batch->add(record({static_cast<float>(i), 0}, {0, 0}, lives[i]));
    tick(20);
    tick(20);
    EXPECT_EQ(batch->getDeadCount(), 4u);
    batch->removeDead(cWaterParticle::isDead);
    ASSERT_EQ(batch->getCount(), 3u);
    EXPECT_EQ(batch->getRecords()[0].position.x, 1.0f);
    EXPECT_EQ(batch->getRecords()[1].position.x, 4.0f);
    EXPECT_EQ(batch->getRecords()[2].position.x, 5.0f);
}

TEST_F(ParticleBatches, ALetGoBatchEndsAfterItsLastRecordEndedItself)
{
    auto* look = prototype<cTailParticle>(R"(<P Visible="1" Enable="1" Picture="Effects/spark.tga" size="10,10"/>)");
    auto* batch = new cParticleBatchOf<cTailParticle>(*look);
    batch->add(record({100, 100}, {0, 0}, 0.03f));
    batch->add(record({120, 100}, {0, 0}, 0.07f));
    batch->release();
    tick(20);
    tick(20);
    tick(20);
    // Past 0.03 s the first ended in its step; the second flies on.
    ASSERT_TRUE(Engine::cView::isAlive(batch));
    ASSERT_EQ(batch->getCount(), 1u);
    EXPECT_EQ(batch->getRecords()[0].position.x, 120.0f);
    tick(20);
    tick(20);
    EXPECT_FALSE(Engine::cView::isAlive(batch)) << "gone with its last record";
    EXPECT_TRUE(visibleControls().empty());

    auto* empty = new cParticleBatchOf<cTailParticle>(*look);
    empty->release();
    tick(20);
    EXPECT_FALSE(Engine::cView::isAlive(empty)) << "nothing to fly: gone at once";
}

TEST_F(ParticleBatches, ASystemWhoseBatchWasDeletedFirstGoesOnWithoutParticles)
{
    auto* effect = keep(new cSprinkleEffect(nullptr, "Effects/Water.xml"));
    effect->show();
    effect->enable();
    effect->start(0);
    advance(100);
    cParticleBatch* batch = effect->getBatch();
    ASSERT_NE(batch, nullptr);
    EXPECT_GE(batch->getCount(), 4u);
    Engine::cViewManager::queueDestroy(batch);
    tick(20);
    EXPECT_FALSE(Engine::cView::isAlive(batch));
    EXPECT_EQ(effect->getBatch(), nullptr);
    EXPECT_TRUE(effect->getParticles().empty());
    advance(100);
    EXPECT_TRUE(effect->isEmitting());
    EXPECT_TRUE(effect->getParticles().empty());
}

// A tail particle's shrink speed goes with its copies into its records:
// each second of life takes that much off the width and the height.
TEST_F(ParticleBatches, ATailParticlesShrinkSpeedShrinksItsRecords)
{
    auto* look = prototype<cTailParticle>(R"(<P Picture="Effects/sheet.tga" size="10,10"/>)");
    EXPECT_EQ(look->getShrinkSpeed(), 0.0f);
    look->setShrinkSpeed(4.0f);
    EXPECT_EQ(look->getShrinkSpeed(), 4.0f);
    auto* copy = keep(new cTailParticle(*look));
    EXPECT_EQ(copy->getShrinkSpeed(), 4.0f);
    sParticle p = copy->makeParticle();
    EXPECT_EQ(p.shrinkSpeed, 4.0f);
    cTailParticle::step(p, 1.0f);
    EXPECT_EQ(p.size, (Vector2{6, 6}));
}

} // namespace
