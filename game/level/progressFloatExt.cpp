/*
 * Loads the bar's own keys first, because the optional back picture is then placed and turned from
 * the position and angle the bar has by that time.
 */
#include "game/level/progressFloatExt.h"

#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"

cProgressFloatExt::cProgressFloatExt(Engine::cView* parent) : Engine::cProgressFloat(parent) {}

void cProgressFloatExt::load(const Engine::iXmlNode& node)
{
    Engine::cProgressFloat::load(node);
    Engine::iXmlNode* backNode = nullptr;
    if (!node.getChild("Back", backNode))
        return;
    // A second load replaces the back picture; it never adds another.
    if (m_back) {
        // Destruction is only queued, so the old picture is hidden at once.
        m_back->hide();
        Engine::cViewManager::queueDestroy(m_back);
        m_back = nullptr;
    }
    auto* back = new Engine::cPicture(this);
    m_back = back;
    back->load(*backNode);
    const Vector2& offset = back->getPosition();
    // A bar at (100, 50) with an offset of (5, -3) puts the picture at (105, 47).
    back->setPosition(Vector2{getPosition().x + offset.x, getPosition().y + offset.y});
    back->setAngle(getAngle());
}
