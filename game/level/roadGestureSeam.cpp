/*
 * Signals a wrong action by sound and requests a tutorial arrow.
 */
#include "game/level/roadGestureSeam.h"

#include "game/common/gameSounds.h"
#include "game/level/tutorialGate.h"

void refuseUnreached(Engine::cView* target)
{
    // Plays even with a null target, which skips only the arrow.
    playGameSound("wrong_action");
    if (target)
        requestTutorialStep(
            {.step = eTutorialStep::RoadFromUnreachedPoint, .kind = eTutorialTipKind::Arrow, .target = target});
}
