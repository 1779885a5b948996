// What an information panel asks its owner: the cargo and price records to
// lay out, and whether they apply now (a building off the player's roads
// answers false). The owner fills records the caller constructed and owns.
#pragma once

#include "game/widgets/tipInfo.h"

class iExtendedInfoTip {
public:
    iExtendedInfoTip() = default;
    iExtendedInfoTip(const iExtendedInfoTip&) = default;
    iExtendedInfoTip& operator=(const iExtendedInfoTip&) = default;
    virtual ~iExtendedInfoTip() = default;

    virtual void getCargoInfo(sTipInfo& info) = 0;
    virtual void getPriceInfo(sTipInfo& info) = 0;
    virtual bool isAvailable() = 0;
};
