// The price text: a text line for numbers that closes each group of three
// digits up towards the right, so that a gap opens between the groups.
// Counted from the end of the shown text, the digits of a run move right by
// (n mod 3) / 3 x "DegreeOffset", n being the digit's place in its run (0
// for the last digit); any other character ends the run.
//
// The digits move when the text is laid out by its own build (an update,
// a show, a new text on a line that gets no update); only the glyph
// sprites ("MultiSprites" on, as every loaded line has) are moved, and the
// text's measured width stays as laid out.
#pragma once

#include "engine/ui/textLine.h"

namespace Engine {

class cPriceText : public cTextLine {
public:
    explicit cPriceText(cView* parent);
    cPriceText(const cPriceText& source) = default;

    // The text line's keys, then "DegreeOffset".
    void load(const iXmlNode& node) override;
    // With a glyph texture and a font named: the text line's layout, then
    // the digits of more than three sprites grouped.
    void buildBitmapText() override;

private:
    float m_degreeOffset = 4.0f;
};

} // namespace Engine
