// The row buttons of the trade menus. Each is a buy button that knows the
// trade it orders and, while it is enabled and the player can afford that
// trade, asks the tutorial every frame for its step, as an action tip on
// itself: the port's and the ship's rows step 41; the shop's rows by what
// they sell (the food mill's first plan step 10, the warehouse's step 17,
// the idol's step 26, any trade that yields food, wood, stone or iron step
// 22, anything else none). A button that goes while the tutorial's tip
// points at it takes the tip with it.
//
// The task is held by a serial-checked handle: a button whose trade is gone
// asks for nothing.
#pragma once

#include "game/level/tutorialGate.h"
#include "game/level/viewHandle.h"
#include "game/units/marketTask.h"
#include "game/widgets/buyButton.h"

#include <cstdint>
#include <optional>

class cTradeRowButton : public cBuyButton {
public:
    explicit cTradeRowButton(Engine::cView* parent);
    ~cTradeRowButton() override;

    // The button's update, then the tutorial's step while it is usable.
    void update() override;

    // Kept in the user-data word too, at full width.
    void setTask(cMarketTask* task);
    cMarketTask* getTask() const { return m_task.get(); }

    // The step this button asks for now, if any.
    virtual std::optional<eTutorialStep> tutorialStep() const = 0;

private:
    cViewHandle<cMarketTask> m_task;
};

class cTutuorialPortMenuButton : public cTradeRowButton {
public:
    using cTradeRowButton::cTradeRowButton;
    std::optional<eTutorialStep> tutorialStep() const override { return eTutorialStep::PortMenuRow; }
};

class cTutuorialShipMenuButton : public cTradeRowButton {
public:
    using cTradeRowButton::cTradeRowButton;
    std::optional<eTutorialStep> tutorialStep() const override { return eTutorialStep::PortMenuRow; }
};

class cTutuorialShopButton : public cTradeRowButton {
public:
    using cTradeRowButton::cTradeRowButton;
    std::optional<eTutorialStep> tutorialStep() const override;
};
