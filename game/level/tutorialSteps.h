// What the tutorial's requesters share besides the steps' names
// (tutorialGate.h): the level and plans the steps are tied to, and the
// steps of the trade menus' rows.
//
// A trade menu asks for its rows' steps through its row buttons
// (game/interface/tradeRowButtons.h), every frame, with
// requestTradeRowStep below, while a row is enabled and the player can
// afford it.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/control.h"
#include "game/level/graph/resources.h"
#include "game/level/tutorialGate.h"

#include <cstdint>
#include <optional>

namespace tutorialStep {

// The catapult's reminder: on this level, while the player holds no plan
// of the catapult's second level.
constexpr int32_t kReminderLevel = 12;
constexpr int32_t kCatapultSecondPlan = 32;

// Plans whose shop rows have steps of their own: the first levels of the
// food mill, the warehouse and the idol.
constexpr int32_t kFoodMillPlan = 16;
constexpr int32_t kWarehousePlan = 21;
constexpr int32_t kIdolPlan = 26;

// The step of a shop-menu row that sells the product and yields the cargo:
// the plans above have one each; any other trade one when it yields goods
// (money alone does not count); else none.
inline std::optional<eTutorialStep> shopRowStep(int32_t productId, const sResources& yield)
{
    switch (productId) {
    case kFoodMillPlan:
        return eTutorialStep::ShopMenuFoodMillPlan;
    case kWarehousePlan:
        return eTutorialStep::ShopMenuWarehousePlan;
    case kIdolPlan:
        return eTutorialStep::ShopMenuIdolPlan;
    default:
        if (yield.getTotal(false) != 0)
            return eTutorialStep::ShopMenuGoods;
        return std::nullopt;
    }
}

} // namespace tutorialStep

// A trade menu's row button asks for its step: the action tip on the
// button, asked outside the level (a menu shows over a paused level, so
// the level's own checks do not apply). No step, or no tutorial, asks for
// nothing.
inline void requestTradeRowStep(Engine::cView* button, std::optional<eTutorialStep> step)
{
    if (step)
        requestTutorialStep(
            {.step = *step, .kind = eTipKind::Action, .target = button, .inLevel = false});
}
