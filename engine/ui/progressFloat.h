// The progress bar: a picture that shows only the part of itself that
// stands for its value between 0 and its maximum. As the value falls the
// bar is cut away from one side ("Side": 0 left, 1 right, 2 top, 3 bottom;
// any other side shows the whole picture; cBarSide names it either way),
// picture and quad alike, so the part that stays is not stretched. An optional lid picture (child element
// "Lid") rides on the middle of the moving edge.
//
// The bar builds its one sprite itself: no tiling, no second frame, no
// sprite vector. A value outside [0, maximum] is stored back clamped when
// the geometry is next built; a bar whose maximum is not above 0 is empty.
#pragma once

#include "engine/ui/picture.h"

#include <cstdint>

namespace Engine {

// The four edges of a bar, numbered as the layouts' "Side" numbers them.
enum class eBarEdge : uint32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// Which edge of a bar moves with its value. The layouts' "Side" names the
// edge cut away as the value falls; a game screen thinks of the edge the
// bar grows from, which is the opposite one. A side is made from one of the
// two meanings by name, never from a bare number, so that no caller gets
// the other meaning by accident.
class cBarSide {
public:
    // As the value falls the bar loses its part at `edge`.
    static constexpr cBarSide cutAwayFrom(eBarEdge edge) { return cBarSide(static_cast<uint32_t>(edge)); }
    // As the value rises the bar fills out from `edge`.
    static constexpr cBarSide growingFrom(eBarEdge edge) { return cBarSide(opposite(static_cast<uint32_t>(edge))); }
    // A layout's "Side" number: the edge cut away. A number past 3 names no
    // edge, and the bar shows its whole picture.
    static constexpr cBarSide fromLayout(uint32_t number) { return cBarSide(number); }

    constexpr uint32_t layoutNumber() const { return m_cut; }
    constexpr bool hasEdge() const { return m_cut < 4; }
    // Meaningful only when hasEdge().
    constexpr eBarEdge cutEdge() const { return static_cast<eBarEdge>(m_cut); }
    constexpr eBarEdge growthEdge() const { return static_cast<eBarEdge>(opposite(m_cut)); }

    constexpr bool operator==(const cBarSide&) const = default;

private:
    explicit constexpr cBarSide(uint32_t cut) : m_cut(cut) {}
    // Left and right, top and bottom.
    static constexpr uint32_t opposite(uint32_t edge) { return edge < 4 ? edge ^ 1u : edge; }

    uint32_t m_cut;
};

class cProgressFloat : public cPicture {
public:
    // Maximum 100, value 0, cut from the top, no lid.
    explicit cProgressFloat(cView* parent);
    // The maximum, value and side, and a copy of the lid of its own.
    cProgressFloat(const cProgressFloat& source);
    ~cProgressFloat() override;

    // The control's keys, "ProgressMaxValue", "ProgressCurrentValue",
    // "Side" (0 when absent) and the "Lid" element; then the lid is placed.
    void load(const iXmlNode& node) override;
    void updateGeometry() override;
    // The lid that leaves the bar is no longer its lid.
    void removeChild(cView* child) override;

    virtual cBarSide getSide() const { return m_side; }
    // Takes effect at the next geometry update.
    virtual void setSide(cBarSide side) { m_side = side; }

    // Each setter stores the value and places the lid.
    void setValue(float value);
    void setMaxValue(float maximum);
    float getValue() const { return m_value; }
    float getMaxValue() const { return m_maximum; }
    cPicture* getLid() const { return m_lid; }

private:
    // Rebuilds the geometry and moves the lid to the middle of the moving
    // edge.
    void placeLid();

    float m_maximum = 100.0f;
    float m_value = 0.0f;
    cBarSide m_side = cBarSide::cutAwayFrom(eBarEdge::Top);
    cPicture* m_lid = nullptr;
};

} // namespace Engine
