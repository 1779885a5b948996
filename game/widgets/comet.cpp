/*
 * Moves a control under constant acceleration and asks its award effect to remove it when its time
 * runs out. load() has to come before launch(), which passes the loaded flight time to the tail.
 */
#include "game/widgets/comet.h"

#include "game/common/vector2.h"
#include "game/widgets/awardEffect.h"
#include "game/widgets/effectKeys.h"
#include "game/widgets/tailEffect.h"

#include <typeinfo>

cComet::cComet(Engine::cView* parent) : Engine::cControl(parent) {}

// The tail is a child: the view tree deletes it.
cComet::~cComet() = default;

void cComet::load(const Engine::iXmlNode& node)
{
    Engine::cControl::load(node);
    effectKeys::readInt(node, L"Number", m_number);
    effectKeys::readFloat(node, L"show_time", m_showTime);
    effectKeys::readVector(node, L"speed_vector", m_speed);
    effectKeys::readVector(node, L"accel_vector", m_acceleration);
}

void cComet::launch(const Vector2& start)
{
    auto* tail = new cTailEffect(this, "Effects/AwardTail.xml");
    tail->setPosition(start);
    tail->startTimed(m_showTime);
}

void cComet::update()
{
    Engine::cControl::update();
    if (m_showTime <= 0.0f)
        return;
    const float dt = effectKeys::frameTime();
    m_showTime -= dt;
    if (m_showTime <= 0.0f) {
        // This only queues the destruction, so returning through this object is still valid.
        if (auto* award = dynamic_cast<cAwardEffect*>(getParent()))
            award->removeComet(m_index);
        return;
    }
    // The position uses the speed from before this frame: speed 10, acceleration 4 and 0.5 seconds
    // move it 5 + 0.5 = 5.5, and then the speed becomes 12.
    setPosition(getPosition() + m_speed * dt + m_acceleration * (dt * dt / 2.0f));
    m_speed += m_acceleration * dt;
}
