// The price list: the amounts of the five cargo kinds as a row, a column or
// a small cluster of icon texts. Entry i shows kind i (money, food, wood,
// stone, iron, as "Prices" lists them). Each entry has a required amount,
// the number it shows, kept in the entry's user-data word, and an available
// amount; an entry that requires more than is available is drawn lacking,
// in the disabled text colour.
//
// Setting amounts draws nothing: callers set them, then refresh. Index
// operations past the entries, or on a slot whose child did not read, do
// nothing and read 0.
//
// Keys: the control's, "DisableTextColor", "EnableTextColor", "ShowIfZero",
// "ShowWithX", "ShowWithPlus", "ShowOnlyIcons", "Offset", "Base",
// "Compact", "cursor_offset", and the child "Prices" with one icon text
// per kind.
#pragma once

#include "engine/ui/control.h"
#include "game/level/graph/resources.h"
#include "game/widgets/iconText.h"

#include <cstdint>
#include <vector>

class cPriceList : public Engine::cControl {
public:
    explicit cPriceList(Engine::cView* parent);
    ~cPriceList() override;

    void load(const Engine::iXmlNode& node) override;

    // Moves the list beside a pointer, toward the screen centre.
    virtual void placeNearCursor(const Vector2& point);
    virtual bool& isCompact() { return m_compact; }
    virtual void setCompact(bool compact) { m_compact = compact; }
    virtual const Vector2& getBase() const { return m_base; }
    virtual void setBase(const Vector2& base) { m_base = base; }
    virtual const Vector2& getOffset() const { return m_offset; }
    virtual void setOffset(const Vector2& offset) { m_offset = offset; }

    void setRequired(int32_t index, int32_t amount);
    int32_t getRequired(int32_t index) const;
    void setAvailable(int32_t index, int32_t amount);
    int32_t getAvailable(int32_t index) const;
    int32_t getCount() const { return static_cast<int32_t>(m_entries.size()); }
    void setShowOnlyIcons(bool on) { m_showOnlyIcons = on; }
    void setShowWithPlus(bool on) { m_showWithPlus = on; }

    // Text, colour, visibility and place of every entry.
    void refresh();
    // The entries a refresh shows: all with "ShowIfZero", else those whose
    // required amount is not 0.
    int32_t countVisible() const;
    // Whether a refresh shows entry `index`.
    bool isEntryShown(int32_t index) const;
    // No entry requires more than is available; true for an empty list.
    bool isAffordable() const;
    // Pulses the icon of each kind whose need exceeds what its entry shows.
    void pulseLacking(const sResources& needed);
    // The place beside a pointer; stores the quadrant the pointer is in.
    Vector2 calcPlacement(const Vector2& point);

    // The place of shown entry k of n in the compact cluster, from the
    // place of the entry before it.
    Vector2 getEntryOffset(const Vector2& place, int32_t shown, int32_t index) const;

    cIconText* getEntry(int32_t index) const;
    int32_t getTotalRequired() const { return m_totalRequired; }
    // 0 to 3; -1 before the first placement.
    int32_t getQuadrant() const { return m_quadrant; }
    const DXColor& getDisabledTextColor() const { return m_disabledTextColor; }
    const DXColor& getEnabledTextColor() const { return m_enabledTextColor; }

private:
    bool isShown(int32_t required) const { return m_showIfZero || required != 0; }
    void layoutStraight();
    void layoutCompact();
    // Entry `index` when the layout shows it, with its required amount
    // counted into the total; an entry the layout leaves out is hidden.
    cIconText* takeShownEntry(int32_t index, int32_t& required);

    DXColor m_disabledTextColor{1.0f, 96.0f / 255.0f, 96.0f / 255.0f, 1.0f};
    DXColor m_enabledTextColor{224.0f / 255.0f, 224.0f / 255.0f, 0.0f, 1.0f};
    bool m_showIfZero = false;
    bool m_showWithX = false;
    bool m_showWithPlus = false;
    bool m_compact = false;
    Vector2 m_base{0.0f, 0.0f};
    Vector2 m_offset{0.0f, 20.0f};
    std::vector<cIconText*> m_entries;
    std::vector<int32_t> m_available;
    int32_t m_totalRequired = 0;
    Vector2 m_cursorOffset{0.0f, 0.0f};
    Vector2 m_screenCentre{0.0f, 0.0f};
    bool m_showOnlyIcons = false;
    int32_t m_quadrant = -1;
};
