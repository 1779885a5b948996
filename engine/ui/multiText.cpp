/*
 * Shows a block of text as a column of separate text lines, each copied from one hidden prototype.
 * A rebuild translates the whole text, splits it at line breaks, wraps paragraphs that are too
 * wide, and finally shifts the column for its vertical alignment. Setters either rebuild at once
 * or raise m_layoutChanged, which the next update answers. Replaced lines are queued for
 * destruction, so pointers to lines must not be kept across a rebuild.
 */
#include "engine/ui/multiText.h"

#include "engine/core/converters.h"
#include "engine/core/keyValueStore.h"
#include "engine/core/localization.h"
#include "engine/core/textUtils.h"
#include "engine/core/xml.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"

#include <algorithm>

namespace Engine {

namespace {

// Spaces and tabs off both ends, unless nothing else is left.
std::wstring trimBlanks(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return text;
    const size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

DXColor unpackColor(uint32_t argb)
{
    // The top byte is alpha: 0x80FF0000 gives red 1, green and blue 0, and alpha 128/255, about
    // 0.5.
    return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
            float(argb >> 24) / 255.0f};
}

} // namespace

cMultiText::cMultiText(cView* parent) : cControl(parent), m_prototype(new cTextLine(this)) {}

void cMultiText::load(const iXmlNode& node)
{
    cView::load(node);

    m_prototype->load(node);
    // The multi text stands where the prototype was placed; moving it moves
    // its children along, so the prototype is put back afterwards.
    const Vector2 position = m_prototype->getPosition();
    setPosition(position);
    m_prototype->setPosition(position);
    m_prototype->setString(L"");
    m_prototype->hide();
    // Translation is done on the whole text in rebuild, before it is cut into lines.
    m_prototype->setLocalized(false);

    iXmlNode* textNode = nullptr;
    // A "Text" child wins over the "String" attribute, which is read only when there is no such
    // child.
    if (node.getChild("Text", textNode) && textNode)
        m_text = textNode->getText();
    else
        node.getAttribute(m_text, L"String");

    std::wstring value;
    Vector2 size = getSize();
    if (!node.getAttribute(value, L"size").empty())
        setSize(parseVector2(size, value));
    parseBool(m_localized, node.getAttribute(value, L"Localized"));
    parseFloat(m_interlinear, node.getAttribute(value, L"Interlinear"));
    parseBool(m_wrapText, node.getAttribute(value, L"WrapText"));
    // Alignment and wrap style go back to their defaults on each load, so a missing attribute does
    // not keep the value of an earlier layout. Alignment 3 matches no case in rebuild and leaves
    // the column unshifted.
    m_verticalAlign = 3;
    parseULong(m_verticalAlign, node.getAttribute(value, L"VerticalAlign"));
    m_wrapStyle = 0;
    parseULong(m_wrapStyle, node.getAttribute(value, L"WrapStyle"));

    // The colour has to be set before the rebuild, because makeLine gives it to each new line.
    m_lineColor = unpackColor(packColor(m_prototype->getColor()));
    rebuild();
}

void cMultiText::update()
{
    cControl::update();
    // Several changes made between two updates share this one rebuild.
    if (m_layoutChanged)
        rebuild();
}

void cMultiText::onShow()
{
    cView::onShow();
}

void cMultiText::onHide()
{
    cView::onHide();
}

void cMultiText::setAlpha(const float& alpha)
{
    cControl::setAlpha(alpha);
    for (cTextLine* line : m_lines)
        line->setAlpha(alpha);
}

void cMultiText::setString(const std::wstring& text, bool now)
{
    // An unchanged text returns even when now is true, so a rebuild that is already pending still
    // waits for the update.
    if (text == m_text)
        return;
    m_text = text;
    if (now)
        rebuild();
    else
        m_layoutChanged = true;
}

float cMultiText::getMultiplier() const
{
    return m_prototype->getMultiplier();
}

void cMultiText::setMultiplier(float multiplier)
{
    m_prototype->setMultiplier(multiplier);
}

void cMultiText::setInterlinear(float interlinear)
{
    m_interlinear = interlinear;
    m_layoutChanged = true;
}

void cMultiText::setLineColor(uint32_t argb)
{
    // Lines already made keep their colour; the new one reaches those made from the next rebuild
    // on.
    m_lineColor = unpackColor(argb);
}

Vector2 cMultiText::getTextSize()
{
    if (m_lines.empty())
        return {0.0f, 0.0f};
    float width = 0.0f;
    for (cTextLine* line : m_lines)
        width = std::max(width, line->getTextWidth());
    // Three lines spaced 20 apart with a height of 16 give 2 * 20 + 16 = 56. The early return for
    // no lines keeps the unsigned count from wrapping below zero and front() from reading an empty
    // list.
    return {width, float(m_lines.size() - 1) * m_interlinear + m_lines.front()->getTextHeight()};
}

cTextLine* cMultiText::makeLine(uint32_t k)
{
    // The copy joins the prototype's parent: this multi text.
    auto* line = new cTextLine(*m_prototype);
    const Vector2& position = getPosition();
    line->setPosition(Vector2{position.x, position.y + float(k) * m_interlinear});
    // The prototype is hidden, so the copy is shown and enabled explicitly.
    line->show();
    line->enable();
    line->setColor(m_lineColor);
    line->setAlpha(getAlpha());
    m_lines.push_back(line);
    return line;
}

void cMultiText::rebuild()
{
    // The old lines go at the end of the tick.
    for (cTextLine* line : m_lines)
        cViewManager::queueDestroy(line);
    // The queued lines leave the list at once, so the shifting loop below touches only new ones.
    m_lines.clear();
    m_prototype->setSize(getSize());

    std::wstring text = m_text;
    if (m_localized) {
        if (cLocalization* localization = getLocalization())
            text = localization->translate(text);
    }
    // The two characters "/n" stand for a line break in the source text. Replacing them after the
    // translation lets translated text use them too.
    replaceAll(text, L"/n", L"\n");

    uint32_t k = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(L'\n', start);
        // A break at the very end adds no empty line: "a\n" gives one line, while "a\n\nb" gives
        // three with an empty one in the middle. Empty text gives none.
        if (end == std::wstring::npos && start == text.size())
            break;
        const std::wstring paragraph = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // wrap takes both the line and k by reference and advances k for each line it adds, so the
        // next paragraph starts below the last carried line.
        cTextLine* line = makeLine(k);
        line->setString(paragraph);
        if (m_wrapText)
            wrap(line, paragraph, k);
        ++k;
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }

    const float n = float(m_lines.size());
    const float I = m_interlinear;
    const float h = getSize().y;
    float offset = 0.0f;
    switch (m_verticalAlign) {
    case 0:
        // With three lines spaced 20 apart the offset is -20, which puts them at -20, 0 and 20
        // around the position.
        offset = (1.0f - n) * I / 2.0f;
        break;
    case 1:
        // The first line's position lies half a spacing below the top edge: a height of 100 and a
        // spacing of 20 give -40.
        offset = I / 2.0f - h / 2.0f;
        break;
    case 2:
        // The last line's position lies half a spacing above the bottom edge: with height 100,
        // spacing 20 and three lines the offset is 0, and the last stands at 40.
        offset = h / 2.0f - n * I + I / 2.0f;
        break;
    default:
        break;
    }
    if (offset != 0.0f) {
        for (cTextLine* line : m_lines) {
            const Vector2& position = line->getPosition();
            line->setPosition(Vector2{position.x, position.y + offset});
        }
    }
    m_layoutChanged = false;
}

void cMultiText::wrap(cTextLine*& line, std::wstring paragraph, uint32_t& k)
{
    const float maxWidth = getSize().x;
    // The line is captured by reference, so after a carry the same test measures the new line.
    auto tooWide = [&line, maxWidth] { return line->getTextWidth() > maxWidth; };
    std::wstring kept;
    while (tooWide()) {
        // The spaces from the last towards the first: the line is cut before
        // the first one that lets it fit. Simple wrapping that reaches the
        // space starting a carried line ends there, with one more line for
        // what it kept. The other style never cuts there: a paragraph of
        // blanks wider than the box would be carried whole for ever.
        for (size_t i = paragraph.rfind(L' '); i != std::wstring::npos; i = i > 0 ? paragraph.rfind(L' ', i - 1)
                                                                                   : std::wstring::npos) {
            if (i == 0) {
                if (m_wrapStyle != 0)
                    break;
                ++k;
                makeLine(k)->setString(kept);
                return;
            }
            // If "aa bb" fits but "aa bb cc" does not, the cut at index 5 leaves "aa bb" here and
            // keeps " cc" with its leading space.
            kept = paragraph.substr(i);
            line->setString(paragraph.substr(0, i));
            if (!tooWide())
                break;
        }
        // No space gave a fitting cut, so this style cuts inside the word.
        if (m_wrapStyle != 0 && tooWide()) {
            const size_t fit = bisectFit(*line, paragraph);
            kept = paragraph.substr(fit);
            // The search leaves its last trial text on the line, so the chosen part is set again.
            line->setString(paragraph.substr(0, fit));
        }
        // With simple wrapping, a paragraph without any space is never cut and stays on its line
        // at full width.
        if (kept.empty())
            return;
        ++k;
        line = makeLine(k);
        paragraph = m_wrapStyle == 0 ? kept : trimBlanks(kept);
        line->setString(paragraph);
        // Emptied so that a next round which finds no cut stops above instead of carrying the old
        // remainder again.
        kept.clear();
    }
}

// Finds how many leading characters fit by setting trial texts on the line itself. With 8
// characters of which 5 fit, it tries 0, 4, 6 and 5: 6 is too wide, the step back reaches 5, and
// the spent step ends the search.
size_t cMultiText::bisectFit(cTextLine& line, const std::wstring& paragraph)
{
    const float maxWidth = getSize().x;
    const int64_t length = int64_t(paragraph.size());
    int64_t step = length / 2;
    int64_t i = 0;
    int64_t best = 0;
    for (;;) {
        line.setString(paragraph.substr(0, size_t(i)));
        if (line.getTextWidth() <= maxWidth) {
            best = std::max(best, i);
            if (step < 1)
                break;
            i += step;
            step /= 2;
        } else {
            if (i <= 0)
                break;
            // A step of at least 1 makes each trial that is too wide move back; with 0 the same
            // length would be tried for ever.
            step = std::max<int64_t>(step, 1);
            i -= step;
            step /= 2;
        }
        // Keeps the next length inside the paragraph; a negative one would become a huge unsigned
        // count.
        i = std::clamp<int64_t>(i, 0, length);
    }
    // Even a first character wider than the line stays on it: carrying the
    // whole paragraph to the next line would repeat forever.
    return size_t(std::max<int64_t>(best, std::min<int64_t>(length, 1)));
}

} // namespace Engine
