// What the shipped data shows a player whose click a building's arrow or a
// pale road cannot take: the arrow of a mill that cannot be raised now looks
// grey and its panel names what is missing, the road to it too; a pale road
// whose end the raiders hold takes no pointer at all.
#include "engine/core/profileManager.h"
#include "engine/media/soundResource.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textLine.h"
#include "game/buildings/mills.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/storage.h"
#include "game/level/transactionManager.h"
#include "game/tips/tips.h"
#include "game/units/damagedRoad.h"
#include "game/widgets/buyButton.h"
#include "game/widgets/iconText.h"
#include "game/widgets/priceList.h"
#include "game/widgets/tipInfo.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/recordingSoundDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

// The iron mill's plan for its second level.
constexpr int32_t kIronMillPlan2 = 7;

class RefusedClicksTest : public SampleDataLevelTest {
protected:
    void SetUp() override
    {
        SampleDataLevelTest::SetUp();
        m_strings = std::make_unique<cGameStrings>();
    }

    void TearDown() override
    {
        screen().clearLevel();
        m_strings.reset();
        SampleDataLevelTest::TearDown();
    }

    bool recordsSounds() const override { return true; }

    void play(const std::string& level, const std::string& size = "800,600")
    {
        buildLevel(levelFile(level, size));
        screen().show();
        screen().startPlay();
        tick();
    }

    template <class tObject>
    tObject* find()
    {
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<tObject*>(object))
                return found;
        return nullptr;
    }

    // Rests the pointer on the screen place until the panel has faded in.
    bool restOn(const Vector2& at, const cTipPanel& panel)
    {
        return tickUntil(
            [&] {
                moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
                return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
            },
            300);
    }

    static bool says(const cTipPanel& panel, const std::wstring& words)
    {
        for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i)
            if (auto* text = dynamic_cast<Engine::cMultiText*>(panel.getTipWidget(i)))
                if (text->isVisible() && text->getString() == words)
                    return true;
        return false;
    }

    std::unique_ptr<cGameStrings> m_strings;
};

// A built mill with the next plan in hand shows its arrow; while the mill
// cannot be raised (here: no road of the player's reaches it, the goods
// and men at hand) the arrow is drawn grey, as the camp's grey buttons are;
// the record brings no words of its own, reached or not (no roads' words
// for a raise), and the price text keeps the layout's. Reached, the arrow
// is lit again.
TEST_F(RefusedClicksTest, AMillsArrowIsGreyWhileNoRoadReachesTheMill)
{
    Engine::cProfileManager::setInt("Product" + std::to_string(kIronMillPlan2), 1);
    play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="500,300"/></Points>)"
         R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="0"/></Arcs><Buildings>)"
         R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount="4" MaxAmount="8" Money="60" Wood="24" )"
         R"(Stone="8"><Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
         R"(<Building Type="10" Position="500,300" Level="1"><Points><Point index="2"/></Points></Building>)"
         R"(</Buildings>)");
    ASSERT_TRUE(tickUntil([&] { return level().getMenCount() >= 2; }, 3000)) << "the builders arrive";
    level().updateGlobalResources(true);
    auto* mill = find<cIronMill>();
    ASSERT_NE(mill, nullptr);
    cTips<cBuyButton>* arrow = mill->getUpgradeButton();
    ASSERT_NE(arrow, nullptr);
    ASSERT_FALSE(mill->isPlayerConnected());
    mill->updateView(false);
    ASSERT_TRUE(arrow->isVisible()) << "the next plan is held: the arrow shows";
    EXPECT_FALSE(arrow->isAffordable());
    const uint32_t grey = arrow->getStateFrame(Engine::eButtonState::Disabled);
    EXPECT_NE(grey, arrow->getStateFrame(Engine::eButtonState::Normal)) << "the arrow has no grey look";
    EXPECT_EQ(arrow->getFrame(), grey) << "an arrow that cannot be used is drawn grey";
    const auto layoutsWords = [arrow] {
        const auto* text = arrow->tipPanel().getPriceText();
        return text && text->getString() == L"Next level: goods, workers";
    };
    ASSERT_TRUE(restOn(arrow->getPosition(), arrow->tipPanel()));
    EXPECT_TRUE(layoutsWords()) << "the price record brings words of its own";

    // The road laid: the arrow is the mill's to use.
    moveMouse(10, 10);
    tick();
    level().getPoint(1).setArcType(2, 1);
    level().getPoint(2).setArcType(1, 1);
    level().updateConnections(false);
    level().updateGlobalResources(true);
    ASSERT_TRUE(mill->isPlayerConnected());
    mill->updateView(false);
    EXPECT_TRUE(arrow->isAffordable());
    EXPECT_EQ(arrow->getFrame(), arrow->getStateFrame(Engine::eButtonState::Normal));
    ASSERT_TRUE(restOn(arrow->getPosition(), arrow->tipPanel()));
    EXPECT_TRUE(layoutsWords());
    Engine::cProfileManager::setInt("Product" + std::to_string(kIronMillPlan2), 0);
}

// The arrow stays after an upgrade while the plan for the level after is
// held; the mill's panel then names the level it stands at through its own
// words: the goods of a round, which are as many as its level, on the line
// of the words that say what a round makes. The panel's own text stays
// blank.
TEST_F(RefusedClicksTest, AMillsPanelNamesTheLevelItStandsAt)
{
    for (const int32_t level : {1, 2, 4}) {
        SCOPED_TRACE(level);
        play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/></Points>)"
             R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
             R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount="4" MaxAmount="8" Money="60" )"
             R"(Wood="24" Stone="8"><Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
             R"(<Building Type="11" Position="300,300" Level=")" +
             std::to_string(level) + R"("><Points><Point index="1"/></Points></Building></Buildings>)");
        this->level().updateConnections(false);
        auto* mill = dynamic_cast<cTips<cStoneMill>*>(find<cStoneMill>());
        ASSERT_NE(mill, nullptr);
        mill->updateView(false);
        sTipInfo record;
        record.m_text = L"stale";
        mill->getCargoInfo(record);
        EXPECT_EQ(record.m_text, L" ") << "the mill's record text is overwritten";
        const cTipPanel& panel = mill->tipPanel();
        ASSERT_TRUE(restOn(mill->getPosition(), panel));
        const cIconText* stone = panel.getCargoList()->getEntry(static_cast<int32_t>(eCargoType::Stone));
        ASSERT_NE(stone, nullptr);
        EXPECT_TRUE(stone->isVisible());
        // What a round makes, on the figure's line, left of it.
        bool named = false;
        const Vector2 figure = stone->getPosition();
        for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i) {
            std::vector<const Engine::cTextLine*> lines;
            if (auto* text = dynamic_cast<Engine::cMultiText*>(panel.getTipWidget(i)); text && text->isVisible())
                lines.assign(text->getLines().begin(), text->getLines().end());
            else if (auto* line = dynamic_cast<Engine::cTextLine*>(panel.getTipWidget(i)))
                lines.push_back(line);
            for (const Engine::cTextLine* line : lines)
                named = named || (line->isVisible() && line->getString() == L"One stone each round per level"
                                  && std::abs(line->getPosition().y - figure.y) < 4.0f
                                  && line->getPosition().x < figure.x);
        }
        EXPECT_TRUE(named) << "no word of the panel names the level";
        EXPECT_EQ(stone->getString(), std::to_wstring(level)) << "the figure under the word is not the level";
        moveMouse(10, 10);
        tick();
        screen().clearLevel();
        endTick();
    }
}

// A pale road whose far end the raiders' fence holds cannot be laid, even
// once the player's roads reach its near end: it is disabled, so it shows
// no panel, offers no road, and a click on it does nothing at all.
TEST_F(RefusedClicksTest, APaleRoadTheRaidersHoldTakesNoPointer)
{
    for (const bool nearEndReached : {false, true}) {
        SCOPED_TRACE(nearEndReached ? "its near end reached" : "no end reached");
        play(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="500,300"/><Point Pos="700,300"/>)"
             R"(<Point Pos="700,500"/></Points><Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type=")" +
                 std::string(nearEndReached ? "1" : "0") +
                 R"("/><Arc p1="2" p2="3" Type="0"/><Arc p1="3" p2="4" Type="4"/></Arcs><Buildings>)"
                 R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount="4" MaxAmount="8" Money="60" )"
                 R"(Wood="24" Stone="8"><Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
                 R"(</Buildings>)",
             "1600,600");
        level().updateConnections(false);
        level().updateDamagedRoadViews();
        ASSERT_TRUE(tickUntil([&] { return level().getMenCount() >= 2; }, 3000)) << "the builders arrive";
        level().updateGlobalResources(true);
        auto* bed = dynamic_cast<cTips<Engine::cStorage<cDamagedRoad, 0>>*>(level().getDamagedRoadBetween(2, 3));
        ASSERT_NE(bed, nullptr);
        ASSERT_TRUE(bed->isBlocked());
        ASSERT_FALSE(bed->isPlayerConnected());
        EXPECT_FALSE(bed->isEnabled()) << "the held road takes the pointer";

        const Vector2 at = screen().levelToScreen(Vector2{600.0f, 300.0f});
        EXPECT_FALSE(restOn(at, bed->tipPanel())) << "the held road shows a panel";
        EXPECT_EQ(bed->getRepairPlan(), nullptr) << "the held road offers a road";
        refusedAloud();
        const std::size_t queued = level().getTransactionManager()->getGoals().size();
        mouseDown();
        tick();
        mouseUp();
        tick();
        EXPECT_FALSE(refusedAloud()) << "a click on the held road did something";
        EXPECT_FALSE(bed->isRepairStarted());
        EXPECT_EQ(level().getTransactionManager()->getGoals().size(), queued);
        moveMouse(10, 10);
        tick();
        screen().clearLevel();
        endTick();
    }
}

} // namespace
