/*
 * Gives a button a caption whose letters wave while the button is hovered. A state change only
 * tells the label where its letters belong and marks it as animating; the label's update then
 * moves the letter quads step by step until a step finds nothing left to move. The colours,
 * offsets and scales per state are read in layers, general values first and single-state keys over
 * them, and are stored for a derived button to apply.
 */
#include "engine/ui/textButton.h"

#include "engine/core/converters.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/ui/layoutKeys.h"

namespace Engine {

namespace {

// These indices equal the numeric values of the button states, which slot casts straight to an
// index, so the two orders must change together.
constexpr size_t kDisabled = 0, kNormal = 1, kHover = 2, kPressed = 3;

// The label's state keys, read over the values the label starts from.
struct sLabelKeys {
    std::array<DXColor, 4> colors;
    std::array<Vector2, 4> offsets;
    std::array<float, 4> multipliers;
};

// The slot is a template argument, so each instantiation keeps the plain two-argument signature
// that the key table stores.
template <size_t tSlot>
void readColor(sLabelKeys& keys, std::wstring_view text)
{
    parseColor(keys.colors[tSlot], text);
}

template <size_t tSlot>
void readOffset(sLabelKeys& keys, std::wstring_view text)
{
    parseVector2(keys.offsets[tSlot], text);
}

template <size_t tSlot>
void readMultiplier(sLabelKeys& keys, std::wstring_view text)
{
    parseFloat(keys.multipliers[tSlot], text);
}

// The state keys that override one state each, after the keys that set all
// four.
constexpr std::array<sLayoutKey<sLabelKeys>, 9> kStateKeys{{
    {L"color_disabled", readColor<kDisabled>},
    {L"color_hover", readColor<kHover>},
    {L"color_pressed", readColor<kPressed>},
    {L"offset_disabled", readOffset<kDisabled>},
    {L"offset_hover", readOffset<kHover>},
    {L"offset_pressed", readOffset<kPressed>},
    {L"Multiplier_disabled", readMultiplier<kDisabled>},
    {L"Multiplier_hover", readMultiplier<kHover>},
    {L"Multiplier_pressed", readMultiplier<kPressed>},
}};

// Corner 1 is on the top edge and corner 2 on the bottom edge, so their mean is the middle of the
// glyph.
float centreY(const sSprite& quad)
{
    return (quad.y1 + quad.y2) / 2.0f;
}

void moveQuad(sSprite& quad, float dy)
{
    quad.y0 += dy;
    quad.y1 += dy;
    quad.y2 += dy;
    quad.y3 += dy;
}

} // namespace

template <class tButton, class tText>
cTextButtonT<tButton, tText>::cBtnText::cBtnText(cView* parent) : tText(parent)
{
    // Filling all slots gives a label that was never loaded a usable colour and scale when a state
    // is applied to it.
    m_colors.fill(this->getColor());
    m_multipliers.fill(this->getMultiplier());
}

template <class tButton, class tText>
cTextButtonT<tButton, tText>::cBtnText::cBtnText(const cBtnText& source)
    : tText(source), m_wave(source.m_wave), m_waveOffset(source.m_waveOffset), m_waveSpeed(source.m_waveSpeed),
      m_animating(source.m_animating), m_colors(source.m_colors), m_offsets(source.m_offsets),
      m_multipliers(source.m_multipliers)
{
}

template <class tButton, class tText>
cTextButtonT<tButton, tText>::cBtnText::~cBtnText() = default;

template <class tButton, class tText>
size_t cTextButtonT<tButton, tText>::cBtnText::slot(eButtonState state)
{
    // Values outside the four states fall back to the normal slot, which keeps the array index in
    // range.
    return state >= eButtonState::Disabled && state <= eButtonState::Pressed ? static_cast<size_t>(state) : kNormal;
}

template <class tButton, class tText>
void cTextButtonT<tButton, tText>::cBtnText::load(const iXmlNode& node)
{
    // The line's own keys come first, because its colour and multiplier are the defaults for the
    // states below.
    tText::load(node);
    std::wstring text;
    // Differs only in case from the "offset" key below: this one is the height of the wave, the
    // other moves the whole caption.
    parseFloat(m_waveOffset, node.getAttribute(text, L"Offset"));
    parseFloat(m_waveSpeed, node.getAttribute(text, L"Speed"));

    // Starts from the label's present values, so the offsets survive when the node has no offset
    // key; colours and multipliers are refilled in any case.
    sLabelKeys keys{m_colors, m_offsets, m_multipliers};
    // The normal state always shows the line's own colour.
    keys.colors.fill(this->getColor());
    if (!node.getAttribute(text, L"offset").empty()) {
        parseVector2(keys.offsets[kNormal], text);
        keys.offsets.fill(keys.offsets[kNormal]);
    }
    // Without "Multiplier" every state keeps the line's own scale: a scale
    // of 0 would make the caption vanish at its first state change.
    float multiplier = this->getMultiplier();
    parseFloat(multiplier, node.getAttribute(text, L"Multiplier"));
    keys.multipliers.fill(multiplier);
    // Read last so that a single-state key wins: "Multiplier" 1 with "Multiplier_hover" 1.5 ends
    // as 1, 1, 1.5, 1.
    readLayoutKeys(node, keys, kStateKeys);
    m_colors = keys.colors;
    m_offsets = keys.offsets;
    m_multipliers = keys.multipliers;
}

template <class tButton, class tText>
void cTextButtonT<tButton, tText>::cBtnText::update()
{
    // The base update may lay the text out again, which puts the letters back on the line, so the
    // wave step has to come after it.
    tText::update();
    if (!m_animating)
        return;
    m_animating = stepWave(scaledFrameTime());
}

template <class tButton, class tText>
bool cTextButtonT<tButton, tText>::cBtnText::stepWave(float dt)
{
    // Stays false only if all letters already rest, so the animation ends one step after the last
    // arrival. With the line at y 300, offset 100, speed 200 and dt 0.25, letter 0 goes to 350,
    // then 400, and the third step leaves it alone.
    bool moved = false;
    const float line = this->getPosition().y;
    float side = 1.0f;
    for (sSprite& quad : this->spritesToFill()) {
        const float target = m_wave ? line + side * m_waveOffset : line;
        // Flipped before the check for resting letters, so a letter that has arrived still counts
        // and its neighbours keep their sides.
        side = -side;
        const float centre = centreY(quad);
        if (centre == target)
            continue;
        moved = true;
        const float direction = target > centre ? 1.0f : -1.0f;
        moveQuad(quad, dt * m_waveSpeed * direction);
        // The signed distance still to go after the step. For a target of 400, a step of 50 from
        // 390 lands on 440 and leaves -40; times the direction 1 that is not positive, so the quad
        // is moved back by 40.
        const float left = target - centreY(quad);
        // Reached or passed: it rests exactly on the target.
        if (!(left * direction > 0.0f))
            moveQuad(quad, left);
    }
    return moved;
}

template <class tButton, class tText>
cTextButtonT<tButton, tText>::cTextButtonT(cView* parent) : tButton(parent)
{
    m_label = new cBtnText(this);
}

template <class tButton, class tText>
cTextButtonT<tButton, tText>::cTextButtonT(const cTextButtonT& source)
    : tButton(source), m_useTextPosition(source.m_useTextPosition)
{
    // The copy starts under the source's parent, the source button.
    m_label = new cBtnText(*source.m_label);
    m_label->setParent(this);
}

template <class tButton, class tText>
cTextButtonT<tButton, tText>::~cTextButtonT() = default;

template <class tButton, class tText>
void cTextButtonT<tButton, tText>::load(const iXmlNode& node)
{
    tButton::load(node);
    iXmlNode* text = nullptr;
    if (node.getChild("Text", text))
        m_label->load(*text);
    std::wstring value;
    parseBool(m_useTextPosition, node.getAttribute(value, L"UseTextPosition"));
    if (!m_useTextPosition)
        m_label->setPosition(this->getPosition());
    // Set after the label's own load, so it replaces any depth the "Text" element gave.
    m_label->setDeep(this->getDeep() + 1.0f);
    this->invalidate(false);
}

template <class tButton, class tText>
void cTextButtonT<tButton, tText>::setAlpha(const float& alpha)
{
    tButton::setAlpha(alpha);
    if (m_label)
        m_label->setAlpha(alpha);
}

template <class tButton, class tText>
void cTextButtonT<tButton, tText>::setButtonState(eButtonState state)
{
    tButton::setButtonState(state);
    // The label is null until the constructor's body has created it.
    if (!m_label)
        return;
    m_label->setWave(state == eButtonState::Hover);
    // Set for any state, because leaving the hover also needs steps to bring the letters back; if
    // they already rest, the next update clears the flag.
    m_label->setAnimating(true);
}

template class cTextButtonT<cButton, cTextLine>;
template class cTextButtonT<cAnimButton, cTextLine>;

} // namespace Engine
