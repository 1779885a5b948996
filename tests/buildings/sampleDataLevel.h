// A level screen over the shipped sample data (RW_GAME_DATA), with the
// makers of every level object, unit and building the program registers:
// for tests that check what the sample data itself does when played, not
// what a hand-written test file does.
#pragma once

#include "game/buildings/buildingMakers.h"
#include "game/level/levelObjectFactory.h"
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
        map().clearLevel();
        TacticMapTest::TearDown();
    }
};

} // namespace rwtest
