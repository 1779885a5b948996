// A level screen over the shipped sample data (RW_GAME_DATA), with the
// makers of every level object, unit and building the program registers:
// for tests that check what the sample data itself does when played, not
// what a hand-written test file does. SampleDataModelTest has the same
// level without its screen, for what the level's objects hold.
#pragma once

#include "game/buildings/buildingGoals.h"
#include "game/buildings/buildingMakers.h"
#include "game/level/levelObjectFactory.h"
#include "game/units/roadPlan.h"
#include "game/units/unitMakers.h"
#include "tests/support/levelFixture.h"

namespace rwtest {

class SampleDataLevelTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        registerUnitMakers();
        registerBuildingMakers();
        startScreen({RW_GAME_DATA, {}});
    }

    void TearDown() override
    {
        screen().clearLevel();
        TacticMapTest::TearDown();
    }
};

class SampleDataModelTest : public LevelModelTest {
protected:
    void SetUp() override
    {
        LevelModelTest::SetUp();
        installLevelMakers();
        registerUnitMakers();
        registerBuildingMakers();
        startLevel({RW_GAME_DATA, {}});
    }
};

// The same, with the goals the buildings and roads order made as the
// program makes them (the men's), so that a price is carried and worked.
class SampleDataGameTest : public SampleDataLevelTest {
protected:
    void SetUp() override
    {
        SampleDataLevelTest::SetUp();
        registerGameMakers();
    }

    void TearDown() override
    {
        SampleDataLevelTest::TearDown();
        setDeliveryGoalMaker(nullptr);
        setUpgradeGoalMaker(nullptr);
        setMineGoalMaker(nullptr);
        setLoadGoalMaker(nullptr);
        setMoveInsideMillStarter(nullptr);
        setRoadGoalMakers(nullptr, nullptr);
    }
};

} // namespace rwtest
