// The level nodes of the strategic map.
#include "engine/core/converters.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/level/tutorialGate.h"
#include "game/shell/strategicMap.h"


namespace {

// The tutorial's step that points at the first open node.

void setShown(Engine::cView* view, bool show)
{
    // Null is ignored here, so callers pass their view pointers without a check of their own.
    if (!view)
        return;
    if (show)
        view->show();
    else
        view->hide();
}

} // namespace

using tStartPointInfo = cStrategicMap::cStartPointInfo;

tStartPointInfo::cStartPointInfo(Engine::cView* parent) : Engine::cAnimButton(parent) {}

tStartPointInfo::~cStartPointInfo() = default;

void tStartPointInfo::load(const Engine::iXmlNode& node)
{
    Engine::cAnimButton::load(node);
}

void tStartPointInfo::update()
{
    // Offers this node as the step's target on every update and leaves it to the manager to act on
    // it. Without a tutorial manager nothing happens.
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = eTutorialStep::StrategicMapNode, .kind = eTipKind::Action, .target = this,
                           .inLevel = false});
}

void tStartPointInfo::loadNode(const Engine::iXmlNode& node)
{
    // One buffer serves all three attributes. A missing or empty attribute keeps the value the
    // node already has.
    std::wstring text;
    if (!node.getAttribute(text, L"position").empty()) {
        Vector2 position = getPosition();
        setOwnPosition(Engine::parseVector2(position, text));
    }
    if (!node.getAttribute(text, L"effect_center").empty())
        Engine::parseVector2(m_effectCenter, text);
    if (!node.getAttribute(text, L"initial_scale_factor").empty())
        Engine::parseFloat(m_initialScale, text);
}

void tStartPointInfo::setOpen(bool open)
{
    // Both looks are plain cState values, so only the button's cState part is compared and
    // replaced. When the look already matches, the return avoids a needless redraw.
    const Engine::cState& target = open ? m_openLook : m_closedLook;
    const Engine::cState& current = *this;
    if (!(current != target))
        return;
    Engine::cState::operator=(target);
    invalidate(false);
}

void tStartPointInfo::setFogPiece(const Engine::cPicture& prototype)
{
    // The prototype's position serves as an offset from the node, so the node must have its place
    // first: a node at (300, 200) and a prototype at (-50, -40) put the fog at (250, 160).
    m_fog = new Engine::cPicture(prototype);
    m_fog->setPosition(getPosition() + prototype.getPosition());
    m_fog->show();
}

void tStartPointInfo::showFog(bool show)
{
    setShown(m_fog, show);
}

void tStartPointInfo::addFlag(sLevelFlag flag, const Engine::cAnimButton& prototype)
{
    // The flag arrives by value. The copy gets its picture here and is stored at the end, so each
    // entry of m_flags has a picture.
    auto* picture = new Engine::cAnimButton(prototype);
    flag.picture = picture;
    picture->setPosition(flag.position);
    // Grade 0 keeps a hidden picture, and showFlags leaves it hidden too. Higher grades take their
    // look from the map, or a default cState when there is no map.
    if (flag.grade == 0) {
        picture->hide();
    } else {
        Engine::cState look;
        if (const cStrategicMap* map = getStrategicMap())
            look = map->getFlagState(flag.grade);
        const Engine::cState& current = *picture;
        if (current != look) {
            picture->Engine::cState::operator=(look);
            picture->invalidate(false);
        }
        picture->show();
    }
    m_flags.push_back(flag);
}

void tStartPointInfo::showFlags(bool show)
{
    for (const sLevelFlag& flag : m_flags)
        setShown(flag.picture, show && flag.grade >= 1);
}

void tStartPointInfo::clearFlags()
{
    for (const sLevelFlag& flag : m_flags) {
        // Destruction is only queued, so the picture is hidden at once. Clearing the list
        // afterwards drops the pointers before they go stale.
        flag.picture->hide();
        Engine::cViewManager::queueDestroy(flag.picture);
    }
    m_flags.clear();
}

void tStartPointInfo::setNumber(const Engine::cTextLine& prototype, int32_t index)
{
    // The caption is the first widget after the panel's frame; a panel
    // without one has no caption to number.
    if (auto* tips = dynamic_cast<cStrategicMap::tNode*>(this)) {
        // The number is appended to the text already there, so a second call would add another
        // one.
        if (auto* caption = dynamic_cast<Engine::cMultiText*>(tips->getTipWidget(0)))
            caption->setString(caption->getString() + L" " + std::to_wstring(index + 1), false);
    }
    m_number = new Engine::cTextLine(prototype);
    m_number->setString(std::to_wstring(index));
    // The prototype's position is again an offset from the node. The number stays hidden until
    // showNumber asks for it.
    m_number->setPosition(m_number->getPosition() + getPosition());
    m_number->hide();
}

void tStartPointInfo::showNumber(bool show)
{
    setShown(m_number, show);
}
