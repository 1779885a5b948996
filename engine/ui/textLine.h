// The text line: a control that shows one line of text, drawn either from a
// bitmap font (glyph rectangles of a glyph texture) or, when the constants
// switch TrueType on ("game"/"TTFUsage", fixed at construction), as one
// sprite of a texture into which the whole text is rasterised.
//
// A bitmap line lays its glyphs out in one of two ways: as its own sprite
// vector ("MultiSprites" on; every line loaded from a layout), or as one
// child colour picture per glyph ("MultiSprites" off).
//
// The line keeps its text as it was set, in the source language; the
// translation through the localisation table (while "Localized" is on) is
// made at each layout and never stored, so a text is never translated
// twice. With right-to-left on (constants "game"/"RightToLeftEnable",
// unless the layout says "IgnoreRightToLeft") the shown text is reversed
// except for its runs of Latin letters and digits.
//
// The layout is lazy: every change flags the geometry and the next update,
// draw or size question lays the text out. Newlines are skipped (a line
// shows one line); characters the font has no glyph for are left out.
#pragma once

#include "engine/ui/control.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class cBitmapFont;
class cColorPicture;
class cTexture;
class cTrueTypeFont;
struct sGlyph;

// Right-to-left order: the text reversed, except that each run of ASCII
// letters and digits keeps its own left-to-right order.
std::wstring reorderRightToLeft(const std::wstring& text);

class cTextLine : public cControl {
public:
    explicit cTextLine(cView* parent);
    // Names, spacing, scale, sizes, alignment and switches, new references
    // to the font and glyph texture, then the source's text. The glyph
    // pictures and the TrueType text texture are the line's own.
    cTextLine(const cTextLine& source);
    cTextLine& operator=(const cTextLine&) = delete;
    // Releases the font and the glyph texture.
    ~cTextLine() override;

    // The control's update, then the layout when it is flagged.
    void update() override;
    // The control's keys, then "String" (a "/n" becomes a newline),
    // "Texture", "Font", "SpaceWidth", "Multiplier", "Localized",
    // "IgnoreRightToLeft", "Align" and "Color"; lays the text out and shows
    // the line when its own Visible flag is set.
    void load(const iXmlNode& node) override;
    void onShow() override;
    // A flagged layout is filled (sprites, or the TrueType text) before the
    // line leaves the update list.
    void unregisterUpdate() override;
    // Stores the alpha when it differs; glyph pictures get it too.
    void setAlpha(const float& alpha) override;
    // Stores the colour, but lays the text out again only when the colour
    // packs to another 32-bit ARGB value: a finer step would draw the same
    // glyphs and would undo the owner's moves of the glyph quads.
    void setColor(const DXColor& color) override;
    // TrueType: one sprite of the text texture at the line's size.
    void fillSprite(sSprite& sprite, uint32_t frame, float weight) override;
    // Bitmap text: one sprite per drawable glyph.
    void fillSprites(std::vector<sSprite>& sprites, uint32_t frame, float weight) override;
    // The glyph texture (or the text texture) when TrueType or
    // "MultiSprites" is on; otherwise the state's own.
    cTexture* getTexture() const override;

    virtual const std::string& getFontTexture() const { return m_textureName; }
    virtual void setFontTexture(const std::string& name);
    virtual const float& getMultiplier() const { return m_multiplier; }
    virtual void setMultiplier(const float& multiplier);
    // 0 centred on the position, 1 starting there, 2 ending there.
    virtual const uint32_t& getAlign() const { return m_align; }
    virtual void setAlign(const uint32_t& align);
    // Both lay the text out first when it is flagged.
    virtual float getTextWidth();
    virtual float getTextHeight();
    virtual const bool& getLocalized() const { return m_localized; }
    virtual void setLocalized(const bool& localized);
    // Each lays the text out when the geometry is flagged.
    virtual void buildBitmapText();
    virtual void buildTrueTypeText();

    // The text as set, before translation.
    const std::wstring& getString() const { return m_text; }
    void setString(const std::wstring& text);
    const std::string& getFont() const { return m_fontName; }
    void setFont(const std::string& name);
    float getSpaceWidth() const { return m_spaceWidth; }
    // Always true with TrueType.
    bool hasGlyph(wchar_t character) const;
    // The text as it is drawn: translated while "Localized" is on, and
    // reordered while right-to-left is on.
    std::wstring getShownText() const;

    bool isTrueType() const { return m_trueType; }
    bool getRightToLeft() const { return m_rightToLeft; }
    cBitmapFont* getBitmapFont() const { return m_font; }
    cTexture* getGlyphTexture() const { return m_glyphTexture; }
    const std::vector<cColorPicture*>& getGlyphPictures() const { return m_glyphPictures; }
    // The glyph quads of a sprite-vector line ("MultiSprites" on, bitmap
    // font), one per drawable glyph in the order drawn, laid out first when
    // the layout is flagged. Their owner may move the corners (corners 1 and
    // 2 are opposite, so their midpoint is the glyph's centre); the moves
    // are drawn until the next layout, which puts every glyph back on the
    // line. Empty in the other layouts: glyph pictures are moved as
    // controls, and a TrueType line has no glyphs of its own.
    std::vector<sSprite>& getGlyphQuads();

protected:
    // The glyph of a drawable character (not a space, newline or carriage
    // return); false when the font has none.
    bool findDrawableGlyph(wchar_t character, sGlyph& glyph) const;
    // The alignment's shift of the laid-out text: the text starts this far
    // from the position.
    float alignOffset() const;

private:
    struct sPlacedGlyph;
    // The walk both layouts share: the drawable glyphs of the shown text,
    // placed relative to the position before the alignment; stores the text
    // width and height. False (nothing placed, sizes 0) without a glyph
    // texture name, glyph texture or font.
    bool walkGlyphs(std::vector<sPlacedGlyph>& placed);
    // The sprite layout of the shown text.
    void layOutSprites(std::vector<sSprite>& sprites, float weight);
    // The same walk placing one glyph picture per drawable glyph.
    void layOutPictures();
    // The layout of the line's mode, when flagged.
    void build();
    void releaseResources();

    std::vector<cColorPicture*> m_glyphPictures;
    std::wstring m_text;
    std::string m_fontName;
    std::string m_textureName;
    float m_spaceWidth = 10.0f;
    float m_multiplier = 1.0f;
    float m_textWidth = 0.0f;
    float m_textHeight = 0.0f;
    uint32_t m_align = 0;
    bool m_localized = true;
    cBitmapFont* m_font = nullptr;
    cTexture* m_glyphTexture = nullptr;
    // In TrueType mode: the line's own text texture, made for its text.
    std::unique_ptr<cTrueTypeFont> m_textTexture;
    bool m_rightToLeft = false;
    bool m_ignoreRightToLeft = false;
    bool m_trueType = false;
};

} // namespace Engine
