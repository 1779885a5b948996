/*
 * Moves a control between its home and a collapsed state by adding constant rates to its position,
 * size and scale on each update, while alpha is computed afresh from an easing curve over the
 * elapsed time. moveTo records both states and sets the rates of the grow; moveBack needs the
 * collapsed state an earlier moveTo left. The owner drives update and ends the travel with finish,
 * since nothing here stops at the target. These methods check the view handle first, because the
 * control may be gone.
 */
#include "game/widgets/viewMover.h"

#include "engine/media/renderDevice.h"
#include "engine/ui/control.h"

#include <algorithm>
#include <cmath>

namespace {

// The control's protected raw position setter, reached through a class of
// its own kind: the mover moves each view alone, without the virtual
// setPosition that drags the children along.
class cRawPlacement : public Engine::cControl {
public:
    static void place(Engine::cControl& control, const Vector2& position)
    {
        (control.*(&cRawPlacement::setOwnPosition))(position);
        control.invalidate(true);
    }
};

Vector2 screenCentre()
{
    if (const Engine::iRenderDevice* device = Engine::getRenderDevice())
        return Vector2{static_cast<float>(device->getWidth()) / 2.0f, static_cast<float>(device->getHeight()) / 2.0f};
    return Vector2{400.0f, 300.0f};
}

Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}

Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector2 stepped(const Vector2& value, const Vector2& rate, float dt)
{
    return Vector2{value.x + rate.x * dt, value.y + rate.y * dt};
}

Vector3 stepped(const Vector3& value, const Vector3& rate, float dt)
{
    return Vector3{value.x + rate.x * dt, value.y + rate.y * dt, value.z + rate.z * dt};
}

// Per second over `time`; nothing to cover per second when there is no time.
Vector2 perSecond(const Vector2& distance, float time)
{
    return time > 0.0f ? Vector2{distance.x / time, distance.y / time} : Vector2{};
}

Vector3 perSecond(const Vector3& distance, float time)
{
    return time > 0.0f ? Vector3{distance.x / time, distance.y / time, distance.z / time} : Vector3{};
}

} // namespace

float easeInExpo(float t, float b, float c, float d)
{
    // The formula alone would give b + c / 1024 at t = 0, as 2 to the power -10 is not 0.
    if (t == 0.0f)
        return b;
    return c * std::pow(2.0f, 10.0f * (t / d - 1.0f)) + b;
}

float easeOutExpo(float t, float b, float c, float d)
{
    if (t == d)
        return b + c;
    return c * (1.0f - std::pow(2.0f, -10.0f * t / d)) + b;
}

float easeNone(float, float b, float, float)
{
    // Alpha stays at its start value until finish: 0 through a grow, 1 through a shrink.
    return b;
}

float easeLinear(float t, float b, float c, float d)
{
    return c * t / d + b;
}

tEasing easingByMode(int32_t mode)
{
    switch (mode) {
    case 1:
        return easeInExpo;
    case 2:
        return easeOutExpo;
    case 3:
        return easeNone;
    default:
        return easeLinear;
    }
}

cViewMover::cViewMover(Engine::cControl* view) : m_view(view) {}

void cViewMover::placeRaw(const Vector2& position)
{
    cRawPlacement::place(*m_view.get(), position);
}

float cViewMover::currentAlpha() const
{
    // Only the sign of m_alphaDirection counts: positive runs alpha from 0 to 1, otherwise it
    // falls from 1 by m_alphaChange. A linear shrink with an alphaChange of 0.5 over 2 s stands at
    // 1 - 0.5 x 1 / 2 = 0.75 after 1 s.
    const bool fadeIn = m_alphaDirection > 0.0f;
    const float start = fadeIn ? 0.0f : 1.0f;
    const float change = fadeIn ? 1.0f : -m_alphaChange;
    // A curve without length is at its end from the start.
    const float alpha = m_duration > 0.0f ? m_easing(m_elapsed, start, change, m_duration)
                                          : m_easing(1.0f, start, change, 1.0f);
    // std::clamp passes NaN through, so a curve that yields no number takes its end value here.
    if (std::isnan(alpha))
        return fadeIn ? 1.0f : std::clamp(1.0f - m_alphaChange, 0.0f, 1.0f);
    return std::clamp(alpha, 0.0f, 1.0f);
}

void cViewMover::moveTo(float time, const Vector2& point, float headStart, float alphaFactor, int32_t mode)
{
    if (!m_view)
        return;
    m_easing = easingByMode(mode);
    m_elapsed = 0.0f;
    m_alphaChange = 1.0f;
    m_duration = time * alphaFactor;
    m_view.get()->setAlpha(0.0f);
    m_alphaDirection = m_duration > 0.0f ? 1.0f / m_duration : 1.0f;

    m_homeScale = m_view.get()->getScale();
    m_homeSize = m_view.get()->getSize();
    m_homePosition = m_view.get()->getPosition();

    placeRaw(point);
    m_view.get()->setScale(Vector3{});
    m_view.get()->setSize(Vector2{});

    // For the head start the rates are the whole way, so update(f) covers the fraction f of it.
    // With home (500, 300), screen centre (400, 300), point (100, 100) and f = 0.1, the collapsed
    // position is (110, 100) and the size a tenth of home. The same call moves m_elapsed to f, so
    // the alpha curve starts f seconds in.
    m_sizeRate = m_homeSize;
    m_scaleRate = m_homeScale;
    m_positionRate = m_homePosition - screenCentre();
    update(headStart);

    m_collapsedPosition = m_view.get()->getPosition();
    m_collapsedSize = m_view.get()->getSize();
    m_collapsedScale = m_view.get()->getScale();

    // The rest of the way is spread over the travel time: from x = 110 to 500 in 2 s is 195 per
    // second.
    m_positionRate = perSecond(m_homePosition - m_collapsedPosition, time);
    m_sizeRate = perSecond(m_homeSize - m_collapsedSize, time);
    m_scaleRate = perSecond(m_homeScale - m_collapsedScale, time);
    // perSecond gave zero rates, so updates would never bring the control home; it is put there
    // directly.
    if (!(time > 0.0f)) {
        placeRaw(m_homePosition);
        m_view.get()->setSize(m_homeSize);
        m_view.get()->setScale(m_homeScale);
    }
}

void cViewMover::moveBack(float time, float alphaChange, int32_t mode)
{
    if (!m_view)
        return;
    m_easing = easingByMode(mode);
    m_elapsed = 0.0f;
    m_duration = time;
    m_alphaChange = alphaChange;
    m_view.get()->setAlpha(1.0f);
    m_alphaDirection = time > 0.0f ? -alphaChange / time : -alphaChange;

    // Measured from where the control is now, so a shrink may begin in the middle of a grow.
    m_positionRate = perSecond(m_collapsedPosition - m_view.get()->getPosition(), time);
    m_sizeRate = perSecond(m_collapsedSize - m_view.get()->getSize(), time);
    m_scaleRate = perSecond(m_collapsedScale - m_view.get()->getScale(), time);
    if (!(time > 0.0f)) {
        placeRaw(m_collapsedPosition);
        m_view.get()->setSize(m_collapsedSize);
        m_view.get()->setScale(m_collapsedScale);
    }
}

void cViewMover::update(float dt)
{
    if (!m_view)
        return;
    m_elapsed += dt;
    m_view.get()->setAlpha(currentAlpha());
    placeRaw(stepped(m_view.get()->getPosition(), m_positionRate, dt));
    m_view.get()->setSize(stepped(m_view.get()->getSize(), m_sizeRate, dt));
    m_view.get()->setScale(stepped(m_view.get()->getScale(), m_scaleRate, dt));
}

void cViewMover::finish()
{
    if (m_view) {
        m_view.get()->setAlpha(1.0f);
        m_view.get()->setSize(m_homeSize);
        m_view.get()->setScale(m_homeScale);
        placeRaw(m_homePosition);
    }
}

std::unique_ptr<iViewMover> makeViewMover(Engine::cView* view)
{
    // A null view fails the cast as well, so it gets no mover either.
    if (auto* control = dynamic_cast<Engine::cControl*>(view))
        return std::make_unique<cViewMover>(control);
    return nullptr;
}

void useViewMovers()
{
    setViewMoverMaker(makeViewMover);
}
