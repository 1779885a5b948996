// The upgradable building: the order of an upgrade (own stock, then the
// nearest storages, then men already carrying the kind, all checked before
// anything is taken), the work to the next level, damage and bombs, the
// level's click mask, and the clicks that start it all.
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/ui/picture.h"
#include "game/level/levelStatistics.h"
#include "game/level/tutorialGate.h"
#include "game/level/progressFloatExt.h"
#include "game/units/marketTask.h"
#include "game/widgets/flyingNumber.h"
#include "tests/buildings/buildingFixture.h"
#include "tests/support/testFiles.h"
#include "tests/support/thrownText.h"

#include "tests/support/recordingTutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::BuildingTest;
using rwtest::goods;
using rwtest::RecordingPanel;
using rwtest::thrownText;

// Level 0 costs 10 money and 3 stone and two men; level 1 two wood and
// one man; level 2 is the highest.
class UpgradableBuildingTest : public BuildingTest {
protected:
    void buildAt(int32_t level, const std::string& goods = "")
    {
        build(R"(ellipse_a="30" ellipse_b="15")", kThreeLevels,
              R"(Position="200,300" Level=")" + std::to_string(level) + "\" " + goods);
        m_start->menAmount = 2;
    }
};

struct OrderCase {
    const char* what;
    sResources own;
    sResources start;
    sResources warehouse;
    sResources carried;  // by one loading man; nothing: no man
    std::vector<std::string> queued;
    eUpgradeState state;
    sResources ownAfter;
    sResources delivered;
};

TEST_F(UpgradableBuildingTest, TheOrderTakesOwnStockThenTheNearestStoragesThenCarryingMen)
{
    const OrderCase cases[] = {
        {"own stock covers it: no delivery, the work starts at once", goods(10, 0, 0, 3, 0), goods(0, 0, 0, 0, 0),
         goods(0, 0, 0, 0, 0), goods(0, 0, 0, 0, 0),
         {"u1 -1>0 kind 0 x0", "u2 -1>0 kind 0 x0"}, eUpgradeState::Upgrading, goods(0, 0, 0, 0, 0),
         goods(10, 0, 0, 3, 0)},
        {"own stock first, then the start point (nearer) before the warehouse", goods(0, 0, 0, 1, 0),
         goods(10, 0, 0, 1, 0), goods(50, 0, 0, 5, 0), goods(0, 0, 0, 0, 0),
         {"d1 1>0 kind 0 x10", "d2 1>0 kind 3 x0", "d3 3>0 kind 3 x0", "u4 -1>0 kind 0 x0", "u5 -1>0 kind 0 x0"},
         eUpgradeState::Delivering, goods(0, 0, 0, 0, 0), goods(0, 0, 0, 1, 0)},
        {"men carrying the kind give the rest; that is no storage delivery", goods(10, 0, 0, 0, 0),
         goods(0, 0, 0, 0, 0), goods(0, 0, 0, 0, 0), goods(0, 0, 0, 3, 0),
         {"u1 -1>0 kind 0 x0", "u2 -1>0 kind 0 x0"}, eUpgradeState::Upgrading, goods(0, 0, 0, 0, 0),
         goods(10, 0, 0, 3, 0)},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& o = c.own.amounts;
        buildAt(0);
        m_building->setCargo(o[0], o[1], o[2], o[3], o[4]);
        m_start->place(1, true, c.start);
        m_warehouse->place(3, true, c.warehouse);
        if (c.carried.getTotal(true) > 0)
            loadingMan("carrier", c.carried);
        level().updateGlobalResources(true);

        EXPECT_TRUE(m_building->startUpgrade());
        EXPECT_EQ(queued(), c.queued);
        EXPECT_EQ(m_building->getState(), c.state);
        EXPECT_EQ(m_building->getCargo(), c.ownAfter);
        EXPECT_EQ(m_building->getDeliveredCargo(), c.delivered);
        EXPECT_TRUE(m_building->getUpgradeTick()->isVisible());
        if (!m_men.empty()) {
            EXPECT_EQ(m_men.front()->cargo, goods(0, 0, 0, 0, 0));
        }
        TearDown();
        SetUp();
    }
}

// An order the level cannot pay (its totals no longer match the storages)
// takes nothing, locks nothing and queues nothing; the player is shown the
// lack and the error text is the order's.
TEST_F(UpgradableBuildingTest, AnOrderTheLevelCannotPayChangesNothingAndShowsTheLack)
{
    buildAt(0, R"(Money="10")");
    m_start->place(1, true, goods(0, 0, 0, 1, 0));
    m_warehouse->place(3, true, goods(0, 0, 0, 1, 0));
    level().getGlobalResourcesRef() = goods(100, 0, 0, 100, 0);
    ASSERT_TRUE(m_building->canUpgrade());
    RecordingPanel panel;

    EXPECT_EQ(thrownText([&] { m_building->createUpgradeGoals(); }), cUpgradableBuilding::kNotEnoughResources);
    EXPECT_FALSE(diagnosed(cUpgradableBuilding::kNotEnoughResources));
    EXPECT_FALSE(m_building->startUpgrade());
    EXPECT_TRUE(diagnosed(cUpgradableBuilding::kNotEnoughResources)) << "the refused start is noted";
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(m_building->getCargo(), goods(10, 0, 0, 0, 0));
    EXPECT_EQ(m_start->getCargo(), goods(0, 0, 0, 1, 0));
    EXPECT_EQ(m_start->getLocked(), goods(0, 0, 0, 0, 0));
    EXPECT_EQ(m_warehouse->getLocked(), goods(0, 0, 0, 0, 0));
    EXPECT_EQ(m_building->getDeliveredCargo(), goods(0, 0, 0, 0, 0));
    EXPECT_TRUE(m_building->isIdle());
    EXPECT_FALSE(m_building->getUpgradeTick()->isVisible());
    ASSERT_EQ(panel.lacks.size(), 1u);
    EXPECT_EQ(panel.lacks[0].first, goods(10, 0, 0, 3, 0));
    EXPECT_EQ(panel.lacks[0].second, 2);
}

TEST_F(UpgradableBuildingTest, SpentAmountsFlyUpLeftAndRightInTurnSkippingZeroKinds)
{
    build("", R"(<Upgrades><Upgrade MenAmount="1" Money="1" Food="2" Wood="3" Iron="5"/><Upgrade/></Upgrades>)",
          R"(Position="200,300" Money="1" Food="2" Wood="3" Iron="5")");
    m_start->menAmount = 1;
    level().updateGlobalResources(true);
    const Vector2 at = m_building->getPosition();
    ASSERT_TRUE(m_building->startUpgrade());
    std::vector<float> offsets;
    for (const auto& [serial, child] : m_building->getChildren())
        if (auto* number = dynamic_cast<cFlyingNumber*>(child))
            offsets.push_back(number->getPosition().x - at.x);
    EXPECT_EQ(offsets, (std::vector<float>{1.0f, -50.0f, 51.0f, -100.0f}));
}

TEST_F(UpgradableBuildingTest, DeliveredCargoAndTheLastWorkerRaiseTheLevelByOne)
{
    buildAt(0);
    m_start->place(1, true, goods(10, 0, 0, 3, 0));
    level().updateGlobalResources(true);
    ASSERT_TRUE(m_building->startUpgrade());
    EXPECT_TRUE(m_building->isDelivering());

    // The men bring the goods in, and the last delivery lets the work begin.
    m_building->addDelivered(0, 10);
    m_building->addDelivered(3, 3);
    EXPECT_TRUE(m_building->isFullyDelivered());
    m_building->setUpgrading();

    m_building->onWorkerArrived();
    EXPECT_EQ(m_building->getLevel(), 0);
    EXPECT_TRUE(m_building->isUpgrading());
    m_building->onWorkerArrived();
    EXPECT_EQ(m_building->getLevel(), 1);
    EXPECT_TRUE(m_building->isIdle());
    EXPECT_EQ(m_building->getWorkCount(), 0);
    EXPECT_EQ(m_building->getDeliveredCargo(), goods(0, 0, 0, 0, 0));
    EXPECT_FALSE(m_building->getUpgradeTick()->isVisible());
    EXPECT_EQ(m_building->getStateImageName(), "wait_state_upgrade_1");
    EXPECT_EQ(m_building->getUpgradeTime(), 4.0f);
    EXPECT_EQ(m_building->getMenNeeded(14), 1);
}

TEST_F(UpgradableBuildingTest, TheHighestLevelOffersNoUpgrade)
{
    buildAt(2);
    m_start->place(1, true, goods(100, 100, 100, 100, 100));
    level().updateGlobalResources(true);
    EXPECT_FALSE(m_building->canUpgrade());
    m_building->updateView(false);
    EXPECT_FALSE(m_building->getUpgradeButton()->isVisible());
    m_building->upgradeButtonClickAction();
    EXPECT_TRUE(queued().empty());

    m_building->setLevel(1);
    m_building->updateView(false);
    EXPECT_TRUE(m_building->getUpgradeButton()->isVisible());
    EXPECT_TRUE(m_building->getUpgradeButton()->isAffordable());
    m_building->upgradeButtonClickAction();
    EXPECT_EQ(queued().size(), 3u);  // two wood deliveries, one worker
    EXPECT_FALSE(m_building->getUpgradeButton()->isAffordable());
}

// The upgrade button clicks through the tutorial's gate: while a tip
// points at something else the click does nothing; on the tip's own target,
// or with no tip, it orders the upgrade.
TEST_F(UpgradableBuildingTest, UnderATipOnlyTheTipsTargetUpgrades)
{
    buildAt(1);
    m_start->place(1, true, goods(100, 100, 100, 100, 100));
    level().updateGlobalResources(true);
    m_building->updateView(false);
    cTips<cBuyButton>* button = m_building->getUpgradeButton();
    ASSERT_NE(button->getOnClick(), nullptr);
    rwtest::RecordingTutorial tutorial;
    tutorial.tipTarget = m_building;
    button->getOnClick()(button);
    EXPECT_TRUE(queued().empty()) << "the tip points at the building, not at its button";
    tutorial.tipTarget = button;
    button->getOnClick()(button);
    EXPECT_EQ(queued().size(), 3u);
}

// A shop: where the tutorial points when the player keeps clicking a
// building whose plan he has not bought.
class TestShop final : public cBuilding {
public:
    explicit TestShop(Engine::cView* parent) : cBuilding(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Shop; }
    std::string getStateImageName() override { return "shop"; }
};

// The steps asked for, as "step on the shop" or "step on the building".
class UpgradeStepTutorial final : public iTutorialManager {
public:
    void tryStep(const sTutorialRequest& request) override
    {
        const int32_t stepId = ::stepId(request.step);
        const eTipKind kind = request.kind;
        Engine::cView* const target = request.target;
        steps.push_back(std::to_string(stepId) + (kind == eTipKind::Arrow ? " arrow on " : " on ")
                        + (dynamic_cast<TestShop*>(target) ? "the shop" : "the building"));
    }
    bool isAllowedTarget(const Engine::cView*) const override { return true; }
    bool isCurrentTipTarget(const Engine::cView*) const override { return false; }
    Engine::cView* getCurrentTipTarget() const override { return nullptr; }
    void closeCurrentTip() override {}
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}

    std::vector<std::string> steps;
};

TEST_F(UpgradableBuildingTest, AMissingPlanOrALackStopsTheBuildClick)
{
    buildAt(0);
    new TestShop(&screen());
    m_building->plans = {-1, 21};
    m_start->place(1, true, goods(100, 0, 0, 100, 0));
    level().updateGlobalResources(true);
    RecordingPanel panel;
    UpgradeStepTutorial tutorial;
    for (int i = 0; i < 3; ++i) {
        m_building->onBuildClick();
        EXPECT_EQ(tutorial.steps.size(), i < 2 ? 0u : 1u) << "click " << i + 1;
    }
    EXPECT_EQ(tutorial.steps, (std::vector<std::string>{"23 arrow on the shop"}));
    EXPECT_EQ(m_building->getWrongClicks(), 3);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(panel.lacks.empty());
    tutorial.steps.clear();

    level().setProductCount(21, 1);
    m_start->menAmount = 1;
    m_building->onBuildClick();
    EXPECT_TRUE(queued().empty());
    ASSERT_EQ(panel.lacks.size(), 1u);
    EXPECT_EQ(panel.lacks[0].second, 2);
    EXPECT_EQ(tutorial.steps, (std::vector<std::string>{"7 arrow on the building"}));

    m_start->menAmount = 2;
    m_building->onBuildClick();
    EXPECT_EQ(queued().size(), 6u);  // the money, three stones, two workers
    EXPECT_FALSE(m_building->isIdle());
}

// The building's own click action is its build click: it counts a click
// without the plan and, with the plan and the means, places the order.
TEST_F(UpgradableBuildingTest, TheBuildingsOwnClickActionIsItsBuildClick)
{
    buildAt(0);
    m_building->plans = {-1, 21};
    m_start->place(1, true, goods(100, 0, 0, 100, 0));
    m_start->menAmount = 2;
    level().updateGlobalResources(true);
    m_building->getOnClick()(m_building);
    EXPECT_EQ(m_building->getWrongClicks(), 1);
    cUpgradableBuilding::buildingClickAction(m_building);
    EXPECT_EQ(m_building->getWrongClicks(), 2);
    EXPECT_TRUE(queued().empty());

    level().setProductCount(21, 1);
    cUpgradableBuilding::buildingClickAction(m_building);
    EXPECT_EQ(m_building->getWrongClicks(), 2);
    EXPECT_EQ(queued().size(), 6u);  // the money, three stones, two workers
    EXPECT_FALSE(m_building->isIdle());
}

struct DamageCase {
    int32_t level;
    int32_t minLevel;
    bool busy;
    int32_t amount;
    bool dropped;
    int32_t after;
};

TEST_F(UpgradableBuildingTest, DamageLowersAnIdleBuildingNeverBelowItsMinimumLevel)
{
    buildAt(0);
    const DamageCase cases[] = {
        {4, 2, false, 3, true, 2}, {2, 2, false, 1, false, 2}, {3, 0, true, 1, false, 3}, {1, 0, false, 1, true, 0},
    };
    for (const DamageCase& c : cases) {
        m_building->setLevel(c.level);
        m_building->setMinLevel(c.minLevel);
        if (c.busy)
            m_building->setDelivering();
        else
            m_building->setIdle();
        EXPECT_EQ(m_building->damage(c.amount), c.dropped) << c.level << "/" << c.minLevel;
        EXPECT_EQ(m_building->getLevel(), c.after) << c.level << "/" << c.minLevel;
    }
    m_building->setIdle();
    m_building->setMinLevel(0);
    m_building->setLevel(1);
    m_building->destroy();
    EXPECT_EQ(m_building->getLevel(), 0);
}

TEST_F(UpgradableBuildingTest, ABombCountsDownAndExplodesOnlyBelowZero)
{
    buildAt(2);
    // The countdown runs in the building's frame update, by the timer's
    // scaled frame time.
    m_building->updateView(false);
    tick();
    const float frame = Engine::getTimer()->getFrameTime();
    ASSERT_GT(frame, 0.0f);
    const int32_t before = level().getLevelStatistics()[eLevelStatistic::EnemySuccesses];

    m_building->plantBomb(Vector2{210.0f, 280.0f}, frame);
    EXPECT_TRUE(m_building->getBomb()->isVisible());
    EXPECT_TRUE(m_building->getBombProgress()->isVisible());
    m_building->update();
    EXPECT_TRUE(m_building->isBombActive());
    EXPECT_EQ(m_building->getBombTime(), 0.0f);
    EXPECT_EQ(m_building->getLevel(), 2);
    m_building->update();
    EXPECT_FALSE(m_building->isBombActive());
    EXPECT_EQ(m_building->getLevel(), 1);
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::EnemySuccesses], before + 1);
    EXPECT_FALSE(m_building->getBomb()->isVisible());
    EXPECT_FALSE(m_building->getBomb()->isOscillating());
    EXPECT_FALSE(m_building->getBombProgress()->isVisible());

    // At its minimum level the bomb only disappears.
    m_building->setMinLevel(1);
    m_building->plantBomb(Vector2{210.0f, 280.0f}, 0.0f);
    m_building->update();
    EXPECT_FALSE(m_building->isBombActive());
    EXPECT_EQ(m_building->getLevel(), 1);
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::EnemySuccesses], before + 1);
    EXPECT_FALSE(m_building->getBomb()->isVisible());
}

TEST_F(UpgradableBuildingTest, TheLevelsMaskIsTheClickAreaCentredOnTheBuilding)
{
    // 40 x 30: the left half solid, the right half clear.
    rwtest::tArgb pixels(40 * 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pixels[static_cast<std::size_t>(y * 40 + x)] = x < 20 ? 0xff102030u : 0x00000000u;
    writeFile(dataDir() / "Level/mask.png", rwtest::pngOf(40, 30, pixels));
    build("", R"(<Upgrades><Upgrade/><Upgrade texture_mask="Level/mask.png" mask_offset="0,-10"/><Upgrade/></Upgrades>)",
          R"(Position="200,300" Level="1")");
    ASSERT_TRUE(m_building->isMaskActive());
    const Vector2 c = m_building->getPosition();
    struct Hit {
        float dx;
        float dy;
        bool hit;
    };
    const Hit hits[] = {
        {-20.0f, -15.0f, true},   // the top left corner
        {-1.0f, 0.0f, true},      // solid, left of the centre
        {0.0f, 0.0f, false},      // clear, from the centre on
        {19.0f, 14.0f, false},    // clear
        {-21.0f, 0.0f, false},    // left of the mask
        {-10.0f, 15.0f, false},   // on the bottom border: past the last row
        {-10.0f, -16.0f, false},  // above the mask
    };
    for (const Hit& h : hits)
        EXPECT_EQ(m_building->hitTest(Vector2{c.x + h.dx, c.y + h.dy}), h.hit) << h.dx << "," << h.dy;
    EXPECT_EQ(m_building->getOverlay()->getSize().x, 40.0f);
    EXPECT_EQ(m_building->getOverlay()->getSize().y, 30.0f);
    EXPECT_EQ(m_building->getOverlay()->getPosition().y, c.y - 10.0f);

    // A level without a mask turns it off.
    m_building->setLevel(0);
    m_building->applyLevelMask();
    EXPECT_FALSE(m_building->isMaskActive());
}

TEST_F(UpgradableBuildingTest, ItsPanelAsksForThePlanOrShowsThePriceAtLevelZero)
{
    build(R"(tooltip_plan_price_offset="12")", kThreeLevels, R"(Position="200,300")");
    sTipInfo info;
    m_building->getPriceInfo(info);
    EXPECT_EQ(info.m_amounts, goods(10, 0, 0, 3, 0));
    EXPECT_EQ(info.m_extraAmount, 2);
    EXPECT_TRUE(info.m_compareWithLevel);
    EXPECT_EQ(info.m_base.x, 12.0f);
    EXPECT_EQ(info.m_text, L" ");

    // While it is built the record is only cleared: its text is left
    // empty, so that the panel's price line keeps its words.
    m_building->setDelivering();
    m_building->getPriceInfo(info);
    EXPECT_EQ(info.m_amounts, goods(0, 0, 0, 0, 0));
    EXPECT_EQ(info.m_extraAmount, 0);
    EXPECT_FALSE(info.m_compareWithLevel);
    EXPECT_EQ(info.m_base.x, 0.0f);
    EXPECT_EQ(info.m_text, L"");
}

// While the player holds the plan for the next level and the shop still
// sells one, the upgrade button asks for it: "buy_plan", and what the shop
// asks, against the level's goods.
TEST_F(UpgradableBuildingTest, ItsUpgradeButtonShowsThePriceOfAPlanTheShopStillSells)
{
    writeFile(dataDir() / cMarketTask::kSettingsFile, "<MarketTask/>");
    writeFile(dataDir() / "GameLogic/PlanOnSale.xml",
              R"(<T id="plan" product_id="22"><src_cargo Money="7" Iron="2"/></T>)");
    buildAt(1);
    m_building->plans = {-1, -1, 22};
    cMarketTask order(nullptr, m_building);
    const Engine::iXmlNode* node = Engine::getResourceManager()->getXml("GameLogic/PlanOnSale.xml");
    ASSERT_NE(node, nullptr);
    order.loadFromLevel(*node);
    level().registerMarketTasks({&order});
    level().setProductCount(22, 1);
    ASSERT_EQ(m_building->getNextPlanTask(), &order);
    ASSERT_TRUE(m_building->hasUpgradePlan());

    m_building->updateView(false);
    EXPECT_TRUE(m_building->getUpgradeButton()->isVisible());
    sTipInfo price;
    m_building->getUpgradeButton()->getPriceInfo(price);
    EXPECT_EQ(price.m_amounts, goods(7, 0, 0, 0, 2));
    EXPECT_EQ(price.m_extraAmount, 0);
    EXPECT_TRUE(price.m_compareWithLevel);
    EXPECT_EQ(price.m_text, L" ");
    level().unregisterMarketTask(22);
}

} // namespace
