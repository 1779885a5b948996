// The property setters of cControl.
#include "engine/ui/control.h"

namespace Engine {

namespace {

// Comparison is exact, with no tolerance, so the smallest difference counts as a change. A NaN
// never equals itself and so counts as changed on every call, while 0.0 and -0.0 count as equal.
bool same(float a, float b)
{
    return a == b;
}
bool same(bool a, bool b)
{
    return a == b;
}
bool same(int32_t a, int32_t b)
{
    return a == b;
}
bool same(const Vector2& a, const Vector2& b)
{
    return a.x == b.x && a.y == b.y;
}
bool same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
// Alpha takes part too, so a fade that leaves red, green and blue alone still counts as a change.
bool same(const DXColor& a, const DXColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Stores a changed value; true when it changed.
template <class T>
bool store(T& field, const T& value)
{
    // Overload resolution picks the comparison for T. The overloads for the built-in types have to
    // stand above this template, because a later one would not be found for them.
    if (same(field, value))
        return false;
    field = value;
    return true;
}

} // namespace

// The geometry is flagged only when the stored value really changes, so setting the same angle
// every frame costs one comparison. The setters down to setPower keep this rule.
void cControl::setAngle(const float& value)
{
    if (store(m_angle, value))
        flagGeometry();
}

void cControl::setAnimTime(const float& value)
{
    if (store(m_animTime, value))
        flagGeometry();
}

void cControl::setTile(const Vector2& value)
{
    if (store(m_tile, value))
        flagGeometry();
}

void cControl::setInverceX(const bool& value)
{
    if (store(m_inverceX, value))
        flagGeometry();
}

void cControl::setInverceY(const bool& value)
{
    if (store(m_inverceY, value))
        flagGeometry();
}

void cControl::setDoubleAnimRender(const bool& value)
{
    if (store(m_doubleAnimRender, value))
        flagGeometry();
}

void cControl::setMultiSprites(const bool& value)
{
    if (store(m_multiSprites, value))
        flagGeometry();
}

void cControl::setColor(const DXColor& value)
{
    if (store(m_color, value))
        flagGeometry();
}

void cControl::setScale(const Vector3& value)
{
    if (store(m_scale, value))
        flagGeometry();
}

void cControl::setYaw(const float& value)
{
    if (store(m_yaw, value))
        flagGeometry();
}

void cControl::setPitch(const float& value)
{
    if (store(m_pitch, value))
        flagGeometry();
}

void cControl::setLightingEnable(const bool& value)
{
    if (store(m_lightingEnable, value))
        flagGeometry();
}

void cControl::setLightTable(const int32_t& value)
{
    if (store(m_lightTable, value))
        flagGeometry();
}

void cControl::setAmbientColor(const DXColor& value)
{
    if (store(m_ambientColor, value))
        flagGeometry();
}

void cControl::setSpecularColor(const DXColor& value)
{
    if (store(m_specularColor, value))
        flagGeometry();
}

void cControl::setEmissiveColor(const DXColor& value)
{
    if (store(m_emissiveColor, value))
        flagGeometry();
}

void cControl::setPower(const float& value)
{
    if (store(m_power, value))
        flagGeometry();
}

// The three blend setters assign without comparing and never call flagGeometry.
void cControl::setIsAniblend(const bool& on)
{
    m_isAniblend = on;
}

void cControl::setAnimBlendLeft(const float& seconds)
{
    m_animBlendLeft = seconds;
}

void cControl::setAnimBlendTime(const float& seconds)
{
    m_animBlendTime = seconds;
}

// The whole flag word is replaced, not merged: a caller that wants to add one flag has to pass the
// old ones as well.
void cControl::setRenderType(const uint32_t& flags)
{
    m_renderType = flags;
}

// Goes through the vector overload, so three unchanged components flag nothing.
void cControl::setScale(float x, float y, float z)
{
    setScale(Vector3{x, y, z});
}

// Forwards to setPosition, so both ways of moving a control have the same effects.
void cControl::setPositionXY(float x, float y)
{
    setPosition(Vector2{x, y});
}

} // namespace Engine
