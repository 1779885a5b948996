/*
 * Dresses the carrier once at the start, moves him along the line by the velocity that
 * startStraightMove() sets up, and lets the flag kind and the last-run mark decide what follows at
 * the end. The carrier and the bridge may each be null, and the step that needs them is then
 * skipped; the mover itself must exist.
 */
#include "game/units/enemyBringsFlag.h"

#include "engine/ui/picture.h"
#include "game/common/vector2.h"
#include "game/level/buildingsSeam.h"
#include "game/level/movable.h"
#include "game/units/man.h"
#include "game/units/moveInsideMill.h"

#include <string>

void showEnemyFlag(cMan& carrier, int32_t kind)
{
    // Indexed by the kind, which the range check below keeps within 0 to 3. The null entry for 0
    // is not looked up, as that kind returns earlier.
    static const char* const kFlagStates[] = {nullptr, "silver_flag", "golden_flag", "blue_flag"};
    if (kind < 0 || kind > 3)
        throw std::string("Visual state for enemy flag is undefined!");
    // Done before the tool is asked for, so a carrier without a tool still gets the running look.
    if (const Engine::cState* run = carrier.findState("run_with_flag")) {
        carrier.changeVisualState(*run);
        carrier.setAnimTime(0.0f);
    }
    Engine::cPicture* tool = carrier.getTool();
    if (!tool)
        return;
    if (kind == 0) {
        tool->hide();
        return;
    }
    if (const Engine::cState* flag = carrier.findState(kFlagStates[kind])) {
        // The qualified call assigns only the state part of the picture and leaves its other
        // members as they are.
        tool->Engine::cState::operator=(*flag);
        tool->invalidate(false);
    }
    tool->show();
    tool->setAnimTime(0.0f);
}

cEnemyBringsFlag::cEnemyBringsFlag(iFlagRunBridge* bridge, iMovable* mover, const Vector2& start, const Vector2& end,
                                   int32_t kind, bool lastRun)
    : cMoveTask(mover, -1, false),
      m_bridge(bridge),
      m_carrier(cMan::fromMover(mover)),
      m_start(start),
      m_end(end),
      m_kind(kind),
      m_lastRun(lastRun)
{
}

void cEnemyBringsFlag::onStart()
{
    if (m_carrier)
        showEnemyFlag(*m_carrier, m_kind);
    startStraightMove(*this, *getMover(), m_start, m_end);
}

void cEnemyBringsFlag::move(float frameTime)
{
    setRemainingTime(getRemainingTime() - frameTime);
    // At a velocity of (40, 0), a frame of 0.05 moves him by (2, 0) and takes 0.05 off the
    // remaining time.
    getMover()->setPosition(getMover()->getPosition() + getVelocity() * frameTime);
}

void cEnemyBringsFlag::onEnd()
{
    cMoveTask::onEnd();
    // Kind 0, a run without a flag, falls to the default and ends with no further step.
    switch (m_kind) {
    case 2:
        if (m_carrier)
            m_carrier->hide();
        break;
    case 1:
        if (m_lastRun) {
            if (m_carrier)
                m_carrier->hide();
        } else if (m_bridge) {
            m_bridge->onGoldMissed();
        }
        break;
    case 3:
        if (m_bridge)
            m_bridge->onSilverMissed();
        break;
    default:
        break;
    }
}
