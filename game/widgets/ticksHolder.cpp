/*
 * Keeps a row of tick pictures in step with the anchor view they hang from. load fills the hidden
 * prototype and the step between ticks, addTick copies that prototype to the end of the row, and
 * setParent hangs and places the whole row anew. Ticks are held through handles that turn null
 * when a picture dies elsewhere, so addTick, removeLastTick, setParent and setTicksVisible call
 * forgetDead before they use the row. Removal queues a picture for destruction and drops its
 * handle at once.
 */
#include "game/widgets/ticksHolder.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/ui/control.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"

#include <algorithm>
#include <string>

namespace {

Vector2 anchorPosition(Engine::cView* anchor)
{
    // A null anchor fails the cast too, so no anchor and an anchor that is not a control both give
    // (0, 0).
    if (auto* control = dynamic_cast<Engine::cControl*>(anchor))
        return control->getPosition();
    return Vector2{};
}

} // namespace

cTicksHolder::cTicksHolder() : m_prototype(std::make_unique<Engine::cPicture>(nullptr))
{
    m_prototype->hide();
}

cTicksHolder::~cTicksHolder()
{
    cTicksHolder::clear();
    // Its owner may go in the middle of a frame's walk: the prototype goes
    // at the end of the frame, as every view does.
    Engine::cViewManager::queueDestroy(m_prototype.release());
}

void cTicksHolder::forgetDead()
{
    std::erase_if(m_ticks, [](const cViewHandle<Engine::cPicture>& tick) { return !tick.get(); });
}

void cTicksHolder::clear()
{
    while (!m_ticks.empty())
        removeLastTick();
}

void cTicksHolder::load(const Engine::iXmlNode& node)
{
    std::wstring text;
    node.getAttribute(text, L"tick_offset");
    if (!text.empty())
        Engine::parseVector2(m_tickOffset, text);
    Engine::iXmlNode* proto = nullptr;
    if (m_prototype && node.getChild("TickProto", proto)) {
        m_prototype->load(*proto);
        // Only copied: its copies are what the player sees.
        m_prototype->hide();
    }
}

void cTicksHolder::addTick()
{
    Engine::cView* anchor = m_anchor.get();
    if (!anchor)
        return;
    forgetDead();
    auto* tick = new Engine::cPicture(*m_prototype);
    tick->setParent(anchor);
    m_ticks.emplace_back(tick);
    const Vector2 base = anchorPosition(anchor);
    const Vector2& own = m_prototype->getPosition();
    // The new tick is already in the row, so its index is size - 1: the third tick, with an offset
    // of (10, 0), an anchor at (100, 50) and a prototype at (5, 5), lands on (125, 55).
    const float step = static_cast<float>(m_ticks.size() - 1);
    tick->setPosition(
        Vector2{base.x + own.x + step * m_tickOffset.x, base.y + own.y + step * m_tickOffset.y});
    tick->show();
}

void cTicksHolder::removeLastTick()
{
    forgetDead();
    if (m_ticks.empty())
        return;
    if (Engine::cPicture* tick = m_ticks.back().get())
        Engine::cViewManager::queueDestroy(tick);
    m_ticks.pop_back();
}

void cTicksHolder::setParent(Engine::cView* anchor)
{
    // The loop below uses each handle without a check, and index is the tick's place in the row,
    // so dead entries have to go first.
    forgetDead();
    m_anchor.reset(anchor);
    const Vector2 position = anchorPosition(anchor);
    const Vector2& own = m_prototype->getPosition();
    const Vector2 base{position.x + own.x, position.y + own.y};
    for (size_t index = m_ticks.size(); index-- > 0;) {
        Engine::cPicture* tick = m_ticks[index].get();
        tick->setParent(anchor);
        if (anchor) {
            const float step = static_cast<float>(index);
            tick->setPosition(Vector2{base.x + step * m_tickOffset.x, base.y + step * m_tickOffset.y});
        }
    }
}

void cTicksHolder::setTicksVisible(bool visible)
{
    forgetDead();
    for (size_t index = m_ticks.size(); index-- > 0;) {
        if (visible)
            m_ticks[index].get()->show();
        else
            m_ticks[index].get()->hide();
    }
}

int32_t cTicksHolder::getTickCount() const
{
    // A const method cannot prune the row, so dead handles are left out of the count instead.
    return static_cast<int32_t>(
        std::count_if(m_ticks.begin(), m_ticks.end(), [](const auto& tick) { return tick.get() != nullptr; }));
}

std::vector<Engine::cPicture*> cTicksHolder::getTicks() const
{
    std::vector<Engine::cPicture*> ticks;
    for (const auto& tick : m_ticks)
        if (Engine::cPicture* live = tick.get())
            ticks.push_back(live);
    return ticks;
}
