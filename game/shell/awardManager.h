// The award manager: the player's sixteen awards (awardRecord.h), which it
// grants when an object reports the event (giveAward) or, on the next
// frame, when an award's counter meets its condition. A newly won award
// pauses the level and is presented: its picture pops up (award.h), the
// awards screen fades in behind it (awards.h), the congratulation panel
// opens, and after its OK the picture flies onto its button; only then is
// the award "shown".
//
// One presentation runs at a time. An award won while another is presented
// waits in the pending queue and is presented, in the order won, once the
// current one has landed; so is an award whose counter meets its condition,
// one per frame, lowest id first, whenever nothing is presented or pending.
// An award won a second time shows nothing.
//
// The manager is a view without a picture so that it takes part in the
// frame; it runs only while shown and enabled, both from the root of
// "Awards/Awards.xml" ("Visible", "Enable"), and does nothing while the
// level has it switched off (from leaving a level by its exit or its start
// until play starts on the next).
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/view.h"
#include "game/level/shellSeam.h"
#include "game/shell/awardRecord.h"
#include "game/shell/saveFile.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class cAward;

class cAwardManager final : public Engine::cView,
                            public Engine::cSingleton<cAwardManager>,
                            public iAwardManager {
public:
    static constexpr const char* kAwardsFile = "Awards/Awards.xml";

    // Every record reset from the awards file; not enabled. A second one
    // throws "Object already exist.".
    cAwardManager();
    // A pop-up still presented goes with it.
    ~cAwardManager() override;

    void update() override;
    // The view's keys, then each award's counter ("data00") and goal
    // ("data01") from the first sixteen children of "Awards".
    void load(const Engine::iXmlNode& node) override;

    virtual bool& getEnabled() { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }

    // A new player's records: nothing won, counters and goals from the file;
    // nothing presented or pending.
    void resetAwards();

    // Null for an id outside 0..15.
    sAward* findAward(int32_t id);
    const sAward* findAward(int32_t id) const;
    // Award `id` of 0..15.
    sAward& getAward(int32_t id);

    void giveAward(int32_t award) override;
    void setAwardValue(int32_t award, int32_t value) override;
    void addAwardValue(int32_t award, int32_t delta) override;

    // The pop-up being presented, or null.
    cAward* getPopup() const { return m_popup; }
    // Awards won and waiting for their presentation, in the order won.
    const std::deque<int32_t>& getPending() const { return m_pending; }

    // The save file's records into the records they name (an id outside
    // 0..15 is skipped); the conditions stay.
    void readSaved(const std::vector<sSavedAward>& saved);
    // The sixteen records as the save file keeps them.
    std::vector<sSavedAward> savedAwards() const;

    // The awards screen's return callback while a level runs.
    static void resumeLevel();

private:
    // Pauses the level and pops the award's picture up over the awards
    // screen (made hidden when there is none).
    void present(int32_t id);
    void updatePresentation();

    std::array<sAward, kAwardCount> m_awards{};
    cAward* m_popup = nullptr;
    std::deque<int32_t> m_pending;
    bool m_enabled = false;
};

// Null before the manager exists.
inline cAwardManager* getAwardManager()
{
    return cAwardManager::getInstance();
}

// Award `id`'s element in the awards file: the child of "Awards" at the
// award's index; null for an id outside 0..15 or where the file has none.
Engine::iXmlNode* findAwardEntry(const Engine::iXmlNode& root, int32_t id);

// The awards of the playing player's save file into the manager, for the
// awards screen of the main menu before any game runs; nothing without a
// player, a manager or a readable file.
void loadAwardsFromProfile();
