/*
 * Compares, totals, loads and prints the per-kind amounts of a goods record; loading goes through
 * a table that pairs each kind with its XML attribute.
 */
#include "game/level/graph/resources.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"

#include <ostream>
#include <string>

namespace {

struct sCargoKey {
    const wchar_t* attribute;
    eCargoType kind;
};

// The attribute that holds each kind of goods in the settings and level
// files.
constexpr sCargoKey kCargoKeys[] = {
    {L"Money", eCargoType::Money}, {L"Stone", eCargoType::Stone}, {L"Wood", eCargoType::Wood},
    {L"Iron", eCargoType::Iron},   {L"Food", eCargoType::Food},
};
// Checks the row count only: a kind listed twice in place of another would still compile.
static_assert(std::size(kCargoKeys) == kCargoTypeCount, "one attribute per cargo kind");

} // namespace

// A partial order: with 5 wood against 5 stone, neither side is >= the other.
bool sResources::operator>=(const sResources& other) const
{
    for (size_t k = 0; k < amounts.size(); ++k)
        if (amounts[k] < other.amounts[k])
            return false;
    return true;
}

int32_t sResources::getTotal(bool withMoney) const
{
    int32_t total = withMoney ? get(eCargoType::Money) : 0;
    // Kinds are listed by hand, so a new one must be added here too.
    for (eCargoType kind : {eCargoType::Food, eCargoType::Wood, eCargoType::Stone, eCargoType::Iron})
        total += get(kind);
    return total;
}

void sResources::load(const Engine::iXmlNode& node)
{
    std::wstring text;
    for (const sCargoKey& key : kCargoKeys) {
        // Starts at 0 for each key, so no amount carries over from the previous kind.
        int32_t amount = 0;
        Engine::parseInt(amount, node.getAttribute(text, key.attribute));
        set(key.kind, amount);
    }
}

void PrintTo(const sResources& resources, std::ostream* out)
{
    // Indexed by position in amounts, so order matters here, unlike in kCargoKeys.
    constexpr const char* kNames[kCargoTypeCount] = {"Money", "Food", "Wood", "Stone", "Iron"};
    *out << '{';
    for (std::size_t k = 0; k < resources.amounts.size(); ++k)
        *out << (k ? ", " : "") << kNames[k] << ' ' << resources.amounts[k];
    *out << '}';
}
