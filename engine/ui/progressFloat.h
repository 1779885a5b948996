// The progress bar: a picture that shows only the part of itself that
// stands for its value between 0 and its maximum. As the value falls the
// bar is cut away from one side ("Side": 0 left, 1 right, 2 top, 3 bottom;
// any other side shows the whole picture), picture and quad alike, so the
// part that stays is not stretched. An optional lid picture (child element
// "Lid") rides on the middle of the moving edge.
//
// The bar builds its one sprite itself: no tiling, no second frame, no
// sprite vector. A value outside [0, maximum] is stored back clamped when
// the geometry is next built; a bar whose maximum is not above 0 is empty.
#pragma once

#include "engine/ui/picture.h"

#include <cstdint>

namespace Engine {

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

    virtual uint32_t getSide() const { return m_side; }
    // Takes effect at the next geometry update.
    virtual void setSide(uint32_t side) { m_side = side; }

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
    uint32_t m_side = 2;
    cPicture* m_lid = nullptr;
};

} // namespace Engine
