/*
 * Moves and resizes a picture at constant speed from a start state to its layout state, then fades
 * its child text in. load records both ends and leaves the tip at the start; onShow turns the
 * distances into speeds and sets the countdown; update feeds step the raw frame time until the
 * countdown runs out and startTextFade takes over. load must therefore come before onShow.
 */
#include "game/shell/comicsTip.h"

#include "engine/core/converters.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/ui/multiText.h"
#include "game/common/vector2.h"

#include <algorithm>
#include <string>

namespace {

// The panel's two parts in its layout element.
constexpr const char* kPictureElement = "P";
constexpr const char* kTextElement = "T";

} // namespace

cComicsTip::cComicsTip(Engine::cView* parent) : cPicture(parent), m_text(new Engine::cMultiText(this))
{
    m_text->hide();
}

cComicsTip::~cComicsTip() = default;

void cComicsTip::load(const Engine::iXmlNode& node)
{
    Engine::iXmlNode* part = nullptr;
    if (node.getChild(kPictureElement, part))
        cPicture::load(*part);
    if (node.getChild(kTextElement, part))
        m_text->load(*part);

    std::wstring text;
    // Both ends begin as the layout's position, so this must follow the picture's load; without
    // "start_pos" they stay equal and the tip does not glide.
    m_startPosition = getPosition();
    if (!node.getAttribute(text, L"start_pos").empty())
        Engine::parseVector2(m_startPosition, text);
    m_endPosition = getPosition();
    setPosition(m_startPosition);

    m_startSize = getSize();
    if (!node.getAttribute(text, L"start_size").empty())
        Engine::parseVector2(m_startSize, text);
    m_endSize = getSize();
    setSize(m_startSize);

    if (!node.getAttribute(text, L"scaling_time").empty())
        Engine::parseFloat(m_growthTime, text);
    if (!node.getAttribute(text, L"alpha_time").empty())
        Engine::parseFloat(m_textFadeTime, text);
}

void cComicsTip::onShow()
{
    cPicture::onShow();
    if (m_growthTime == 0.0f) {
        startTextFade();
        return;
    }
    // Growing from 100 to 300 wide in 2 seconds gives 100 per second; a zero time never reaches
    // this division.
    m_widthSpeed = (m_endSize.x - m_startSize.x) / m_growthTime;
    m_heightSpeed = (m_endSize.y - m_startSize.y) / m_growthTime;
    m_velocity = (m_endPosition - m_startPosition) / m_growthTime;
    m_growthLeft = m_growthTime;
}

void cComicsTip::update()
{
    cPicture::update();
    const Engine::cTimer* timer = Engine::getTimer();
    step(timer ? timer->getRawFrameTime() : 0.0f);
}

void cComicsTip::step(float dt)
{
    // Tested before the growth, so a fade begun below takes its first step in the next call.
    if (m_textFading) {
        // A fade of no length shows the text at once. Above 1 a packed
        // colour would wrap and the text would vanish again.
        const float alpha = m_textFadeTime > 0.0f ? m_text->getAlpha() + dt / m_textFadeTime : 1.0f;
        m_text->setAlpha(std::min(alpha, 1.0f));
    }
    if (m_growthLeft > 0.0f) {
        setPosition(getPosition() + m_velocity * dt);
        setSize(Vector2{getSize().x + m_widthSpeed * dt, getSize().y + m_heightSpeed * dt});
        m_growthLeft -= dt;
        if (m_growthLeft <= 0.0f)
            startTextFade();
    }
}

void cComicsTip::startTextFade()
{
    m_text->setAlpha(0.0f);
    m_text->show();
    m_textFading = true;
}
