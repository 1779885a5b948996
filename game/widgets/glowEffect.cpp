/*
 * Shows a picture that loses the same number of pixels from width and height each second. The
 * constructor fixes that speed from the starting width; update spends the remaining time and
 * resizes until none is left.
 */
#include "game/widgets/glowEffect.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/widgets/effectKeys.h"

cGlowEffect::cGlowEffect(Engine::cView* parent, const Vector2& position, float showTime, const Vector2& size)
    : Engine::cPicture(parent), m_remaining(showTime)
{
    load(*Engine::getResourceManager()->getXml("Effects/GlowEffect.xml"));
    setPosition(position + getPosition());
    setSize(size);
    // A show time of 0 keeps the speed at 0 instead of dividing by it; the first update then
    // queues the removal.
    if (showTime != 0.0f)
        m_shrinkSpeed = size.x / showTime;
    setAlpha(1.0f);
}

cGlowEffect::~cGlowEffect() = default;

void cGlowEffect::load(const Engine::iXmlNode& node)
{
    Engine::cPicture::load(node);
}

void cGlowEffect::update()
{
    Engine::cPicture::update();
    if (m_remaining <= 0.0f) {
        Engine::cViewManager::queueDestroy(this);
        return;
    }
    const float dt = effectKeys::frameTime();
    m_remaining -= dt;
    const float shrink = m_shrinkSpeed * dt;
    const Vector2& size = getSize();
    setSize(Vector2{size.x - shrink, size.y - shrink});
}
