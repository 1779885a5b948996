/*
 * Keeps the list of men at an object and works out where a newcomer walks. addMan appends him and
 * arrangeNewMan then reads him back from the end of the list, so the append must come first.
 * Angles come from getAngleTo, which relies on the virtual getCenter of the derived class.
 */
#include "game/level/arrangementUnit.h"

#include "engine/core/vectorMath.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/unitsSeam.h"

#include <algorithm>

namespace {

constexpr float kHalfTurn = 3.1415927f;
constexpr float kAtCentre = 1e-9f;

} // namespace

Vector2 cArrangementUnit::getPositionAt(float)
{
    return {0.0f, 0.0f};
}

float cArrangementUnit::getRadius()
{
    return 10.0f;
}

Vector2 cArrangementUnit::getCenter()
{
    return {0.0f, 0.0f};
}

void cArrangementUnit::turnManToCenter(iMan* man)
{
    // The sum is not brought back into -pi to pi: an angle of 3 gives about 6.14.
    man->setAngleRadians(getAngleTo(man->getPosition()) + kHalfTurn);
}

void cArrangementUnit::addMan(iMan* man)
{
    if (std::find(m_men.begin(), m_men.end(), man) != m_men.end()) {
        if (iGoal* goal = man->getGlobalGoal())
            goal->doFinalWork();
        return;
    }
    m_men.push_back(man);
    arrangeNewMan();
}

void cArrangementUnit::removeMan(iMan* man)
{
    if (const auto it = std::find(m_men.begin(), m_men.end(), man); it != m_men.end())
        m_men.erase(it);
}

float cArrangementUnit::getAngleTo(const Vector2& point)
{
    Vector2 centre = getCenter();
    mapPointOnScreen(centre);
    const cLevel* level = activeLevel();
    const float pitch = level ? level->getGlobalPitch() : 0.0f;
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    // Compares the squared distance, so the cut-off is about 0.00003 units; nearer than that there
    // is no usable direction.
    if (dx * dx + dy * dy < kAtCentre)
        return 0.0f;
    float angle = Engine::getPitchedAngle(dx, dy, pitch);
    Engine::normalizeAngle(angle);
    return angle;
}

void cArrangementUnit::arrangeNewMan()
{
    iMan* man = m_men.back();
    // The first man has no one to be spaced from, so he stays where he is.
    if (m_men.size() == 1) {
        if (iGoal* goal = man->getGlobalGoal())
            goal->doFinalWork();
        else
            man->waitTask(false);
        return;
    }
    const float first = getAngleTo(m_men.front()->getPosition());
    // The first man's angle is read afresh for each newcomer; with the default step the third man
    // gets first + 2 * 12 = first + 24 radians.
    man->walkByEllipse(first + static_cast<float>(m_men.size() - 1) * m_deltaAngle);
}
