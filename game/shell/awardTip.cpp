/*
 * Fades an award's tip in and out and keeps it beside its anchor. showTip and hideTip only set the
 * direction of the fade; update moves the alpha of plate and text together and hides the tip at
 * the end. placeTip derives position and corner look from the anchor, and update calls it again
 * while an edge is off the screen.
 */
#include "game/shell/awardTip.h"

#include "engine/core/converters.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/multiText.h"

namespace {

// Indexed by placeTip's corner number, where right adds 1 and down adds 2, so the order must stay.
constexpr const char* kCornerNames[4] = {"UpLeftImage", "UpRightImage", "DownLeftImage", "DownRightImage"};

Vector2 screenSize()
{
    if (const Engine::iRenderDevice* device = Engine::getRenderDevice())
        return {static_cast<float>(device->getWidth()), static_cast<float>(device->getHeight())};
    return {800.0f, 600.0f};
}

} // namespace

cAwardTip::cAwardTip(Engine::cView* parent) : Engine::cPicture(parent), m_text(new Engine::cMultiText(this)) {}

void cAwardTip::load(const Engine::iXmlNode& root)
{
    Engine::loadChild(root, "Text", *m_text);
    Engine::iXmlNode* plate = nullptr;
    if (root.getChild("Podlogka", plate) && plate) {
        Engine::cPicture::load(*plate);
        std::wstring text;
        plate->getAttribute(text, L"Offset");
        if (!text.empty())
            Engine::parseVector2(m_offset, text);
        for (size_t i = 0; i < m_corners.size(); ++i) {
            Engine::iXmlNode* look = nullptr;
            if (plate->getChild(kCornerNames[i], look) && look)
                m_corners[i].load(*look);
        }
    }
    setAlpha(0.0f);
    m_text->setAlpha(0.0f);
}

void cAwardTip::setText(const std::wstring& text)
{
    m_text->setString(text, true);
}

void cAwardTip::showTip()
{
    m_fade = 1.0f;
    show();
}

void cAwardTip::hideTip()
{
    m_fade = -1.0f;
}

void cAwardTip::placeTip(const Vector2& anchor)
{
    const Vector2 screen = screenSize();
    const Vector2 size = getSize();
    float x = 0.0f;
    float y = 0.0f;
    int32_t corner = 0;
    // The position is the tip's centre. On an 800x600 screen, an anchor at (600, 100), a size of
    // 200x100 and an offset of (10, 5) give x = 600 - 100 - 10 = 490, y = 100 + 50 + 5 = 155 and
    // corner 2.
    if (anchor.x > screen.x / 2.0f) {
        x = anchor.x - size.x / 2.0f - m_offset.x;
    } else {
        x = anchor.x + size.x / 2.0f + m_offset.x;
        corner = 1;
    }
    if (anchor.y > screen.y / 2.0f) {
        y = anchor.y - size.y / 2.0f - m_offset.y;
    } else {
        y = anchor.y + size.y / 2.0f + m_offset.y;
        corner += 2;
    }
    m_corner = corner;
    // x and y were worked out from this size, so it is put back after the corner's state is copied
    // in.
    const Vector2 keepSize = getSize();
    static_cast<Engine::cState&>(*this) = m_corners[static_cast<size_t>(corner)];
    setSize(keepSize);
    setPosition(Vector2{x, y});
    invalidate(false);
}

void cAwardTip::update()
{
    const Vector2 screen = screenSize();
    const Vector2 at = getPosition();
    const Vector2 half{getSize().x / 2.0f, getSize().y / 2.0f};
    const bool out = at.x - half.x < 0.0f || at.x + half.x > screen.x || at.y - half.y < 0.0f
                  || at.y + half.y > screen.y;
    // The anchor is not stored; the tip's own centre plus the offset stands in for it.
    if (out)
        placeTip(Vector2{at.x + m_offset.x, at.y + m_offset.y});
    const Engine::cTimer* timer = Engine::getTimer();
    const float dt = timer ? timer->getRawFrameTime() : 0.0f;
    // At 3.3 a second, a full fade takes about 0.3 seconds.
    float alpha = getAlpha() + m_fade * dt * kFadeSpeed;
    if (alpha < 0.0f) {
        alpha = 0.0f;
        hide();
    } else if (alpha >= 1.0f) {
        alpha = 1.0f;
    }
    setAlpha(alpha);
    m_text->setAlpha(alpha);
}
