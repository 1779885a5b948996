// The edit box: a one-line text entry on a bitmap-font text line. While it
// is registered for updates (shown and enabled) it hears every typed
// character from the input manager: it appends characters as long as the
// text, the caret and the new character stay narrower than "MaxLength"
// pixels, deletes the last character on backspace, and blinks a caret made
// from the font's underscore glyph after the end of the text. Typed text is
// never translated.
//
// With right-to-left text on and the Hebrew keyboard layout active, a
// character from U+00FF up puts the caret before the start of the text
// instead; backspace keeps the side, any other character brings it back.
#pragma once

#include "engine/ui/textLine.h"

#include <cstdint>

namespace Engine {

class cColorPicture;

class cEditBox : public cTextLine {
public:
    // May change the character; false refuses it (and no change is told).
    using tCharFilter = bool (*)(uint16_t* character);
    using tOnChange = void (*)(cEditBox* box);

    // Localisation off.
    explicit cEditBox(cView* parent);
    cEditBox(const cEditBox&) = delete;
    cEditBox& operator=(const cEditBox&) = delete;
    // Stops listening to characters.
    ~cEditBox() override;

    // Blinks the caret, then the text line's update.
    void update() override;
    // The text line's keys, "MaxLength" and "BlinkingPeriod", then the caret
    // from the underscore glyph.
    void load(const iXmlNode& node) override;
    void onAlphaChanged() override;
    // Listens to characters while registered.
    void registerUpdate() override;
    void unregisterUpdate() override;
    // The text line's layout, then the caret after (or before) the text.
    void buildBitmapText() override;

    void setCharFilter(tCharFilter filter) { m_charFilter = filter; }
    void setOnChange(tOnChange onChange) { m_onChange = onChange; }
    // One typed character (a UTF-16 unit); the context is the edit box.
    static void charListener(uint32_t character, void* context);

    float getBlinkingPeriod() const { return m_blinkingPeriod; }
    cColorPicture* getCaret() const { return m_caret; }
    float getCaretWidth() const { return m_caretWidth; }
    bool isCaretRightToLeft() const { return m_rightToLeftCaret; }

private:
    void setUpCaret();
    void placeCaret();
    void onChar(uint16_t character);
    // The glyph texture's width in pixels (0 without one).
    float glyphTexturePixelWidth() const;

    bool m_rightToLeftCaret = false;
    tCharFilter m_charFilter = nullptr;
    tOnChange m_onChange = nullptr;
    float m_maxLength = 10.0f;
    float m_blinkingPeriod = 0.7f;
    bool m_caretShown = true;
    float m_blinkTimer = 0.0f;
    // A child; made at the first load.
    cColorPicture* m_caret = nullptr;
    float m_caretWidth = 0.0f;
    // The font had an underscore to make the caret of.
    bool m_caretHasGlyph = false;
};

} // namespace Engine
