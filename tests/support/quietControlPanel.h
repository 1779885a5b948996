// A control panel that shows nothing: the level's calls to it land and are
// dropped. Stand-ins that look at one of them derive and answer that one.
#pragma once

#include "game/level/interfaceSeam.h"

#include <cstdint>

namespace rwtest {

class QuietControlPanel : public iControlPanel {
public:
    void showResources(const sResources&, int32_t, int32_t) override {}
    void setButtonPrice(const sResources&) override {}
    void clearButtonPrice(const sResources&) override {}
    void setMenAmount(int32_t) override {}
    void setMenLimit(int32_t) override {}
    void updateCounters() override {}
    void setGoBackAvailable(bool) override {}
    void setCanBuyMan(bool) override {}
    void setIdolAllowed(bool) override {}
    void setCatapultAllowed(bool) override {}
    void hideWheel() override {}
    void showLack(const sResources&, int32_t) override {}
    bool isPointOver(const Vector2&) const override { return false; }
};

} // namespace rwtest
