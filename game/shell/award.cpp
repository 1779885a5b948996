/*
 * Drives one award picture as a state machine that advances by frame time. The constructor loads
 * the award's keys and then empties the size; update() passes the frame to the step for the
 * current state, which sets size, position or animation time and, once its goal is met, switches
 * m_state itself. Waiting, UnderPanel and Rest have no step, so only a setState() call from
 * outside leads out of them. Appearing and both hover phases share m_scaleFactor, while the flight
 * works out its size from the distance left.
 */
#include "game/shell/award.h"

#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/media/soundManager.h"
#include "engine/media/soundResource.h"
#include "game/common/vector2.h"
#include "game/shell/awardManager.h"
#include "game/widgets/effectKeys.h"

#include <algorithm>
#include <cmath>

namespace {

using effectKeys::frameTime;
using effectKeys::readFloat;
using effectKeys::readVector;

float length(const Vector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

cAward::cAward(Engine::cView* parent, int32_t id) : Engine::cPicture(parent), m_id(id)
{
    const auto root = Engine::getResourceManager()->holdXml(cAwardManager::kAwardsFile);
    load(*root);
    setLinearFilter(true);
    // Must follow load(), which keeps the loaded size in m_fullSize. An empty size matches the
    // scale factor of 0 from which appearing starts.
    setSize(Vector2{0.0f, 0.0f});
}

cAward::~cAward()
{
    hide();
    disable();
}

void cAward::load(const Engine::iXmlNode& root)
{
    // Without an entry for the id the member defaults stand, such as one loop and an appearing
    // speed of 1.
    if (const Engine::iXmlNode* entry = findAwardEntry(root, m_id)) {
        entry->getChildText("PanelText", m_panelText);
        entry->getChildText("Congratulation", m_congratulation);
        Engine::iXmlNode* effect = nullptr;
        if (entry->getChild("Effect", effect) && effect) {
            Engine::cPicture::load(*effect);
            // Taken after the base load, so that it is the position the picture has once its own
            // keys are read.
            m_startPosition = getPosition();
            readVector(*effect, L"PositionPanel", m_panelPosition);
            readFloat(*effect, L"MoveSpeed", m_moveSpeed);
            readFloat(*effect, L"AppearScaleSpeed", m_appearSpeed);
            readFloat(*effect, L"HoveringScale", m_hoverScale);
            readFloat(*effect, L"HoveringScaleSpeed", m_hoverSpeed);
            std::wstring text;
            effect->getAttribute(text, L"loop_count");
            if (!text.empty())
                Engine::parseInt(m_loopCount, text);
        }
        Engine::iXmlNode* button = nullptr;
        if (entry->getChild("Button", button) && button)
            readVector(*button, L"size", m_buttonSize);
    }
    // A count below 1 would play for ever with the level paused behind it.
    m_loopCount = std::max(m_loopCount, 1);
    std::wstring sound;
    root.getAttribute(sound, L"Sound");
    // A repeated load keeps the sound already held.
    if (!sound.empty() && !m_sound)
        m_sound.reset(Engine::getSound(*Engine::getResourceManager(), Engine::cStringW(sound).toNarrow()));
    // The picture keeps its own animation time (see the header).
    setPlayAnimation(false);
    // The hover phases add the scale to this kept depth rather than to the current one, so the
    // offset does not pile up from frame to frame.
    m_baseDepth = getDeep();
    m_fullSize = getSize();
}

void cAward::setState(eAwardState state)
{
    m_state = state;
    if (state == eAwardState::Rest)
        m_scaleFactor = 1.0f;
    // The two hover moves keep the animation time, so a pointer that leaves or returns in
    // mid-cycle causes no jump in the animation.
    if (state != eAwardState::HoverGrowing && state != eAwardState::HoverShrinking)
        setAnimTime(0.0f);
}

void cAward::setLinearFilter(bool on)
{
    // Only the filter bit changes; the other render flags are kept.
    const uint32_t flags = on ? (getRenderType() | kLinearFilter) : (getRenderType() & ~kLinearFilter);
    setRenderType(flags);
}

float cAward::animationLength() const
{
    return getAnimLength();
}

void cAward::update()
{
    Engine::cPicture::update();
    const float dt = frameTime();
    switch (m_state) {
    case eAwardState::Appearing:
        updateAppearing(dt);
        break;
    case eAwardState::Animating:
        updateAnimating(dt);
        break;
    case eAwardState::Flying:
        updateFlying(dt);
        break;
    case eAwardState::HoverGrowing:
        updateHoverGrowing(dt);
        break;
    case eAwardState::HoverHeld: {
        // Round and round while the pointer stays.
        const float len = animationLength();
        float t = getAnimTime() + dt;
        // With length 1, a time of 0.95 and a frame of 0.1 wrap to 0.05. Length 0 is kept apart
        // because fmod by zero gives no number.
        if (len > 0.0f)
            t = std::fmod(t, len);
        else
            t = 0.0f;
        setAnimTime(t);
        break;
    }
    case eAwardState::HoverShrinking:
        updateHoverShrinking(dt);
        break;
    default:
        break;
    }
}

void cAward::updateAppearing(float dt)
{
    // A speed not above 0 would never grow: full size at once.
    m_scaleFactor = m_appearSpeed > 0.0f ? m_scaleFactor + dt * m_appearSpeed : 1.0f;
    // Clamped so that the last step ends exactly at full size and at the panel position: with
    // speed 2 and frames of 0.2 the factor goes 0.4, 0.8, then 1.2 cut to 1.
    if (m_scaleFactor >= 1.0f) {
        m_scaleFactor = 1.0f;
        m_state = eAwardState::Animating;
        setLinearFilter(false);
        if (m_sound) {
            if (Engine::cSoundManager* sounds = Engine::getSoundManager())
                sounds->playSoundOnce(m_sound.get());
            ++m_soundsPlayed;
        }
    }
    setSize(m_fullSize * m_scaleFactor);
    // Position follows the same factor as size: from x 100 to a panel at 300, a factor of 0.25
    // gives 150.
    setPosition(m_startPosition + (m_panelPosition - m_startPosition) * m_scaleFactor);
}

void cAward::updateAnimating(float dt)
{
    const float len = animationLength();
    const float t = getAnimTime();
    // Kept within the cycle: a time past the end would be wrapped round by
    // the drawing and the cycle's end never seen.
    if (t < len) {
        setAnimTime(std::min(t + dt, len));
        return;
    }
    // Reached on the frame after the time was cut to the length, so the cycle's last moment stays
    // for a frame. An animation of length 0 comes here directly and uses up one loop per frame.
    --m_loopCount;
    setAnimTime(0.0f);
    if (m_loopCount <= 0)
        m_state = eAwardState::Waiting;
}

void cAward::updateFlying(float dt)
{
    const Vector2 position = getPosition();
    Vector2 step = m_target - position;
    const float distance = length(step);
    const float stride = m_moveSpeed * dt;
    // Shortens the offset to the length of this frame's stride; a distance of 0 would otherwise be
    // a division by zero.
    step = distance > 0.0f ? step * (stride / distance) : Vector2{0.0f, 0.0f};
    Vector2 next = position + step;
    // The sign of the dot product below tells whether the target is still ahead. With 2 left and a
    // stride of 4 the step overshoots by 2, the product is -8, and the picture is put on the
    // target.
    const Vector2 left = m_target - next;
    // A step that reaches or passes the target (or none at all) lands.
    if (left.x * step.x + left.y * step.y <= 0.0f || !(stride > 0.0f)) {
        next = m_target;
        m_state = eAwardState::Rest;
    }
    setPosition(next);
    setLinearFilter(true);
    // Size shrinks with the share of the panel-to-target distance still left: 50 of 200 gives
    // 0.25, so widths of 100 full and 40 on the button give 55. The cap at 1 keeps a picture
    // farther out from exceeding its full size.
    const float whole = length(m_target - m_panelPosition);
    // Standing on the target already: the button's size.
    const float ratio = whole > 0.0f ? std::min(length(m_target - next) / whole, 1.0f) : 0.0f;
    setSize(m_buttonSize + (m_fullSize - m_buttonSize) * ratio);
}

void cAward::updateHoverGrowing(float dt)
{
    m_looping = true;
    // On a first hover the animation stands still until the full hover scale is reached. The flag
    // is still set when the pointer returns during an unfinished shrink, and then the animation
    // runs on while growing.
    if (m_hoverAnimating) {
        const float len = animationLength();
        setAnimTime(len > 0.0f ? std::fmod(getAnimTime() + dt, len) : 0.0f);
    }
    m_scaleFactor += dt * m_hoverSpeed;
    if (m_scaleFactor >= m_hoverScale) {
        m_hoverAnimating = true;
        m_scaleFactor = m_hoverScale;
        m_state = eAwardState::HoverHeld;
    }
    setDeep(m_baseDepth + m_scaleFactor);
    setSize(m_buttonSize * m_scaleFactor);
    setLinearFilter(true);
}

void cAward::updateHoverShrinking(float dt)
{
    m_scaleFactor -= dt * m_hoverSpeed;
    if (m_scaleFactor <= 1.0f)
        m_scaleFactor = 1.0f;
    m_looping = false;
    const float len = animationLength();
    // Tested before the time moves on: the frame that cuts the time to the length still counts as
    // playing, and the next one ends the cycle.
    if (m_hoverAnimating && (getAnimTime() >= len || getAnimTime() <= 0.0f))
        m_hoverAnimating = false;
    if (m_hoverAnimating) {
        // The cycle plays to its end, and no further.
        setAnimTime(std::min(getAnimTime() + dt, len));
    } else if (m_scaleFactor <= 1.0f) {
        // Needs both the cycle ended and the scale back at 1, whichever comes last.
        // cAwardButton::update() looks for Rest to hide the picture.
        m_state = eAwardState::Rest;
        setLinearFilter(false);
        setAnimTime(0.0f);
    }
    setDeep(m_baseDepth + m_scaleFactor);
    setSize(m_buttonSize * m_scaleFactor);
}
