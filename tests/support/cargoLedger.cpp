/*
 * Counts a level's cargo from its storages and its men, and holds each new count to the last one.
 * start() keeps a baseline of the count and of the cargo flow's running figures, takenAway()
 * lowers what is expected, and check() compares, then calls start() for the next round. The
 * cTacticMap forms only pass the screen's level model on.
 */
#include "tests/support/cargoLedger.h"

#include "game/level/cargoStorage.h"
#include "game/level/levelObject.h"
#include "game/screen/tacticMap.h"

#include <cstddef>
#include <set>

namespace rwtest {

namespace {

void add(sResources& to, const sResources& from, int32_t sign = 1)
{
    for (std::size_t k = 0; k < to.amounts.size(); ++k)
        to.amounts[k] += sign * from.amounts[k];
}

std::string text(const sResources& r)
{
    std::string out = "(";
    for (std::size_t k = 0; k < r.amounts.size(); ++k)
        out += (k ? "," : "") + std::to_string(r.amounts[k]);
    return out + ")";
}

} // namespace

sResources sCargoCount::total() const
{
    sResources sum = stock;
    add(sum, locked);
    add(sum, carried);
    return sum;
}

sCargoCount countCargo(cLevel& level)
{
    // A set, because one storage can be both among the level's objects and on a point, and must
    // count once. An empty point fails the cast and is skipped.
    std::set<const cCargoStorage*> storages;
    for (cLevelObject* object : level.getLevelObjects())
        if (const auto* storage = dynamic_cast<const cCargoStorage*>(object))
            storages.insert(storage);
    for (int32_t p = 0; p < level.getPointCount(); ++p)
        if (const auto* storage = dynamic_cast<const cCargoStorage*>(level.getObjectAt(p)))
            storages.insert(storage);
    sCargoCount count;
    for (const cCargoStorage* storage : storages) {
        add(count.stock, storage->getCargo());
        add(count.locked, storage->getLocked());
    }
    for (const auto* men : {&level.getMen(), &level.getEnemies()})
        for (iMan* man : *men)
            add(count.carried, man->getCargo());
    return count;
}

void CargoLedger::start(cLevel& level)
{
    m_level = &level;
    m_epoch = level.getCargoFlow().getEpoch();
    m_total = countCargo(level).total();
    m_produced = level.getCargoFlow().getProduced();
    m_consumed = level.getCargoFlow().getConsumed();
    m_takenAway.clear();
}

void CargoLedger::takenAway(const sResources& cargo)
{
    add(m_takenAway, cargo);
}

std::string CargoLedger::check(cLevel& level)
{
    // Figures of another level or epoch can't be compared, so this check passes and only takes a
    // baseline; so does a first check without start().
    if (&level != m_level || level.getCargoFlow().getEpoch() != m_epoch) {
        start(level);
        return {};
    }
    const sCargoCount count = countCargo(level);
    const sResources now = count.total();
    // The flow's figures are running ones, so only their growth counts. With a total of 10,
    // produced going from 4 to 7, consumed from 2 to 3 and 1 taken away, 10 + 7 - 4 - 3 + 2 - 1 =
    // 11 is expected.
    sResources expected = m_total;
    add(expected, level.getCargoFlow().getProduced());
    add(expected, m_produced, -1);
    add(expected, level.getCargoFlow().getConsumed(), -1);
    add(expected, m_consumed);
    add(expected, m_takenAway, -1);
    std::string failure;
    if (!(now == expected)) {
        // Positive where the level holds more than expected, negative where cargo is missing.
        sResources gap = now;
        add(gap, expected, -1);
        failure = "cargo " + text(now) + " expected " + text(expected) + " (off by " + text(gap) + "; stock "
                + text(count.stock) + ", locked " + text(count.locked) + ", carried " + text(count.carried)
                + ", produced " + text(level.getCargoFlow().getProduced()) + ", consumed "
                + text(level.getCargoFlow().getConsumed()) + ")";
    }
    start(level);
    return failure;
}

sCargoCount countCargo(cTacticMap& screen)
{
    return countCargo(screen.getLevelModel());
}

void CargoLedger::start(cTacticMap& screen)
{
    start(screen.getLevelModel());
}

std::string CargoLedger::check(cTacticMap& screen)
{
    return check(screen.getLevelModel());
}

} // namespace rwtest
