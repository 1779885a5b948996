#include "game/common/centeredScrollBack.h"

#include "engine/media/renderDevice.h"
#include "engine/ui/control.h"
#include "engine/ui/picture.h"
#include "game/common/vector2.h"

#include <algorithm>

cCenteredScrollBack::cCenteredScrollBack(Engine::cView* parent) : Engine::cScrollBack(parent) {}

cCenteredScrollBack::~cCenteredScrollBack() = default;

void cCenteredScrollBack::load(const Engine::iXmlNode& node)
{
    Engine::cScrollBack::load(node);
    getRightHint()->hide();
    getLeftHint()->hide();
}

float cCenteredScrollBack::getMaxScrollOffset() const
{
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    if (!device)
        return 0.0f;
    return std::max(0.0f, getMapWidth() - static_cast<float>(device->getWidth()));
}

void cCenteredScrollBack::scroll(int32_t delta)
{
    const float before = getScrollOffset();
    const float after = std::clamp(before - static_cast<float>(delta), 0.0f, getMaxScrollOffset());
    setScrollOffset(after);
    // What the offset absorbed, not the request cut to whole pixels: an
    // offset left fractional by edge scrolling would otherwise part from
    // the views by the cut-off fraction at each end of the map.
    const float moved = before - after;
    if (moved != 0.0f)
        moveScrolledViews({moved, 0.0f});
}

void cCenteredScrollBack::moveScrolledViews(const Vector2& d)
{
    for (const auto& [serial, view] : getScrolledViews()) {
        // The set may still hold a view that died since the last edge
        // scroll swept it; the serial tells a new view at the same address.
        if (!Engine::cView::isAlive(view) || view->getSerial() != serial)
            continue;
        if (auto* control = dynamic_cast<Engine::cControl*>(view))
            control->setPosition(control->getPosition() + d);
    }
}
