// The row buttons of the trade menus that ask the tutorial for a step
// while the player can use them: every frame, after the button's own
// update, while the button is enabled and affordable, its step as an
// action tip on the button, asked outside the level (the menu shows over
// the paused level). Each button closes a tip that points at it when it
// goes, so a tip on a row leaves with its menu.
//
// The menus use them inside cTips<...> for the info tip, as their rows'
// buttons:
// - the port menu's and the ship menu's rows: step 41;
// - the shop menu's rows and plan buttons: the step of the row's trade,
//   which the button finds in its user-data word: the row's cMarketTask,
//   stored as setUserData(uintptr_t(static_cast<cMarketTask*>(task))); a
//   button without a task (the menu's position prototype) asks nothing.
#pragma once

#include "game/widgets/buyButton.h"

#include <cstdint>

class cMarketTask;

class cTutuorialPortMenuButton : public cBuyButton {
public:
    static constexpr int32_t kStep = 41;

    explicit cTutuorialPortMenuButton(Engine::cView* parent);
    ~cTutuorialPortMenuButton() override;
    void update() override;
};

class cTutuorialShipMenuButton : public cBuyButton {
public:
    static constexpr int32_t kStep = 41;

    explicit cTutuorialShipMenuButton(Engine::cView* parent);
    ~cTutuorialShipMenuButton() override;
    void update() override;
};

class cTutuorialShopButton : public cBuyButton {
public:
    explicit cTutuorialShopButton(Engine::cView* parent);
    ~cTutuorialShopButton() override;
    void update() override;

    // The trade of the row, from the user-data word; null for none.
    cMarketTask* getTask() const;
    // The step of the row's trade, -1 for none.
    int32_t getStepId() const;
};
