// The multi text: a control that cuts a text into paragraphs at its
// newlines ("/n" in layouts) and shows each as a text line, one
// "Interlinear" below the other; with "WrapText" on, a paragraph wider than
// the control's width goes on over as many lines as it needs.
//
// The lines are copies of a hidden prototype line that loads from the same
// element as the multi text (so "Font", "Texture", "Multiplier", "color"
// and the rest configure every line). The multi text translates its text
// itself, once per rebuild; the stored text stays the source text. The
// multi text never draws: its lines do.
//
// Wrap styles: 0 breaks at spaces and carries the space over to the next
// line; a word wider than the width stays on its line. Any other style also
// trims the carried text and splits a word wider than the width where the
// longest prefix was found to fit. Every line keeps at least one character,
// so wrapping always ends.
#pragma once

#include "engine/ui/control.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class cTextLine;

class cMultiText : public cControl {
public:
    // With its hidden prototype line.
    explicit cMultiText(cView* parent);
    cMultiText(const cMultiText&) = delete;
    cMultiText& operator=(const cMultiText&) = delete;

    // The control's update, then a rebuild when the layout is flagged.
    void update() override;
    // The view's keys (not the control's), the prototype from the same
    // element, the text (child element "Text", else "String"), "size",
    // "Localized", "Interlinear", "WrapText", "VerticalAlign",
    // "WrapStyle"; then a rebuild.
    void load(const iXmlNode& node) override;
    // The view's: the multi text itself never enters the draw order.
    void onShow() override;
    void onHide() override;
    // Stores the alpha, then every line's.
    void setAlpha(const float& alpha) override;

    virtual const std::wstring& getString() const { return m_text; }
    // When the text differs: store it, and rebuild now or at the next update.
    virtual void setString(const std::wstring& text, bool now);
    virtual const bool& getLocalized() const { return m_localized; }
    virtual void setLocalized(const bool& localized) { m_localized = localized; }
    virtual const bool& getWrapText() const { return m_wrapText; }
    virtual void setWrapText(const bool& wrap) { m_wrapText = wrap; }
    virtual const uint32_t& getWrapStyle() const { return m_wrapStyle; }
    virtual void setWrapStyle(const uint32_t& style) { m_wrapStyle = style; }
    // 0 centred on the position, 1 from the top of the box, 2 to its
    // bottom, other values where the lines fall.
    virtual const uint32_t& getVerticalAlign() const { return m_verticalAlign; }
    virtual void setVerticalAlign(const uint32_t& align) { m_verticalAlign = align; }

    // The prototype's glyph scale.
    float getMultiplier() const;
    void setMultiplier(float multiplier);
    float getInterlinear() const { return m_interlinear; }
    void setInterlinear(float interlinear);
    void invalidateLayout() { m_layoutChanged = true; }
    // Packed 0xAARRGGBB, for every line from the next rebuild on.
    void setLineColor(uint32_t argb);
    // The widest line's width; (lines - 1) x Interlinear + the first line's
    // height. (0, 0) without lines.
    Vector2 getTextSize();

    const std::vector<cTextLine*>& getLines() const { return m_lines; }
    cTextLine* getPrototype() const { return m_prototype; }
    bool isLayoutChanged() const { return m_layoutChanged; }
    // Replaces the lines by the current text's.
    void rebuild();

private:
    cTextLine* makeLine(uint32_t k);
    // Wraps the paragraph shown on `line` (line k) over further lines.
    void wrap(cTextLine*& line, std::wstring paragraph, uint32_t& k);
    // The longest prefix of the paragraph found to fit on the line, by the
    // bisection; at least one character.
    size_t bisectFit(cTextLine& line, const std::wstring& paragraph);

    std::vector<cTextLine*> m_lines;
    // Owned as a child, like the lines.
    cTextLine* m_prototype = nullptr;
    std::wstring m_text;
    bool m_layoutChanged = true;
    float m_interlinear = 40.0f;
    bool m_localized = true;
    uint32_t m_verticalAlign = 3;
    DXColor m_lineColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_wrapText = false;
    uint32_t m_wrapStyle = 0;
};

} // namespace Engine
