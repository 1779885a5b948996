#include "game/level/dataNumbers.h"

#include "engine/core/engineString.h"
#include "engine/core/playerNotice.h"
#include "game/level/graph/resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

namespace dataNumbers {

namespace {

using enum eNumberKind;

// Wide enough for every sample level and data pack made with sense, narrow
// enough that no value inside makes a man who never arrives, a division by
// zero or a sum beyond int32. Where a key means "none" or "no limit" by
// -1 (or by 0), that value is inside its range.
constexpr double kFar = 100000.0;     // a distance, in level pixels
constexpr double kLong = 36000.0;     // a time, in seconds: ten hours
constexpr double kMany = 1000000.0;   // an amount of goods
constexpr double kCount = 1000.0;     // men, levels, steps, ships
constexpr double kTurn = 360.0;       // an angle, in degrees

struct sKeyRange {
    const wchar_t* key;
    sNumberRange range;
};

constexpr sKeyRange kRanges[] = {
    // A man: his speeds, turning and load (FriendMan.xml, EnemyMan.xml).
    {L"speed_by_road", {Real, 1.0, 10000.0}},
    {L"cross_country_speed", {Real, 0.01, 100.0}},
    {L"speed_with_cargo", {Real, 0.01, 100.0}},
    {L"walk_animation_speed", {Real, 0.01, 100.0}},
    {L"acceleration_factor", {Real, 0.01, 1000.0}},
    {L"max_acceleration", {Real, 0.01, kFar}},
    {L"delta_yaw", {Real, 0.001, 100.0}},
    {L"default_capacity", {Whole, 1.0, kCount}},
    {L"kick_delta", {Real, 0.0, kFar}},
    {L"exchange_goal_buf_time", {Real, 0.0, kLong}},
    {L"turn_distance", {Real, 0.0, kFar}},
    {L"destroy_road_speed", {Real, 0.01, 10000.0}},
    {L"walk_and_pray_anim_amount", {Whole, 0.0, kCount}},
    // An enemy's task in the level file.
    {L"goal_type", {Whole, -1.0, kCount}},
    {L"task_parameter", {Whole, -1.0, kMany}},
    {L"goal_src", {Whole, -1.0, kMany}},
    {L"goal_dst", {Whole, -1.0, kMany}},
    // -1: a stay of a random length.
    {L"length", {Real, -1.0, kLong}},
    {L"product_id", {Whole, -1.0, kCount}},
    {L"dock_number", {Whole, -1.0, kCount}},
    // -1: never, or not again.
    {L"start_time", {Real, -1.0, kLong}},
    {L"delay", {Real, -1.0, kLong}},
    // A level of an upgradable unit ("Upgrades" children) and a mill's cycle.
    // A work of no time is none: an upgrade would end in its first frame
    // and a mill's round make one unit whatever its men. A level that is
    // not worked from (the last, a mill not built) leaves its time out.
    {L"UpgradeNumber", {Whole, 0.0, kCount}},
    {L"UpgradeTime", {Real, 0.01, kLong}},
    {L"MenAmount", {Whole, 0.0, kCount}},
    {L"Capacity", {Whole, 0.0, kMany}},
    {L"MiningTime", {Real, 0.01, kLong}},
    // Prices and stocks.
    {L"Money", {Whole, 0.0, kMany}},
    {L"Stone", {Whole, 0.0, kMany}},
    {L"Wood", {Whole, 0.0, kMany}},
    {L"Iron", {Whole, 0.0, kMany}},
    {L"Food", {Whole, 0.0, kMany}},
    // Buildings' type settings.
    {L"ellipse_a", {Real, 0.0, kFar}},
    {L"ellipse_b", {Real, 0.0, kFar}},
    {L"arrangement_delta", {Real, -kTurn, kTurn}},
    {L"entrance_angle", {Real, -kTurn, kTurn}},
    {L"loading_bay_angle", {Real, -kTurn, kTurn}},
    {L"caravan_angle", {Real, -kTurn, kTurn}},
    {L"mask_angle", {Real, -kTurn, kTurn}},
    {L"target_angle_delta", {Real, 0.0, kTurn}},
    // 0: the caravan arrives in the next frame.
    {L"speed", {Real, 0.0, 10000.0}},
    {L"screen_margin", {Real, 0.0, kFar}},
    {L"cargo_levels_amount", {Whole, 1.0, kCount}},
    {L"random_start", {Real, 0.0, kLong}},
    {L"random_delay", {Real, 0.0, kLong}},
    {L"visible_targets_amount", {Whole, 0.0, kCount}},
    {L"random_period", {Real, 0.01, kLong}},
    {L"random_duration", {Real, 0.0, kLong}},
    {L"bullet_speed", {Real, 1.0, kFar}},
    // 0: the catapult faces its target at once.
    {L"turn_speed", {Real, 0.0, 1000.0}},
    {L"catapult_height", {Real, 0.0, kFar}},
    {L"DamageRadius", {Real, 1.0, kFar}},
    {L"Height", {Real, 0.0, kFar}},
    {L"Prey", {Whole, 0.0, kCount}},
    {L"alfa_param", {Real, 0.0, 1.0}},
    {L"delta_start", {Real, 0.0, kLong}},
    {L"pray_sound_time", {Real, 0.0, kLong}},
    {L"arrangement_radius", {Real, 0.0, kFar}},
    {L"distance_to_gates", {Real, 0.0, kFar}},
    {L"tooltip_plan_price_offset", {Real, -kFar, kFar}},
    {L"default_building_time", {Real, 0.01, kLong}},
    {L"damaged_tile_length", {Real, 0.0, kFar}},
    {L"ship_speed", {Real, 1.0, 10000.0}},
    {L"ships_count", {Whole, 1.0, kCount}},
    // A building's values in the level file.
    // A point of the level; -1 stands on none.
    {L"index", {Whole, -1.0, kMany}},
    {L"Angle", {Real, -kTurn, kTurn}},
    {L"BridgeNumber", {Whole, 0.0, kCount}},
    {L"GoldTime", {Real, 0.0, kLong}},
    {L"SilverTime", {Real, 0.0, kLong}},
    // -1: the first level has none before it, the last none after.
    {L"NextLevel", {Whole, -1.0, kCount}},
    {L"PrevLevel", {Whole, -1.0, kCount}},
    // Below 1: no limit.
    {L"MaxAmount", {Whole, -1.0, kCount}},
    {L"Level", {Whole, 0.0, kCount}},
    {L"MinLevel", {Whole, 0.0, kCount}},
    {L"Ordered", {Whole, 0.0, kMany}},
    {L"src_point", {Whole, -1.0, kMany}},
    {L"dst_point", {Whole, -1.0, kMany}},
    // The sparks of each emitter of a new-control sparkle; 0: without end.
    {L"ParticlesCount", {Whole, 0.0, kCount}},
    // Flags written as numbers.
    {L"is_arc", {Whole, 0.0, 1.0}},
    {L"repeat", {Whole, 0.0, 1.0}},
};

// The name of the file now read, innermost first.
thread_local const cNumberSource* g_source = nullptr;

std::set<std::tuple<std::string, std::wstring, std::wstring>>& told()
{
    static std::set<std::tuple<std::string, std::wstring, std::wstring>> values;
    return values;
}

std::string narrow(std::wstring_view text)
{
    return Engine::cStringW(std::wstring(text)).toNarrow();
}

std::string numberText(double value)
{
    std::ostringstream out;
    out.precision(7);
    out << value;
    return out.str();
}

std::wstring trimmed(const std::wstring& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::iswspace(static_cast<wint_t>(text[first])))
        ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// The number the whole text spells, or false: words, NaN and infinities
// are no numbers the game can use.
bool spelledNumber(const std::wstring& text, double& out)
{
    const std::wstring value = trimmed(text);
    if (value.empty())
        return false;
    wchar_t* end = nullptr;
    out = std::wcstod(value.c_str(), &end);
    return end == value.c_str() + value.size() && std::isfinite(out);
}

void tell(std::wstring_view key, const std::wstring& value, const std::string& why, double used)
{
    const std::string source = currentSource();
    if (!told().emplace(source, std::wstring(key), value).second)
        return;
    const std::string name = narrow(key);
    Engine::tellPlayer({source + ": the value \"" + narrow(value) + "\" of \"" + name + "\" cannot be used.",
                        source,
                        source + ": \"" + name + "\" is \"" + narrow(value) + "\", " + why + "; " + numberText(used) +
                            " is used instead."});
}

const sNumberRange& rangeOf(const wchar_t* key)
{
    const sNumberRange* range = findRange(key);
    if (!range)
        throw std::string("dataNumbers: \"") + narrow(key) + "\" is read as a number but has no range";
    return *range;
}

// The value of the key clamped into its range; `kept` is what the caller
// holds without the key.
bool readChecked(const Engine::iXmlNode& node, const wchar_t* key, double kept, double& out, eBadNumber bad)
{
    std::wstring text;
    node.getAttribute(text, key);
    if (text.empty())
        return false;
    const sNumberRange& range = rangeOf(key);
    const std::string bounds = "from " + numberText(range.low) + " to " + numberText(range.high);
    double value = 0.0;
    const bool number = spelledNumber(text, value);
    if (bad == eBadNumber::Refuse && (!number || value != std::clamp(value, range.low, range.high)
                                      || (range.kind == Whole && value != std::trunc(value))))
        throw "\"" + narrow(key) + "\" is \"" + narrow(text) + "\", which is not a " +
            (range.kind == Whole ? "whole " : "") + "number " + bounds;
    if (!number) {
        out = std::clamp(kept, range.low, range.high);
        tell(key, text, "which is not a number " + bounds, out);
        return true;
    }
    if (range.kind == Whole && value != std::trunc(value)) {
        out = std::clamp(std::trunc(value), range.low, range.high);
        tell(key, text, "which is not a whole number " + bounds, out);
        return true;
    }
    out = std::clamp(value, range.low, range.high);
    if (out != value)
        tell(key, text, "outside its range " + bounds, out);
    return true;
}

} // namespace

const sNumberRange* findRange(std::wstring_view key)
{
    for (const sKeyRange& row : kRanges)
        if (key == row.key)
            return &row.range;
    return nullptr;
}

cNumberSource::cNumberSource(std::string name) : m_name(std::move(name)), m_outer(g_source)
{
    g_source = this;
}

cNumberSource::~cNumberSource()
{
    g_source = m_outer;
}

std::string currentSource()
{
    return g_source ? g_source->m_name : std::string("the game's data");
}

bool readNumber(const Engine::iXmlNode& node, const wchar_t* key, float& out, eBadNumber bad)
{
    double value = 0.0;
    if (!readChecked(node, key, std::isfinite(out) ? out : 0.0, value, bad))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool readNumber(const Engine::iXmlNode& node, const wchar_t* key, int32_t& out, eBadNumber bad)
{
    double value = 0.0;
    if (!readChecked(node, key, out, value, bad))
        return false;
    // Every range lies inside int32.
    out = static_cast<int32_t>(value);
    return true;
}

void readAmounts(const Engine::iXmlNode& node, sResources& out, eBadNumber bad)
{
    static constexpr std::pair<const wchar_t*, eCargoType> kKeys[] = {
        {L"Money", eCargoType::Money}, {L"Stone", eCargoType::Stone}, {L"Wood", eCargoType::Wood},
        {L"Iron", eCargoType::Iron},   {L"Food", eCargoType::Food},
    };
    for (const auto& [key, kind] : kKeys) {
        int32_t amount = 0;
        readNumber(node, key, amount, bad);
        out.set(kind, amount);
    }
}

void forgetTold()
{
    for (const auto& [source, key, value] : told())
        Engine::noticeResolved(source);
    told().clear();
}

} // namespace dataNumbers
