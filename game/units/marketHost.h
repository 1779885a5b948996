// What a market task (and a ship) asks of the market that owns it. The
// market, the port and the shop are buildings, built above the men's
// layer; they implement this so that their tasks can live beside the goals
// that serve them.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/graph/resources.h"

#include <cstdint>

class cLevelObject;
class cMarketTask;

class iMarketHost {
public:
    // The market's own view: the parent of its flying numbers.
    virtual cLevelObject* getMarketObject() = 0;
    // Its first point, where deliveries and workers go.
    virtual int32_t getMarketPoint() const = 0;
    virtual Vector2 getMarketPosition() const = 0;
    // Its roads reach the player's start point.
    virtual bool isMarketConnected() const = 0;
    // A performed operation's yield joins the market's cargo, whatever its
    // capacity; the load goals of the order carry it away.
    virtual void addYield(const sResources& yield) = 0;
    virtual void activateTask(cMarketTask* task) = 0;
    virtual void deactivateTask(cMarketTask* task) = 0;
    virtual void removeScheduleEntry(cMarketTask* task) = 0;
    // After each performed operation.
    virtual void countDeal() = 0;
    virtual void updateProgressPanels() = 0;
    // A ship back at sea comes again after its delay (the port only).
    virtual void rescheduleShip(cMarketTask* ship) = 0;
    // A length of -1 drawn at random within the market's random duration;
    // any other length as it is.
    virtual float drawLength(float length) const = 0;
    // Seconds of the market's clock.
    virtual float getClock() const = 0;

protected:
    ~iMarketHost() = default;
};
