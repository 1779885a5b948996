// A running level on the built data with the real award manager over it:
// the awards file as the build makes it (or with some of its text replaced
// first), a level of two points in play, and the helpers that play an award's
// presentation through as the player does (the OK of the congratulation
// panel clicked with the mouse).
#pragma once

#include "engine/ui/textAnimButton.h"
#include "game/common/gameSounds.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/screen/tacticMap.h"
#include "game/shell/award.h"
#include "game/shell/awardButton.h"
#include "game/shell/awardManager.h"
#include "game/shell/awardPanel.h"
#include "game/shell/awards.h"
#include "game/shell/startScreens.h"
#include "tests/support/levelFixture.h"
#include "tests/support/recordingSoundDevice.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

class AwardLevelTest : public TacticMapTest {
protected:
    using tEdits = std::vector<std::pair<std::string, std::string>>;

    void TearDown() override
    {
        Shell::closeScreens();
        m_sounds.reset();
        TacticMapTest::TearDown();
    }

    // The built data, the awards file with each edit's first text replaced
    // by its second (every occurrence), the level in play and the manager.
    void start(const tEdits& edits = {})
    {
        namespace fs = std::filesystem;
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (!edits.empty()) {
            std::string text = readFile(dataDir() / "Awards/Awards.xml");
            for (const auto& [from, to] : edits) {
                ASSERT_NE(text.find(from), std::string::npos) << from;
                for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                    text.replace(at, from.size(), to);
            }
            writeFile(dataDir() / "Awards/Awards.xml", text);
        }
        installLevelMakers();
        writeLayout();
        startScreen({{}, recordSoundsInto(m_soundJournal)});
        m_sounds = std::make_unique<cGameSounds>();
        new cAwardManager();
        buildLevel(levelFile(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/></Points>)"));
        screen().show();
        screen().enable();
        screen().startPlay();
        tick();
    }

    static cAwardManager& manager() { return *getAwardManager(); }

    // Whether the game sound of that name played since the last call.
    bool played(const std::string& name) { return takePlayed(m_soundJournal, m_sounds->find(name)); }

    bool tickUntil(const std::function<bool()>& done, int most = 1500)
    {
        return TacticMapTest::tickUntil(done, most);
    }

    // The current pop-up waits under its congratulation panel, which stands
    // faded in.
    static bool panelOpen()
    {
        const cAwards* screen = getAwards();
        const cAward* popup = getAwardManager()->getPopup();
        return screen && popup && popup->getState() == eAwardState::UnderPanel && screen->getPanel()
            && stands(screen->getPanel());
    }

    // The presentation that runs now, to its landing: the panel awaited, its
    // OK clicked, the picture's flight awaited.
    void presentThrough()
    {
        ASSERT_TRUE(manager().getPopup());
        ASSERT_TRUE(tickUntil(panelOpen));
        clickAt(getAwards()->getPanel()->getOkButton()->getPosition());
        ASSERT_TRUE(tickUntil([] { return getAwardManager()->getPopup() == nullptr; }));
    }

    // The awards screen that the presentations opened closed with its return
    // button, as the player leaves it; the level plays again.
    void leaveAwardsScreen()
    {
        ASSERT_TRUE(getAwards());
        ASSERT_TRUE(tickUntil([] { return stands(getAwards()); }));
        clickAt(getAwards()->getReturnButton()->getPosition());
        ASSERT_TRUE(tickUntil([] { return getAwards() == nullptr; }));
    }

private:
    std::vector<std::string> m_soundJournal;
    std::unique_ptr<cGameSounds> m_sounds;
};

} // namespace rwtest
