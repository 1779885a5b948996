// The tick row on the headless engine: ticks laid out from the anchor at
// the prototype's offset and the row's step, a new anchor placing them
// again, no anchor leaving them where they are, removal through the
// destruction queue, and a row whose anchor died with its ticks.
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/widgets/ticksHolder.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Gives each test a loaded row, not yet attached, and a visible anchor at (100, 50). The
// prototype's offset (5, -3) and the step (12, 0) are the numbers behind all the expected places.
class TicksHolder : public rwtest::EngineStack {
protected:
    void SetUp() override
    {
        EngineStack::SetUp();
        writeFile(dataDir() / "Row.xml", R"(<Row tick_offset="12,0">
  <TickProto Visible="0" Enable="1" position="5,-3" size="8,8"/>
</Row>)");
        startEngine();
        m_anchor = new Engine::cPicture(nullptr);
        m_anchor->setPosition(Vector2{100.0f, 50.0f});
        m_anchor->show();
        m_row = std::make_unique<cTicksHolder>();
        Engine::cXmlNode* node = Engine::getResourceManager()->getXml("Row.xml");
        m_row->load(*node);
        // The node is released once load() has returned; the row is used afterwards without it.
        node->release();
    }

    void TearDown() override
    {
        // The views can be cleaned up only while the engine runs. The row goes first, while its
        // anchor may still exist, and the anchor is queued only if the test has not destroyed it
        // already.
        if (engineStarted()) {
            m_row.reset();
            if (Engine::cView::isAlive(m_anchor))
                Engine::cViewManager::queueDestroy(m_anchor);
        }
        EngineStack::TearDown();
    }

    std::vector<Vector2> places() const
    {
        std::vector<Vector2> out;
        for (Engine::cPicture* tick : m_row->getTicks())
            out.push_back(tick->getPosition());
        return out;
    }

    static void expectPlaces(const std::vector<Vector2>& got, const std::vector<Vector2>& expected, const char* when)
    {
        // A wrong count ends this helper before it indexes past the shorter list. It does not end
        // the calling test, which goes on after the failure.
        ASSERT_EQ(got.size(), expected.size()) << when;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << when << ", tick " << i;
            EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << when << ", tick " << i;
        }
    }

    // A plain pointer that may outlive its view: a test can destroy the anchor, so ask isAlive()
    // before using it.
    Engine::cPicture* m_anchor = nullptr;
    std::unique_ptr<cTicksHolder> m_row;
};

TEST_F(TicksHolder, TicksStandFromTheAnchorAtTheStepAndShow)
{
    m_row->setParent(m_anchor);
    for (int i = 0; i < 3; ++i)
        m_row->addTick();
    // Tick i stands at anchor + prototype offset + i * step: x is 100 + 5 + 12 * i, so 105, 117
    // and 129, and y is 50 - 3 = 47.
    expectPlaces(places(), {{105.0f, 47.0f}, {117.0f, 47.0f}, {129.0f, 47.0f}}, "added");
    EXPECT_EQ(m_row->getTickCount(), 3);
    EXPECT_TRUE(m_row->hasTicks());
    for (Engine::cPicture* tick : m_row->getTicks()) {
        // The copies are shown although the prototype they come from is hidden.
        EXPECT_TRUE(tick->isVisible());
        EXPECT_EQ(tick->getParent(), m_anchor);
    }
    EXPECT_FALSE(m_row->getPrototype()->isVisible()) << "the prototype is only copied";
    EXPECT_EQ(m_row->getPrototype()->getParent(), nullptr);

    // The anchor moves: the row goes with it, its children.
    m_anchor->setPosition(Vector2{200.0f, 50.0f});
    expectPlaces(places(), {{205.0f, 47.0f}, {217.0f, 47.0f}, {229.0f, 47.0f}}, "anchor moved");

    m_row->setTicksVisible(false);
    for (Engine::cPicture* tick : m_row->getTicks())
        EXPECT_FALSE(tick->isVisible());
}

TEST_F(TicksHolder, ANewAnchorPlacesThemAgainAndNoAnchorLeavesThemWhereTheyAre)
{
    m_row->setParent(m_anchor);
    m_row->addTick();
    m_row->addTick();
    auto* other = new Engine::cPicture(nullptr);
    other->setPosition(Vector2{300.0f, 200.0f});
    m_row->setParent(other);
    expectPlaces(places(), {{305.0f, 197.0f}, {317.0f, 197.0f}}, "on the new anchor");

    // Detaching clears the parent but keeps the absolute places, so the ticks do not jump.
    m_row->setParent(nullptr);
    expectPlaces(places(), {{305.0f, 197.0f}, {317.0f, 197.0f}}, "detached");
    for (Engine::cPicture* tick : m_row->getTicks())
        EXPECT_EQ(tick->getParent(), nullptr);
    // Gone with the old anchor would have been gone with this one.
    Engine::cViewManager::queueDestroy(other);
    tick();
    // The ticks were no longer children of the destroyed view, so both survive the frame that
    // deletes it.
    EXPECT_EQ(m_row->getTickCount(), 2);
}

TEST_F(TicksHolder, RemovingQueuesTheLastAndAnEmptyRowIgnoresIt)
{
    // Both calls must do nothing on an empty row, even before it has an anchor.
    m_row->removeLastTick();
    m_row->clear();
    EXPECT_EQ(m_row->getTickCount(), 0);

    m_row->setParent(m_anchor);
    m_row->addTick();
    m_row->addTick();
    // A copy of the list, because the row drops its ticks at once and the test still has to ask
    // about them.
    const std::vector<Engine::cPicture*> ticks = m_row->getTicks();
    m_row->removeLastTick();
    EXPECT_EQ(m_row->getTickCount(), 1);
    // Removal has two stages: the row's count falls immediately, while the picture itself stays
    // queued until the next frame deletes it.
    EXPECT_TRUE(Engine::cViewManager::isQueuedForDestroy(ticks[1]));
    m_row->clear();
    EXPECT_TRUE(Engine::cViewManager::isQueuedForDestroy(ticks[0]));
    tick();
    EXPECT_FALSE(Engine::cView::isAlive(ticks[0]));
    EXPECT_FALSE(Engine::cView::isAlive(ticks[1]));
}

// A tick needs an anchor to stand from, so the call is ignored and does not fail.
TEST_F(TicksHolder, WithoutAnAnchorNoTickIsAdded)
{
    m_row->addTick();
    EXPECT_EQ(m_row->getTickCount(), 0);
}

TEST_F(TicksHolder, TicksThatDiedWithTheirAnchorAreForgottenNotTouched)
{
    m_row->setParent(m_anchor);
    m_row->addTick();
    m_row->addTick();
    // The ticks are children of the anchor and die with it, without the row being asked.
    Engine::cViewManager::queueDestroy(m_anchor);
    tick();
    EXPECT_EQ(m_row->getTickCount(), 0);
    m_row->setTicksVisible(true);
    m_row->removeLastTick();
    // Destroying the row must not queue the dead ticks again; the frame after it would process
    // whatever was queued. TearDown() then finds the row already empty and the anchor gone.
    m_row.reset();
    tick();
}

} // namespace
