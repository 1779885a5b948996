/*
 * Turns typed characters into edits of a text line and keeps a blinking caret at its edge. Loading
 * makes the caret from the font, and registering for updates subscribes the box to the input
 * manager. Each character then passes through charListener to onChar, which filters it, picks the
 * caret's side, changes the string and tells the change callback. The caret is placed again after
 * each layout of the text and after each accepted character.
 */
#include "engine/ui/editBox.h"

#include "engine/core/converters.h"
#include "engine/core/keyValueStore.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/media/bitmapFont.h"
#include "engine/media/inputManager.h"
#include "engine/media/textureResource.h"
#include "engine/platform/keyboardLayout.h"
#include "engine/ui/colorPicture.h"

namespace Engine {

namespace {

constexpr uint16_t kBackspace = 8;
constexpr uint16_t kUnderscore = 0x5F;

} // namespace

cEditBox::cEditBox(cView* parent) : cTextLine(parent)
{
    setLocalized(false);
}

cEditBox::~cEditBox()
{
    // The input manager was given a raw pointer to this box, so it must be withdrawn before the
    // box goes. The manager itself may already be gone.
    if (cInputManager* input = getInputManager())
        input->removeCharListener(&cEditBox::charListener, this);
}

void cEditBox::load(const iXmlNode& node)
{
    cTextLine::load(node);
    std::wstring value;
    parseFloat(m_maxLength, node.getAttribute(value, L"MaxLength"));
    parseFloat(m_blinkingPeriod, node.getAttribute(value, L"BlinkingPeriod"));
    // The caret is set up first because its placement depends on the width found there.
    setUpCaret();
    placeCaret();
}

float cEditBox::glyphTexturePixelWidth() const
{
    const cTexture* texture = getGlyphTexture();
    return texture ? float(texture->textureWidth) * texture->uExtent : 0.0f;
}

void cEditBox::setUpCaret()
{
    // A second load reuses the same child and only dresses it again.
    if (!m_caret)
        m_caret = new cColorPicture(this);
    cTexture* texture = getGlyphTexture();
    const cBitmapFont* font = getBitmapFont();
    sGlyph glyph;
    m_caretHasGlyph = texture && font && font->findGlyph(kUnderscore, glyph);
    if (!m_caretHasGlyph)
        return;
    const float W = glyphTexturePixelWidth();
    const float H = float(texture->textureHeight) * texture->vExtent;
    const float M = getMultiplier();
    m_caretWidth = W * glyph.widthFactor;
    // The glyph's v runs opposite to the texture rectangle's, so both v values are taken from 1.
    m_caret->setTextureRect({glyph.uLeft, 1.0f - glyph.vTop, glyph.uRight, 1.0f - glyph.vBottom});
    m_caret->setTexture(texture);
    // The glyph's share of the texture becomes pixels and is then scaled: a u span of 0.1 on 200
    // pixels with a multiplier of 2 gives 40.
    m_caret->setSize(Vector2{(glyph.uRight - glyph.uLeft) * W * M, (glyph.vTop - glyph.vBottom) * H * M});
    m_caret->setDeep(getDeep() + 20.0f);
    m_caret->setAlpha(getAlpha());
    m_caret->setVertexColor(packColor(getColor()));
    m_caret->setRenderType(getRenderType());
    m_caret->show();
    m_caret->enable();
    m_caretShown = true;
}

// Just after the end of the laid-out text, or just before its start for a
// right-to-left caret, whatever the alignment: centred text starts half its
// width before the position, left-aligned text at it and right-aligned text
// a whole width before it.
void cEditBox::placeCaret()
{
    if (!m_caret)
        return;
    const float width = getTextWidth();
    const float start = alignOffset();
    const float half = m_caretWidth / 2.0f;
    // With centred text 100 wide, start is -50. A caret 10 wide then has its centre at 55 on the
    // right, or at -55 for the right-to-left side.
    const float dx = m_rightToLeftCaret ? start - half : start + width + half;
    const Vector2& position = getPosition();
    m_caret->setPosition(Vector2{position.x + dx, position.y});
}

void cEditBox::buildBitmapText()
{
    // The base class lays out the text first, since the caret is placed by the resulting width.
    cTextLine::buildBitmapText();
    placeCaret();
}

void cEditBox::update()
{
    m_blinkTimer += scaledFrameTime();
    if (m_blinkingPeriod < m_blinkTimer) {
        // The timer restarts from zero and drops any excess, so a very long frame toggles the
        // caret once, not several times.
        m_blinkTimer = 0.0f;
        m_caretShown = !m_caretShown;
        // A caret without the underscore glyph has nothing to show.
        if (m_caret && m_caretHasGlyph)
            m_caret->setVisible(m_caretShown);
    }
    cTextLine::update();
}

void cEditBox::onAlphaChanged()
{
    cTextLine::onAlphaChanged();
    if (m_caret)
        m_caret->invalidate(false);
}

void cEditBox::registerUpdate()
{
    cView::registerUpdate();
    if (cInputManager* input = getInputManager())
        input->addCharListener(&cEditBox::charListener, this);
}

void cEditBox::unregisterUpdate()
{
    cTextLine::unregisterUpdate();
    if (cInputManager* input = getInputManager())
        input->removeCharListener(&cEditBox::charListener, this);
}

void cEditBox::charListener(uint32_t character, void* context)
{
    // The context has to be the edit box given at registration. Only the low 16 bits of the
    // character are kept.
    static_cast<cEditBox*>(context)->onChar(uint16_t(character));
}

void cEditBox::onChar(uint16_t character)
{
    // The filter gets the address of the character, so what follows works with its replacement. A
    // refusal leaves the text, the caret's side and the callback untouched.
    if (m_charFilter && !m_charFilter(&character))
        return;

    const bool wasRightToLeft = m_rightToLeftCaret;
    // The side is decided anew for each character. Under the Hebrew layout, U+05D0 moves the caret
    // to the left, while a digit typed next brings it back to the right.
    m_rightToLeftCaret = false;
    if (getRightToLeft() && (platform::getKeyboardLayout() & 0xFFFF) == platform::keyboardLayoutHebrew) {
        if (character == kBackspace)
            m_rightToLeftCaret = wasRightToLeft;
        else if (character >= 255)
            m_rightToLeftCaret = true;
    }

    const std::wstring& text = getString();
    if (character == kBackspace) {
        if (!text.empty())
            setString(text.substr(0, text.size() - 1));
    } else if (character != L'\n' && character != L'\r') {
        bool drawable = true;
        float advance = 0.0f;
        // Spaces and no-break spaces take their width from the font's space width, so they are
        // accepted without a glyph of their own.
        if (character == L' ' || character == 0xA0) {
            advance = getSpaceWidth() * getMultiplier();
        } else {
            sGlyph glyph;
            const cBitmapFont* font = getBitmapFont();
            drawable = font && font->findGlyph(character, glyph);
            advance = glyph.widthFactor * glyphTexturePixelWidth();
        }
        // The limit itself is excluded: with a maximum of 100, a caret of 8 and text of 80, an
        // advance of 11 is accepted and one of 12 is refused.
        if (drawable && m_maxLength > m_caretWidth + getTextWidth() + advance)
            setString(text + wchar_t(character));
    }
    // The caret's side may have changed without the text.
    placeCaret();
    // The callback runs for each character that passed the filter, even when the text stayed the
    // same, as with a line break or a full box.
    if (m_onChange)
        m_onChange(this);
}

} // namespace Engine
