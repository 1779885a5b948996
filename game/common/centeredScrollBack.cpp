#include "game/common/centeredScrollBack.h"

#include "engine/media/renderDevice.h"
#include "engine/ui/control.h"
#include "engine/ui/picture.h"
#include "game/common/vector2.h"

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
    return getMapWidth() - static_cast<float>(device->getWidth());
}

void cCenteredScrollBack::scroll(int32_t delta)
{
    float offset = getScrollOffset() - static_cast<float>(delta);
    float moved = static_cast<float>(delta);
    // The views move by what the offset absorbed, fraction included: an
    // offset left fractional by edge scrolling would otherwise part from
    // the views by the cut-off fraction each time a drag meets an end.
    if (offset < 0.0f) {
        moved += offset;
        offset = 0.0f;
    }
    // Checked second, so that a map narrower than the screen ends at its
    // negative largest offset.
    const float largest = getMaxScrollOffset();
    if (offset > largest) {
        moved += offset - largest;
        offset = largest;
    }
    setScrollOffset(offset);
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
