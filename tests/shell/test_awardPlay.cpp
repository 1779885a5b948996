// The awards that the level's objects give, reached as play reaches them:
// a mill of each kind whose last upgrade finishes gives its own award
// through the real award manager, which presents it over the paused level
// (pop-up, awards screen, congratulation panel, flight to its button); a
// second mill of a kind at its top shows nothing.
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/mills.h"
#include "game/shell/award.h"
#include "game/shell/awardButton.h"
#include "game/shell/awardManager.h"
#include "game/shell/awardPanel.h"
#include "game/shell/awards.h"
#include "game/shell/startScreens.h"
#include "tests/buildings/millFixture.h"
#include "tests/support/testFiles.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using rwtest::stands;

class AwardPlay : public rwtest::MillLevelTest {
protected:
    void TearDown() override
    {
        Shell::closeScreens();
        MillLevelTest::TearDown();
    }

    // A mill of the kind one upgrade below its top (level 4 of 5), with
    // the built data beneath the test's own files.
    cMill& millBelowTop(eLevelObjectType type)
    {
        namespace fs = std::filesystem;
        if (!m_copied)
            fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        m_copied = true;
        std::string children = "<Upgrades>";
        for (int i = 0; i < 6; ++i)
            children += R"(<Upgrade MenAmount="1" Capacity="5" MiningTime="1"/>)";
        children += "</Upgrades><UnloadButton/><MiningManProto/><MiningManTool/><MenOffsets>";
        for (int l = 1; l < 6; ++l)
            for (int m = 1; m <= l; ++m)
                children += R"(<Offset id="upgrade_)" + std::to_string(l) + "_man_" + std::to_string(m)
                          + R"(" offset="10,5"/>)";
        children += "</MenOffsets><States>";
        for (int n = 0; n < 5; ++n)
            children += R"(<State id="unload_button_)" + std::to_string(n) + R"(" Picture="Awards/tip.png"/>)";
        children += "</States>";
        auto* made = dynamic_cast<cMill*>(
            buildWith(type, R"(loading_bay_angle="90")", children, R"(Position="200,300" Level="4")"));
        made->init();
        made->updateView(false);
        if (!getAwardManager())
            new cAwardManager();
        screen().show();
        screen().enable();
        screen().startPlay();
        return *made;
    }

    bool m_copied = false;
};

TEST_F(AwardPlay, EachMillAtItsTopGivesItsOwnAwardWhichIsPresentedOnce)
{
    struct sCase {
        eLevelObjectType type;
        int32_t award;
    } const cases[] = {
        {eLevelObjectType::FoodMill, 0},
        {eLevelObjectType::WoodMill, 1},
        {eLevelObjectType::StoneMill, 2},
        {eLevelObjectType::IronMill, 3},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.award);
        cMill& mill = millBelowTop(c.type);
        tick();
        ASSERT_FALSE(screen().isPaused());
        mill.onWorkerArrived();
        ASSERT_EQ(mill.getLevel(), 5);
        cAwardManager& manager = *getAwardManager();
        EXPECT_TRUE(manager.getAward(c.award).isGiven());
        ASSERT_TRUE(manager.getPopup());
        EXPECT_EQ(manager.getPopup()->getId(), c.award);
        EXPECT_TRUE(screen().isPaused());

        ASSERT_TRUE(tickUntil([] {
            const cAwards* screen = getAwards();
            const cAward* popup = getAwardManager()->getPopup();
            return screen && popup && popup->getState() == eAwardState::UnderPanel && screen->getPanel()
                && stands(screen->getPanel());
        }, 1500));
        clickAt(getAwards()->getPanel()->getOkButton()->getPosition());
        ASSERT_TRUE(tickUntil([] { return getAwardManager()->getPopup() == nullptr; }, 500));
        EXPECT_TRUE(manager.getAward(c.award).isShown());
        EXPECT_TRUE(getAwards()->getButton(c.award)->isWon());
        clickAt(getAwards()->getReturnButton()->getPosition());
        ASSERT_TRUE(tickUntil([] { return getAwards() == nullptr; }, 500));
        EXPECT_FALSE(screen().isPaused());

        // Another mill of the kind at its top: nothing more.
        screen().clearLevel();
        m_subject = nullptr;
        cMill& second = millBelowTop(c.type);
        tick();
        second.onWorkerArrived();
        tick();
        EXPECT_EQ(manager.getPopup(), nullptr);
        EXPECT_FALSE(screen().isPaused());
        screen().clearLevel();
        m_subject = nullptr;
    }
}

} // namespace
