// A level screen over the shipped sample data (RW_GAME_DATA), with the
// makers of every level object, unit and building the program registers:
// for tests that check what the sample data itself does when played, not
// what a hand-written test file does. SampleDataModelTest has the same
// level without its screen, for what the level's objects hold.
#pragma once

#include "game/buildings/buildingGoals.h"
#include "game/buildings/buildingMakers.h"
#include "game/common/gameSounds.h"
#include "game/level/levelObjectFactory.h"
#include "game/units/roadPlan.h"
#include "game/units/unitMakers.h"
#include "tests/support/levelFixture.h"
#include "tests/support/recordingSoundDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace rwtest {

class SampleDataLevelTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        registerUnitMakers();
        registerBuildingMakers();
        StackOptions options;
        options.dataFrom = RW_GAME_DATA;
        if (recordsSounds())
            options.soundDevice = recordSoundsInto(m_soundJournal);
        startScreen(options);
        if (recordsSounds())
            m_sounds = std::make_unique<cGameSounds>();
    }

    void TearDown() override
    {
        screen().clearLevel();
        m_sounds.reset();
        TacticMapTest::TearDown();
    }

    // A test that must know what was played says so: the game's sounds
    // are then recorded into m_soundJournal as they are played.
    virtual bool recordsSounds() const { return false; }

    // Whether the refusal sounded since the last call.
    bool refusedAloud() { return takePlayed(m_soundJournal, m_sounds->find("wrong_action")); }

    std::vector<std::string> m_soundJournal;
    std::unique_ptr<cGameSounds> m_sounds;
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
