/*
 * Lays out icon texts that show required amounts and marks those that exceed what is available.
 * Loading fills two parallel vectors, the entries and the available amounts, so one index serves
 * both, and a null entry stands for a child that could not be read. The setters only store
 * numbers; a refresh then rebuilds the total and passes each index through takeShownEntry into one
 * of two layouts, a centred line or a cluster whose shape depends on how many entries show.
 * Placement near a pointer is a separate step that sets the list's own position.
 */
#include "game/widgets/priceList.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/media/renderDevice.h"
#include "game/common/vector2.h"

#include <string>

namespace {

// The attribute's text, or empty when the element has none.
std::wstring attribute(const Engine::iXmlNode& node, const wchar_t* key)
{
    std::wstring text;
    node.getAttribute(text, key);
    return text;
}

// Like the two readers below, leaves `out` untouched when the attribute is missing or empty, so
// the defaults set in the class survive a load that does not name them.
void readBool(const Engine::iXmlNode& node, const wchar_t* key, bool& out)
{
    const std::wstring text = attribute(node, key);
    if (!text.empty())
        Engine::parseBool(out, text);
}

void readVector(const Engine::iXmlNode& node, const wchar_t* key, Vector2& out)
{
    const std::wstring text = attribute(node, key);
    if (!text.empty())
        Engine::parseVector2(out, text);
}

void readColor(const Engine::iXmlNode& node, const wchar_t* key, DXColor& out)
{
    const std::wstring text = attribute(node, key);
    if (!text.empty())
        Engine::parseColor(out, text);
}

// The required amount rides in the entry's user-data word.
int32_t requiredOf(const cIconText& entry) { return static_cast<int32_t>(static_cast<uint32_t>(entry.getUserData())); }

} // namespace

cPriceList::cPriceList(Engine::cView* parent) : Engine::cControl(parent)
{
    // The centre is read once, at construction. Without a device it stays (0, 0), and
    // calcPlacement then takes any point with positive coordinates as right and below.
    if (const Engine::iRenderDevice* device = Engine::getRenderDevice())
        m_screenCentre = Vector2{device->getWidth() / 2.0f, device->getHeight() / 2.0f};
}

// The entries are child views: the view tree deletes them.
cPriceList::~cPriceList() = default;

void cPriceList::load(const Engine::iXmlNode& node)
{
    Engine::cControl::load(node);
    readColor(node, L"DisableTextColor", m_disabledTextColor);
    readColor(node, L"EnableTextColor", m_enabledTextColor);
    readBool(node, L"ShowIfZero", m_showIfZero);
    readBool(node, L"ShowWithX", m_showWithX);
    readBool(node, L"ShowWithPlus", m_showWithPlus);
    readBool(node, L"ShowOnlyIcons", m_showOnlyIcons);
    readVector(node, L"Offset", m_offset);
    readVector(node, L"Base", m_base);
    readBool(node, L"Compact", m_compact);
    readVector(node, L"cursor_offset", m_cursorOffset);

    Engine::iXmlNode* prices = nullptr;
    // Without prices the entries and amounts stay as they were; only the keys above have been
    // applied.
    if (!node.getChild("Prices", prices) || !prices || prices->getChildCount() == 0)
        return;
    const uint32_t count = prices->getChildCount();
    // Every slot starts null and a failed child is skipped, not closed up, so later entries keep
    // the index of their kind.
    m_entries.assign(count, nullptr);
    m_available.assign(count, 0);
    for (uint32_t i = 0; i < count; ++i) {
        Engine::iXmlNode* child = nullptr;
        if (!prices->getChildAt(i, child) || !child)
            continue;
        auto* entry = new cIconText(this);
        entry->load(*child);
        // The user-data word is the required amount, so it has to start at 0; the entry stays
        // hidden until a refresh decides whether it shows.
        entry->setUserData(0);
        entry->hide();
        m_entries[i] = entry;
        m_available[i] = 0;
    }
}

void cPriceList::placeNearCursor(const Vector2& point)
{
    setPosition(calcPlacement(point));
}

// Null means either an index out of range or a slot without an entry, so callers test the result
// even for an index below getCount().
cIconText* cPriceList::getEntry(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)];
}

void cPriceList::setRequired(int32_t index, int32_t amount)
{
    // Going through uint32_t keeps a negative amount to 32 bits: -1 is stored as 0xFFFFFFFF, and
    // requiredOf turns it back into -1.
    if (cIconText* entry = getEntry(index))
        entry->setUserData(static_cast<uintptr_t>(static_cast<uint32_t>(amount)));
}

int32_t cPriceList::getRequired(int32_t index) const
{
    const cIconText* entry = getEntry(index);
    return entry ? requiredOf(*entry) : 0;
}

void cPriceList::setAvailable(int32_t index, int32_t amount)
{
    // The check is against this vector and not the entry, so an amount for a slot without an entry
    // is stored all the same.
    if (index >= 0 && index < static_cast<int32_t>(m_available.size()))
        m_available[static_cast<std::size_t>(index)] = amount;
}

int32_t cPriceList::getAvailable(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_available.size()))
        return 0;
    return m_available[static_cast<std::size_t>(index)];
}

void cPriceList::refresh()
{
    // takeShownEntry adds to the total entry by entry, so without this reset each refresh would
    // pile onto the last.
    m_totalRequired = 0;
    if (m_compact)
        layoutCompact();
    else
        layoutStraight();
}

void cPriceList::layoutStraight()
{
    // With both settings on, the prefix is "x+", in that order.
    std::wstring prefix;
    if (m_showWithX)
        prefix += L"x";
    if (m_showWithPlus)
        prefix += L"+";

    const Vector2 start = getPosition() + m_base;
    Vector2 cursor = start;
    // Placing needs a second pass: the line can be centred only once the number of shown entries
    // is known.
    std::vector<cIconText*> shown;
    for (int32_t i = 0; i < getCount(); ++i) {
        int32_t required = 0;
        cIconText* entry = takeShownEntry(i, required);
        if (!entry)
            continue;
        const int32_t available = getAvailable(i);
        // In icons-only mode the number goes but the prefix stays.
        entry->setString(m_showOnlyIcons ? prefix : prefix + std::to_wstring(required));
        entry->show();
        if (required > available)
            entry->setAffordable(false, m_disabledTextColor);
        else
            entry->setAffordable(true, m_enabledTextColor);
        cursor = cursor + m_offset;
        shown.push_back(entry);
    }

    // Centred horizontally on the start by half the whole step's length,
    // whichever way the step points.
    Vector2 place = start;
    // Three shown entries with an offset of (40, 0) make a length of 120, so they land at -60, -20
    // and 20 from the start.
    place.x -= getLength(cursor - start) / 2.0f;
    for (cIconText* entry : shown) {
        entry->setPosition(place);
        place = place + m_offset;
    }
}

// `required` is written whenever the slot has an entry, even if null is returned because that
// entry is hidden.
cIconText* cPriceList::takeShownEntry(int32_t index, int32_t& required)
{
    cIconText* entry = getEntry(index);
    if (!entry)
        return nullptr;
    required = requiredOf(*entry);
    m_totalRequired += required;
    if (!isShown(required)) {
        entry->hide();
        return nullptr;
    }
    return entry;
}

void cPriceList::layoutCompact()
{
    // The count comes first because it selects the cluster's shape. It uses the same isShown test
    // as takeShownEntry, so `index` below runs from 0 to shownCount - 1.
    const int32_t shownCount = countVisible();
    int32_t index = 0;
    Vector2 place = getPosition() + m_base;
    for (int32_t i = 0; i < getCount(); ++i) {
        int32_t required = 0;
        cIconText* entry = takeShownEntry(i, required);
        if (!entry)
            continue;
        const int32_t available = getAvailable(i);
        // Only the "x" prefix applies here; the plus and icons-only settings act in the straight
        // layout alone.
        entry->setString((m_showWithX ? std::wstring(L"x") : std::wstring()) + std::to_wstring(required));
        // `place` carries over from entry to entry, since each step is relative to the entry
        // before it and not to the start.
        place = getEntryOffset(place, shownCount, index);
        ++index;
        entry->setPosition(place);
        entry->show();
        // Equal amounts count as affordable, the same strict comparison as in isAffordable.
        if (required > available) {
            entry->disable();
            entry->setColor(m_disabledTextColor);
        } else {
            entry->enable();
            entry->setColor(m_enabledTextColor);
        }
    }
}

Vector2 cPriceList::getEntryOffset(const Vector2& place, int32_t shown, int32_t index) const
{
    const float ox = m_offset.x;
    const float oy = m_offset.y;
    Vector2 step{0.0f, 0.0f};
    // The steps add up over successive calls, so a case reads as a path. Positions below are sums
    // from the start, with offset (ox, oy).
    switch (shown) {
    case 1:
        step = {0.0f, oy};
        break;
    case 2:
        // Two side by side: (-ox/2, oy) and (ox/2, oy).
        if (index == 0)
            step = {-ox / 2.0f, oy};
        else if (index == 1)
            step = {ox, 0.0f};
        break;
    case 3:
        // A row of three: (-ox, oy), (0, oy) and (ox, oy).
        if (index == 0)
            step = {-ox, oy};
        else if (index == 1 || index == 2)
            step = {ox, 0.0f};
        break;
    case 4:
        // Two columns filled downwards: (-ox/2, oy/2), (-ox/2, 3oy/2), then back up to (ox/2,
        // oy/2) and (ox/2, 3oy/2).
        if (index == 0)
            step = {-ox / 2.0f, oy / 2.0f};
        else if (index == 1 || index == 3)
            step = {0.0f, oy};
        else if (index == 2)
            step = {ox, -oy};
        break;
    case 5:
    case 6:
        // Index 0 matches no branch and stays at the start as the top. Then come (-ox/2, oy),
        // (-ox/2, 2oy), (ox/2, oy) and (ox/2, 2oy); a sixth closes the shape at (0, 3oy).
        if (index == 1 || (shown == 6 && index == 5))
            step = {-ox / 2.0f, oy};
        else if (index == 2 || index == 4)
            step = {0.0f, oy};
        else if (index == 3)
            step = {ox, -oy};
        break;
    default:
        // More than six shown entries get no step and all land on the start.
        break;
    }
    return place + step;
}

// Answers from the stored amount, not from the view's visibility, so it is already right between a
// setter and the next refresh.
bool cPriceList::isEntryShown(int32_t index) const
{
    const cIconText* entry = getEntry(index);
    return entry && isShown(requiredOf(*entry));
}

int32_t cPriceList::countVisible() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < getCount(); ++i) {
        if (const cIconText* entry = getEntry(i); entry && isShown(requiredOf(*entry)))
            ++count;
    }
    return count;
}

bool cPriceList::isAffordable() const
{
    for (int32_t i = 0; i < getCount(); ++i) {
        if (getRequired(i) > getAvailable(i))
            return false;
    }
    return true;
}

// Runs over the cargo kinds, not the entries; getEntry returns null for kinds a shorter list does
// not have.
void cPriceList::pulseLacking(const sResources& needed)
{
    for (int32_t i = 0; i < kCargoTypeCount; ++i) {
        cIconText* entry = getEntry(i);
        if (entry && needed.amounts[static_cast<std::size_t>(i)] > requiredOf(*entry))
            entry->pulseIcon();
    }
}

// With the centre at (400, 300) and a cursor offset of (20, 10), the point (500, 400) is in
// quadrant 0 and gives (480, 390). The comparisons are strict, so a point exactly on the centre
// falls in quadrant 3.
Vector2 cPriceList::calcPlacement(const Vector2& point)
{
    const bool right = point.x > m_screenCentre.x;
    const bool below = point.y > m_screenCentre.y;
    const float cx = m_cursorOffset.x;
    const float cy = m_cursorOffset.y;
    if (right && below) {
        m_quadrant = 0;
        return point + Vector2{-cx, -cy};
    }
    if (!right && below) {
        m_quadrant = 1;
        return point + Vector2{cx, -cy};
    }
    // Both cases with `below` have returned by now, so only the side is left to test.
    if (right) {
        m_quadrant = 2;
        return point + Vector2{-cx, cy};
    }
    m_quadrant = 3;
    return point + Vector2{cx, cy};
}
