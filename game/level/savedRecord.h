// How a saved class moves its own part of the level state.
//
// Each class keeps a small record of its part (sFooRecord beside the class)
// and lists the record's fields once, in a `transfer(Engine::iArch&,
// sFooRecord&)` that both directions run: save fills a record from the
// object and transfers it out; restore transfers a record in whole, checks
// it, and only then applies it. A damaged record is refused with a thrown
// text naming the class, and the object is left as it was. A subclass's
// part is read after its base class applied its own: a subclass that
// refuses its part takes the base's back, so that the object stands
// nowhere, as the fresh object every restore begins with.
//
// The record holds the fields as they are stored (a flag as the int16 it is
// saved as), so that a check sees a value that would not save back.
#pragma once

#include "engine/core/arch.h"
#include "game/level/graph/resources.h"

#include <cstdint>
#include <string>

namespace savedRecord {

// Five int32 amounts in the cargo kinds' order: money, food, wood, stone,
// iron.
inline void transfer(Engine::iArch& arch, sResources& amounts)
{
    for (int32_t& amount : amounts.amounts)
        arch & amount;
}

// The record of what stands at one point of the level: a man, a way point.
struct sPointRecord {
    int32_t point = -1;
};

inline void transfer(Engine::iArch& arch, sPointRecord& record)
{
    arch & record.point;
}

// The record of what joins two points: a road, a fence, a bridge road.
struct sEndsRecord {
    int32_t p1 = -1;
    int32_t p2 = -1;
};

inline void transfer(Engine::iArch& arch, sEndsRecord& record)
{
    arch & record.p1 & record.p2;
}

// The flag as stored: 0 or 1, anything else is a damaged record.
inline bool isFlag(int32_t stored)
{
    return stored == 0 || stored == 1;
}

// An object inside a record that saves and restores itself (an upgrade
// level of a bridge): its own record, in the archive's direction.
template <class tObject>
void transferObject(Engine::iArch& arch, tObject& object)
{
    if (arch.isReading())
        object.restore(arch);
    else
        object.save(arch);
}

// A count just read, before anything is sized by it: it can be believed
// when it is not negative and its elements, `elementBytes` each at the
// least, with the `after` bytes that must follow them, fit in what the
// record has left. An archive that cannot tell what it has left believes
// any count that is not negative.
inline bool countFits(const Engine::iArch& arch, int64_t count, int64_t elementBytes, int64_t after = 0)
{
    const int64_t remaining = arch.getRemaining();
    return count >= 0 && (remaining == -1 || count * elementBytes + after <= remaining);
}

// A record shorter than `bytes` is refused before any field is read, as
// "<who>: the record holds n bytes, fewer than the m of <what>"; an
// archive that cannot tell its size reads on.
inline void requireBytes(const Engine::iArch& arch, int64_t bytes, const char* who, const char* what)
{
    const int64_t remaining = arch.getRemaining();
    if (remaining != -1 && remaining < bytes)
        throw std::string(who) + ": the record holds " + std::to_string(remaining) + " bytes, fewer than the "
            + std::to_string(bytes) + " of " + what;
}

} // namespace savedRecord
