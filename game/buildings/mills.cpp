/*
 * Answers what the base mill leaves to each kind from the table row the mill was built with, so
 * the kinds share one body of code and the base class keeps the working cycle.
 */
#include "game/buildings/mills.h"

#include "game/common/gameSounds.h"
#include "game/level/shellSeam.h"
#include "game/level/tutorialGate.h"

#include <string>

const sMillKind* findMillKind(eLevelObjectType type)
{
    for (const sMillKind& kind : kMillKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

int32_t cKindMill::getUpgradePlanId(int32_t level)
{
    return upgradePlanFor(m_kind.firstPlan, level, 5);
}

void cKindMill::playProcessEffect()
{
    // The level is read at the moment of play: a food mill at level 2 plays "food_process_2".
    playGameSound(std::string(m_kind.processSound) + "_" + std::to_string(getLevel()));
}

void cKindMill::onWorkerArrived()
{
    // The base step runs first, so the level compared below is the one it leaves behind.
    cMill::onWorkerArrived();
    if (getLevel() == getMaxLevel())
        if (iAwardManager* awards = iAwardManager::get())
            awards->giveAward(m_kind.award);
}

void cFoodMill::update()
{
    if (iTutorialManager* tutorial = getTutorialManager()) {
        // The arrow is asked for only while the mill is unbuilt; the other two steps are offered
        // every frame at any level.
        if (getLevel() == 0)
            tutorial->tryStep({.step = eTutorialStep::FoodMillArrow, .kind = eTipKind::Arrow, .target = this});
        tutorial->tryStep({.step = eTutorialStep::FoodMillBuild, .kind = eTipKind::Action, .target = this});
        const Vector2 position = getPosition();
        tutorial->tryStep({.step = eTutorialStep::FoodMillMine, .kind = eTipKind::Action, .target = this,
                           .point = Vector2{position.x + 20.0f, position.y}});
    }
    cMill::update();
}
