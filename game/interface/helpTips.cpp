// The three tutorial tips (commonHelpTip.h, arrowHelpTip.h, actionTip.h):
// one file, since each is a small step on the one before.
#include "engine/core/converters.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/control.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/interface/actionTip.h"
#include "game/interface/tutorialManager.h"

#include <cmath>

namespace {

// Does nothing when there is no tutorial manager, so a tip can close without one.
void tellManagerClosed(cCommonHelpTip* tip)
{
    if (cTutorialManager* manager = cTutorialManager::getInstance())
        manager->onTipClosed(tip, true);
}

// A null view and a view that is not a control both give (0, 0), since the dynamic_cast yields
// null for each.
Vector2 positionOf(const Engine::cView* view)
{
    const auto* control = dynamic_cast<const Engine::cControl*>(view);
    return control ? control->getPosition() : Vector2{0.0f, 0.0f};
}

} // namespace

// ---- The plain tip ----

cCommonHelpTip::cCommonHelpTip(Engine::cView* parent)
    : cView(parent), m_panel(new Engine::cPicture(this)), m_text(new Engine::cMultiText(m_panel)),
      m_okButton(new Engine::cTextAnimButton(m_panel))
{
    m_okButton->setOnClick(&cCommonHelpTip::onOkClick);
}

cCommonHelpTip::~cCommonHelpTip() = default;

void cCommonHelpTip::load(const Engine::iXmlNode& node)
{
    cView::load(node);
    Engine::iXmlNode* part = nullptr;
    if (node.getChild("Image", part))
        m_panel->load(*part);
    if (node.getChild("Text", part))
        m_text->load(*part);
    if (node.getChild("OkButton", part))
        m_okButton->load(*part);
    // Taken after the Text element has loaded, so they hold the layout's values; the two setters
    // below go back to them when passed -1.
    m_defaultMultiplier = m_text->getMultiplier();
    m_defaultInterlinear = m_text->getInterlinear();
}

void cCommonHelpTip::loadLayout(const char* path)
{
    const auto layout = Engine::getResourceManager()->holdXml(path);
    load(*layout);
}

void cCommonHelpTip::loadFromFile()
{
    loadLayout(kLayoutFile);
}

void cCommonHelpTip::place()
{
    m_panel->setPosition(m_centre);
}

void cCommonHelpTip::setTextMultiplier(float multiplier)
{
    m_text->setMultiplier(multiplier == -1.0f ? m_defaultMultiplier : multiplier);
}

void cCommonHelpTip::setTextInterlinear(float interlinear)
{
    m_text->setInterlinear(interlinear == -1.0f ? m_defaultInterlinear : interlinear);
}

void cCommonHelpTip::setText(const std::wstring& text)
{
    m_text->setString(text, true);
    if (m_text->isLayoutChanged())
        m_text->rebuild();
}

void cCommonHelpTip::setup(const Vector2& centre, const std::wstring& text)
{
    setText(text);
    m_centre = centre;
    appear();
}

void cCommonHelpTip::appear()
{
    place();
    hide();
    fadeIn();
}

// A tip counts as closing while it fades out or waits in the destroy queue; close() and the
// waiting tip's update() both stop on it.
bool cCommonHelpTip::isClosing() const
{
    const Engine::eFadeState fade = getFadeState();
    return fade == Engine::eFadeState::FadingOut || fade == Engine::eFadeState::FadingOutAndClose ||
           Engine::cViewManager::isQueuedForDestroy(this);
}

void cCommonHelpTip::close()
{
    // Without this check a second request, such as an OK click on a fading tip, would report the
    // same tip to the manager twice.
    if (isClosing())
        return;
    fadeOut();
    tellManagerClosed(this);
    Engine::cViewManager::queueDestroy(this);
}

// Static, so the tip is found by going up two parents; a null link, or a grandparent that is no
// tip, makes the click do nothing.
void cCommonHelpTip::onOkClick(Engine::cButtonPrototype* button)
{
    // The button stands on the panel, the panel on the tip.
    Engine::cView* panel = button ? button->getParent() : nullptr;
    if (auto* tip = dynamic_cast<cCommonHelpTip*>(panel ? panel->getParent() : nullptr))
        tip->close();
}

// ---- The pointing tip ----

cArrowHelpTip::cArrowHelpTip(Engine::cView* parent) : cCommonHelpTip(parent), m_arrow(new Engine::cPicture(getPanel()))
{
}

cArrowHelpTip::~cArrowHelpTip() = default;

void cArrowHelpTip::load(const Engine::iXmlNode& node)
{
    cCommonHelpTip::load(node);
    Engine::iXmlNode* part = nullptr;
    if (node.getChild("Arrow", part))
        m_arrow->load(*part);
    std::wstring text;
    // An absent or empty attribute leaves the offset as it was.
    if (!node.getAttribute(text, L"PointedOffset").empty())
        Engine::parseVector2(m_pointedOffset, text);
    if (!node.getAttribute(text, L"ArrowOffset").empty())
        Engine::parseVector2(m_arrowOffset, text);
}

void cArrowHelpTip::loadFromFile()
{
    loadLayout(kLayoutFile);
}

// A point of (0, 0) means that none is given: the anchor is then the target's position at this
// moment. With `follow` set, a living target's current position wins over the anchor, even over an
// explicit point.
void cArrowHelpTip::setup(const std::wstring& text, Engine::cView* target, const Vector2& point, bool follow)
{
    m_follow = follow;
    m_target = target;
    // Kept apart from the pointer so that step() can tell a tip whose target was destroyed, which
    // must close, from one that never had a target, which stays.
    m_hadTarget = target != nullptr;
    m_anchor = (point.x == 0.0f && point.y == 0.0f) ? positionOf(target) : point;
    setText(text);
    appear();
}

void cArrowHelpTip::place()
{
    const Vector2 p = (m_follow && m_target && isAlive(m_target)) ? positionOf(m_target) : m_anchor;
    const bool right = p.x > kSplitX;
    const bool low = p.y > kSplitY;
    // The panel goes toward the middle of the screen; the arrow's rest
    // toward the point.
    const float sx = right ? -1.0f : 1.0f;
    const float sy = low ? -1.0f : 1.0f;
    // With p = (900, 100) past kSplitX but not past kSplitY, m_pointedOffset (200, 150) and
    // m_arrowOffset (80, 60), sx is -1 and sy is 1: the panel goes to (700, 250) and the arrow's
    // rest to (780, 190).
    const Vector2 panel{p.x + sx * m_pointedOffset.x, p.y + sy * m_pointedOffset.y};
    m_arrowBase = Vector2{panel.x - sx * m_arrowOffset.x, panel.y - sy * m_arrowOffset.y};
    m_arrow->setInverceX(right);
    m_arrow->setInverceY(!low);
    getPanel()->setPosition(panel);

    // The arrow moves from its rest toward the panel's position. In the same example (-80, 60) has
    // length 100, so the direction is (-0.8, 0.6).
    Vector2 bob{panel.x - m_arrowBase.x, panel.y - m_arrowBase.y};
    const float length = std::sqrt(bob.x * bob.x + bob.y * bob.y);
    // A zero m_arrowOffset gives zero length; skipping the division then keeps NaN out of the
    // position and leaves the arrow still.
    if (length != 0.0f)
        bob = Vector2{bob.x / length, bob.y / length};
    m_bob = Vector2{bob.x * kBobLength, bob.y * kBobLength};
    m_arrow->setPosition(Vector2{std::trunc(m_arrowBase.x + m_bob.x * m_bobPhase),
                                 std::trunc(m_arrowBase.y + m_bob.y * m_bobPhase)});
}

// Returns false when it has closed the tip, and the caller must then leave the target alone.
// Without a manager the step never counts as done, so only a lost target closes the tip here.
bool cArrowHelpTip::step()
{
    const cTutorialManager* manager = cTutorialManager::getInstance();
    const bool stepDone = manager && manager->getStepState(getStep()) == cTutorialManager::kStateDone;
    if ((m_hadTarget && !isAlive(m_target)) || stepDone) {
        close();
        return false;
    }
    m_bobPhase += (Engine::scaledFrameTime()) * m_bobSpeed;
    // The arrow glides toward the panel and then jumps back to its rest. The excess is dropped:
    // 0.95 plus 0.1 becomes 0, not 0.05.
    if (m_bobPhase > 1.0f)
        m_bobPhase = 0.0f;
    place();
    return true;
}

void cArrowHelpTip::update()
{
    step();
}

// ---- The waiting tip ----

cActionTip::cActionTip(Engine::cView* parent) : cArrowHelpTip(parent) {}

cActionTip::~cActionTip() = default;

void cActionTip::loadFromFile()
{
    const auto layout = Engine::getResourceManager()->holdXml(kLayoutFile);
    cArrowHelpTip::load(*layout);
}

void cActionTip::setup(const std::wstring& text, Engine::cView* target, tutorialStepCallback done, const Vector2& point,
                       bool follow)
{
    m_done = done;
    cArrowHelpTip::setup(text, target, point, follow);
}

void cActionTip::update()
{
    if (!step() || isClosing())
        return;
    // step() has already ruled out a destroyed target, so m_done gets a living view, or null if
    // the tip was set up without one. With no m_done the tip waits for the other ways of closing.
    if (m_done && m_done(getTarget()))
        close();
}
