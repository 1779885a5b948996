// What the level asks of the game shell above it: the running game, the
// strategic map and the game-wide managers, each a single instance that
// registers itself while it lives (callers skip the call when there is
// none). Sounds, texts, the scrolling base and the background pictures are
// in game/common.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/serviceHooks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class cView;
}

// A level's saved state in the running game.
struct sLevelRecord;

class iGame : public Engine::cServiceHook<iGame> {
public:
    virtual void saveProfile() = 0;
    virtual void loadProfile() = 0;
    // Null when the level has none.
    virtual sLevelRecord* getLevelRecord(int32_t level) = 0;
    // A new empty record for the level, in place of any it had.
    virtual sLevelRecord* createLevelRecord(int32_t level) = 0;
    virtual void setFinished() = 0;
    // The level screen refused the level's saved state (damaged, or not
    // this level's) and starts the level anew, which replaces the record:
    // the game keeps its save file, as it holds the refused state, aside
    // first. Returns where it went on disk; empty when nothing was kept (a
    // game without a save file).
    virtual std::string keepRefusedLevelRecord(int32_t /*level*/) { return {}; }
    // The player leaves the game for the main menu, once the level is
    // saved and cleared: the game goes, with the campaign map and the level
    // screen, at the end of the tick, and the main menu comes.
    virtual void closeToMainMenu() = 0;

protected:
    virtual ~iGame() = default;
};

class iStrategicMap : public Engine::cServiceHook<iStrategicMap> {
public:
    // Where the level's node stands and its scale.
    virtual Vector2 getLevelNodePosition(int32_t level) const = 0;
    virtual float getLevelNodeScale(int32_t level) const = 0;
    virtual void showLevelNodes(bool show) = 0;
    virtual void updateLevelNodes() = 0;
    virtual void updateLevelFlags(int32_t level) = 0;
    virtual void setLevelNodeValue(int32_t level, int32_t value) = 0;
    virtual void computeNodeShifts(float time, const Vector2& focus, float scale) = 0;
    virtual void animateFlags(float step, bool forward) = 0;
    virtual void resetFlagPlacement() = 0;
    virtual void openLevel(int32_t level, bool restart) = 0;
    // The map itself, under the level screen while a level is entered or left.
    virtual void showMap(bool show) = 0;
    virtual void enableMap(bool enable) = 0;
    // Every level below levelCount is open and its flags are of the grade
    // or better.
    virtual bool allFlagsAtLeast(int32_t grade, int32_t levelCount) const = 0;

protected:
    virtual ~iStrategicMap() = default;
};

class iComicsManager : public Engine::cServiceHook<iComicsManager> {
public:
    using tDone = void (*)();
    // 3 are the closing comics.
    virtual void showComics(int32_t comicsId, tDone done) = 0;
    // A comic is on the screen (the tutorial waits until it has gone).
    virtual bool isShowing() const { return false; }

protected:
    virtual ~iComicsManager() = default;
};

class iAwardManager : public Engine::cServiceHook<iAwardManager> {
public:
    virtual void setEnabled(bool enabled) = 0;

    // ---- Awards of buildings at their highest level ----
    // Grants the award; one already granted is not granted again.
    virtual void giveAward(int32_t award) = 0;

    // ---- The end-of-level awards of the exit bridge ----
    // The award's value; 1 lets the manager grant it at its next check.
    virtual void setAwardValue(int32_t award, int32_t value) = 0;
    // ---- Awards counted over a run (the port's served ships: 13, 14) ----
    // The award's counted value changes; the manager grants the award when
    // the value reaches its target. Managers without counted awards ignore
    // them.
    virtual void addAwardValue(int32_t /*award*/, int32_t /*delta*/) {}

protected:
    virtual ~iAwardManager() = default;
};

// The game's yes/no questions that the level asks (going back over the
// start point's bridge). The question opens over the owner, with the game
// string of the key as its text; either answer fades the question out and
// closes it first, then calls its handler.
class iLevelQuestions : public Engine::cServiceHook<iLevelQuestions> {
public:
    using tAnswer = void (*)();
    virtual void ask(Engine::cView* owner, const char* key, tAnswer yes, tAnswer no) = 0;

protected:
    virtual ~iLevelQuestions() = default;
};

// The in-level pause menu, made hidden by the shell for each level screen;
// the level fades it in when the player asks for it (Escape, the control
// panel's menu button) after pausing itself.
class iGameMenu : public Engine::cServiceHook<iGameMenu> {
public:
    virtual void fadeIn() = 0;

protected:
    virtual ~iGameMenu() = default;
};

// The level's scenery: clouds drifting over the map and birds crossing it.
// Each made view belongs to the level screen given and ends itself.
class iScenery : public Engine::cServiceHook<iScenery> {
public:
    virtual void createClouds(Engine::cView* screen, const Vector2& start) = 0;
    virtual void createBird(Engine::cView* screen) = 0;
    // Every cloud on its way goes (a level being left keeps none).
    virtual void removeClouds() = 0;

protected:
    virtual ~iScenery() = default;
};

// Null while no scenery maker lives.
inline iScenery* getScenery()
{
    return iScenery::get();
}
