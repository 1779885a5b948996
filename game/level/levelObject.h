// The level object: the base of everything placed on a level (way points,
// roads, fences, bridge roads, buildings, men). It is a pulsing overlay
// button on the level screen that knows its type id, reads its type
// settings ("GameLogic/<Type>.xml") in load and its instance values from
// its element of the level file in loadLevelNode, saves and restores its
// state in the level state, and keeps named looks ("States") that its
// subclasses switch between.
//
// Life: made only by the object factory (which loads the type settings),
// then loadLevelNode and init (a level built from the level file), or
// restore and init (a level restored); saved after its type id; reset when
// the level is cleared, then deleted by the level screen.
//
// The gate: the object shows the disabled look and stays silent unless the
// player's roads reach it (cConnectable::isPlayerConnected) and it is
// clickable; updateView shows a change of either at once. Presses and
// releases pass the tutorial's target gate first (tutorialGate.h; with no
// tutorial every click passes): while a tip points at another view, the
// object does not react.
#pragma once

#include "engine/ui/overlayButton.h"
#include "engine/ui/state.h"
#include "game/level/connectable.h"
#include "game/level/levelObjectType.h"
#include "game/level/observable.h"
#include "game/level/scaleOscillator.h"

#include <map>
#include <string>
#include <string_view>

namespace Engine {
class iArch;
class iXmlNode;
} // namespace Engine

class cLevelObject : public cScaleOscillator<Engine::cOverlayButton>, public cConnectable, public iObservable {
public:
    explicit cLevelObject(Engine::cView* parent);
    // Takes its own listeners off the input manager.
    ~cLevelObject() override;

    // The level is cleared; nothing here.
    virtual void reset() {}
    // After loadLevelNode or restore: hidden here.
    virtual void init();
    // The object's record in the level state; nothing here.
    virtual void save(Engine::iArch& arch) {}
    virtual void restore(Engine::iArch& arch) {}
    // The object's element of the level file; nothing here.
    virtual void loadLevelNode(const Engine::iXmlNode& node) {}
    // hide: hidden; otherwise shown (unless it is already). Then the look of
    // the current button state passes the gate again.
    virtual void updateView(bool hide);
    virtual eLevelObjectType getTypeId() const = 0;
    // The bunker and the enemy catapult: paths do not pass their points.
    virtual bool isEnemyBuilding() const;
    virtual const bool& isClickable() const { return m_clickable; }
    virtual void setClickable(const bool& clickable) { m_clickable = clickable; }
    // Information panels fill themselves here; nothing here.
    virtual void updateTip() {}
    // The look becomes the state's; the geometry is flagged.
    virtual void setVisualState(const Engine::cState& state);
    // As setVisualState, only when the state differs from the current look.
    virtual void changeVisualState(const Engine::cState& state);

    void update() override;
    void absoluteUpdate() override;
    // The pulsing button's keys, then the "States" children: each a look
    // keyed by the first word of its "id"; a later id replaces an earlier.
    void load(const Engine::iXmlNode& node) override;
    // Closes the tutorial tip that points at this object.
    void onHide() override;
    // The button's registration, with the press and release listeners
    // replaced by the gated ones.
    void registerUpdate() override;
    void unregisterUpdate() override;
    // Through the gate: the state's look with sounds on, or the disabled
    // look with sounds off.
    void applyButtonState(Engine::eButtonState state) override;

    // The look of that name, or null.
    const Engine::cState* findState(std::string_view name) const;
    const std::map<std::string, Engine::cState, std::less<>>& getStates() const { return m_states; }
    // The player may use the object now: reached by the player's roads and
    // clickable.
    bool isPlayerUsable() const { return isPlayerConnected() && m_clickable; }

protected:
    // The gated listeners (left button pressed and released).
    static void pressListener(void* context);
    static void releaseListener(void* context);

private:
    void joinGatedInput();
    void leaveGatedInput();

    // Ordered with std::less<> so a look is found by a name that is not
    // made into a string first (the walk asks for one on every leg).
    std::map<std::string, Engine::cState, std::less<>> m_states;
    bool m_clickable = true;
    bool m_gatedListening = false;
};

// A storage the level's resources count: the start point, a warehouse or a
// mill, reached by the player's roads.
bool isConnectedStorage(const cLevelObject& object);

// A storage and the length of the path to it from where a price is paid.
struct sStorageByDistance {
    cLevelObject* building = nullptr;
    float pathLength = 0.0f;
};
// The order the level pays from, nearest first: a's path is shorter than
// b's.
bool compareByPathLength(const sStorageByDistance& a, const sStorageByDistance& b);
