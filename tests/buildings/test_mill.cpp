// The mill: calling its mining men, the mining cycle over its mining time,
// what ends a cycle, the unload order, the upgrade and damage hooks, and
// the four mills as one table.
#include "game/common/vector2.h"
#include "engine/core/profileManager.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "game/level/tutorialGate.h"
#include "game/tips/tipPanel.h"
#include "game/widgets/flyingNumber.h"
#include "tests/buildings/heardSounds.h"
#include "tests/buildings/millFixture.h"
#include "tests/support/recordingTutorial.h"
#include "tests/support/testFiles.h"
#include "tests/support/thrownText.h"
#include "tests/media/test_soundFixtures.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::goalJournal;
using rwtest::goods;
using rwtest::MillLevelTest;
using rwtest::RecordingAwards;
using rwtest::RecordingMan;

constexpr int32_t kStone = static_cast<int32_t>(eCargoType::Stone);

class MillTest : public MillLevelTest {
protected:
    // Levels 0 to 4; the capacity and mining time of each level come from
    // the case; every man has his place inside, unless `offsets` says.
    cMill& mill(eLevelObjectType type, int32_t level, const std::vector<int32_t>& capacities,
                const std::vector<float>& times, const std::string& node = "", bool allOffsets = true)
    {
        std::string children = "<Upgrades>";
        for (std::size_t i = 0; i < capacities.size(); ++i)
            children += R"(<Upgrade MenAmount="1" Capacity=")" + std::to_string(capacities[i]) + R"(" MiningTime=")"
                      + std::to_string(times[i]) + "\"/>";
        children += "</Upgrades><UnloadButton Enable=\"1\" osc_scale_period=\"1\" osc_scale_min_value=\"0.9\" "
                    "osc_scale_max_value=\"1.1\" osc_scale_time=\"5\" " + m_unloadButtonKeys + "/><MiningManProto/><MiningManTool/>";
        children += R"(<UnloadTick tick_offset="12,0"><TickProto position="-40,-60" size="8,8"/></UnloadTick>)";
        children += "<MenOffsets>";
        for (std::size_t l = 1; l < capacities.size(); ++l)
            for (std::size_t m = 1; m <= l; ++m) {
                if (!allOffsets && m == l)
                    continue;
                children += R"(<Offset id="upgrade_)" + std::to_string(l) + "_man_" + std::to_string(m)
                          + R"(" offset=")" + std::to_string(10 * m) + ",5\"/>";
            }
        children += "</MenOffsets><States>";
        for (int n = 0; n < 5; ++n) {
            const std::string name = "unload" + std::to_string(n);
            writeFile(dataDir() / ("Level/" + name + ".png"),
                      rwtest::pngOf(2, 2, {0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u}));
            children +=
                R"(<State id="unload_button_)" + std::to_string(n) + R"(" Picture="Level/)" + name + R"(.png"/>)";
        }
        children += "</States>";
        auto* made = dynamic_cast<cMill*>(buildWith(type, R"(loading_bay_angle="90" )" + m_millKeys, children,
                                                    R"(Position="200,300" Level=")" + std::to_string(level) + "\" "
                                                        + node));
        made->init();
        made->updateView(false);
        return *made;
    }

    cMill& stoneMill(int32_t level, const std::vector<int32_t>& capacities, const std::vector<float>& times,
                     const std::string& node = "")
    {
        return mill(eLevelObjectType::StoneMill, level, capacities, times, node);
    }

    // The queued goals' names, oldest first, with their transactions.
    std::vector<std::pair<std::string, int32_t>> queuedGoals()
    {
        std::vector<std::pair<std::string, int32_t>> out;
        const auto& goals = level().getTransactionManager()->getGoals();
        for (auto it = goals.rbegin(); it != goals.rend(); ++it) {
            auto* goal = static_cast<rwtest::RecordingGoal*>(*it);
            out.emplace_back(goal->name(), goal->getTransactionId());
        }
        return out;
    }

    // A mining man reaches the mill and walks in.
    RecordingMan& arrive(cMill& target, const std::string& name, bool walkIn = true)
    {
        RecordingMan& man = manWithGoal(name, cMill::kMineGoalType);
        target.getWorkingMen().push_back(&man);
        target.incMiningMen(&man);
        if (walkIn)
            target.onMiningManArrived();
        return man;
    }

    int32_t flyingNumbers(cMill& target)
    {
        int32_t count = 0;
        for (const auto& [serial, child] : target.getChildren())
            if (dynamic_cast<cFlyingNumber*>(child))
                ++count;
        return count;
    }

    // Frames until the mill is idle again; the elapsed times at which a
    // unit appeared.
    std::vector<float> runCycle(cMill& target)
    {
        tick();
        std::vector<float> made;
        int32_t held = target.getProductAmount();
        for (int frame = 0; frame < 2000 && target.isMining(); ++frame) {
            const float elapsed = target.getMiningTimer();
            target.update();
            if (target.getProductAmount() != held) {
                held = target.getProductAmount();
                made.push_back(std::max(elapsed, target.getMiningTimer()));
            }
        }
        return made;
    }

    // More keys of the mill's own settings and of its unload button's.
    std::string m_millKeys;
    std::string m_unloadButtonKeys;

    // What the sound device was asked, for a test that records it: it
    // outlives the test's body, as the engine does.
    std::vector<std::string> m_soundCalls;

    static bool journaled(const std::string& line)
    {
        return std::find(goalJournal().begin(), goalJournal().end(), line) != goalJournal().end();
    }
};

struct TimingCase {
    int32_t level;
    float miningTime;
    std::vector<float> units;
};

TEST_F(MillTest, ALevelsMenMakeOneUnitEachAtEqualIntervalsOfTheMiningTime)
{
    const TimingCase cases[] = {{1, 10.0f, {10.0f}}, {3, 9.0f, {3.0f, 6.0f, 9.0f}}};
    for (const TimingCase& c : cases) {
        // The type's settings are read once per run: one file for both.
        cMill& target = stoneMill(c.level, {10, 10, 10, 10, 10}, {1.0f, 10.0f, 1.0f, 9.0f, 1.0f});
        ASSERT_EQ(target.getMiningTime(), c.miningTime);
        target.onClick();
        ASSERT_EQ(queuedGoals().size(), static_cast<std::size_t>(c.level));
        for (const auto& [name, transaction] : queuedGoals())
            EXPECT_EQ(transaction, queuedGoals().front().second);
        EXPECT_EQ(target.getMillState(), eMillState::MenCalled);
        EXPECT_EQ(target.getMiningTicks(), 1);
        for (int32_t i = 1; i <= c.level; ++i) {
            EXPECT_FALSE(target.isMining());
            arrive(target, "w" + std::to_string(i));
            EXPECT_TRUE(journaled("w" + std::to_string(i) + ".inside " + std::to_string(200 + 10 * i) + ",305"));
        }
        EXPECT_EQ(target.getMillState(), eMillState::Mining);
        const float frame = Engine::getTimer()->getFrameTime();
        const std::vector<float> made = runCycle(target);
        ASSERT_EQ(made.size(), c.units.size()) << "level " << c.level;
        for (std::size_t i = 0; i < made.size(); ++i)
            EXPECT_NEAR(made[i], c.units[i], frame + 1e-3f) << "level " << c.level << " unit " << i;
        EXPECT_EQ(target.getProductAmount(), c.level);
        EXPECT_EQ(flyingNumbers(target), c.level);
        EXPECT_EQ(target.getMillState(), eMillState::Idle);
        EXPECT_EQ(target.getMiningTicks(), 0);
        EXPECT_EQ(target.countWorkingMen(cMill::kMineGoalType), 0);
        for (int32_t i = 1; i <= c.level; ++i)
            EXPECT_TRUE(journaled("w" + std::to_string(i) + ".wait"));
        clearCase();
    }
}

// The mining timer set ahead makes the running mining that much nearer its
// unit: a second and a half after setting it to 9 of 10, the unit is made.
// The mill's button action: the building's own click while it is not
// built (without its plan the click only counts), its men once it is.
// A mining man's picture is the mill's child, takes its element's settings
// and waits hidden; a mill without the element still gets a plain one, so
// that every level has its man.
TEST_F(MillTest, AMiningMansViewIsAHiddenChildOfTheMillLoadedFromItsElement)
{
    cMill& target = stoneMill(1, {2, 2}, {1.0f, 1.0f});
    Engine::cXmlNode node;
    std::string error;
    const std::string text = R"(<Mill><MiningManProto position="12,-7"/></Mill>)";
    ASSERT_TRUE(node.parseText(text.data(), text.size(), error)) << error;

    Engine::cPicture* man = target.createMiningManView(node, "MiningManProto");
    Engine::cPicture* tool = target.createMiningManView(node, "MiningManTool");
    for (Engine::cPicture* view : {man, tool}) {
        EXPECT_EQ(view->getParent(), &target);
        EXPECT_FALSE(view->isVisible());
    }
    EXPECT_EQ(man->getPosition(), (Vector2{12.0f, -7.0f}));
    EXPECT_EQ(tool->getPosition(), (Vector2{0.0f, 0.0f})) << "no element, no settings";
}

TEST_F(MillTest, TheMillsButtonActionBuildsItAtLevelZeroAndCallsItsMenOnceBuilt)
{
    cMill& target = stoneMill(0, {10, 10, 10, 10, 10}, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    ASSERT_EQ(level().getProductCount(target.getUpgradePlanId(1)), 0);
    cMill::onMillButtonClick(&target);
    EXPECT_EQ(target.getWrongClicks(), 1);
    EXPECT_TRUE(queuedGoals().empty());
    EXPECT_TRUE(target.isMillIdle());

    target.setLevel(2);
    cMill::onMillButtonClick(&target);
    EXPECT_EQ(target.getWrongClicks(), 1);
    EXPECT_EQ(queuedGoals().size(), 2u) << "two mining men for level 2";
    EXPECT_FALSE(target.isMillIdle());
}

TEST_F(MillTest, TheMiningTimerSetAheadBringsTheUnitNearer)
{
    cMill& target = stoneMill(1, {10, 10, 10, 10, 10}, {1.0f, 10.0f, 1.0f, 9.0f, 1.0f});
    target.onClick();
    arrive(target, "w1");
    ASSERT_TRUE(target.isMining());
    EXPECT_EQ(target.getMiningTimer(), 0.0f);
    target.setMiningTimer(9.0f);
    EXPECT_EQ(target.getMiningTimer(), 9.0f);
    tick();
    const float frame = Engine::getTimer()->getFrameTime();
    for (int i = 0; static_cast<float>(i) * frame < 1.5f; ++i)
        target.update();
    EXPECT_EQ(target.getProductAmount(), 1);
    EXPECT_FALSE(target.isMining());
}

TEST_F(MillTest, AFullStorageEndsTheCycleAndOtherKindsDoNotCount)
{
    cMill& target = stoneMill(3, {0, 5, 5, 2, 5}, {1, 1, 1, 9, 1}, R"(Food="1")");
    EXPECT_TRUE(target.hasFreeSpace());
    target.onClick();
    for (int32_t i = 1; i <= 3; ++i)
        arrive(target, "w" + std::to_string(i));
    EXPECT_EQ(runCycle(target).size(), 1u);  // the second unit fills it; the third finds it full
    EXPECT_EQ(target.getProductAmount(), 1);
    EXPECT_EQ(target.getMillState(), eMillState::Idle);
    EXPECT_TRUE(journaled("w3.wait"));

    target.setCargo(0, 1, 0, 2, 0);
    EXPECT_FALSE(target.hasFreeSpace());
    target.setCargo(0, 1, 0, 1, 0);
    EXPECT_TRUE(target.hasFreeSpace());
}

TEST_F(MillTest, AClickOnABusyMillCallsNoMenAndAFullOnePulsesItsUnloadButton)
{
    cMill& target = stoneMill(2, {0, 5, 2, 5, 5}, {1, 8, 8, 1, 1});
    target.onClick();
    target.onClick();
    EXPECT_EQ(queuedGoals().size(), 2u);
    arrive(target, "w1");
    arrive(target, "w2");
    target.onClick();
    EXPECT_EQ(queuedGoals().size(), 2u);
    EXPECT_FALSE(target.isUnloadPulsing());
    target.finishMining();

    target.setCargo(0, 0, 0, 2, 0);
    target.onClick();
    EXPECT_EQ(queuedGoals().size(), 4u);
    EXPECT_TRUE(target.isUnloadPulsing());
    EXPECT_TRUE(target.getUnloadButton()->isOscillating());
    tick();
    for (int i = 0; i < 100 && target.isUnloadPulsing(); ++i)
        target.update();
    EXPECT_FALSE(target.getUnloadButton()->isOscillating());
}

TEST_F(MillTest, ALostConnectionEndsTheCycleKeepingWhatWasMade)
{
    cMill& target = stoneMill(2, {0, 5, 5, 5, 5}, {1, 1, 4, 1, 1});
    target.onClick();
    arrive(target, "w1");
    arrive(target, "w2");
    tick();
    while (target.getProductAmount() == 0)
        target.update();
    target.setPlayerConnected(false);
    target.update();
    EXPECT_EQ(target.getMillState(), eMillState::Idle);
    EXPECT_FALSE(target.isMining());
    EXPECT_EQ(target.getProductAmount(), 1);
    EXPECT_TRUE(journaled("w1.wait"));
    EXPECT_TRUE(journaled("w2.wait"));
}

TEST_F(MillTest, AManMoreThanTheLevelNeedsIsReleased)
{
    cMill& target = stoneMill(2, {0, 5, 5, 5, 5}, {1, 1, 4, 1, 1});
    target.onClick();
    arrive(target, "w1");
    arrive(target, "w2", false);
    // A third mining man reaches a level-2 mill while the second walks in.
    RecordingMan& extra = manWithGoal("w3", cMill::kMineGoalType);
    extra.cargo = goods(0, 0, 0, 2, 0);
    target.getWorkingMen().push_back(&extra);
    EXPECT_FALSE(diagnosed("is unnecessary"));
    target.incMiningMen(&extra);
    EXPECT_TRUE(diagnosed("cMill::incMiningMen(): man ")) << "the release is noted";
    EXPECT_TRUE(diagnosed("is unnecessary"));
    EXPECT_TRUE(journaled("w3.wait"));
    EXPECT_FALSE(journaled("w3.inside 230,305"));
    EXPECT_EQ(extra.cargo, goods(0, 0, 0, 0, 0));
    EXPECT_EQ(target.countWorkingMen(cMill::kMineGoalType), 2);
    target.onMiningManArrived();
    EXPECT_EQ(target.getMillState(), eMillState::Mining);
}

// Mining men are counted in as they arrive: hiring one for the mill's
// work is a fault of the caller, raised; other work is hired as any
// building's.
TEST_F(MillTest, HiringAMiningManIsRaisedAsAFault)
{
    cMill& target = stoneMill(2, {0, 5, 5, 5, 5}, {1, 1, 4, 1, 1});
    RecordingMan& miner = manWithGoal("w1", cMill::kMineGoalType);
    EXPECT_EQ(rwtest::thrownText([&] { target.hireMen(miner.getGlobalGoal()); }), cMill::kObsoleteHire);
    EXPECT_EQ(target.countWorkingMen(cMill::kMineGoalType), 0);
}

// Which of the mill and the two buttons over it take part in the hover
// arbitration is the settings' to say: without the switch none does.
TEST_F(MillTest, WithoutTheSwitchInItsSettingsNeitherTheMillNorItsButtonsTakeTheHover)
{
    cMill& target = stoneMill(1, {0, 5, 5, 5, 5}, {1, 1, 1, 1, 1});
    EXPECT_FALSE(target.getTopmostHover());
    EXPECT_FALSE(target.getUnloadButton()->getTopmostHover());
    EXPECT_FALSE(target.getUpgradeButton()->getTopmostHover());
}

TEST_F(MillTest, WithTheSwitchInItsSettingsTheMillAndItsUnloadButtonTakeTheHover)
{
    m_millKeys = R"(IsDeepProcessing="1")";
    m_unloadButtonKeys = R"(IsDeepProcessing="1")";
    cMill& target = stoneMill(1, {0, 5, 5, 5, 5}, {1, 1, 1, 1, 1});
    EXPECT_TRUE(target.getTopmostHover());
    EXPECT_TRUE(target.getUnloadButton()->getTopmostHover());
}

// The mining time is the current level's record's; the loading bay's
// angle the settings' until it is set.
TEST_F(MillTest, TheMiningTimeIsTheLevelsRecordsAndTheLoadingBayAngleCanBeSet)
{
    cMill& target = stoneMill(1, {0, 5, 5, 5, 5}, {1, 3, 1, 1, 1});
    EXPECT_FLOAT_EQ(target.getMiningTime(), 3.0f);
    auto* record = dynamic_cast<cMill::cMillUpgrade*>(target.getLevels()[1].get());
    ASSERT_NE(record, nullptr);
    record->setMiningTime(7.0f);
    EXPECT_FLOAT_EQ(target.getMiningTime(), 7.0f);
    EXPECT_FLOAT_EQ(target.getLoadingBayAngle(), 90.0f * 0.017453292f);
    target.setLoadingBayAngle(0.5f);
    EXPECT_FLOAT_EQ(target.getLoadingBayAngle(), 0.5f);
}

TEST_F(MillTest, AManWithoutAPlaceInsideStillWorksSoTheCycleStarts)
{
    cMill& target = mill(eLevelObjectType::StoneMill, 2, {0, 5, 5, 5, 5}, {1, 1, 4, 1, 1}, "", false);
    target.onClick();
    arrive(target, "w1");
    arrive(target, "w2");
    EXPECT_TRUE(journaled("w2.inside 200,300"));
    EXPECT_EQ(target.getMillState(), eMillState::Mining);
}

TEST_F(MillTest, UnloadingOrdersOneCarrierPerUnitOnceAtATime)
{
    writeFile(dataDir() / "GameStrings.xml",
              R"(<GameStrings><Strings><String id="unload_in_progress" value="On their way"/></Strings></GameStrings>)");
    writeFile(dataDir() / "YesNoStrings.xml", R"(<YesNoStrings><Strings/></YesNoStrings>)");
    cMill& target = stoneMill(4, {0, 5, 5, 5, 8}, {1, 1, 1, 1, 1}, R"(Stone="4")");
    const auto strings = std::make_unique<cGameStrings>();
    auto badgeSays = [&target] {
        sTipInfo info;
        target.getUnloadButton()->getCargoInfo(info);
        return info.m_text;
    };
    auto badgeCounts = [&target] {
        sTipInfo info;
        target.getUnloadButton()->getPriceInfo(info);
        return info.m_text;
    };
    EXPECT_EQ(badgeSays(), L"");
    EXPECT_EQ(badgeCounts(), L"4/8") << "what the mill holds of its room, and nothing more";
    target.onUnloadButtonClick();
    // The badge takes no second click while the carriers are due; its
    // panel shows the goods alone, even with words for them in the data.
    EXPECT_EQ(badgeSays(), L"");
    const auto goals = queuedGoals();
    ASSERT_EQ(goals.size(), 4u);
    for (const auto& [name, transaction] : goals) {
        EXPECT_EQ(name[0], 'l');
        EXPECT_EQ(transaction, goals.front().second);
    }
    EXPECT_EQ(target.getLoadingMen(), 4);
    EXPECT_EQ(target.getUnloadTicks(), 1);
    // The tick of the unload tick row, drawn on the mill while the carriers
    // are on their way, apart from the mining order's row.
    const std::vector<Engine::cPicture*> ticks = target.getUnloadTickRow().getTicks();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_TRUE(ticks[0]->isVisible());
    EXPECT_EQ(ticks[0]->getParent(), &target);
    EXPECT_EQ(ticks[0]->getPosition(), (Vector2{target.getPosition().x - 40.0f, target.getPosition().y - 60.0f}));
    EXPECT_EQ(target.getMiningTicks(), 0);
    EXPECT_FALSE(target.getUnloadButton()->getFlag());
    target.onUnloadButtonClick();
    EXPECT_EQ(queuedGoals().size(), 4u);

    for (int i = 0; i < 4; ++i) {
        target.takeCargo(kStone, 1);
        target.decLoadingMen();
    }
    target.decLoadingMen();
    EXPECT_EQ(target.getLoadingMen(), 0);
    target.updateView(false);
    EXPECT_EQ(target.getUnloadTicks(), 0);
    EXPECT_EQ(badgeSays(), L"");
    endTick();
    EXPECT_FALSE(Engine::cView::isAlive(ticks[0])) << "the tick goes once the last carrier took his unit";
}

// The unload button clicks through the tutorial's gate.
TEST_F(MillTest, UnderATipOnlyTheTipsTargetUnloads)
{
    cMill& target = stoneMill(4, {0, 5, 5, 5, 8}, {1, 1, 1, 1, 1}, R"(Stone="4")");
    cMill::tUnloadButton* button = target.getUnloadButton();
    rwtest::RecordingTutorial tutorial;
    tutorial.tipTarget = &target;
    button->getOnClick()(button);
    EXPECT_TRUE(queuedGoals().empty());
    tutorial.tipTarget = button;
    button->getOnClick()(button);
    EXPECT_EQ(queuedGoals().size(), 4u);
}

TEST_F(MillTest, WithoutAStorageWithRoomNothingIsUnloaded)
{
    cMill& target = stoneMill(2, {0, 5, 5, 5, 5}, {1, 1, 1, 1, 1}, R"(Stone="3")");
    m_start->place(1, true, goods(0, 100, 0, 0, 0));
    m_warehouse->place(3, true, goods(0, 0, 100, 0, 0));
    target.onUnloadButtonClick();
    EXPECT_TRUE(queuedGoals().empty());
    EXPECT_EQ(target.getLoadingMen(), 0);
    m_warehouse->place(3, true, goods(0, 0, 99, 0, 0));
    target.onUnloadButtonClick();
    EXPECT_EQ(queuedGoals().size(), 3u);
}

// A finished level takes out as many items as the goods exceed the old
// capacity, the way a thief takes them: money first, each kind emptied
// before the next.
TEST_F(MillTest, AFinishedLevelTakesTheGoodsAboveTheOldCapacityMoneyFirst)
{
    expectFinishedLevels(
        {
            {"money enough for the excess", goods(7, 0, 0, 5, 3), goods(4, 0, 0, 5, 3)},
            {"money, then the next kind held", goods(2, 0, 0, 5, 3), goods(0, 0, 0, 4, 3)},
            {"within the capacity", goods(7, 0, 0, 3, 2), goods(7, 0, 0, 3, 2)},
        },
        [this]() -> cUpgradableBuilding& { return stoneMill(1, {0, 5, 9, 5, 5}, {1, 1, 1, 1, 1}); }, 2, 9);
}

// The mill's own panel follows each view update: the road's words shown
// while no road of the player's reached it give way once one does, and a
// panel filled while it is raised keeps the words of that last fill.
TEST_F(MillTest, TheMillsPanelFollowsItsViewUpdates)
{
    writeFile(dataDir() / "GameStrings.xml",
              R"(<GameStrings><Strings><String id="road" value="Roads to reach it:"/></Strings></GameStrings>)");
    writeFile(dataDir() / "YesNoStrings.xml", R"(<YesNoStrings><Strings/></YesNoStrings>)");
    cMill& target = stoneMill(1, {0, 5, 9, 5, 5}, {1, 1, 1, 1, 1});
    const auto strings = std::make_unique<cGameStrings>();
    auto* tips = dynamic_cast<cTips<cStoneMill>*>(&target);
    ASSERT_NE(tips, nullptr);
    auto* wayPoint = dynamic_cast<rwtest::RecordingWayPoint*>(target.getWayPoint());
    ASSERT_NE(wayPoint, nullptr);
    Engine::cMultiText* priceText = tips->tipPanel().getPriceText();

    target.setPlayerConnected(false);
    wayPoint->planned = true;
    wayPoint->plannedPrice = goods(0, 0, 2, 1, 0);
    tips->updateTip();
    EXPECT_EQ(priceText->getString(), L"Roads to reach it:");

    target.setPlayerConnected(true);
    target.updateView(false);
    EXPECT_EQ(priceText->getString(), L" ");

    target.setDelivering();
    tips->updateTip();
    EXPECT_EQ(priceText->getString(), L" ");
}

TEST_F(MillTest, DamageStopsMiningAtTheLowerLevelsCapacity)
{
    cMill& target = stoneMill(3, {0, 5, 4, 6, 5}, {1, 1, 1, 9, 1});
    target.onClick();
    for (int32_t i = 1; i <= 3; ++i)
        arrive(target, "w" + std::to_string(i));
    ASSERT_TRUE(target.damage(1));
    EXPECT_EQ(target.getLevel(), 2);
    EXPECT_EQ(target.cCargoStorage::getCapacity(), 4);
    EXPECT_EQ(target.getMillState(), eMillState::Idle);
    EXPECT_EQ(target.getMiningTicks(), 0);
    EXPECT_EQ(target.countWorkingMen(cMill::kMineGoalType), 0);
    EXPECT_EQ(target.getMenNeeded(cMill::kMineGoalType), 2);
}

TEST_F(MillTest, TheUnloadButtonShowsTheUnitsUpToTheHighestLevel)
{
    cMill& target = stoneMill(2, {0, 9, 9, 9, 9}, {1, 1, 1, 1, 1});
    EXPECT_NE(target.getUnloadButton()->getPictureName().find("unload0.png"), std::string::npos);
    EXPECT_TRUE(target.getUnloadButton()->isVisible());
    // On the shown level the player's click reaches it.
    screen().show();
    screen().enable();
    target.updateView(false);
    ASSERT_TRUE(target.isEnabled());
    EXPECT_TRUE(target.getUnloadButton()->isEnabled());
    target.setCargo(0, 0, 0, 7, 0);
    target.refreshUnloadButton();
    EXPECT_NE(target.getUnloadButton()->getPictureName().find("unload4.png"), std::string::npos);

    screen().clearLevel();
    m_subject = nullptr;
    cMill& unbuilt = stoneMill(0, {0, 9, 9, 9, 9}, {1, 1, 1, 1, 1});
    EXPECT_FALSE(unbuilt.getUnloadButton()->isVisible());
}

// The badge is there above every built mill; its look says whether a click
// on it would carry anything out.
TEST_F(MillTest, TheUnloadBadgeLooksDisabledWhileItHasNothingToCarryOut)
{
    writeFile(dataDir() / "Level/unloadOff.png",
              rwtest::pngOf(2, 2, {0xff808080u, 0xff808080u, 0xff808080u, 0xff808080u}));
    m_unloadButtonKeys = R"(texture_disabled="Level/unloadOff.png")";
    struct Case {
        const char* what;
        int32_t stone;
        bool connected;
        bool unloading;
        const char* look;
    } const cases[] = {
        {"an empty mill", 0, true, false, "unloadoff.png"},
        {"a mill with three units", 3, true, false, "unload3.png"},
        {"a mill with three units out of the roads' reach", 3, false, false, "unloadoff.png"},
        {"a mill whose carriers are on their way", 3, true, true, "unloadoff.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cMill& target = stoneMill(3, {0, 9, 9, 9, 9}, {1, 1, 1, 1, 1});
        target.setCargo(0, 0, 0, c.stone, 0);
        dynamic_cast<cBuilding&>(target).setPlayerConnected(c.connected);
        target.updateView(false);
        if (c.unloading)
            target.onUnloadButtonClick();
        ASSERT_TRUE(target.getUnloadButton()->isVisible());
        EXPECT_NE(target.getUnloadButton()->getPictureName().find(c.look), std::string::npos)
            << target.getUnloadButton()->getPictureName();
        screen().clearLevel();
        m_subject = nullptr;
    }
}

struct KindCase {
    eLevelObjectType type;
    eCargoType product;
    int32_t planOne;
    int32_t planFive;
    const char* sound;
    int32_t award;
};

TEST_F(MillTest, TheFourMills)
{
    const KindCase cases[] = {
        {eLevelObjectType::FoodMill, eCargoType::Food, 16, 20, "food_process", 0},
        {eLevelObjectType::WoodMill, eCargoType::Wood, 11, 15, "wood_process", 1},
        {eLevelObjectType::StoneMill, eCargoType::Stone, 1, 5, "stone_process", 2},
        {eLevelObjectType::IronMill, eCargoType::Iron, 6, 10, "iron_process", 3},
    };
    for (const KindCase& c : cases) {
        RecordingAwards awards;
        cMill& target = mill(c.type, 4, {0, 5, 5, 5, 5, 5}, {1, 1, 1, 1, 1, 1});
        const auto& kind = dynamic_cast<cKindMill&>(target).getKind();
        EXPECT_EQ(target.getTypeId(), c.type);
        EXPECT_EQ(target.getProductType(), static_cast<int32_t>(c.product));
        EXPECT_EQ(target.getUpgradePlanId(1), c.planOne);
        EXPECT_EQ(target.getUpgradePlanId(5), c.planFive);
        EXPECT_EQ(target.getUpgradePlanId(0), -1);
        EXPECT_EQ(target.getUpgradePlanId(6), -1);
        EXPECT_STREQ(kind.processSound, c.sound);
        EXPECT_EQ(findMillKind(c.type), &kind);
        EXPECT_TRUE(awards.given.empty());
        target.onWorkerArrived();
        EXPECT_EQ(target.getLevel(), 5);
        EXPECT_EQ(awards.given, (std::vector<int32_t>{c.award}));
        screen().clearLevel();
        m_subject = nullptr;
    }
    EXPECT_EQ(findMillKind(eLevelObjectType::Warehouse), nullptr);
}

// The steps asked for, each as "<step> <kind>".
class StepTutorial final : public iTutorialManager {
public:
    void tryStep(const sTutorialRequest& request) override
    {
        const int32_t stepId = ::stepId(request.step);
        const eTipKind kind = request.kind;
        steps.push_back(std::to_string(stepId) + (kind == eTipKind::Arrow ? " arrow" : " action"));
    }
    bool isAllowedTarget(const Engine::cView*) const override { return true; }
    bool isCurrentTipTarget(const Engine::cView*) const override { return false; }
    Engine::cView* getCurrentTipTarget() const override { return nullptr; }
    void closeCurrentTip() override {}
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
    void finishStep(eTutorialStep step) override { steps.push_back("done " + std::to_string(::stepId(step))); }

    std::vector<std::string> steps;
};

TEST_F(MillTest, OnlyTheFoodMillAsksForItsTutorialSteps)
{
    for (const int32_t level : {0, 1}) {
        for (const eLevelObjectType type : {eLevelObjectType::FoodMill, eLevelObjectType::WoodMill}) {
            cMill& target = mill(type, level, {0, 5, 5}, {1, 1, 1});
            StepTutorial tutorial;
            target.update();
            std::vector<std::string> expected;
            if (type == eLevelObjectType::FoodMill)
                expected = level == 0 ? std::vector<std::string>{"8 arrow", "11 action", "12 action"}
                                      : std::vector<std::string>{"11 action", "12 action"};
            EXPECT_EQ(tutorial.steps, expected) << static_cast<int32_t>(type) << " at " << level;
            screen().clearLevel();
            m_subject = nullptr;
        }
    }
}

// The unload step is asked for once, by the click on a full mill, with
// its arrow to the left of the mill; the frames between clicks ask nothing.
TEST_F(MillTest, AClickOnAFullMillAsksOnceForTheUnloadStep)
{
    struct Case {
        const char* situation;
        int32_t level;
        bool connected;
        bool full;
        bool asks;
    };
    const Case cases[] = {
        {"full and connected", 2, true, true, true},
        {"room left", 2, true, false, false},
        {"off the player's roads", 2, false, true, false},
        {"an idle site at level 0", 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        cMill& target = stoneMill(c.level, {0, 5, 2, 5, 5}, {1, 8, 8, 1, 1});
        target.setPlayerConnected(c.connected);
        target.setCargo(0, 0, 0, c.full ? 2 : 1, 0);
        rwtest::RecordingTutorial tutorial;
        target.update();
        target.update();
        EXPECT_TRUE(tutorial.requestsFor(13).empty()) << "a frame asks nothing";
        target.onClick();
        target.update();
        std::vector<rwtest::sStepRequest> expected;
        if (c.asks) {
            const Vector2 at = target.getPosition();
            expected = {rwtest::sStepRequest{13, eTipKind::Action, target.getUnloadButton(), true,
                                             Vector2{at.x - 70.0f, at.y}, false}};
        }
        EXPECT_EQ(tutorial.requestsFor(13), expected);
        screen().clearLevel();
        m_subject = nullptr;
    }
}

// With no storage of the player's left to take the goods, the unload says
// so; on level 2, which teaches it, that ends the unload step. The profile
// names another level than the one played: the level played decides.
TEST_F(MillTest, AnUnloadWithNoRoomLeftEndsTheUnloadStepOnLevel2Only)
{
    struct Case {
        const char* situation;
        int32_t levelNumber;
        int32_t profileLevel;
        bool ends;
    };
    const Case cases[] = {
        {"on level 2", 2, 5, true},
        {"on another level", 5, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        cMill& target = stoneMill(2, {0, 5, 2, 5, 5}, {1, 8, 8, 1, 1});
        // A file of one level builds level 0: the level is told which it is.
        level().setNumber(c.levelNumber);
        Engine::cProfileManager::setInt(profileKey::currentLevel, c.profileLevel);
        m_start->setPlayerConnected(false);
        m_warehouse->setPlayerConnected(false);
        target.setCargo(0, 0, 0, 2, 0);
        rwtest::RecordingTutorial tutorial;
        target.unload();
        const std::vector<int32_t> ended =
            c.ends ? std::vector<int32_t>{stepId(eTutorialStep::UnloadNoRoom)} : std::vector<int32_t>{};
        EXPECT_EQ(tutorial.finished, ended);
        EXPECT_TRUE(level().getTransactionManager()->getGoals().empty()) << "nothing is carried";
        screen().clearLevel();
        m_subject = nullptr;
    }
}

// What the player hears from a mill: each unit it makes, a click on it
// while it is full, and an unload that no storage has room for.
TEST_F(MillTest, ThePlayerHearsEachUnitMadeAClickOnAFullMillAnUnloadWithoutRoomAndGoodsTakenAtAFinishedLevel)
{
    const std::vector<std::string> names = {"new_resource", "wrong_action", "warehouse_full", "steal_item"};
    for (const auto& [path, bytes] : rwtest::soundTableFiles(names))
        writeFile(dataDir() / path, bytes);
    m_stackOptions.soundDevice = rwtest::recordSoundsInto(m_soundCalls);
    std::unique_ptr<cGameSounds> sounds;

    struct Case {
        const char* what;
        std::function<cMill&()> build;
        std::function<void(cMill&)> act;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"two men make two units", [this]() -> cMill& { return stoneMill(2, {5, 5, 5, 5, 5}, {1, 1, 2, 1, 1}); },
         [this](cMill& target) {
             target.onClick();
             arrive(target, "w1");
             arrive(target, "w2");
             runCycle(target);
         },
         {"new_resource", "new_resource"}},
        {"a click on a full mill", [this]() -> cMill& { return stoneMill(2, {0, 5, 2, 5, 5}, {1, 8, 8, 1, 1}); },
         [](cMill& target) {
             target.setCargo(0, 0, 0, target.getLevelCapacity(), 0);
             target.onClick();
         },
         {"wrong_action"}},
        {"an unload with every storage full",
         [this]() -> cMill& { return stoneMill(2, {0, 5, 5, 5, 5}, {1, 1, 1, 1, 1}, R"(Stone="3")"); },
         [this](cMill& target) {
             m_start->place(1, true, goods(0, 100, 0, 0, 0));
             m_warehouse->place(3, true, goods(0, 0, 100, 0, 0));
             target.onUnloadButtonClick();
         },
         {"warehouse_full"}},
        {"a finished level above the old capacity",
         [this]() -> cMill& { return stoneMill(1, {0, 5, 9, 5, 5}, {1, 1, 1, 1, 1}); },
         [](cMill& target) {
             target.setCargo(0, 0, 0, 6, 0);
             target.onWorkerArrived();
         },
         {"steal_item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cMill& target = c.build();
        if (!sounds)
            sounds = std::make_unique<cGameSounds>();
        rwtest::takeHeard(m_soundCalls, *sounds, names);
        c.act(target);
        EXPECT_EQ(rwtest::takeHeard(m_soundCalls, *sounds, names), c.heard);
        clearCase();
    }
}

// The men who walk in set the mill to work with the process sound of its
// level ("stone_process_2" for a stone mill at level 2).
TEST_F(MillTest, TheMenWhoWalkInStartTheProcessSoundOfTheMillsLevel)
{
    writeFile(dataDir() / "Sounds/GameSounds.xml",
              R"(<GameSounds><Sounds><Sound id="stone_process_2" path="Sounds/process.wav"/></Sounds></GameSounds>)");
    writeFile(dataDir() / "Sounds/process.wav", rwtest::wavBytes(16000, 1, rwtest::toneSamples(160, 16000, 440, 0.5)));
    std::vector<std::string>& calls = m_soundCalls;
    m_stackOptions.soundDevice = rwtest::recordSoundsInto(calls);
    cMill& target = stoneMill(2, {0, 5, 5, 5, 5}, {1, 8, 8, 1, 1});
    auto sounds = std::make_unique<cGameSounds>();
    target.onClick();
    std::string sample;
    for (const std::string& call : calls)
        if (call.rfind("loadSample ", 0) == 0 && call.find(" 16000 ") != std::string::npos)
            sample = call.substr(11, call.find(' ', 11) - 11);
    ASSERT_FALSE(sample.empty());
    const auto plays = [&calls, &sample] {
        return std::count_if(calls.begin(), calls.end(),
                             [&sample](const std::string& call) { return call.rfind("play " + sample + " ", 0) == 0; });
    };
    arrive(target, "w1");
    EXPECT_EQ(plays(), 0) << "one of two men inside";
    arrive(target, "w2");
    EXPECT_EQ(plays(), 1);
    EXPECT_TRUE(target.isMining());
    screen().clearLevel();
    m_subject = nullptr;
    sounds.reset();
}

} // namespace
