// The catapults' shared part and the player's catapult on the real level
// screen: the turn toward a target (its sign and time, and no turn speed
// at all), the shot and the bullet it throws, and the player's catapult:
// its charge orders, deliveries and states, its aiming, and what a hit
// leaves of its charge.
#include "game/common/gameStrings.h"
#include "tests/buildings/idolCatapultFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

using namespace rwtest;

constexpr float kPi = std::numbers::pi_v<float>;

// Level 1: reach 150, charge 5 money and 2 stone, a shot and a bullet
// look; level 2: reach 250, charge 2 stone, a shot look only; level 3.
const char* const kLevels = R"(<Bullet size="4,4"/><DamageArea size="1,1"/><Upgrades>)"
                            R"(<Upgrade MenAmount="1" Wood="1"/>)"
                            R"(<Upgrade MenAmount="1" Wood="1" DamageRadius="150" Height="20">)"
                            R"(<ChargeCargo Money="5" Stone="2"/></Upgrade>)"
                            R"(<Upgrade MenAmount="1" Wood="1" DamageRadius="250" Height="30">)"
                            R"(<ChargeCargo Stone="2"/></Upgrade>)"
                            R"(<Upgrade DamageRadius="300"><ChargeCargo Stone="3"/></Upgrade>)"
                            R"(</Upgrades><States>)"
                            R"(<State id="wait_state_upgrade_1_shot" anim_length="0.5"/>)"
                            R"(<State id="wait_state_upgrade_1_shotting_bullet" anim_length="0.2"/>)"
                            R"(<State id="wait_state_upgrade_2_shot" anim_length="0.5"/>)"
                            R"(</States>)";

class CatapultTest : public IdolCatapultTest {
protected:
    // More looks may join the levels' own.
    cPlayerCatapult& catapult(int32_t level, const std::string& turnSpeed = "2", const std::string& looks = "")
    {
        std::string children = kLevels;
        children.insert(children.rfind("</States>"), looks);
        settings(eLevelObjectType::PlayerCatapult,
                 R"(bullet_speed="100" alfa_param="0.5" disabled_color="ff808080" turn_speed=")" + turnSpeed + "\"",
                 children);
        buildWith(R"(<Building Type="6" Position="0,50" Level=")" + std::to_string(level)
                  + R"("><Points><Point index="0"/></Points></Building>)");
        cPlayerCatapult* made = find<cPlayerCatapult>();
        made->setPlayerConnected(true);
        made->updateView(false);
        return *made;
    }

    // The angle the catapult must face for a target at the screen point.
    static float facing(const cCatapult& c, const Vector2& at)
    {
        const Vector2 d{at.x - c.getPosition().x, at.y - c.getPosition().y};
        return std::atan2((1.0f + std::sin(c.getPitch())) * d.y, d.x);
    }
};

// Each level's record holds its reach and its bullets' arc height; what is
// set in the current level's record is the catapult's reach.
TEST_F(CatapultTest, ALevelRecordHoldsItsReachAndHeightAndTheCurrentOneIsTheCatapults)
{
    cPlayerCatapult& subject = catapult(1);
    auto* record = dynamic_cast<cPlayerCatapult::cCatapultUpgrade*>(subject.getLevels().at(1).get());
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->getDamageRadius(), 150.0f);
    EXPECT_FLOAT_EQ(record->getHeight(), 20.0f);
    EXPECT_EQ(record->getChargeCargo(), goods(5, 0, 0, 2, 0));
    record->setDamageRadius(175.0f);
    record->setHeight(25.0f);
    EXPECT_FLOAT_EQ(subject.getDamageRadius(), 175.0f);
    EXPECT_FLOAT_EQ(record->getHeight(), 25.0f);
}

TEST_F(CatapultTest, ItTurnsTheShorterWayAtItsTurnSpeedAndFacesTheTargetWhenTheTurnEnds)
{
    struct Case {
        Vector2 at;
        float sign;   // of the turn speed
        float angle;  // turned
    };
    const Case cases[] = {
        {{100.0f, 50.0f}, -1.0f, -kPi / 2.0f},
        {{-100.0f, 50.0f}, 1.0f, kPi / 2.0f},
        {{100.0f, 150.0f}, -1.0f, -kPi / 4.0f},
    };
    for (const Case& c : cases) {
        cPlayerCatapult& subject = catapult(1);
        const float yaw = subject.getYaw();
        StandInTarget& aim = target(c.at);
        subject.setTargetPoint(&aim);
        const float expected = cCatapult::angleDelta(yaw + kPi / 2.0f, facing(subject, aim.getTargetPosition(true)));
        EXPECT_NEAR(expected, c.angle, 1e-3f);
        EXPECT_TRUE(subject.isTurning());
        EXPECT_EQ(subject.getTurnSpeed() > 0.0f ? 1.0f : -1.0f, c.sign);
        EXPECT_NEAR(subject.getTurnTime(), std::fabs(c.angle) / 2.0f, 1e-4f);

        advance(static_cast<uint32_t>(std::fabs(c.angle) / 2.0f * 1000.0f) + 20);
        EXPECT_FALSE(subject.isTurning());
        // The last frame turns for the whole frame: up to a frame's turn on.
        EXPECT_NEAR(subject.getYaw(), yaw + c.angle, 2.0f * kFrameMs / 1000.0f + 1e-3f);
        EXPECT_NEAR(subject.getBulletView()->getYaw(), subject.getYaw(), 1e-5f);
        EXPECT_TRUE(subject.isShotInProgress());
        screen().clearLevel();
        endTick();
        m_built = false;
    }
}

// The turn's last frame turns the catapult by the whole frame, past the
// target's direction when the frame is long; the shot follows all the same.
TEST_F(CatapultTest, ALongLastFrameOfTheTurnTurnsItOnByTheWholeFrame)
{
    cPlayerCatapult& subject = catapult(1);
    const float yaw = subject.getYaw();
    StandInTarget& aim = target({100.0f, 50.0f});
    subject.setTargetPoint(&aim);
    ASSERT_NEAR(subject.getTurnTime(), kPi / 4.0f, 1e-4f);
    advance(760);
    ASSERT_TRUE(subject.isTurning());
    const float left = subject.getTurnTime();
    ASSERT_LT(left, 0.05f);
    tick(60);
    EXPECT_FALSE(subject.isTurning());
    EXPECT_TRUE(subject.isShotInProgress());
    EXPECT_NEAR(subject.getYaw(), yaw - kPi / 2.0f - 2.0f * (0.06f - left), 1e-3f);
}

// The catapult's own frame asks nothing of the level's pause: run while
// the level is paused (as while a level shows itself), it turns and its
// reminder counts down. A paused level's screen runs no frame of its
// objects at all.
TEST_F(CatapultTest, ItsOwnFrameTurnsItAndCountsTheReminderWhileTheLevelIsPaused)
{
    cPlayerCatapult& subject = catapult(1);
    StandInTarget& aim = target({100.0f, 50.0f});
    subject.setTargetPoint(&aim);
    ASSERT_TRUE(subject.isTurning());
    tick();
    screen().pause();
    ASSERT_TRUE(screen().isPaused());
    ASSERT_TRUE(subject.isTurning());
    const float yaw = subject.getYaw();
    const float left = subject.getReminderLeft();
    subject.update();
    EXPECT_NE(subject.getYaw(), yaw);
    EXPECT_LT(subject.getReminderLeft(), left);
    screen().resume();
}

TEST_F(CatapultTest, WithoutATurnSpeedItFacesTheTargetAtOnceAndShootsInTheNextFrame)
{
    cPlayerCatapult& subject = catapult(1, "0");
    const float yaw = subject.getYaw();
    StandInTarget& aim = target({100.0f, 50.0f});
    subject.setTargetPoint(&aim);
    EXPECT_NEAR(subject.getYaw(), yaw - kPi / 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(subject.getTurnTime(), 0.0f);
    EXPECT_TRUE(std::isfinite(subject.getTurnTime()));
    tick();
    EXPECT_FALSE(subject.isTurning());
    EXPECT_TRUE(subject.isShotInProgress());
    EXPECT_NEAR(subject.getYaw(), yaw - kPi / 2.0f, 1e-4f);
}

TEST_F(CatapultTest, TheBulletLeavesWhenTheBucketHasThrownItAndItsHitDischargesTheCatapult)
{
    cPlayerCatapult& subject = catapult(1, "0");
    StandInTarget& aim = target({100.0f, 50.0f});
    subject.setCharged();
    subject.setCatapultState(eCatapultState::Aiming);
    subject.setTargetPoint(&aim);
    tick();
    ASSERT_TRUE(subject.isShotInProgress());
    EXPECT_FALSE(subject.isBulletLaunched());
    EXPECT_TRUE(subject.getBulletView()->isVisible());
    advance(100);
    EXPECT_FALSE(subject.isBulletLaunched());
    advance(150);
    EXPECT_TRUE(subject.isBulletLaunched());
    EXPECT_FALSE(subject.getBulletView()->isVisible());
    EXPECT_EQ(aim.hits, 0);
    advance(3000);
    EXPECT_EQ(aim.hits, 1);
    EXPECT_FALSE(subject.isShotInProgress());
    EXPECT_FALSE(subject.isBulletLaunched());
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Empty);
    EXPECT_EQ(subject.getTarget(), nullptr);
}

TEST_F(CatapultTest, ATargetThatGoesBeforeTheThrowLeavesTheBulletInTheBucket)
{
    cPlayerCatapult& subject = catapult(1, "0");
    StandInTarget& aim = target({100.0f, 50.0f});
    subject.setTargetPoint(&aim);
    tick();
    ASSERT_TRUE(subject.isShotInProgress());
    aim.hide();
    Engine::cViewManager::queueDestroy(&aim);
    endTick();
    advance(1000);
    EXPECT_FALSE(subject.isBulletLaunched());
    EXPECT_FALSE(subject.isShotInProgress());
}

TEST_F(CatapultTest, ALevelWithoutABulletLookPlaysItsShotButThrowsNothing)
{
    cPlayerCatapult& subject = catapult(2, "0");
    StandInTarget& aim = target({100.0f, 50.0f});
    subject.setTargetPoint(&aim);
    advance(3000);
    EXPECT_FALSE(subject.isShotInProgress());
    EXPECT_FALSE(subject.isBulletLaunched());
    EXPECT_EQ(aim.hits, 0);
}

TEST_F(CatapultTest, AClickOrdersTheMissingChargeItemByItemAndTheDeliveriesChargeIt)
{
    cPlayerCatapult& subject = catapult(1);
    m_warehouse->setCargo(20, 0, 0, 6, 0);
    level().updateGlobalResources(true);
    subject.onClick();
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Loading);
    EXPECT_EQ(queued(), (std::vector<std::string>{"d1 3>0 kind 0 x5", "d2 3>0 kind 3 x0", "d3 3>0 kind 3 x0"}));
    // Each goal is an order of its own.
    std::vector<int32_t> ids;
    for (iGoal* goal : level().getTransactionManager()->getGoals())
        ids.push_back(goal->getTransactionId());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(m_warehouse->getCargo(), goods(15, 0, 0, 4, 0));
    EXPECT_FALSE(subject.canUpgrade());

    subject.addDelivered(3, 1);
    subject.addDelivered(0, 5);
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Loading);
    EXPECT_FALSE(subject.isCharged());
    subject.addDelivered(3, 1);
    EXPECT_TRUE(subject.isCharged());
    // Level 1 has no look for a bucket of two: no charge winds, and the
    // catapult stays loaded, kept from an upgrade until it has shot; the
    // click aims it all the same.
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Loaded);
    advance(1000);
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Loaded);
    EXPECT_FALSE(subject.canUpgrade());

    subject.onClick();
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Aiming);
    EXPECT_TRUE(screen().isCatapultAiming());
    EXPECT_EQ(screen().getAimingCatapult(), &subject);
    EXPECT_TRUE(subject.getDamageAreaView()->isVisible());
    EXPECT_FLOAT_EQ(subject.getDamageAreaView()->getSize().x, 300.0f);
}

TEST_F(CatapultTest, APartlyDeliveredChargeOrdersOnlyWhatIsMissing)
{
    cPlayerCatapult& subject = catapult(2);
    m_warehouse->setCargo(0, 0, 0, 6, 0);
    level().updateGlobalResources(true);
    subject.setCharge(1);
    subject.onClick();
    EXPECT_EQ(queued(), (std::vector<std::string>{"d1 3>0 kind 3 x0"}));
}

// A catapult whose first level is done stands on its point from then on and
// is reached as its point is, before the level's connections are laid
// again: the player can click it to load it at once.
TEST_F(CatapultTest, ACatapultJustBuiltIsReachedAsItsPointIs)
{
    cPlayerCatapult& subject = catapult(0);
    level().getPoint(0).playerConnected = true;
    subject.setPlayerConnected(false);
    subject.setUpgrading();
    subject.onWorkerArrived();
    ASSERT_EQ(subject.getLevel(), 1);
    EXPECT_EQ(level().getPoint(0).getObject(), &subject);
    EXPECT_TRUE(subject.isPlayerConnected());
}

TEST_F(CatapultTest, ALevelThatCannotPayTheChargeShowsTheLackAndStartsNothing)
{
    cPlayerCatapult& subject = catapult(1);
    RecordingPanel panel;
    m_warehouse->setCargo(5, 0, 0, 0, 0);
    level().updateGlobalResources(true);
    // One stone of the charge is in: the panel is shown the whole charge's
    // price all the same, and one man.
    subject.setCharge(1);
    subject.onClick();
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Empty);
    EXPECT_TRUE(queued().empty());
    ASSERT_EQ(panel.lacks.size(), 1u);
    EXPECT_EQ(panel.lacks[0].first, goods(5, 0, 0, 2, 0));
    EXPECT_EQ(panel.lacks[0].second, 1);
    EXPECT_EQ(m_warehouse->getCargo(), goods(5, 0, 0, 0, 0));
}

TEST_F(CatapultTest, GoodsThatNoPathBringsToTheCatapultDoNotStartALoadThatCannotEnd)
{
    settings(eLevelObjectType::PlayerCatapult, "", kLevels);
    // The warehouse on point 3 counts, but the way from it ends at point 2.
    buildWith(R"(<Building Type="6" Position="0,50" Level="1"><Points><Point index="0"/></Points></Building>)",
              R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="2" p2="3" Type="1"/>)");
    cPlayerCatapult& subject = *find<cPlayerCatapult>();
    subject.setPlayerConnected(true);
    RecordingPanel panel;
    m_warehouse->setCargo(10, 0, 0, 5, 0);
    level().updateGlobalResources(true);
    ASSERT_TRUE(subject.canLoad());
    subject.onClick();
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Empty);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(m_warehouse->getCargo(), goods(10, 0, 0, 5, 0));
    EXPECT_EQ(panel.lacks.size(), 1u);
    EXPECT_FALSE(subject.getUpgradeTick()->isVisible());
}

TEST_F(CatapultTest, AHitCostsALevelAndCapsTheChargeAndAtLevelZeroItsWayPointDestroysIt)
{
    cPlayerCatapult& subject = catapult(3);
    subject.setCharge(3);
    EXPECT_EQ(slot(0).getCatapult(), &subject);

    subject.destroy();
    EXPECT_EQ(subject.getLevel(), 2);
    EXPECT_EQ(subject.getStoneCharge(), 2);
    subject.destroy();
    EXPECT_EQ(subject.getLevel(), 1);
    EXPECT_EQ(subject.getStoneCharge(), 1);
    EXPECT_TRUE(goalJournal().empty() || goalJournal().back().find("removeCatapult") == std::string::npos);

    subject.destroy();
    EXPECT_EQ(goalJournal().back(), "0.removeCatapult destroy force");
    EXPECT_EQ(slot(0).getCatapult(), nullptr);
    EXPECT_FALSE(subject.isVisible());
    EXPECT_EQ(cBuilding::getAllBuildings().count(subject.getSerial()), 0u);
}

// A bomb that lowers a charged catapult shows the lower level's bucket with
// the stone it keeps, not that level's bare look.
TEST_F(CatapultTest, ABombThatLowersAChargedCatapultShowsTheLowerLevelsBucketWithItsCharge)
{
    cPlayerCatapult& subject =
        catapult(2, "2",
                 R"(<State id="wait_state_upgrade_1" anim_length="1"/><State id="wait_state_upgrade_2" anim_length="2"/>)"
                 R"(<State id="wait_state_upgrade_1_charged_1" anim_length="11"/>)");
    subject.setCharge(2);
    subject.plantBomb(subject.getPosition(), -1.0f);
    subject.update();
    ASSERT_EQ(subject.getLevel(), 1);
    EXPECT_EQ(subject.getStoneCharge(), 1);
    EXPECT_TRUE(subject.isIdle());
    EXPECT_FLOAT_EQ(subject.getAnimLength(), 11.0f) << "the bucket with its one stone";
}

TEST_F(CatapultTest, HoveringShowsTheReachAndLeavingHidesItUnlessTheCatapultAims)
{
    cPlayerCatapult& subject = catapult(1);
    subject.onMouseEnter();
    EXPECT_TRUE(subject.getDamageAreaView()->isVisible());
    EXPECT_FLOAT_EQ(subject.getDamageAreaView()->getSize().x, 300.0f);
    subject.onMouseLeave();
    EXPECT_FALSE(subject.getDamageAreaView()->isVisible());

    subject.setCharge(2);
    subject.getCharge().set(eCargoType::Money, 5);
    subject.setCatapultState(eCatapultState::Charged);
    subject.startAiming();
    subject.onMouseLeave();
    EXPECT_TRUE(subject.getDamageAreaView()->isVisible());
}

// A catapult draws as one to click while the level could pay a whole
// charge, charged or not; a planned one is faint and its base and shadow
// go back to the depths they were loaded with.
TEST_F(CatapultTest, ItDrawsAsClickableWhileTheLevelCouldPayAWholeCharge)
{
    cPlayerCatapult& subject = catapult(2);
    subject.setCharge(2);
    subject.setCatapultState(eCatapultState::Charged);
    ASSERT_TRUE(subject.isCharged());
    m_warehouse->setCargo(0, 0, 0, 1, 0);
    subject.updateView(false);
    EXPECT_FALSE(subject.isClickable()) << "one stone of the two a charge takes";
    m_warehouse->setCargo(0, 0, 0, 2, 0);
    subject.updateView(false);
    EXPECT_TRUE(subject.isClickable());
}

TEST_F(CatapultTest, APlannedCatapultIsFaintAndItsPicturesKeepTheirDepths)
{
    cPlayerCatapult& subject = catapult(0);
    subject.updateView(false);
    EXPECT_FLOAT_EQ(subject.getColor().a, 0.5f);
    expectPicturesGoBackToTheirDepths(subject);
}

TEST_F(CatapultTest, ItsHighestLevelGrantsItsAwardAndEachFinishedLevelKeepsTheChargeWithinIt)
{
    RecordingAwards awards;
    cPlayerCatapult& subject = catapult(1);
    subject.setCharge(2);
    subject.setUpgrading();
    subject.onWorkerArrived();
    EXPECT_EQ(subject.getLevel(), 2);
    EXPECT_EQ(subject.getStoneCharge(), 2);
    EXPECT_TRUE(awards.given.empty());

    subject.setCharge(1);
    subject.setUpgrading();
    subject.onWorkerArrived();
    EXPECT_EQ(subject.getLevel(), 3);
    EXPECT_EQ(subject.getStoneCharge(), 1);
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Empty);
    EXPECT_EQ(awards.given, std::vector<int32_t>{cPlayerCatapult::kAward});
}

// The panel over the catapult: planned, a blank; at work, "being improved";
// empty, "charge_catapult" with the charge still missing; charged or aiming,
// a blank. Its price record holds one destroy icon per level, at the
// layout's offset, with a blank text.
TEST_F(CatapultTest, ItsPanelTellsItsWorkItsMissingChargeAndADestroyIconPerLevel)
{
    writeFile(dataDir() / "GameStrings.xml",
              R"(<GameStrings><Strings><String id="build" value="Build"/>)"
              R"(<String id="charge_catapult" value="Charge"/>)"
              R"(<String id="in_progress_of_building" value="Being built"/>)"
              R"(<String id="in_progress_of_improvement" value="Being improved"/>)"
              R"(<String id="catapult_charged" value="Click to aim"/>)"
              R"(<String id="catapult_aiming" value="Click a marked target"/>)"
              R"(</Strings></GameStrings>)");
    writeFile(dataDir() / "YesNoStrings.xml", R"(<YesNoStrings><Strings/></YesNoStrings>)");
    cPlayerCatapult& subject = catapult(0);
    const auto strings = std::make_unique<cGameStrings>();
    struct Seen {
        std::wstring cargoText;
        sResources cargo;
        std::wstring priceText;
        sResources price;
        int32_t men;
    };
    auto look = [&subject] {
        sTipInfo cargo;
        subject.getCargoInfo(cargo);
        sTipInfo price;
        subject.getPriceInfo(price);
        return Seen{cargo.m_text, cargo.m_amounts, price.m_text, price.m_amounts, price.m_extraAmount};
    };

    Seen planned = look();
    EXPECT_EQ(planned.cargoText, L" ");
    EXPECT_EQ(planned.cargo, goods(0, 0, 0, 0, 0));
    EXPECT_EQ(planned.priceText, L" ");
    EXPECT_EQ(planned.price, goods(0, 0, 0, 0, 0)) << "no destroy icon at level 0";
    EXPECT_EQ(planned.men, 0);

    subject.setUpgrading();
    EXPECT_EQ(look().cargoText, L"Being improved");
    subject.onWorkerArrived();
    ASSERT_EQ(subject.getLevel(), 1);
    subject.setPlayerConnected(true);
    Seen empty = look();
    EXPECT_EQ(empty.cargoText, L"Charge");
    EXPECT_EQ(empty.cargo, goods(5, 0, 0, 2, 0));
    EXPECT_EQ(empty.priceText, L" ");
    EXPECT_EQ(empty.price, goods(1, 0, 0, 0, 0)) << "one destroy icon at level 1";

    subject.setCharge(2);
    subject.getCharge().set(eCargoType::Money, 5);
    subject.setCatapultState(eCatapultState::Charged);
    Seen loaded = look();
    EXPECT_EQ(loaded.cargoText, L" ");
    EXPECT_EQ(loaded.cargo, goods(0, 0, 0, 0, 0));
    subject.startAiming();
    EXPECT_EQ(look().cargoText, L" ");
}

} // namespace
