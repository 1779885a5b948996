// The text button: a button (texture or animated) with a caption, its
// label. The label is a text line child of the button, so it shows, hides,
// enables and dies with it; the button places it on its own position
// (unless "UseTextPosition" keeps the label's own), draws it one depth
// above itself and hands it its alpha, so that a fade of the button fades
// the caption too.
//
// While the button is hovered the letters of the caption wave: letter 0,
// 2, 4, ... travel to the line's y plus the wave offset, the others to y
// minus it, at the wave speed; when the hover ends they travel back to the
// line. Only y changes. A re-layout of the caption (a new text, colour,
// scale or alpha) puts the letters back on the line, where they stay until
// the next state change sets them moving.
//
// The label also keeps a colour, an offset and a glyph scale per button
// state; the plain template only stores them, cTextAnimButton
// (textAnimButton.h) applies them at every state change.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/animButton.h"
#include "engine/ui/button.h"
#include "engine/ui/textLine.h"

#include <array>

namespace Engine {

class iXmlNode;

template <class tButton, class tText>
class cTextButtonT : public tButton {
public:
    class cBtnText : public tText {
    public:
        // Wave offset 100, wave speed 200; every state's colour is the
        // line's, every offset (0, 0), every multiplier the line's.
        explicit cBtnText(cView* parent);
        cBtnText(const cBtnText& source);
        ~cBtnText() override;

        // The text line's update, then one step of the wave while it runs.
        void update() override;
        // The text line's keys, "Offset", "Speed", then the state keys:
        // "color_disabled", "color_hover", "color_pressed" over "Color";
        // "offset" for every state, then "offset_disabled", "offset_hover",
        // "offset_pressed"; "Multiplier" (the line's own when absent) for
        // every state, then "Multiplier_disabled", "Multiplier_hover",
        // "Multiplier_pressed".
        void load(const iXmlNode& node) override;
        // Hovered: letters go to their wave heights; otherwise to the line.
        void setWave(bool wave) { m_wave = wave; }
        void setAnimating(bool animating) { m_animating = animating; }
        bool isAnimating() const { return m_animating; }
        // By state 0 to 3 (disabled, normal, hover, pressed); other values
        // give the normal state's.
        const DXColor& getStateColor(eButtonState state) const { return m_colors[slot(state)]; }
        const Vector2& getStateOffset(eButtonState state) const { return m_offsets[slot(state)]; }
        float getStateMultiplier(eButtonState state) const { return m_multipliers[slot(state)]; }

    private:
        static size_t slot(eButtonState state);
        // One step of the letters toward their targets; true when any moved.
        bool stepWave(float dt);

        bool m_wave = false;
        float m_waveOffset = 100.0f;
        float m_waveSpeed = 200.0f;
        bool m_animating = false;
        std::array<DXColor, 4> m_colors{};
        std::array<Vector2, 4> m_offsets{};
        std::array<float, 4> m_multipliers{};
    };

    // The button under the parent, with an empty label as its child.
    explicit cTextButtonT(cView* parent);
    // The button's copy with a copy of the label, which belongs to the copy.
    cTextButtonT(const cTextButtonT& source);
    ~cTextButtonT() override;

    // The button's keys; the child "Text" loads the label; then
    // "UseTextPosition"; the label goes on the button's position unless
    // that is set, and one depth above the button.
    void load(const iXmlNode& node) override;
    // The button's alpha, then the label's.
    void setAlpha(const float& alpha) override;
    // The button's state change, then the label waves in state 2 (hover)
    // and goes back to the line in any other.
    void setButtonState(eButtonState state) override;

    cBtnText* getLabel() const { return m_label; }
    bool getUseTextPosition() const { return m_useTextPosition; }

private:
    bool m_useTextPosition = false;
    // A child view: deleted with the button.
    cBtnText* m_label = nullptr;
};

// The two kinds the engine makes: rows of lists (texture buttons) and the
// dialogs' and game's text buttons (animated buttons).
extern template class cTextButtonT<cButton, cTextLine>;
extern template class cTextButtonT<cAnimButton, cTextLine>;

} // namespace Engine
