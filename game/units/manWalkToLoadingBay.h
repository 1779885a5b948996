// A man's walk round a mill's curve to its loading bay, before he collects
// or delivers its product. At the bay a delivery goal takes over again at
// its source, now with the man at the bay; a load goal takes the mill's
// product and sends him to the nearest storage with room.
#pragma once

#include "game/units/manWalkByEllipseTask.h"

class cGoal;
class cMan;

// A delivery goal that sends its man to a mill's loading bay first.
class iLoadingBayGoal {
public:
    virtual void setOnLoadingBay(bool onBay) = 0;

protected:
    ~iLoadingBayGoal() = default;
};

// The man at his point takes the load goal's cargo from the object there and
// walks it to the nearest warehouse or start point with room, which becomes
// the goal's destination. The goal is cancelled when there is no object, a
// mill that expects nobody at its bay, no storage with room, nothing to
// take, or no way to the storage.
void takeLoadAtSource(cMan& man, cGoal& goal);

class cManWalkToLoadingBay : public cManWalkByEllipseTask {
public:
    cManWalkToLoadingBay(cMan* man, float bayAngle) : cManWalkByEllipseTask(man, bayAngle, false) {}

    void onEnd() override;
};
