#include "engine/ui/scrollBack.h"

#include "engine/core/converters.h"
#include "engine/core/core.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/layoutKeys.h"
#include "engine/ui/picture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {

namespace {

void showWithAlpha(cPicture& picture, float alpha)
{
    if (!picture.isVisible())
        picture.show();
    picture.setAlpha(alpha);
}

// Hiding runs the picture's on-hide hook; only a visible picture hides.
void hideIfShown(cPicture& picture)
{
    if (picture.isVisible())
        picture.hide();
}

} // namespace

cScrollBack::cScrollBack(cView* parent)
    : cBack(parent), m_leftHint(new cPicture(this)), m_rightHint(new cPicture(this))
{
}

cScrollBack::~cScrollBack() = default;

void cScrollBack::load(const iXmlNode& node)
{
    cBack::load(node);
    for (const auto& [serial, view] : getDecorations())
        m_scrolled.emplace(serial, view);
    iXmlNode* hint = nullptr;
    if (node.getChild("MovePicLeft", hint))
        m_leftHint->load(*hint);
    if (node.getChild("MovePicRight", hint))
        m_rightHint->load(*hint);
    static constexpr std::array kScrollKeys{
        bindKey<&cScrollBack::m_mapWidth, parseFloat>(L"MapWidth"),
        bindKey<&cScrollBack::m_moveSpeed, parseFloat>(L"MoveSpeed"),
        bindKey<&cScrollBack::m_moveAccel, parseFloat>(L"MoveAccel"),
        bindKey<&cScrollBack::m_cursorMoveZone, parseFloat>(L"CursorMoveZone"),
    };
    readLayoutKeys(node, *this, kScrollKeys);
}

void cScrollBack::removeChild(cView* child)
{
    m_scrolled.erase(child->getSerial());
    cBack::removeChild(child);
}

void cScrollBack::addScrolledView(cView* view)
{
    if (view)
        m_scrolled.emplace(view->getSerial(), view);
}

size_t cScrollBack::removeScrolledView(cView* view)
{
    if (!view)
        return 0;
    const auto found = m_scrolled.find(view->getSerial());
    if (found == m_scrolled.end() || found->second != view)
        return 0;
    m_scrolled.erase(found);
    return 1;
}

void cScrollBack::update()
{
    cBack::update();
    const cCore* core = getCore();
    const iRenderDevice* device = getRenderDevice();
    const cTimer* timer = getTimer();
    if (!core || !device || !timer)
        return;
    const float cursorX = core->getCursorPosition()->x;
    const auto screenWidth = static_cast<float>(device->getWidth());
    const float dt = timer->getFrameTime();
    // A map narrower than the screen has nothing to scroll; without the
    // floor its two limits would cross and the offset go negative.
    const float maxOffset = std::max(0.0f, m_mapWidth - screenWidth);

    // In a window the pointer can leave the screen: beyond either edge it is
    // over another window or the desktop, not held against the map's edge,
    // and a player who moves to another program must not find the level
    // glided to its end. The zones are the screen's own pixels at each edge.
    const bool onScreen = cursorX >= 0.0f && cursorX < screenWidth;
    if (onScreen && cursorX < m_cursorMoveZone && m_offset > 0.0f) {
        m_velocity += m_moveAccel * dt;
    } else if (onScreen && cursorX > screenWidth - m_cursorMoveZone && m_offset < maxOffset) {
        m_velocity -= m_moveAccel * dt;
    } else {
        const float brake = std::min(std::fabs(m_velocity), m_moveAccel * dt);
        m_velocity -= std::copysign(brake, m_velocity);
    }
    if (std::fabs(m_velocity) > m_moveSpeed)
        m_velocity = std::copysign(m_moveSpeed, m_velocity);

    float delta = m_velocity * dt;
    m_offset -= delta;
    if (m_offset < 0.0f) {
        delta += m_offset;
        m_offset = 0.0f;
    }
    if (m_offset > maxOffset) {
        delta += m_offset - maxOffset;
        m_offset = maxOffset;
    }

    showHints();
    if (m_velocity != 0.0f)
        moveScrolledViews(delta);
}

void cScrollBack::showHints()
{
    if (m_velocity > 0.0f) {
        hideIfShown(*m_rightHint);
        showWithAlpha(*m_leftHint, std::max(m_velocity / m_moveSpeed, 0.0f));
    } else if (m_velocity < 0.0f) {
        hideIfShown(*m_leftHint);
        showWithAlpha(*m_rightHint, std::max(-m_velocity / m_moveSpeed, 0.0f));
    } else {
        hideIfShown(*m_leftHint);
        hideIfShown(*m_rightHint);
    }
}

void cScrollBack::moveScrolledViews(float delta)
{
    for (auto it = m_scrolled.begin(); it != m_scrolled.end();) {
        cView* view = it->second;
        // A view deleted without leaving the set: the address may even hold
        // a new view by now, which the serial tells apart.
        if (!cView::isAlive(view) || view->getSerial() != it->first) {
            it = m_scrolled.erase(it);
            continue;
        }
        if (auto* control = dynamic_cast<cControl*>(view)) {
            const Vector2& position = control->getPosition();
            control->setPosition({position.x + delta, position.y});
        }
        ++it;
    }
}

} // namespace Engine
