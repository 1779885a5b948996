// The trade menu: the modal screen a trading place opens when the player
// clicks it (the port, one of its ships, the shop). It lists the place's
// offered trades as rows: a buy button, the trade's price against the
// level's totals and what it yields. The level is paused under it.
//
// A click on a row the level can pay for orders the trade: the goals that
// bring the price are queued, the trade's tick row gains a tick, and the
// menu closes. A row the level cannot pay for refuses: the control panel
// shows what is lacking and the menu stays. Continue, Escape and Enter
// close the menu, except while a tutorial tip points at something.
//
// While the menu shows a trade, the trade's tick row hangs on the row's
// button; closing the menu takes it off again, hidden, and so does a menu
// that goes without closing (the level cleared under it), so a tick row
// never dies with a button. Closing happens once, whatever asks for it in
// the same frame.
//
// Layout keys (the concrete menus' files): the screen's decoration,
// "first_button_position", "task_dy", "left_price_x", "right_price_x",
// "price_offset" (only its second number: the lists' height in a row), and
// the children "CaptionText" and "ContinueButton"; the row elements are the
// concrete menus'.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/back.h"
#include "game/level/graph/resources.h"
#include "game/level/viewHandle.h"

#include <vector>

namespace Engine {
class cTextAnimButton;
class cTextLine;
} // namespace Engine

class cMarket;
class cMarketTask;
class cPriceList;
class cTradeRowButton;

class cMarketMenu : public Engine::cBack {
public:
    explicit cMarketMenu(cMarket* market);
    ~cMarketMenu() override;

    void load(const Engine::iXmlNode& node) override;
    // Every row's affordable flag and price list again.
    void onShow() override;
    // Escape and Enter act as Continue while the menu takes part.
    void registerUpdate() override;
    void unregisterUpdate() override;

    // Continue: closes the menu unless a tutorial tip points at something.
    void onContinue();
    // The click on row `index`.
    void orderRow(size_t index);
    // Resumes the level and goes; only the first call counts.
    void close();

    Engine::cTextLine* getCaption() const { return m_caption; }
    Engine::cTextAnimButton* getContinueButton() const { return m_continue; }
    // Null for a ship's menu, and once the market is gone.
    cMarket* getMarket() const;
    const std::vector<cTradeRowButton*>& getTaskButtons() const { return m_buttons; }
    const std::vector<cPriceList*>& getPriceLists() const { return m_priceLists; }
    const std::vector<cPriceList*>& getYieldLists() const { return m_yieldLists; }
    cMarketTask* getRowTask(size_t index) const;
    bool isClosing() const { return m_closing; }

    float getTaskDy() const { return m_taskDy; }
    const Vector2& getPriceOffset() const { return m_priceOffset; }
    float getLeftPriceX() const { return m_leftPriceX; }
    float getRightPriceX() const { return m_rightPriceX; }
    const Vector2& getFirstButtonPosition() const { return m_firstButtonPosition; }

protected:
    // The caption and the continue button, made by the concrete menus
    // before their layout loads.
    void makeCaptionAndContinue();
    // The row's completion once its widgets are made, loaded and placed:
    // the order bound to the button, the price against the level's totals,
    // the yield, the task, the affordable flag, the tick row on the button.
    void addRow(cTradeRowButton* button, cPriceList* price, cPriceList* yield, cMarketTask* task);
    // Required amounts; available the same for a yield (never drawn
    // lacking), else the level's totals.
    static void showAmounts(cPriceList& list, const sResources& amounts, bool isYield);

private:
    static void rowClicked(Engine::cView* button);
    static void continueClicked(Engine::cView* button);
    static void onKey(void* menu);
    // Takes every row's tick row off its button, hidden (unless it hangs
    // on another menu's now).
    void detachTicks();

    Engine::cTextLine* m_caption = nullptr;
    Engine::cTextAnimButton* m_continue = nullptr;
    cViewHandle<cMarket> m_market;
    std::vector<cTradeRowButton*> m_buttons;
    std::vector<cPriceList*> m_priceLists;
    std::vector<cPriceList*> m_yieldLists;
    std::vector<cViewHandle<cMarketTask>> m_tasks;
    float m_taskDy = 0.0f;
    Vector2 m_priceOffset;
    float m_leftPriceX = 0.0f;
    float m_rightPriceX = 0.0f;
    Vector2 m_firstButtonPosition;
    bool m_listening = false;
    bool m_closing = false;
};
