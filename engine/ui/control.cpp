#include "engine/ui/control.h"

#include "engine/core/converters.h"
#include "engine/core/timer.h"
#include "engine/ui/layoutKeys.h"
#include "engine/ui/viewManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

// Mirrored texture addressing, which tiling needs.
constexpr uint32_t kRenderTiled = 0x200;

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

template <class F>
void forEachChildControl(const cView& view, F f)
{
    for (const auto& [serial, child] : view.getChildren())
        if (cControl* control = child->asControl())
            f(control);
}

} // namespace

cControl::cControl(cView* parent) : cView(parent)
{
    setViewAlpha(1.0f);
}

cControl::cControl(const cControl& source)
    : cView(source), cState(source), m_yaw(source.m_yaw), m_animTime(source.m_animTime),
      m_isAniblend(source.m_isAniblend), m_inverceX(source.m_inverceX), m_inverceY(source.m_inverceY),
      m_doubleAnimRender(source.m_doubleAnimRender), m_multiSprites(source.m_multiSprites), m_angle(source.m_angle),
      m_size(source.m_size), m_tile(source.m_tile), m_renderType(source.m_renderType), m_color(source.m_color),
      m_animBlendTime(source.m_animBlendTime), m_userData(source.m_userData), m_scale(source.m_scale),
      m_pitch(source.m_pitch),
      m_lightingEnable(source.m_lightingEnable), m_lightTable(source.m_lightTable),
      m_ambientColor(source.m_ambientColor), m_specularColor(source.m_specularColor),
      m_emissiveColor(source.m_emissiveColor), m_power(source.m_power)
{
    // The view part keeps them, and a derived class's initialisers cannot
    // name a base's fields.
    m_position = source.m_position;
    m_deep = source.m_deep;
}

cControl::~cControl()
{
    cViewManager::eraseFromDrawOrder(this);
    cView::onHide();
    cViewManager::eraseFromDrawOrder(this);
}

void cControl::update()
{
    if (m_isAniblend) {
        if (m_animBlendLeft > 0.0f) {
            m_animBlendLeft -= scaledFrameTime();
        }
        if (m_animBlendLeft < 0.0f)
            m_animBlendLeft = 0.0f;
        m_meshRecord.poseBlend = m_animBlendTime > 0.0f ? m_animBlendLeft / m_animBlendTime : 0.0f;
    }
    cView::update();
}

void cControl::load(const iXmlNode& node)
{
    cView::load(node);

    float deep = 0.0f;
    std::wstring text;
    parseFloat(deep, node.getAttribute(text, L"deep"));
    setDeep(deep);

    static constexpr std::array kControlKeys{
        sLayoutKey<cControl>{L"position", [](cControl& c, std::wstring_view t) { parseVector2(c.m_position, t); }},
        bindKey<&cControl::m_size, parseVector2>(L"size"),
        bindKey<&cControl::m_angle, parseFloat>(L"angle"),
        bindKey<&cControl::m_tile, parseVector2>(L"tile"),
        bindKey<&cControl::m_color, parseColor>(L"color"),
        sLayoutKey<cControl>{L"alpha", [](cControl& c, std::wstring_view t) { parseFloat(c.m_color.a, t); }},
        bindKey<&cControl::m_renderType, parseULong>(L"RenderType"),
        bindKey<&cControl::m_inverceX, parseBool>(L"InverceX"),
        bindKey<&cControl::m_inverceY, parseBool>(L"InverceY"),
        bindKey<&cControl::m_doubleAnimRender, parseBool>(L"DoubleAnimRender"),
        bindKey<&cControl::m_multiSprites, parseBool>(L"MultiSprites"),
        bindKey<&cControl::m_pitch, parseFloat>(L"pitch"),
        bindKey<&cControl::m_yaw, parseFloat>(L"yaw"),
        bindKey<&cControl::m_scale, parseVector3>(L"scale"),
        bindKey<&cControl::m_lightingEnable, parseBool>(L"LightingEnable"),
        bindKey<&cControl::m_lightTable, parseInt>(L"LightTable"),
        bindKey<&cControl::m_ambientColor, parseColor>(L"AmbientColor"),
        bindKey<&cControl::m_specularColor, parseColor>(L"SpecularColor"),
        bindKey<&cControl::m_emissiveColor, parseColor>(L"EmissiveColor"),
        bindKey<&cControl::m_power, parseFloat>(L"Power"),
        bindKey<&cControl::m_animBlendTime, parseFloat>(L"AnimBlendTime"),
        bindKey<&cControl::m_isAniblend, parseBool>(L"IsAniblend"),
    };
    // "position" and "size" go straight into the fields: loading a panel
    // does not move its children.
    readLayoutKeys(node, *this, kControlKeys);
    if (m_tile.x > 0.0f && m_tile.y > 0.0f)
        m_renderType |= kRenderTiled;
    // Degrees in the layout; converted whether the attribute was there or
    // not, as the layouts are written for.
    m_pitch *= kRadiansPerDegree;
    m_yaw *= kRadiansPerDegree;

    cState::load(node);
    flagGeometry();
}

void cControl::onShow()
{
    cViewManager::insertIntoDrawOrder(this);
    cView::onShow();
}

void cControl::onHide()
{
    cViewManager::eraseFromDrawOrder(this);
    cView::onHide();
}

void cControl::onAlphaChanged()
{
    flagGeometry();
    cView::onAlphaChanged();
}

void cControl::moveChildControls(const Vector2& delta)
{
    forEachChildControl(*this, [&delta](cControl* child) {
        child->setPosition(Vector2{child->m_position.x + delta.x, child->m_position.y + delta.y});
        child->flagGeometry();
    });
}

void cControl::setDeep(const float& deep)
{
    const float target = deep; // `deep` may be this control's own field
    const float delta = target - m_deep;
    forEachChildControl(*this, [delta](cControl* child) {
        child->setDeep(child->m_deep + delta);
        child->flagGeometry();
    });
    setOwnDeep(target);
}

void cControl::setOwnDeep(float deep)
{
    if (isVisible() && m_inDrawOrder) {
        m_deep = deep;
        cViewManager::insertIntoDrawOrder(this);
    }
    m_deep = deep;
    flagGeometry();
}

void cControl::setDeepKeepingChild(const float& deep, cControl& child, float childDeep)
{
    // The child's two setDeep calls, to its depth plus the parent's change
    // and back to childDeep, end where it stands now: its depth is childDeep
    // again, and while it is in the draw order its key already is that depth
    // (the key follows every change of the depth of a control in the order,
    // and a control leaves the order when it is hidden). Only the draw
    // order's mark that it needs sorting is not set, and an order that is
    // sorted needs none: (depth, serial) orders the controls totally.
    if (!child.getChildren().empty() || child.m_deep != childDeep) {
        setDeep(deep);
        child.setDeep(childDeep);
        return;
    }
    const float target = deep;
    const float delta = target - m_deep;
    cControl* const kept = &child;
    forEachChildControl(*this, [delta, kept](cControl* each) {
        if (each != kept)
            each->setDeep(each->m_deep + delta);
        each->flagGeometry();
    });
    setOwnDeep(target);
}

bool cControl::isPointInside(const Vector2& point) const
{
    Vector2 d{point.x - m_position.x, point.y - m_position.y};
    if (m_angle != 0.0f) {
        const float a = m_angle * kRadiansPerDegree;
        const float c = std::cos(a);
        const float s = std::sin(a);
        d = Vector2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
    const float halfWidth = m_size.x / 2.0f;
    const float halfHeight = m_size.y / 2.0f;
    return -halfWidth <= d.x && d.x <= halfWidth && -halfHeight <= d.y && d.y <= halfHeight;
}

namespace {

// The overlap of two spans along one axis, given by their centres and
// sizes: at most the smaller size, 0 or below when they do not meet.
float spanOverlap(float firstCentre, float firstSize, float secondCentre, float secondSize)
{
    const float overlap = (firstSize + secondSize) / 2.0f - std::fabs(firstCentre - secondCentre);
    return std::min(overlap, std::min(firstSize, secondSize));
}

} // namespace

bool cControl::masksOverlap(const cControl& first, const tHitMask* firstMask, const cControl& second,
                            const tHitMask* secondMask)
{
    if (!firstMask && !secondMask)
        return true;
    if (!firstMask || !secondMask)
        return false;
    const Vector2& p1 = first.getPosition();
    const Vector2& s1 = first.getSize();
    const Vector2& p2 = second.getPosition();
    const Vector2& s2 = second.getSize();
    const float width = spanOverlap(p1.x, s1.x, p2.x, s2.x);
    const float height = spanOverlap(p1.y, s1.y, p2.y, s2.y);
    // Not a number where a size is none: they do not meet.
    if (!(width >= 1.0f && height >= 1.0f) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    const Vector2 corner1{p1.x - s1.x / 2.0f, p1.y - s1.y / 2.0f};
    const Vector2 corner2{p2.x - s2.x / 2.0f, p2.y - s2.y / 2.0f};
    const float left = std::max(corner1.x, corner2.x);
    const float top = std::max(corner1.y, corner2.y);
    const auto columns = static_cast<uint64_t>(width);
    const auto rows = static_cast<uint64_t>(height);
    for (uint64_t i = 0; i < columns; ++i) {
        for (uint64_t j = 0; j < rows; ++j) {
            const float x = left + static_cast<float>(i);
            const float y = top + static_cast<float>(j);
            if (hitMaskBitAt(*firstMask, x - corner1.x, y - corner1.y, s1.x, s1.y)
                && hitMaskBitAt(*secondMask, x - corner2.x, y - corner2.y, s2.x, s2.y))
                return true;
        }
    }
    return false;
}

void cControl::invalidate(bool now)
{
    flagGeometry();
    if (now)
        updateGeometry();
}

sRect cControl::getBoundingRect() const
{
    const float x0 = m_position.x - m_size.x / 2.0f;
    const float y0 = m_position.y - m_size.y / 2.0f;
    return {x0, y0, x0 + m_size.x, y0 + m_size.y};
}

} // namespace Engine
