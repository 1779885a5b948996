/*
 * Flies one bird of the scenery across the screen. The constructor loads a random variant, and
 * load ends by placing the bird on the border, heading for the middle. From then on update moves
 * bird and shadow each frame, turns the heading at random and queues the bird for destruction once
 * it is outside.
 */
#include "game/shell/bird.h"

#include "engine/core/converters.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/vectorMath.h"
#include "engine/core/xmlNode.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/viewManager.h"
#include "game/common/centeredScrollBack.h"
#include "game/common/random.h"

#include <string>

namespace {

constexpr float kPi = 3.1415927f;

} // namespace

cBird::cBird(Engine::cView* parent) : Engine::cPicture(parent), m_shadow(new Engine::cPicture(this))
{
    // Registered for scrolling only after load: if load throws, the destructor does not run and
    // could not take the bird off the list again.
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    load(*layout);
    if (cCenteredScrollBack* screen = getLevelScrollBack())
        screen->addScrolledView(this);
}

cBird::~cBird()
{
    if (cCenteredScrollBack* screen = getLevelScrollBack())
        screen->removeScrolledView(this);
}

void cBird::load(const Engine::iXmlNode& node)
{
    const auto count = static_cast<int32_t>(node.getChildCount());
    Engine::iXmlNode* variant = nullptr;
    // The throw is a std::string, so a handler for std::exception does not catch it.
    if (!node.getChildAt(static_cast<uint32_t>(randInt(0, count, 0)), variant))
        throw std::string("Error load bird");
    Engine::cPicture::load(*variant);

    std::wstring text;
    Engine::parseFloat(m_speed, variant->getAttribute(text, L"Speed"));
    Engine::parseInt(m_turnChance, variant->getAttribute(text, L"change_dir_possibility"));
    Engine::parseFloat(m_turnAngle, variant->getAttribute(text, L"rotate_angle"));
    Engine::parseVector2(m_shadowOffset, variant->getAttribute(text, L"shadow_offset"));
    Engine::iXmlNode* shadow = nullptr;
    if (variant->getChild("Shadow", shadow))
        m_shadow->load(*shadow);
    place();
}

Vector2 cBird::startPoint(float r, float width, float height)
{
    // Each border gets about a quarter of the range: r = 30 enters on the right, r = 60 at the
    // bottom. A draw of 24.995 or of exactly 100 matches no border and gives the corner (0, 0).
    if (r < 24.99f)
        return {randFloat(0.0f, width, 0), 0.0f};
    if (r >= 25.0f && r < 50.0f)
        return {width, randFloat(0.0f, height, 0)};
    if (r >= 50.0f && r < 75.0f)
        return {randFloat(0.0f, width, 0), height};
    if (r >= 75.0f && r < 100.0f)
        return {0.0f, randFloat(0.0f, height, 0)};
    return {0.0f, 0.0f};
}

void cBird::place()
{
    // Without a device the default size of 1024x768 stays.
    if (const Engine::iRenderDevice* device = Engine::getRenderDevice()) {
        m_screenWidth = static_cast<float>(device->getWidth());
        m_screenHeight = static_cast<float>(device->getHeight());
    }
    const Vector2 start = startPoint(randFloat(0.0f, 100.0f, 0), m_screenWidth, m_screenHeight);
    setPosition(start);
    // Made unit length, so that m_speed alone sets the pace. On 1024x768 a start at (0, 384) gives
    // (512, 0), which becomes (1, 0).
    m_direction = Vector2{0.5f * m_screenWidth, 0.5f * m_screenHeight} - start;
    normalize(m_direction);
    m_screenRect = Engine::sRect(Engine::sIntPoint{0, 0}, static_cast<int32_t>(m_screenWidth),
                                 static_cast<int32_t>(m_screenHeight));
    m_shadow->setPosition(getPosition() + m_shadowOffset);
}

void cBird::update()
{
    Engine::cPicture::update();
    // The borders count as inside because the bird starts exactly on one. Scrolling the level can
    // also carry it out.
    if (!m_screenRect.containsWithBorders(getPosition())) {
        dispose();
        return;
    }
    const float dt = Engine::scaledFrameTime();
    setPosition(getPosition() + (m_direction * m_speed) * dt);
    const float yaw = Engine::getVectorAngle(m_direction) + kPi;
    setYaw(yaw);
    m_shadow->setPosition(getPosition() + m_shadowOffset);
    m_shadow->setYaw(yaw);
    // Keeps the shadow's animation on the same moment as the bird's.
    m_shadow->setAnimTime(getAnimTime());
    // Drawn once a frame, not by time: with a chance of 200 at 50 frames a second it turns about
    // every 4 seconds.
    if (randInt(0, m_turnChance, 0) < 1)
        rotate(m_direction, randFloat(0.0f, m_turnAngle, 0));
    addAnimationTime(dt);
}

void cBird::dispose()
{
    Engine::cViewManager::queueDestroy(this);
}
