/*
 * Carries one ship through a visit to its port and owns the picture that shows it. comeToDock and
 * sailAway each hand a cShipSailTask to the dealer, updateShip drives that task every frame, and
 * the task reports back through startTurn and onBackAtSea. The stay is measured by the turn
 * itself: when the half turn is over and no order is pending, the ship leaves. Both voyages share
 * m_route and reverse it in place, so the two calls must alternate. The level may delete the view,
 * so it is fetched through its handle and checked before use.
 */
#include "game/units/ship.h"

#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/core/utf.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/common/gameSounds.h"
#include "game/common/random.h"
#include "game/level/progressFloatExt.h"
#include "game/level/shellSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/units/marketHost.h"
#include "game/units/shipSailTask.h"
#include "game/units/tradeMenuSeam.h"
#include "game/units/unitLevel.h"
#include "game/level/dataNumbers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void xmlFloat(const Engine::iXmlNode& node, const wchar_t* key, float& out)
{
    dataNumbers::readNumber(node, key, out);
}

bool levelPaused()
{
    return isLevelPaused();
}

} // namespace

// ---- the ship's button -------------------------------------------------------

cTutuorialShipButton::cTutuorialShipButton(Engine::cView* parent) : cTips<cTileButton>(parent) {}

// Takes down a tutorial tip that may still point at this button, so that no tip keeps a target
// that is gone.
cTutuorialShipButton::~cTutuorialShipButton()
{
    closeTutorialTipOn(this);
}

void cTutuorialShipButton::update()
{
    cTips<cTileButton>::update();
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = eTutorialStep::ShipButton, .kind = eTipKind::Arrow, .target = this,
                           .follow = true});
}

// ---- the ship ----------------------------------------------------------------

cShip::cShip(iMarketHost* port, cLevelObject* portView) : cMarketTask(port, portView)
{
    // Without an active level the button is parented to the port's own view and is not registered
    // for scrolling.
    iLevelView* levelView = activeLevel() ? getLevelView() : nullptr;
    Engine::cView* screen = levelView ? levelView->getScreenView() : static_cast<Engine::cView*>(portView);
    auto* view = new cTutuorialShipButton(screen);
    m_view.reset(view);
    // shipClicked is static and gets only the button, so the button carries the ship's address.
    // The type stored here and the cast there must match.
    view->setUserData(reinterpret_cast<uintptr_t>(this));
    view->setOnClick(&cShip::shipClicked);
    m_shadow = new Engine::cPicture(view);
    m_water = new Engine::cPicture(view);
    if (iLevelScreen* scrolled = levelView ? getLevelScreen() : nullptr)
        scrolled->addScrolledView(view);
    if (Engine::cResourceManager* resources = Engine::getResourceManager())
        if (const Engine::cXmlNode* settings = resources->getXml(kShipSettingsFile)) {
            const dataNumbers::cNumberSource source(kShipSettingsFile);
            // Inside a constructor this resolves to cShip's own override. It has to come after the
            // view and its two pictures are made, because it loads into them.
            loadSettings(*settings);
        }
    view->hide();
}

cShip::~cShip()
{
    // The sail task holds raw pointers to this ship and its mover. m_mover is declared after
    // m_dealer and so is destroyed first; dropping the task here keeps it from outliving what it
    // points to.
    m_dealer.setTask(nullptr);
    cTutuorialShipButton* view = m_view.get();
    if (!view)
        return;
    // While the level screen itself goes, its lists are gone and the view
    // goes with its children.
    if (iLevelScreen* screen = getLevelScreen())
        screen->removeScrolledView(view);
    else if (isLevelScreenClosing())
        return;
    view->hide();
    Engine::cViewManager::queueDestroy(view);
}

void cShip::shipClicked(Engine::cButtonPrototype* button)
{
    auto* view = dynamic_cast<cTutuorialShipButton*>(button);
    if (auto* ship = view ? reinterpret_cast<cShip*>(view->getUserData()) : nullptr)
        ship->onClick();
}

// A click counts only while the ship is offered, its view lives and the tutorial allows this
// target. The level is paused before the menu is opened, so a menu that fails to open must be
// answered with resume, or the level would stay paused.
void cShip::onClick()
{
    cTutuorialShipButton* view = m_view.get();
    if (!isActive() || !view || !isTutorialTargetAllowed(view))
        return;
    iTradeMenus* menus = getTradeMenus();
    if (!menus)
        return;
    closeTutorialTipOn(view);
    iLevelView* screen = getLevelView();
    if (screen)
        screen->pause();
    if (!menus->openShipMenu(*this) && screen)
        screen->resume();
}

void cShip::loadSettings(const Engine::iXmlNode& node)
{
    cMarketTask::loadSettings(node);
    cTutuorialShipButton* view = m_view.get();
    Engine::iXmlNode* child = nullptr;
    if (view && node.getChild("Ship", child) && child)
        view->load(*child);
    if (node.getChild("Shadow", child) && child) {
        m_shadow->load(*child);
        // The yaw from the settings is kept as a fixed offset; updateShip adds it to the ship's
        // yaw every frame, as it does for the water.
        m_shadowYaw = m_shadow->getYaw();
    }
    if (node.getChild("Water", child) && child) {
        m_water->load(*child);
        m_waterYaw = m_water->getYaw();
    }
    xmlFloat(node, L"ship_speed", m_shipSpeed);
    xmlFloat(node, L"turn_distance", m_turnDistance);
    xmlFloat(node, L"delta_yaw", m_deltaYaw);
    dataNumbers::readNumber(node, L"ships_count", m_shipsCount);
    Engine::iXmlNode* states = nullptr;
    if (node.getChild("States", states) && states) {
        // There is no count to loop over: the first index without a child ends the list. Of two
        // states with the same id, the later one wins.
        for (uint32_t i = 0;; ++i) {
            Engine::iXmlNode* state = nullptr;
            if (!states->getChildAt(i, state) || !state)
                break;
            std::wstring id;
            state->getAttribute(id, L"id");
            Engine::cState look;
            look.load(*state);
            m_looks[Engine::utf8FromWide(id)] = look;
        }
    }
}

// Leaves m_route running from the dock to the sea, the order comeToDock expects before it reverses
// it. Without a level the route stays empty and m_seaEnd keeps its value.
void cShip::resetDelivered()
{
    cMarketTask::resetDelivered();
    m_route.clear();
    if (cLevel* level = activeLevel())
        m_seaEnd = level->getShipRoute(getDockNumber(), m_route);
    if (cTutuorialShipButton* view = m_view.get()) {
        view->setFlag(false);
        view->hide();
    }
    if (cProgressFloatExt* bar = getProgressBar())
        bar->hide();
}

bool cShip::canStart()
{
    return cMarketTask::canStart() && getPendingOrders().empty();
}

// Replaces only the cState part of the control, so its position, children and other members stay.
// An unknown name, or a view that is no control, changes nothing, and an equal look causes no
// redraw.
void cShip::setLook(Engine::cView* view, const std::string& name)
{
    auto* control = dynamic_cast<Engine::cControl*>(view);
    const auto it = m_looks.find(name);
    if (!control || it == m_looks.end())
        return;
    if (static_cast<const Engine::cState&>(*control) != it->second) {
        static_cast<Engine::cState&>(*control) = it->second;
        control->invalidate(false);
    }
}

// Draws a number and dresses all three pictures to match: 2 gives "ship_2", "ship_2_shadow" and
// "ship_2_water". If the settings have no "ship_2", the ship keeps the look it had.
void cShip::pickLook()
{
    const int32_t k = randInt(0, m_shipsCount, 0);
    const std::string name = "ship_" + std::to_string(k);
    if (!m_looks.contains(name))
        return;
    // The shadow and the water are children of the view, so their pointers must not be touched
    // once it is gone.
    if (!m_view.get())
        return;
    setLook(m_view.get(), name);
    setLook(m_shadow, name + "_shadow");
    setLook(m_water, name + "_water");
    if (cTutuorialShipButton* view = m_view.get())
        view->setAnimTime(0.0f);
}

void cShip::comeToDock()
{
    pickLook();
    cLevel* level = activeLevel();
    if (cTutuorialShipButton* view = m_view.get()) {
        // m_seaEnd is -1 until a route has been found, so it is checked before it is used as a
        // point index.
        if (level && m_seaEnd >= 0 && m_seaEnd < level->getPointCount()) {
            Vector2 at = level->getPoint(m_seaEnd).position;
            mapPointOnScreen(at);
            view->setPosition(at);
        }
        view->setFlag(true);
        view->applyButtonState(view->getButtonState());
        view->show();
    }
    // Stays true for the whole visit, the stay at the dock included, until onBackAtSea clears it.
    m_sailing = true;
    // The route now runs from the sea to the dock. This must come before the task is made, since
    // its constructor reads the route from the ship.
    std::reverse(m_route.begin(), m_route.end());
    m_dealer.setTask(std::make_unique<cShipSailTask>(this, 0, true));
    // The time the visit takes: the voyage in, and the stay.
    float distance = 0.0f;
    if (level && !m_route.empty())
        distance = cLevel::measurePath(m_route.front(), m_route.back(), true);
    // With a path of 400, a speed of 20 and a stay of 30 this gives 400 / 20 + 30 = 50 seconds. A
    // speed of zero adds no voyage time instead of dividing by it, and a stay of -1, not drawn
    // yet, counts as 0.
    m_timeLeft = (m_shipSpeed > 0.0f ? distance / m_shipSpeed : 0.0f) + std::max(0.0f, getLength());
    cUpgradableUnit::showProgress(m_timeLeft, m_timeLeft);
    playGameSound("ship_came");
}

void cShip::startTurn()
{
    m_docked = true;
    // A stay of -1 is drawn like any random length; 0 (or less) is a second.
    if (getLength() == -1.0f && getMarket())
        setLength(getMarket()->drawLength(-1.0f));
    if (getLength() <= 0.0f)
        setLength(1.0f);
    // Half a turn spread over the stay: 30 seconds give about 0.105 radians per second. The length
    // was made positive above, so the division holds.
    m_turnSpeed = kPi / getLength();
    if (cTutuorialShipButton* view = m_view.get())
        m_targetYaw = view->getYaw() + kPi;
    if (m_view.get())
        m_water->hide();
}

// Callers clear m_docked first; otherwise updateShip would find the ship still docked, call this
// again and reverse the route a second time.
void cShip::sailAway()
{
    // Without this flag the visit counts as unserved, and both award runs restart from 0.
    if (!getFlagA()) {
        if (iAwardManager* awards = iAwardManager::get()) {
            awards->setAwardValue(kServedShipsAward, 0);
            awards->setAwardValue(kServedShipsLongAward, 0);
        }
    }
    if (getMarket())
        getMarket()->deactivateTask(this);
    cUpgradableUnit::hideProgress();
    m_timeLeft = 0.0f;
    if (cTutuorialShipButton* view = m_view.get()) {
        view->setFlag(false);
        view->applyButtonState(view->getButtonState());
    }
    // Back to the order from dock to sea, which the outgoing task follows and the next comeToDock
    // reverses again.
    std::reverse(m_route.begin(), m_route.end());
    m_dealer.setTask(std::make_unique<cShipSailTask>(this, 0, false));
    if (m_view.get())
        m_water->show();
}

// Called by the last leg of the outgoing voyage. The ship is hidden and marked as not sailing
// before the port may schedule it again.
void cShip::onBackAtSea()
{
    if (cTutuorialShipButton* view = m_view.get())
        view->hide();
    m_sailing = false;
    if (getRepeat() && getMarket())
        getMarket()->rescheduleShip(this);
}

void cShip::finishUpgrade()
{
    cMarketTask::finishUpgrade();
    setActive(false);
    m_docked = false;
    sailAway();
}

void cShip::updateShip()
{
    if (levelPaused())
        return;
    // The task runs first, so the shadow and water below follow this frame's heading. If it ends
    // the voyage in, startTurn sets m_docked and the turn begins in the same frame.
    m_dealer.update();
    const float dt = Engine::scaledFrameTime();
    cTutuorialShipButton* view = m_view.get();
    if (view && view->isVisible()) {
        view->addAnimationTime(dt);
        const float yaw = view->getYaw();
        // setAngle is given degrees with the opposite sign: a yaw of pi / 2 becomes -90.
        const float degrees = -yaw * 180.0f / kPi;
        m_shadow->setAngle(degrees);
        m_water->setAngle(degrees);
        m_shadow->setYaw(yaw + m_shadowYaw);
        m_water->setYaw(yaw + m_waterYaw);
    }
    if (isActive() && m_timeLeft > 0.0f) {
        m_timeLeft -= dt;
        cUpgradableUnit::setProgressValue(m_timeLeft);
    }
    if (m_docked && view) {
        view->setYaw(view->getYaw() + m_turnSpeed * dt);
        // A speed of zero marks the turn as finished. The yaw is not snapped to the target, so it
        // may end up to one frame's step beyond it. While an order is pending the ship stays still
        // and the test below is repeated each frame.
        if (m_targetYaw < view->getYaw())
            m_turnSpeed = 0.0f;
        // The turn is the stay: once it is done the ship leaves, unless a
        // trade is still on its way to it.
        if (m_turnSpeed == 0.0f && isIdle() && getPendingOrders().empty()) {
            m_docked = false;
            sailAway();
        }
    }
}

// ---- the mover ---------------------------------------------------------------

Vector2 cShip::cMover::getPosition() const
{
    const cTutuorialShipButton* view = m_ship.m_view.get();
    return view ? view->getPosition() : Vector2{0.0f, 0.0f};
}

void cShip::cMover::setPosition(const Vector2& position)
{
    if (cTutuorialShipButton* view = m_ship.m_view.get())
        view->setPosition(position);
}

// The picture's yaw is half a turn away from the heading the move task works with: heading 0 is
// drawn at yaw pi. setAngle adds what is subtracted here, so the two must change together.
float cShip::cMover::getAngle() const
{
    const cTutuorialShipButton* view = m_ship.m_view.get();
    return view ? view->getYaw() - kPi : 0.0f;
}

void cShip::cMover::setAngle(float angle)
{
    if (cTutuorialShipButton* view = m_ship.m_view.get())
        view->setYaw(angle + kPi);
}
