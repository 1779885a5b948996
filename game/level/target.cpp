/*
 * Gives an attackable object its two marks on the level screen, a button and an attack icon, and
 * keeps their lifetime tied to its own. The constructor creates both hidden, load() fills them
 * from the settings and lets them scroll with the map, and the show methods place them anew each
 * time. load() has to come before the icon is shown, because it also sets the icon's offset. On
 * destruction the target lets go of its bullet, leaves the screen's catapult targets and queues
 * both views for deletion.
 */
#include "game/level/target.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/common/centeredScrollBack.h"
#include "game/common/gameSounds.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/level/tutorialTargetUI.h"
#include "game/level/tutuorialPicture.h"

namespace {

// The screen is reached through its interface, while new views need it as a cView; without a
// screen the result is null.
Engine::cView* levelScreenView()
{
    return dynamic_cast<Engine::cView*>(getLevelScreen());
}

// The level screen, unless it is itself going: its children, these
// targets' owners among them, die after its own parts are gone.
iLevelView* livingScreen()
{
    // Asked first: the scrolling part leaves its hook before the children go.
    if (!getLevelScrollBack())
        return nullptr;
    return getLevelView();
}

void scrollWithMap(Engine::cView* view)
{
    if (iLevelScreen* screen = getLevelScreen())
        screen->addScrolledView(view);
}

} // namespace

aTarget::aTarget()
{
    Engine::cView* screen = levelScreenView();
    auto* button = new cTutorialTargetUI(screen);
    button->setTarget(this);
    button->hide();
    m_targetButton.reset(button);
    auto* icon = new cTutuorialPicture(screen);
    icon->hide();
    m_attackIcon.reset(icon);
}

aTarget::~aTarget()
{
    // Comes first, so that a bullet still in flight does not keep a pointer to a target that is
    // going.
    releaseBullet();
    if (iLevelView* screen = livingScreen())
        screen->removeCatapultTarget(this);
    // The views go with the target, so that no click reaches it after.
    for (Engine::cView* view : {static_cast<Engine::cView*>(m_targetButton.get()),
                                static_cast<Engine::cView*>(m_attackIcon.get())}) {
        if (!view)
            continue;
        // The deletion is only queued, so the button outlives this target for a while and must not
        // keep pointing to it.
        if (auto* button = dynamic_cast<cTutorialTargetUI*>(view))
            button->setTarget(nullptr);
        view->hide();
        view->disable();
        Engine::cViewManager::queueDestroy(view);
    }
}

void aTarget::load()
{
    const Engine::iXmlNode* node = Engine::getResourceManager()->getXml(kSettingsFile);
    if (cTutorialTargetUI* button = m_targetButton.get()) {
        if (Engine::iXmlNode* child = nullptr; node->getChild("TargetButton", child) && child) {
            button->load(*child);
            button->hide();
            scrollWithMap(button);
        }
    }
    if (cTutuorialPicture* icon = m_attackIcon.get()) {
        if (Engine::iXmlNode* child = nullptr; node->getChild("AttackIcon", child) && child) {
            icon->load(*child);
            icon->hide();
            scrollWithMap(icon);
        }
        // The loaded position serves as an offset from the target: (-10, -40) puts the icon at
        // (190, 110) for a target at (200, 150). It is read before any show call moves the icon.
        m_attackIconOffset = icon->getPosition();
    }
}

cTutorialTargetUI* aTarget::getTargetButton() const
{
    return m_targetButton.get();
}

cTutuorialPicture* aTarget::getAttackIcon() const
{
    return m_attackIcon.get();
}

Vector2 aTarget::toTargetSpace(const Vector2& levelPoint, bool onScreen)
{
    Vector2 point = levelPoint;
    // The point comes back unchanged when level coordinates are wanted or when there is no
    // scrolling part to convert it.
    if (onScreen)
        if (const cCenteredScrollBack* screen = getLevelScrollBack())
            screen->toScreenPoint(point);
    return point;
}

// Takes the target out of play but does not delete it: the button, the views' deletion and the
// bullet are left to the destructor, which repeats the removal from the screen.
void aTarget::destroy()
{
    if (cTutuorialPicture* icon = m_attackIcon.get())
        icon->hide();
    playGameSound("destroy");
    if (iLevelView* screen = livingScreen())
        screen->removeCatapultTarget(this);
}

void aTarget::releaseBullet()
{
    if (iBullet* bullet = m_incomingBullet) {
        // Cleared before the bullet is told, so that a call back into this target finds no bullet
        // to release.
        m_incomingBullet = nullptr;
        bullet->setTarget(nullptr);
    }
}

// Works in one direction only: true hides both marks, while false leaves them as they are and
// shows nothing.
void aTarget::updateView(bool hide)
{
    if (!hide)
        return;
    showAttackIcon(false);
    showTargetButton(false);
}

void aTarget::showTargetButton(bool show)
{
    cTutorialTargetUI* button = m_targetButton.get();
    if (!button)
        return;
    if (!show) {
        button->hide();
        return;
    }
    // Worked out at each show, in screen coordinates, so a mark hidden while the map scrolled
    // still appears in the right place.
    button->setPosition(getTargetPosition(true));
    button->show();
}

void aTarget::showTargetButtonAt(const Vector2& reference, float radius, bool show)
{
    cTutorialTargetUI* button = m_targetButton.get();
    if (!button)
        return;
    if (!show) {
        button->hide();
        return;
    }
    // Differs from showTargetButton only in the place, which here depends on the reference point
    // and radius.
    button->setPosition(getTargetPoint(reference, radius, true));
    button->show();
}

void aTarget::hideTutorialMark()
{
    // The owner is a view beside this part; the tip knows it by that view.
    closeTutorialTipOn(dynamic_cast<const Engine::cView*>(this));
}

void aTarget::showAttackIcon(bool show)
{
    cTutuorialPicture* icon = m_attackIcon.get();
    if (!icon)
        return;
    if (!show) {
        icon->hide();
        return;
    }
    const Vector2 position = getTargetPosition(true);
    icon->setPosition({position.x + m_attackIconOffset.x, position.y + m_attackIconOffset.y});
    icon->show();
}
