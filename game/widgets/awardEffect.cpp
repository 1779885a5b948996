/*
 * Launches a group of comets from one start point and ends those that remain together with itself.
 * load() has to run before the launch, since it creates the comets and sets the file's offset.
 * Comets that finish early come back through removeComet(), which empties their slot but never
 * shrinks the list, so the other indices stay valid.
 */
#include "game/widgets/awardEffect.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/widgets/comet.h"
#include "game/widgets/effectKeys.h"

cAwardEffect::cAwardEffect(Engine::cView* parent, const Vector2& position) : Engine::cControl(parent)
{
    load(*Engine::getResourceManager()->getXml("Effects/AwardEffect.xml"));
    // getPosition() still returns what load() set: a file position of (10, 20) and an argument of
    // (100, 50) start the comets at (110, 70).
    m_start = position + getPosition();
    setPosition(m_start);
    for (cComet* comet : m_comets)
        comet->launch(m_start);
}

// The comets are children: the view tree deletes them.
cAwardEffect::~cAwardEffect() = default;

void cAwardEffect::load(const Engine::iXmlNode& node)
{
    Engine::cControl::load(node);
    effectKeys::readFloat(node, L"show_time", m_showTime);
    Engine::iXmlNode* list = nullptr;
    if (!node.getChild("Comets", list) || !list)
        return;
    m_cometCount = static_cast<int32_t>(list->getChildCount());
    // The list gets its full size first, so each comet lands in the slot that matches its index,
    // which removeComet() relies on.
    m_comets.assign(static_cast<size_t>(m_cometCount), nullptr);
    for (int32_t i = 0; i < m_cometCount; ++i) {
        Engine::iXmlNode* entry = nullptr;
        if (!list->getChildAt(static_cast<uint32_t>(i), entry) || !entry)
            continue;
        auto* comet = new cComet(this);
        comet->setIndex(i);
        comet->load(*entry);
        m_comets[static_cast<size_t>(i)] = comet;
    }
}

cComet* cAwardEffect::getComet(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_comets.size())
        return nullptr;
    return m_comets[static_cast<size_t>(index)];
}

void cAwardEffect::removeComet(int32_t index)
{
    cComet* comet = getComet(index);
    if (!comet)
        return;
    // Destruction is queued because a comet asks for it from inside its own update(). The emptied
    // slot keeps destroyComets() from queueing it again.
    Engine::cViewManager::queueDestroy(comet);
    m_comets[static_cast<size_t>(index)] = nullptr;
}

void cAwardEffect::destroyComets()
{
    for (size_t i = 0; i < m_comets.size(); ++i)
        removeComet(static_cast<int32_t>(i));
}

void cAwardEffect::update()
{
    Engine::cControl::update();
    // Without a time the celebration stays until its owner ends it.
    if (m_showTime <= 0.0f)
        return;
    m_showTime -= effectKeys::frameTime();
    if (m_showTime > 0.0f)
        return;
    destroyComets();
    Engine::cViewManager::queueDestroy(this);
}
