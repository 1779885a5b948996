/*
 * Runs the exit question's page: two buttons, a text and three pictures of which at most one
 * shows. The constructor makes the controls, hooks the buttons to static handlers and loads the
 * layout; the handlers find their page through the button's parent. Entering or leaving a button
 * switches the picture, and a click calls the stored answer. Each update moves the Yes button by
 * one dodgeStep unless the pointer hovers on it.
 */
#include "game/shell/yesNoExit.h"

#include "engine/core/core.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "game/common/vector2.h"

#include <algorithm>

namespace {

// The values index m_bees, so they must match the order in which load fills Bee0 to Bee2.
enum eBee : size_t { nobody = 0, overNo = 1, overYes = 2 };

cYesNoExit* pageOf(Engine::cButtonPrototype* button)
{
    // The unchecked cast holds only for buttons made as direct children of a page, as the
    // constructor makes them.
    return static_cast<cYesNoExit*>(button->getParent());
}

} // namespace

Vector2 dodgeStep(const Vector2& position, const Vector2& rest, const Vector2& pointer, float frameTime)
{
    Vector2 flee = position - pointer;
    // The push fades with distance. At 40 pixels it is (1 - 40/80) * 30 = 15; from 80 pixels on it
    // is 0, which makes the rest position the goal.
    const float reach = std::max(0.0f, (1.0f - getLength(flee) / cYesNoExit::fleeRadius) * cYesNoExit::fleeReach);
    setLength(flee, reach);
    Vector2 move = rest + flee - position;
    // The limit caps one frame's move: a goal 15 pixels away and a frame of 0.05 s give 120 * 0.05
    // = 6 pixels. A frame time of 0 moves nothing.
    const float limit = cYesNoExit::fleeSpeed * frameTime;
    if (getLength(move) >= limit)
        setLength(move, limit);
    return position + move;
}

cYesNoExit::cYesNoExit(Engine::cView* parent) : cBack(parent)
{
    for (Engine::cPicture*& bee : m_bees)
        bee = new Engine::cPicture(this);
    m_yesButton = new Engine::cTextAnimButton(this);
    m_noButton = new Engine::cTextAnimButton(this);
    m_text = new Engine::cMultiText(this);
    m_yesButton->setOnClick(onYesButton);
    m_noButton->setOnClick(onNoButton);
    m_yesButton->setOnEnter(onYesEnter);
    m_noButton->setOnEnter(onNoEnter);
    m_yesButton->setOnLeave(onButtonLeave);
    m_noButton->setOnLeave(onButtonLeave);
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    load(*layout);
    // Taken after the load, because the layout may place the button. Every dodge is measured from
    // this point.
    m_rest = m_yesButton->getPosition();
    showBee(nobody);
}

void cYesNoExit::load(const Engine::iXmlNode& node)
{
    cBack::load(node);
    Engine::loadChild(node, "YesButton", *m_yesButton);
    Engine::loadChild(node, "NoButton", *m_noButton);
    Engine::loadChild(node, "Text", *m_text);
    Engine::loadChild(node, "Bee0", *m_bees[0]);
    Engine::loadChild(node, "Bee1", *m_bees[1]);
    Engine::loadChild(node, "Bee2", *m_bees[2]);
}

void cYesNoExit::update()
{
    cBack::update();
    // On the button the pointer can always press it.
    if (m_yesButton->getButtonState() == Engine::eButtonState::Hover)
        return;
    const Engine::cCore* core = Engine::getCore();
    const Engine::cTimer* timer = Engine::getTimer();
    if (!core || !timer)
        return;
    m_yesButton->setPosition(
        dodgeStep(m_yesButton->getPosition(), m_rest, *core->getCursorPosition(), timer->getFrameTime()));
}

void cYesNoExit::showBee(size_t index)
{
    for (size_t i = 0; i < m_bees.size(); ++i) {
        if (i == index)
            m_bees[i]->show();
        else
            m_bees[i]->hide();
    }
}

void cYesNoExit::hidePage(cYesNoExit* page)
{
    page->hide();
}

void cYesNoExit::onYesButton(Engine::cButtonPrototype* button)
{
    cYesNoExit* page = pageOf(button);
    // m_yes is not null: it starts as hidePage, and the setter puts hidePage in place of a null
    // callback.
    page->m_yes(page);
}

void cYesNoExit::onNoButton(Engine::cButtonPrototype* button)
{
    cYesNoExit* page = pageOf(button);
    page->m_no(page);
}

void cYesNoExit::onYesEnter(Engine::cButtonPrototype* button)
{
    pageOf(button)->showBee(overYes);
}

void cYesNoExit::onNoEnter(Engine::cButtonPrototype* button)
{
    pageOf(button)->showBee(overNo);
}

void cYesNoExit::onButtonLeave(Engine::cButtonPrototype* button)
{
    // A press runs the leave too; the pressed button keeps its bee.
    if (button->getButtonState() == Engine::eButtonState::Pressed)
        return;
    pageOf(button)->showBee(nobody);
}
