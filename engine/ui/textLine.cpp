/*
 * Lays out a text and draws it in one of three ways: as a single sprite with a TrueType image, as
 * one sprite per bitmap glyph, or as one child picture per bitmap glyph. Changes to the text,
 * font, scale or alignment flag the geometry; the build functions do the work later, for example
 * on an update, on showing or when a size is asked for, and return at once when nothing is
 * flagged. Both bitmap ways share walkGlyphs, which measures the text and places its glyphs, so
 * alignOffset is valid only after it has run.
 */
#include "engine/ui/textLine.h"

#include "engine/core/constants.h"
#include "engine/core/converters.h"
#include "engine/core/keyValueStore.h"
#include "engine/core/localization.h"
#include "engine/core/resourceManager.h"
#include "engine/core/textUtils.h"
#include "engine/core/utf.h"
#include "engine/core/xml.h"
#include "engine/media/bitmapFont.h"
#include "engine/media/textureResource.h"
#include "engine/media/trueTypeFont.h"
#include "engine/ui/colorPicture.h"
#include "engine/ui/viewManager.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Only ASCII letters and digits count; accented letters and punctuation are reordered one by one
// like the right-to-left script.
bool isLatinOrDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool constantSwitch(const char* key)
{
    // Without a constants object the switch stays off.
    bool value = false;
    if (cConstants* constants = getConstants())
        constants->getBool("game", key, value);
    return value;
}

std::string narrowAttribute(const iXmlNode& node, const wchar_t* name)
{
    std::wstring text;
    node.getAttribute(text, name);
    return utf8FromWide(text);
}

bool isSpace(wchar_t c)
{
    // 0xA0 is the no-break space; it moves the pen like an ordinary space.
    return c == L' ' || c == 0xA0;
}

} // namespace

// Walks the text backwards and copies characters one at a time, but a run of Latin letters and
// digits as a whole, so that words and numbers stay readable. For example, "!ab1?" becomes
// "?ab1!".
std::wstring reorderRightToLeft(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    // One past the end of the run being walked; each character outside a run moves it to its own
    // index.
    size_t runEnd = text.size();
    // The test comes before the decrement, so the unsigned index goes from the last character down
    // to 0 and an empty text skips the loop.
    for (size_t i = text.size(); i-- > 0;) {
        if (isLatinOrDigit(text[i])) {
            // The run is copied only once its first character is reached, in its original order.
            if (i == 0 || !isLatinOrDigit(text[i - 1]))
                result.append(text, i, runEnd - i);
            continue;
        }
        result.push_back(text[i]);
        runEnd = i;
    }
    return result;
}

cTextLine::cTextLine(cView* parent) : cControl(parent)
{
    m_trueType = constantSwitch("TTFUsage");
    m_rightToLeft = constantSwitch("RightToLeftEnable");
}

cTextLine::cTextLine(const cTextLine& source) : cControl(source)
{
    // The switches are read afresh from the constants; the source's own wish to ignore
    // right-to-left order is applied further down. The source's TrueType image and list of glyph
    // pictures are not copied, as the copy makes its own when it is built.
    m_trueType = constantSwitch("TTFUsage");
    m_rightToLeft = constantSwitch("RightToLeftEnable");
    m_fontName = source.m_fontName;
    m_textureName = source.m_textureName;
    m_spaceWidth = source.m_spaceWidth;
    m_multiplier = source.m_multiplier;
    m_textWidth = source.m_textWidth;
    m_textHeight = source.m_textHeight;
    m_align = source.m_align;
    m_localized = source.m_localized;
    m_ignoreRightToLeft = source.m_ignoreRightToLeft;
    if (m_ignoreRightToLeft)
        m_rightToLeft = false;
    if (!m_trueType) {
        if (source.m_font) {
            m_font = source.m_font;
            // Both lines release the font on their own, so the copy needs a reference of its own;
            // the same holds for the glyph texture below.
            m_font->addRef();
        }
        if (source.m_glyphTexture) {
            m_glyphTexture = source.m_glyphTexture;
            m_glyphTexture->addRef();
        }
    }
    // Comes last, because it may build at once and the layout needs the font, texture, scale and
    // alignment copied above.
    setString(source.m_text);
}

cTextLine::~cTextLine()
{
    releaseResources();
}

void cTextLine::releaseResources()
{
    if (m_font)
        m_font->release();
    m_font = nullptr;
    if (m_glyphTexture)
        m_glyphTexture->release();
    m_glyphTexture = nullptr;
}

void cTextLine::load(const iXmlNode& node)
{
    cControl::load(node);

    std::wstring text;
    node.getAttribute(text, L"String");
    m_textureName = narrowAttribute(node, L"Texture");
    m_fontName = narrowAttribute(node, L"Font");
    std::wstring value;
    parseFloat(m_spaceWidth, node.getAttribute(value, L"SpaceWidth"));
    parseFloat(m_multiplier, node.getAttribute(value, L"Multiplier"));
    parseBool(m_localized, node.getAttribute(value, L"Localized"));
    m_ignoreRightToLeft = false;
    parseBool(m_ignoreRightToLeft, node.getAttribute(value, L"IgnoreRightToLeft"));
    if (m_ignoreRightToLeft)
        m_rightToLeft = false;
    // A line break is written as "/n" in the layout. It is converted before setString, so the
    // comparison with the current text sees the final characters.
    replaceAll(text, L"/n", L"\n");

    if (!m_trueType) {
        // A second load would otherwise overwrite the pointers and leak their references. Without
        // a resource manager both stay null and the line simply has no glyphs.
        releaseResources();
        if (cResourceManager* resources = getResourceManager()) {
            if (!m_textureName.empty())
                m_glyphTexture = Engine::getTexture(*resources, m_textureName);
            if (!m_fontName.empty())
                m_font = Engine::getFont(*resources, m_fontName);
        }
    }

    m_align = 0;
    parseULong(m_align, node.getAttribute(value, L"Align"));
    if (!node.getAttribute(value, L"Color").empty()) {
        DXColor color = getColor();
        setColor(parseColor(color, value));
    }

    // The control's load flagged the geometry, so a text equal to the one
    // shown is laid out again with the keys just read.
    if (m_trueType) {
        setString(text);
        buildTrueTypeText();
        return;
    }
    // Set before the text, since setString may build at once and buildBitmapText picks sprites or
    // pictures by this setting.
    setMultiSprites(true);
    setString(text);
    buildBitmapText();
    // The view's load took the own Visible flag from the same key.
    bool visible = false;
    parseBool(visible, node.getAttribute(value, L"Visible"));
    if (visible)
        show();
}

// An equal text returns before the flag is set, so setting the same text repeatedly causes no new
// layout.
void cTextLine::setString(const std::wstring& text)
{
    if (text == m_text)
        return;
    m_text = text;
    flagGeometry();
    // A visible line that is not enabled gets no update to lay it out.
    if (isVisible() && !isEnabled())
        build();
}

bool cTextLine::hasGlyph(wchar_t character) const
{
    if (m_trueType)
        return true;
    sGlyph glyph;
    // Glyphs are looked up by 16-bit codes. The range check comes before the cast, because a wider
    // code such as 0x10041 would be cut to 0x41 and find the letter A.
    return m_font && character >= 0 && character <= 0xFFFF && m_font->findGlyph(uint16_t(character), glyph);
}

bool cTextLine::findDrawableGlyph(wchar_t c, sGlyph& glyph) const
{
    // Spaces and line breaks are refused even if the font has glyphs for them, so they never get a
    // quad.
    if (c == L'\n' || c == L'\r' || isSpace(c) || c < 0 || c > 0xFFFF || !m_font)
        return false;
    return m_font->findGlyph(uint16_t(c), glyph);
}

std::wstring cTextLine::getShownText() const
{
    // Translation comes before reordering, because the localization is asked with the text in its
    // stored order. Glyph indices count characters of this result, not of m_text.
    std::wstring text = m_text;
    if (m_localized) {
        if (cLocalization* localization = getLocalization())
            text = localization->translate(text);
    }
    if (m_rightToLeft)
        text = reorderRightToLeft(text);
    return text;
}

// One drawable glyph of a laid-out line: its index in the shown text, its
// centre's distance from the position and its scaled size, and its texture
// rectangle.
struct cTextLine::sPlacedGlyph {
    size_t index = 0;
    float centre = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float uLeft = 0.0f, vTop = 0.0f, uRight = 0.0f, vBottom = 0.0f;
};

// The pen moves in glyph-texture pixels and is scaled by the multiplier
// where glyphs are placed; spaces move it by the space width, characters
// without a glyph not at all.
bool cTextLine::walkGlyphs(std::vector<sPlacedGlyph>& placed)
{
    // The results are reset before the check below, so a line without a font or glyph texture
    // measures 0 by 0.
    placed.clear();
    m_textWidth = 0.0f;
    m_textHeight = 0.0f;
    if (m_textureName.empty() || !m_glyphTexture || !m_font)
        return false;
    const std::wstring text = getShownText();
    // Glyph widths and texture coordinates are fractions, and W and H turn them into pixels: an
    // extent of 0.5 on a 256 wide texture gives W = 128, so a width factor of 0.25 advances 32.
    const float W = m_glyphTexture->uExtent * float(m_glyphTexture->textureWidth);
    const float H = m_glyphTexture->vExtent * float(m_glyphTexture->textureHeight);
    const float M = m_multiplier;
    float pen = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (isSpace(c)) {
            pen += m_spaceWidth;
            // Spaces add to the width though they place nothing, so leading and trailing ones
            // shift an aligned text.
            m_textWidth += M * m_spaceWidth;
            continue;
        }
        sGlyph glyph;
        if (!findDrawableGlyph(c, glyph))
            continue;
        const float a = glyph.widthFactor * W;
        const float w = (glyph.uRight - glyph.uLeft) * W;
        const float h = (glyph.vTop - glyph.vBottom) * H;
        // The pen moves half the advance before the glyph and half after it, so the stored centre
        // is the middle of the advance, not of the drawn width. Advances of 10 and 20 at a scale
        // of 2 give centres 10 and 40 and a text width of 60.
        pen += a / 2.0f;
        placed.push_back({i, M * pen, M * w, M * h, glyph.uLeft, glyph.vTop, glyph.uRight, glyph.vBottom});
        pen += a / 2.0f;
        m_textWidth += M * a;
        // The tallest glyph sets the height; fabs keeps it positive when the scale or the order of
        // the texture rows makes h negative.
        m_textHeight = std::max(m_textHeight, std::fabs(M * h));
    }
    return true;
}

// Gives the distance from the position to the text's left edge. At x 100 with a width of 60, align
// 0 starts the text at 70, align 2 at 40, and any other value at 100.
float cTextLine::alignOffset() const
{
    if (m_align == 0)
        return -m_textWidth / 2.0f;
    if (m_align == 2)
        return -m_textWidth;
    return 0.0f;
}

void cTextLine::layOutSprites(std::vector<sSprite>& sprites, float weight)
{
    sprites.clear();
    std::vector<sPlacedGlyph> placed;
    if (!walkGlyphs(placed))
        return;
    const float offset = alignOffset();
    const Vector2& position = getPosition();
    const DXColor& color = getColor();
    // The sprites carry the fade in their vertex colour: a colour alpha of 0.5 under a root alpha
    // of 0.5 at weight 1 packs 0.25.
    const uint32_t packed = packColor({color.r, color.g, color.b, color.a * getRootAlpha() * weight});
    sprites.reserve(placed.size());
    for (const sPlacedGlyph& glyph : placed) {
        const float cx = position.x + glyph.centre + offset;
        const float cy = position.y;
        const float hw = glyph.width / 2.0f;
        const float hh = glyph.height / 2.0f;
        const float left = cx - hw;
        const float top = cy - hh;
        sSprite sprite;
        // The corners run top left, top right, bottom left, bottom right; the letter wave of the
        // text button relies on this order to find a quad's centre.
        sprite.x0 = left, sprite.y0 = top;
        sprite.x1 = left + glyph.width, sprite.y1 = top;
        sprite.x2 = left, sprite.y2 = top + glyph.height;
        sprite.x3 = left + glyph.width, sprite.y3 = top + glyph.height;
        sprite.uStart = glyph.uLeft;
        // Glyph rectangles measure v from the bottom and sprites from the top, so vTop 0.75 and
        // vBottom 0.5 become 0.25 and 0.5.
        sprite.vStart = 1.0f - glyph.vTop;
        sprite.uEnd = glyph.uRight;
        sprite.vEnd = 1.0f - glyph.vBottom;
        sprite.color0 = sprite.color1 = sprite.color2 = sprite.color3 = packed;
        sprites.push_back(sprite);
    }
}

void cTextLine::layOutPictures()
{
    std::vector<sPlacedGlyph> placed;
    // The result can be ignored: on failure the list is empty, and the loop below removes all
    // pictures.
    walkGlyphs(placed);
    // One picture per drawable glyph; surplus ones go at the end of the
    // tick, hidden at once.
    while (m_glyphPictures.size() > placed.size()) {
        cColorPicture* surplus = m_glyphPictures.back();
        // Taken off the list before it is queued for destruction, so no later layout or alpha
        // change touches it.
        m_glyphPictures.pop_back();
        surplus->hide();
        cViewManager::queueDestroy(surplus);
    }
    while (m_glyphPictures.size() < placed.size())
        m_glyphPictures.push_back(new cColorPicture(this));

    const float offset = alignOffset();
    const Vector2& position = getPosition();
    const uint32_t color = packColor(getColor());
    for (size_t i = 0; i < placed.size(); ++i) {
        const sPlacedGlyph& glyph = placed[i];
        cColorPicture* picture = m_glyphPictures[i];
        picture->setTextureRect({glyph.uLeft, 1.0f - glyph.vTop, glyph.uRight, 1.0f - glyph.vBottom});
        if (picture->getTexture() != m_glyphTexture)
            picture->setTexture(m_glyphTexture);
        picture->setSize(Vector2{glyph.width, glyph.height});
        picture->setPosition(Vector2{position.x + glyph.centre + offset, position.y});
        // Gives each glyph its own depth, so overlapping neighbours keep a fixed order. The index
        // counts spaces too: character 7 lies 0.07 above the line.
        picture->setDeep(getDeep() + 0.01f * float(glyph.index));
        picture->setAlpha(getAlpha());
        picture->setVertexColor(color);
        picture->setRenderType(getRenderType());
        picture->show();
        picture->enable();
    }
}

void cTextLine::fillSprites(std::vector<sSprite>& sprites, uint32_t frame, float weight)
{
    layOutSprites(sprites, weight);
}

void cTextLine::fillSprite(sSprite& sprite, uint32_t frame, float weight)
{
    if (!m_trueType) {
        cControl::fillSprite(sprite, frame, weight);
        return;
    }
    const Vector2& size = getSize();
    Vector2 centre = getPosition();
    // The position is the text's left edge for align 1 and its right edge for align 2. At x 100
    // with a width of 60 the centre becomes 130 or 70, which puts the left side at 100 or 40.
    if (m_align == 1)
        centre.x += size.x / 2.0f;
    else if (m_align == 2)
        centre.x -= size.x / 2.0f;
    // Whole units, so that the text's pixels meet the screen's.
    const float left = std::trunc(centre.x - size.x / 2.0f);
    const float top = std::trunc(centre.y - size.y / 2.0f);
    sprite.x0 = left, sprite.y0 = top;
    sprite.x1 = left + size.x, sprite.y1 = top;
    sprite.x2 = left, sprite.y2 = top + size.y;
    sprite.x3 = left + size.x, sprite.y3 = top + size.y;
    sprite.uStart = 0.0f;
    sprite.vStart = 0.0f;
    sprite.uEnd = 1.0f;
    sprite.vEnd = 1.0f;
    const DXColor& color = getColor();
    float alpha = color.a * getRootAlpha() * weight;
    // An empty text has no texture, and a sprite without one draws white.
    if (!m_textTexture || !m_textTexture->deviceTexture)
        alpha = 0.0f;
    const uint32_t packed = packColor({color.r, color.g, color.b, alpha});
    sprite.color0 = sprite.color1 = sprite.color2 = sprite.color3 = packed;
}

void cTextLine::build()
{
    if (m_trueType)
        buildTrueTypeText();
    else
        buildBitmapText();
}

void cTextLine::buildBitmapText()
{
    if (!isGeometryChanged())
        return;
    if (getMultiSprites()) {
        updateGeometry();
        return;
    }
    layOutPictures();
    // The line draws nothing itself: its pictures do.
    updateGeometry();
}

void cTextLine::buildTrueTypeText()
{
    if (!isGeometryChanged())
        return;
    const std::wstring text = getShownText();
    // The image object is made at the first build and afterwards only given the new text.
    if (m_textTexture)
        m_textTexture->setText(text);
    else
        m_textTexture = std::make_unique<cTrueTypeFont>(text);
    // The sprite's corners are computed from the control's size, so the size must match the new
    // image before the geometry is updated.
    setSize(Vector2{float(m_textTexture->imageWidth), float(m_textTexture->imageHeight)});
    m_textWidth = getSize().x;
    m_textHeight = getSize().y;
    updateGeometry();
}

float cTextLine::getTextWidth()
{
    // Builds first when a change is pending, so a caller that has just set a text gets its width
    // and not the previous one's.
    if (isGeometryChanged())
        build();
    return m_textWidth;
}

float cTextLine::getTextHeight()
{
    if (isGeometryChanged())
        build();
    return m_textHeight;
}

void cTextLine::update()
{
    // The base update runs first, so a change it flags is still laid out in the same update.
    cControl::update();
    if (isGeometryChanged())
        build();
}

void cTextLine::onShow()
{
    // A TrueType line draws its one text sprite, so it enters the draw
    // order like any control.
    if (m_trueType) {
        buildTrueTypeText();
        cControl::onShow();
        return;
    }
    if (getMultiSprites()) {
        buildBitmapText();
        cControl::onShow();
        return;
    }
    // A line made of pictures draws nothing itself, so it bypasses cControl::onShow and has to
    // register for updates here.
    if (isEnabled())
        registerUpdate();
    buildBitmapText();
    cView::onShow();
}

void cTextLine::unregisterUpdate()
{
    // The sprites are filled; the geometry stays flagged, so the next draw
    // or update fills them again.
    if (isGeometryChanged()) {
        if (m_trueType)
            buildTrueTypeText();
        else
            fillSprites(spritesToFill(), getFrame(), 1.0f);
    }
    cView::unregisterUpdate();
}

void cTextLine::setAlpha(const float& alpha)
{
    if (alpha == getAlpha())
        return;
    // The pictures hold their own alpha from the last layout, so it is handed on to them below;
    // the other two ways pack it into the vertex colour.
    cControl::setAlpha(alpha);
    if (!m_trueType && !getMultiSprites())
        for (cColorPicture* picture : m_glyphPictures)
            picture->setAlpha(alpha);
}

void cTextLine::setColor(const DXColor& color)
{
    // The vertices hold only the packed colour, so a change that packs to the same value is stored
    // without a new layout.
    const bool samePacked = packColor(color) == packColor(getColor());
    // Read before the base call, which may set the flag itself. The flag is cleared only if it was
    // not set before, otherwise a pending text or font change would be lost.
    const bool flagged = isGeometryChanged();
    cControl::setColor(color);
    if (samePacked && !flagged)
        clearGeometryFlag();
}

std::vector<sSprite>& cTextLine::getGlyphQuads()
{
    std::vector<sSprite>& quads = spritesToFill();
    if (m_trueType || !getMultiSprites()) {
        quads.clear();
        return quads;
    }
    // Runs whether or not the geometry is flagged, so the caller gets freshly laid out quads. The
    // reference is to the line's own sprite list, which the next layout overwrites.
    updateGeometry();
    return quads;
}

cTexture* cTextLine::getTexture() const
{
    if (m_trueType)
        return m_textTexture.get();
    if (getMultiSprites())
        return m_glyphTexture;
    // With one picture per glyph the children carry the glyph texture, and the line answers with
    // the texture of its state.
    return cState::getTexture();
}

void cTextLine::setFontTexture(const std::string& name)
{
    if (m_trueType || name == m_textureName)
        return;
    m_textureName = name;
    if (m_glyphTexture)
        m_glyphTexture->release();
    // Nulled before the lookup, so if that throws, the destructor does not release the old texture
    // a second time. With an empty name or no manager it stays null and the line has no glyphs.
    m_glyphTexture = nullptr;
    if (cResourceManager* resources = getResourceManager(); resources && !name.empty())
        m_glyphTexture = Engine::getTexture(*resources, name);
    flagGeometry();
}

void cTextLine::setFont(const std::string& name)
{
    if (m_trueType || name == m_fontName)
        return;
    m_fontName = name;
    if (m_font)
        m_font->release();
    // Nulled before the lookup for the same reason as the glyph texture above.
    m_font = nullptr;
    if (cResourceManager* resources = getResourceManager(); resources && !name.empty())
        m_font = Engine::getFont(*resources, name);
    flagGeometry();
}

void cTextLine::setMultiplier(const float& multiplier)
{
    // A text button applies its scale at each state change; returning here for an equal value
    // avoids a new layout that would put waving letters back on the line.
    if (multiplier == m_multiplier)
        return;
    m_multiplier = multiplier;
    flagGeometry();
}

void cTextLine::setAlign(const uint32_t& align)
{
    if (align == m_align)
        return;
    // The alignment is worked into the glyph positions, so they must be laid out again although
    // the glyphs stay the same.
    m_align = align;
    flagGeometry();
}

void cTextLine::setLocalized(const bool& localized)
{
    if (localized == m_localized)
        return;
    // m_text keeps the untranslated text, so switching either way needs only a new layout.
    m_localized = localized;
    flagGeometry();
}

} // namespace Engine
