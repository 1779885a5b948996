// What an information panel asks its owner: the cargo and price records to
// lay out, whether they apply now (a building off the player's roads
// answers false), and the level its panel may name. The owner fills records
// the caller constructed and owns.
#pragma once

#include "game/widgets/tipInfo.h"

#include <cstdint>

class iExtendedInfoTip {
public:
    iExtendedInfoTip() = default;
    iExtendedInfoTip(const iExtendedInfoTip&) = default;
    iExtendedInfoTip& operator=(const iExtendedInfoTip&) = default;
    virtual ~iExtendedInfoTip() = default;

    virtual void getCargoInfo(sTipInfo& info) = 0;
    virtual void getPriceInfo(sTipInfo& info) = 0;
    virtual bool isAvailable() = 0;
    // The level the panel's "Level" line names; -1 (the default) names none.
    virtual int32_t getShownLevel() { return -1; }
};
