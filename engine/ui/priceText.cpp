#include "engine/ui/priceText.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/media/bitmapFont.h"

namespace Engine {

cPriceText::cPriceText(cView* parent) : cTextLine(parent) {}

void cPriceText::load(const iXmlNode& node)
{
    cTextLine::load(node);
    std::wstring value;
    parseFloat(m_degreeOffset, node.getAttribute(value, L"DegreeOffset"));
}

void cPriceText::buildBitmapText()
{
    if (!isGeometryChanged() || getFontTexture().empty() || getFont().empty())
        return;
    cTextLine::buildBitmapText();
    std::vector<sSprite>& sprites = spritesToFill();
    if (sprites.size() <= 3)
        return;
    // Each sprite is paired with the drawable character it was cut for:
    // spaces and characters without a glyph have no sprite, but still end
    // a run of digits. Pairing sprites with characters one to one would
    // shift a letter or a sign and put the gap inside a group of digits.
    const std::wstring text = getShownText();
    size_t sprite = sprites.size();
    uint32_t n = 0;
    for (size_t i = text.size(); i-- > 0 && sprite > 0;) {
        const wchar_t c = text[i];
        sGlyph glyph;
        const bool drawn = findDrawableGlyph(c, glyph);
        if (drawn)
            --sprite;
        if (c >= L'0' && c <= L'9') {
            if (drawn) {
                const float shift = float(n % 3) / 3.0f * m_degreeOffset;
                sSprite& s = sprites[sprite];
                s.x0 += shift, s.x1 += shift, s.x2 += shift, s.x3 += shift;
            }
            ++n;
        } else {
            n = 0;
        }
    }
}

} // namespace Engine
