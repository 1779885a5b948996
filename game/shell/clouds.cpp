/*
 * Drifts a cloud in a straight line across the level. The constructor loads a random variant, and
 * load sets an action going; the target is fixed afterwards, before the first update. Each update
 * runs drift through that action, and when drift returns true onDriftEnd queues the cloud for
 * destruction.
 */
#include "game/shell/clouds.h"

#include "engine/core/converters.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/viewManager.h"
#include "game/common/centeredScrollBack.h"
#include "game/common/random.h"

#include <string>

cClouds::cClouds(const Vector2& start, Engine::cView* parent) : Engine::cPicture(parent)
{
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    load(*layout);
    setPosition(start);
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    const float width = device ? static_cast<float>(device->getWidth()) : 0.0f;
    const float height = device ? static_cast<float>(device->getHeight()) : 0.0f;
    // Mirrors the start through the middle of the screen: on 1024x768, (-100, 200) gives (1124,
    // 568).
    m_target = {width - start.x, height - start.y};
    if (cCenteredScrollBack* screen = getLevelScrollBack())
        screen->addScrolledView(this);
}

cClouds::~cClouds()
{
    if (cCenteredScrollBack* screen = getLevelScrollBack())
        screen->removeScrolledView(this);
}

void cClouds::update()
{
    Engine::cPersonage::update();
}

void cClouds::load(const Engine::iXmlNode& node)
{
    const auto count = static_cast<int32_t>(node.getChildCount());
    Engine::iXmlNode* variant = nullptr;
    if (!node.getChildAt(static_cast<uint32_t>(randInt(0, count - 1, 0)), variant))
        throw std::string("Error load cloud");
    Engine::cPicture::load(*variant);
    std::wstring text;
    Engine::parseFloat(m_speed, variant->getAttribute(text, L"Speed"));
    // The class has two bases, so the pointer must go in and come back as cClouds*; a cast back to
    // a base type could give a wrong address.
    setAction(new cAction(drift, reinterpret_cast<uintptr_t>(this), nullptr, onDriftEnd, 0));
}

bool cClouds::drift(uintptr_t argument)
{
    auto* cloud = reinterpret_cast<cClouds*>(argument);
    const float dt = Engine::scaledFrameTime();
    // A copy is converted each frame, so m_target stays a level point while the map scrolls.
    Vector2 target = cloud->m_target;
    if (const cCenteredScrollBack* screen = getLevelScrollBack())
        screen->toScreenPoint(target);
    Vector2 step = target - cloud->getPosition();
    // A zero vector has no direction to normalize.
    if (step.x * step.x + step.y * step.y == 0.0f)
        return true;
    normalize(step);
    step = step * (cloud->m_speed * dt);
    cloud->setPosition(cloud->getPosition() + step);
    const Vector2 left = target - cloud->getPosition();
    // The product turns negative once the target lies behind: with 5 pixels left and a step of 8,
    // left is -3 and the product -24, so the cloud is put on the target.
    if (step.x * left.x + step.y * left.y <= 0.0f) {
        cloud->setPosition(target);
        return true;
    }
    return false;
}

void cClouds::onDriftEnd(uintptr_t argument)
{
    // Queued, since this ends an action run from the cloud's own update.
    Engine::cViewManager::queueDestroy(reinterpret_cast<cClouds*>(argument));
}
