/*
 * Keeps a child picture matched to the button and switches it with the button's state. load()
 * gives the overlay its geometry, tint and render type, updateGeometry() keeps it in place, and
 * applyButtonState() changes the overlay's visibility and the button's stencil writing together,
 * since the overlay's stencil test relies on what the button wrote.
 */
#include "engine/ui/overlayButton.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/media/spriteBatch.h"

namespace Engine {

namespace {

// The overlay lies just above the button in the draw order.
constexpr float kOverlayDepthStep = 0.001f;
constexpr uint32_t kOverlayRenderType = renderStencilTest | renderMultiplyPoint;

} // namespace

cOverlayButton::cOverlayButton(cView* parent) : cButton(parent), m_overlay(new cPicture(this)) {}

cOverlayButton::cOverlayButton(const cOverlayButton& source)
    : cButton(source), m_overlay(new cPicture(*source.m_overlay))
{
    // The copy hangs its overlay under itself, so the two buttons share no child.
    m_overlay->setParent(this);
    if (source.m_overlay->isVisible())
        m_overlay->show();
    else
        m_overlay->hide();
}

DXColor cOverlayButton::defaultOverlayColor()
{
    return {189.0f / 255.0f, 189.0f / 255.0f, 1.0f, 189.0f / 255.0f};
}

void cOverlayButton::load(const iXmlNode& node)
{
    cButton::load(node);
    // Size, position and depth are read back from the button, so its own load must come first.
    m_overlay->setSize(getSize());
    m_overlay->setPosition(getPosition());
    m_overlay->setDeep(getDeep() + kOverlayDepthStep);
    DXColor color = defaultOverlayColor();
    std::wstring text;
    node.getAttribute(text, L"OverlayColor");
    // A missing or empty "OverlayColor" leaves the default tint in place.
    if (!text.empty())
        parseColor(color, text);
    m_overlay->setColor(color);
    m_overlay->setRenderType(kOverlayRenderType);
    m_overlay->hide();
}

void cOverlayButton::updateGeometry()
{
    m_overlay->setPosition(getPosition());
    cButton::updateGeometry();
}

void cOverlayButton::applyButtonState(eButtonState state)
{
    cButton::applyButtonState(state);
    switch (state) {
    case eButtonState::Disabled:
    case eButtonState::Normal:
        m_overlay->hide();
        // Clears the stencil-write bit alone; the button's other render flags survive each change
        // of state.
        setRenderType(getRenderType() & ~uint32_t{renderStencilWrite});
        break;
    case eButtonState::Hover:
    case eButtonState::Pressed:
        m_overlay->show();
        setRenderType(getRenderType() | renderStencilWrite);
        break;
    default:
        break;
    }
}

} // namespace Engine
