/*
 * Shows a signed amount and an icon that drift and fade together, then queues its own destruction.
 * The constructor creates both children before load(), which fills them, and then derives the
 * drift and fade rates that update() applies each frame. With a loaded time of 0 or less the
 * number neither moves, fades nor ends by itself.
 */
#include "game/widgets/flyingNumber.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/level/randomSigned.h"
#include "game/widgets/effectKeys.h"

std::wstring intToWString(int64_t value)
{
    return std::to_wstring(value);
}

cFlyingNumber::cFlyingNumber(Engine::cView* parent, const Vector2& position, int32_t number, int32_t cargoKind,
                             bool scatter)
    : Engine::cPicture(parent), m_cargoKind(cargoKind)
{
    m_text = new Engine::cTextLine(this);
    m_icon = new Engine::cPicture(this);
    load(*Engine::getResourceManager()->getXml("Effects/FlyingNumber.xml"));
    Vector2 spread{0.0f, 0.0f};
    if (scatter) {
        // Each axis takes its own random factor, so the two shifts are independent.
        spread.x = randomSigned(0) * m_scatterRadius;
        spread.y = randomSigned(0) * m_scatterRadius;
    }
    setPosition(m_offset + position + spread);
    // The cast is valid only for a parent that is a control, so a plain view is excluded first.
    // One more than the parent's depth sets the number apart from it.
    if (parent && parent->getViewType() != Engine::eViewType::View)
        setDeep(static_cast<Engine::cControl*>(parent)->getDeep() + 1.0f);
    // The fly-up vector is the whole path, not a speed: (0, -60) over 2 seconds gives (0, -30) and
    // a fade of 0.5 per second. The test also avoids dividing by zero.
    if (m_remaining > 0.0f) {
        m_velocity = m_flyUp / m_remaining;
        m_fadeRate = 1.0f / m_remaining;
    }
    setAllAlpha(1.0f);
    // 64 bits, so that the loss of the smallest int still has a magnitude.
    const int64_t amount = number;
    if (amount > 0) {
        m_text->setString(L"+" + intToWString(amount));
    } else {
        // The sign is written by hand and the amount negated, so -5 becomes "-" followed by "5".
        m_text->setString(L"-" + intToWString(-amount));
        m_text->setColor(m_negativeColor);
    }
    m_text->show();
    show();
}

// The text and the icon are children: the view tree deletes them.
cFlyingNumber::~cFlyingNumber() = default;

void cFlyingNumber::load(const Engine::iXmlNode& node)
{
    Engine::cPicture::load(node);
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("Number", child) && child)
        m_text->load(*child);
    Engine::iXmlNode* icons = nullptr;
    // The cargo kind is the position of the child in "Icons". A negative kind, or one past the
    // last child, leaves the icon unloaded.
    if (node.getChild("Icons", icons) && icons && m_cargoKind >= 0) {
        Engine::iXmlNode* icon = nullptr;
        if (icons->getChildAt(static_cast<uint32_t>(m_cargoKind), icon) && icon)
            m_icon->load(*icon);
    }
    effectKeys::readVector(node, L"offset", m_offset);
    effectKeys::readVector(node, L"fly_up_dir", m_flyUp);
    // The total time goes straight into the countdown, so the rates have to be derived before
    // update() lowers it.
    effectKeys::readFloat(node, L"fly_up_time", m_remaining);
    effectKeys::readFloat(node, L"random_radius", m_scatterRadius);
    effectKeys::readColor(node, L"DisableTextColor", m_negativeColor);
}

void cFlyingNumber::setAllAlpha(float alpha)
{
    // All three share one alpha, because update() reads back only the picture's own.
    setAlpha(alpha);
    m_text->setAlpha(alpha);
    m_icon->setAlpha(alpha);
}

void cFlyingNumber::update()
{
    Engine::cPicture::update();
    const float dt = effectKeys::frameTime();
    if (m_remaining <= 0.0f)
        return;
    m_remaining -= dt;
    if (m_remaining <= 0.0f) {
        Engine::cViewManager::queueDestroy(this);
        return;
    }
    setPosition(getPosition() + m_velocity * dt);
    float alpha = getAlpha();
    // Alpha falls in step with the time left: of 2 seconds, 0.5 gone leaves 0.75.
    if (alpha > 0.0f)
        alpha -= m_fadeRate * dt;
    setAllAlpha(alpha);
}
