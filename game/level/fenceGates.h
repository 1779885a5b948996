// What a fence line asks of the way points at its ends while it is built:
// the way point shows itself as fenced (its look gives way to the rising
// line), and the gates standing there rise with the line over its building
// time. The way point implements it; the fences hold it through this
// interface, as they live below the way point.
#pragma once

class iFenceGates {
public:
    virtual void setFenced(bool on) = 0;
    // The gates rise from nothing over `buildTime` seconds.
    virtual void startGatesBuilding(float buildTime) = 0;
    virtual void updateGatesBuilding(float frameTime) = 0;

protected:
    ~iFenceGates() = default;
};
