// The control panel over the shipped sample data with the program's own
// idol and catapult: their buttons ask what building a new one asks, read
// from the type's settings, and the panel makes none of them to learn it.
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

namespace {

// The program's maker of the type, counting what it makes.
template <eLevelObjectType Type>
struct CountedMaker {
    static void install()
    {
        made = 0;
        real = getLevelObjectMaker(Type);
        setLevelObjectMaker(Type, make);
    }
    static cLevelObject* make(Engine::cView* parent)
    {
        ++made;
        return real(parent);
    }

    static inline tLevelObjectMaker real = nullptr;
    static inline int made = 0;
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
        m_madeByThePanel = tIdolMaker::made + tCatapultMaker::made;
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

    int m_madeByThePanel = 0;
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

TEST_F(ControlPanelPricesTest, ThePanelMakesNoIdolOrCatapultToPriceThem)
{
    // One made to be asked would be met, until it went, by every walk over
    // the objects of its class; none is made, and none is left.
    EXPECT_EQ(m_madeByThePanel, 0);
    EXPECT_TRUE(level().getObjectsOfType(eLevelObjectType::Idol).empty());
    EXPECT_TRUE(level().getObjectsOfType(eLevelObjectType::PlayerCatapult).empty());
    for (const auto& [serial, view] : screen().getScrolledViews())
        EXPECT_FALSE(dynamic_cast<cIdol*>(view) || dynamic_cast<cPlayerCatapult*>(view)) << serial;
}

} // namespace
