// The control panel over the shipped sample data with the program's own
// idol and catapult: their buttons ask what building a new one asks, which
// the panel learns from a new one of each that it puts away at once.
#include "engine/ui/viewManager.h"
#include "game/buildings/building.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/idol.h"
#include "game/buildings/playerCatapult.h"
#include "game/interface/controlPanel.h"
#include "game/level/interfaceSeam.h"
#include "game/level/level.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/upgradableUnit.h"
#include "game/screen/tacticMap.h"
#include "game/tips/tipIcons.h"
#include "game/units/unitMakers.h"
#include "game/widgets/iconText.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The program's maker of the type, keeping what it makes.
template <eLevelObjectType Type>
struct CountedMaker {
    static void install()
    {
        made.clear();
        real = getLevelObjectMaker(Type);
        setLevelObjectMaker(Type, make);
    }
    static cLevelObject* make(Engine::cView* parent)
    {
        made.push_back(real(parent));
        return made.back();
    }

    static inline tLevelObjectMaker real = nullptr;
    static inline std::vector<cLevelObject*> made;
};

using tIdolMaker = CountedMaker<eLevelObjectType::Idol>;
using tCatapultMaker = CountedMaker<eLevelObjectType::PlayerCatapult>;

class ControlPanelPricesTest : public rwtest::TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        registerUnitMakers();
        registerBuildingMakers();
        tIdolMaker::install();
        tCatapultMaker::install();
        // As the program does at start; the screen makes its panel.
        useTipIcons();
        useControlPanel();
        startScreen({RW_GAME_DATA, {}});
        // As the panel left them, before the tick ends.
        for (const std::vector<cLevelObject*>* made : {&tIdolMaker::made, &tCatapultMaker::made})
            for (cLevelObject* object : *made) {
                sAsked asked;
                asked.queued = Engine::cViewManager::isQueuedForDestroy(object);
                asked.onTheMap = screen().getScrolledViews().count(object->getSerial()) > 0;
                for (const auto& [serial, building] : cBuilding::getAllBuildings())
                    asked.aBuilding = asked.aBuilding || building == object;
                asked.object = object;
                m_asked.push_back(asked);
            }
        m_panel = dynamic_cast<cControlPanel*>(getControlPanel());
        ASSERT_NE(m_panel, nullptr);
    }

    void TearDown() override
    {
        screen().clearLevel();
        TacticMapTest::TearDown();
        setControlPanelMaker(nullptr);
        cIconText::setIconMaker({});
    }

    struct sAsked {
        const cLevelObject* object = nullptr;
        bool queued = false;
        bool onTheMap = false;
        bool aBuilding = false;
    };
    std::vector<sAsked> m_asked;
    cControlPanel* m_panel = nullptr;
};

TEST_F(ControlPanelPricesTest, TheIdolAndCatapultButtonsAskWhatANewOneAsks)
{
    struct Row {
        const char* name;
        eLevelObjectType type;
        tPanelBuyButton* button;
        sResources panelPrice;
    };
    const Row rows[] = {
        {"idol", eLevelObjectType::Idol, m_panel->getIdolButton(), m_panel->getIdolPrice()},
        {"catapult", eLevelObjectType::PlayerCatapult, m_panel->getCatapultButton(), m_panel->getCatapultPrice()},
    };
    for (const Row& row : rows) {
        // As the level makes one where the player places it: at its first
        // level, asking that level's price and men.
        auto* unit = dynamic_cast<cUpgradableUnit*>(level().makeObject(static_cast<int32_t>(row.type)));
        ASSERT_NE(unit, nullptr) << row.name;
        ASSERT_EQ(unit->getLevel(), 0) << row.name;
        const sResources built = unit->getUpgradePrice();
        EXPECT_GT(built.getTotal(true), 0) << row.name << ": the sample data prices it";
        sTipInfo shown;
        row.button->getPriceInfo(shown);
        EXPECT_EQ(row.panelPrice, built) << row.name;
        EXPECT_EQ(shown.m_amounts, built) << row.name;
        EXPECT_EQ(shown.m_extraAmount, unit->getMenNeeded(unit->getUpgradeGoalType())) << row.name;
        EXPECT_GT(shown.m_extraAmount, 0) << row.name;
    }
}

TEST_F(ControlPanelPricesTest, ThePanelAsksANewIdolAndCatapultAndPutsThemAwayAtOnce)
{
    // One of each, made to be asked: off the map and out of the buildings
    // at once, gone at the end of the tick.
    ASSERT_EQ(m_asked.size(), 2u);
    for (const sAsked& asked : m_asked) {
        EXPECT_TRUE(asked.queued);
        EXPECT_FALSE(asked.onTheMap);
        EXPECT_FALSE(asked.aBuilding);
    }
    EXPECT_TRUE(dynamic_cast<const cIdol*>(m_asked[0].object));
    EXPECT_TRUE(dynamic_cast<const cPlayerCatapult*>(m_asked[1].object));
    endTick();
    for (const sAsked& asked : m_asked)
        EXPECT_FALSE(Engine::cView::isAlive(asked.object));
    EXPECT_TRUE(level().getObjectsOfType(eLevelObjectType::Idol).empty());
    EXPECT_TRUE(level().getObjectsOfType(eLevelObjectType::PlayerCatapult).empty());
}

} // namespace
