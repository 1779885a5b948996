// The tutorial's script: for each of its 63 steps the level it belongs to,
// the steps that must be done before it, and the two tests that decide it:
// the condition (the step may show only while it holds) and the exclusion
// (when it holds the step counts as done without showing; an action tip
// also closes when it turns true). The tests are plain functions of the
// target that the step's requester passes; they check the target's class
// themselves, so a wrong target simply answers false.
//
// The step ids are fixed: the save file keeps the progress of steps 0 to 60
// by id, and the tutorial file gives their texts in id order. Steps 61 and
// 62 are never saved: 61 is never asked, 62 is the catapult's reminder,
// shown directly and shown again each time it is due.
#pragma once

#include "game/level/tutorialGate.h"

#include <array>
#include <cstdint>

constexpr int32_t kTutorialStepTotal = 63;


static_assert(stepId(eTutorialStep::CatapultReminder) == kTutorialStepTotal - 1,
              "the step enum and the step count must agree");

using tutorialStepCallback = bool (*)(Engine::cView* target);

// No level number: the step may show on any level.
constexpr int32_t kAnyLevel = -1;
// Ends a step's list of prerequisites.
constexpr int32_t kNoStep = -1;

struct sStepScript {
    eTutorialStep step;
    // The number of the level (cLevel::getNumber) on which an in-level
    // request may show it; kAnyLevel for every level.
    int32_t level = kAnyLevel;
    // Tested in this order; kNoStep ends the list.
    std::array<int32_t, 4> after{kNoStep, kNoStep, kNoStep, kNoStep};
    tutorialStepCallback condition = nullptr;
    tutorialStepCallback exclusion = nullptr;
};

// The script, indexed by step id.
const std::array<sStepScript, kTutorialStepTotal>& getTutorialScript();

// The tests several steps share.
// The target is an upgradable unit at level n - 1 that can upgrade now and
// is joined to the player's roads.
bool tutorialCanUpgradeTo(Engine::cView* target, int32_t level);
// The target has reached level n, or its upgrade is under way, or it cannot
// upgrade now.
bool tutorialUpgradeBegun(Engine::cView* target, int32_t level);
// The target is a market offering the plan now.
bool tutorialShopOffersPlan(Engine::cView* target, int32_t plan);
// No level is played, or the player holds the plan.
bool tutorialHasPlan(int32_t plan);
// The target is a market with an offer that can start and yields something.
bool tutorialMarketCanTrade(Engine::cView* target);
