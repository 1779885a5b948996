/*
 * Makes clouds and birds without keeping a pointer to them; clouds that must go are found again
 * through their class's register of instances.
 */
#include "game/shell/scenery.h"

#include "engine/ui/viewManager.h"
#include "game/level/storage.h"
#include "game/shell/bird.h"
#include "game/shell/clouds.h"

void cScenery::createClouds(Engine::cView* screen, const Vector2& start)
{
    new Engine::cStorage<cClouds, 0>(start, screen);
}

void cScenery::createBird(Engine::cView* screen)
{
    new Engine::cStorage<cBird, 0>(screen);
}

void cScenery::removeClouds()
{
    // A copy: the registry changes only when they are destroyed, after the frame.
    const auto clouds = Engine::cStorage<cClouds, 0>::getInstances();
    for (const auto& [serial, cloud] : clouds) {
        // A second call before the queue is worked off finds the same clouds still registered and
        // passes over them here.
        if (Engine::cViewManager::isQueuedForDestroy(cloud))
            continue;
        cloud->hide();
        cloud->disable();
        cloud->absoluteDisable();
        Engine::cViewManager::queueDestroy(cloud);
    }
}
