// The zoom of the strategic map onto a level's node and back. The level
// screen owns the timing and the order of the calls; the map moves and
// sizes its background views (the decoration and the fog pieces) by rates
// it computes for the zoom's length, focus and scale, and can put every
// background view back where loading left it.
#include "engine/media/renderDevice.h"
#include "engine/ui/control.h"
#include "engine/ui/picture.h"
#include "game/common/vector2.h"
#include "game/shell/strategicMap.h"

namespace {

Vector2 screenSize()
{
    if (const Engine::iRenderDevice* device = Engine::getRenderDevice())
        return Vector2{float(device->getWidth()), float(device->getHeight())};
    return Vector2{800.0f, 600.0f};
}

} // namespace

std::vector<Engine::cControl*> cStrategicMap::getBackgroundViews() const
{
    std::vector<Engine::cControl*> views;
    for (const auto& [serial, view] : getDecorations())
        if (auto* control = dynamic_cast<Engine::cControl*>(view))
            views.push_back(control);
    views.insert(views.end(), m_fogViews.begin(), m_fogViews.end());
    return views;
}

void cStrategicMap::computeNodeShifts(float time, const Vector2& focus, float scale)
{
    const Vector2 screen = screenSize();
    // A zoom without length or scale would divide by zero: it moves nothing.
    if (!(time > 0.0f) || !(scale > 0.0f)) {
        m_zoomMove = Vector2{0.0f, 0.0f};
        m_zoomSize = Vector2{0.0f, 0.0f};
        for (tNode* node : m_nodes)
            node->setShift(Vector2{0.0f, 0.0f});
        return;
    }
    m_zoomMove = (screen * 0.5f - focus) / scale / time;
    m_zoomSize = (screen - screen * scale) / time / scale;
    const float drift = getLength(m_zoomSize) * 0.85f;
    for (tNode* node : m_nodes) {
        // A fog piece on the focus has no way out: it stays where it is.
        Vector2 away = node->getFogPiece()->getPosition() - focus;
        normalize(away);
        node->setShift(away * drift);
    }
}

void cStrategicMap::zoomView(Engine::cControl& view, float step, bool forward) const
{
    const float sign = forward ? 1.0f : -1.0f;
    view.setPosition(view.getPosition() + m_zoomMove * (step * sign));
    view.setSize(view.getSize() + m_zoomSize * (step * sign));
}

void cStrategicMap::zoomStep(float step, bool forward)
{
    for (Engine::cControl* view : getBackgroundViews())
        zoomView(*view, step, forward);
    const float sign = forward ? 1.0f : -1.0f;
    for (tNode* node : m_nodes) {
        Engine::cPicture* fog = node->getFogPiece();
        fog->setPosition(fog->getPosition() + node->getShift() * (step * sign));
        fog->setSize(fog->getSize() + m_zoomSize * (step * sign));
    }
}

void cStrategicMap::storeBackPlacement()
{
    m_placements.clear();
    for (Engine::cControl* view : getBackgroundViews())
        m_placements[view->getSerial()] = {view->getPosition(), view->getSize()};
}

void cStrategicMap::restoreBackPlacement()
{
    for (Engine::cControl* view : getBackgroundViews()) {
        const auto found = m_placements.find(view->getSerial());
        if (found == m_placements.end())
            continue;
        view->setPosition(found->second.first);
        view->setSize(found->second.second);
    }
}

void cStrategicMap::freeBackPlacement()
{
    m_placements.clear();
}
