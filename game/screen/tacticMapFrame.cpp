// The level screen's frame: edge scrolling, then the level's step
// (levelFrame.cpp), with the clouds, the birds and the ground's animation
// in its midst.
#include "game/screen/tacticMap.h"

#include "engine/core/timer.h"
#include "game/common/random.h"
#include "game/level/shellSeam.h"

void cTacticMap::absoluteUpdate()
{
    Engine::cView::absoluteUpdate();
    stepTransition(Engine::scaledFrameTime());
}

void cTacticMap::process()
{
    const float dt = Engine::scaledFrameTime();

    // The level transitions stop edge scrolling as well while they run
    // (their effects are stepped by the absolute update).
    if (!m_dragging && !m_edgeScrollSuppressed && !isLevelEffectRunning())
        Engine::cScrollBack::update();

    // The scenery comes in the midst of the level's step: its random draws
    // keep their place in the one sequence the whole frame draws from.
    m_level.step(dt, [this, dt] { processScenery(dt); });
}

void cTacticMap::processScenery(float dt)
{
    m_cloudsTimer += dt;
    if (m_cloudsEnabled && m_cloudsTimer >= m_cloudsPeriod) {
        if (randFloat(0.0f, 1.0f, 0.0f) <= m_cloudsPossibility)
            if (iScenery* scenery = getScenery())
                scenery->createClouds(this, m_cloudsStart);
        m_cloudsTimer -= m_cloudsPeriod;
    }
    if (m_birdsEnabled && randInt(0, m_birdsPossibility, 0.0f) < 1)
        if (iScenery* scenery = getScenery())
            scenery->createBird(this);

    animateBackground(dt);
}
