// The cargo of a level, counted everywhere it can be: the stock and the
// locks of every storage (the level's buildings and whatever stands on its
// points) and the hands of every man, workers and enemies alike. The
// ledger follows one level and holds its count to the level's own report
// of what was produced and consumed: between two checks the count changes
// by produced minus consumed, and by what the test itself took away.
#pragma once

#include "game/level/graph/resources.h"

#include <cstdint>
#include <string>

class cLevel;
class cTacticMap;

namespace rwtest {

struct sCargoCount {
    sResources stock;
    sResources locked;
    sResources carried;

    sResources total() const;
};

sCargoCount countCargo(cLevel& level);
// The level of the screen.
sCargoCount countCargo(cTacticMap& screen);

class CargoLedger {
public:
    // From the level as it is now (the screen's level).
    void start(cLevel& level);
    void start(cTacticMap& screen);
    // The test takes cargo off the level itself (a storage it deletes, a
    // man it removes by hand): expected from the next check on.
    void takenAway(const sResources& cargo);
    // Empty when the count moved by what the level reports, else what
    // differs, kind by kind. Either way the next check starts from here. A
    // new level (another map, or its counts started again) starts afresh.
    std::string check(cLevel& level);
    std::string check(cTacticMap& screen);

private:
    const cLevel* m_level = nullptr;
    uint32_t m_epoch = 0;
    sResources m_total;
    sResources m_produced;
    sResources m_consumed;
    sResources m_takenAway;
};

} // namespace rwtest
