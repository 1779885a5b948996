// The control panel: the level screen's heads-up panel, drawn above the
// map. It shows the level's totals of the five cargo kinds, how full the
// storages are and how many men the player has, and carries the buttons
// of the in-level menu and of buying a man, an idol and a catapult.
//
// The panel has no parent; the level screen makes it with the panel maker
// (useControlPanel), shows it while a level is played and deletes it with
// itself. While it lives it is the level's control panel (iControlPanel).
// Its widgets are its children.
//
// The level screen feeds it: the totals, the men and the capacity after
// every recount (showResources), then the buy state (the man's price, can
// buy a man, the men limit, which plans the player holds) and
// updateCounters, which decides which buy buttons the player can afford.
// A buy button that turns affordable while it is shown sparkles once. The
// idol and the catapult cost what the first level of a new one costs, as
// their type settings say; the prices and the buttons' price records are
// taken once, at load, and held plans change neither.
//
// A purchase the level cannot pay for changes nothing and shows the lack
// (showLack): the refusal sound, and the pulse of every lacking kind.
//
// Layout keys ("GameUI/ControlPanel.xml"): the screen's decoration, of
// which "Background" is required to place the widgets, whose positions are
// relative to the first background view; the widget elements
// "GlobalResources", "ResourceCapacity", "MenAmount", "MainMenuButton",
// "GoBackButton", "BuyManButton", "IdolButton", "CatapultButton" and
// "WheelCargoIcon", each optional.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/back.h"
#include "engine/ui/overlayButton.h"
#include "engine/ui/picture.h"
#include "game/level/graph/resources.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectType.h"
#include "game/tips/tips.h"
#include "game/widgets/buyButton.h"

#include <cstdint>

namespace Engine {
class cTextAnimButton;
} // namespace Engine

class cIconText;
class cPriceList;
class cTacticMap;

using tPanelBuyButton = cTips<cBuyButton>;

class cControlPanel : public Engine::cBack, public iControlPanel {
public:
    static constexpr const char* kLayoutFile = "GameUI/ControlPanel.xml";
    static constexpr const char* kSparkleFile = "Effects/UpAvailEffect.xml";

    // The owner is not the panel's parent: the panel is a root view.
    explicit cControlPanel(Engine::cView* owner);
    ~cControlPanel() override;

    // The decoration, the widgets, the prices of the idol and the catapult,
    // the widgets placed over the background; then hidden.
    void load(const Engine::iXmlNode& node) override;
    // Asks the tutorial to point at the catapult button while the player
    // cannot afford it.
    void update() override;

    virtual int32_t& getMenAmount() { return m_menAmount; }
    virtual int32_t& getMenLimit() { return m_menLimit; }

    // iControlPanel.
    void showResources(const sResources& totals, int32_t men, int32_t capacity) override;
    void setButtonPrice(const sResources& price) override;
    // The five amounts of a road the level's totals cannot pay, kept as the
    // wheel icon's price (the wheel itself stays hidden).
    void clearButtonPrice(const sResources& price) override;
    void setMenAmount(int32_t amount) override { m_menAmount = amount; }
    void setMenLimit(int32_t limit) override { m_menLimit = limit; }
    void updateCounters() override;
    void setGoBackAvailable(bool available) override;
    void setCanBuyMan(bool canBuy) override { m_canBuyMan = canBuy; }
    void setIdolAllowed(bool allowed) override;
    void setCatapultAllowed(bool allowed) override;
    void hideWheel() override;
    void showLack(const sResources& needed, int32_t men) override;
    bool isPointOver(const Vector2& point) const override;

    // The button handlers; each reaches the panel as the button's parent.
    static void onMenuClick(Engine::cView* button);
    static void onBuyManClick(Engine::cView* button);
    static void onIdolClick(Engine::cView* button);
    static void onCatapultClick(Engine::cView* button);

    cPriceList* getResourcesList() const { return m_resources; }
    cIconText* getMenText() const { return m_menText; }
    cIconText* getCapacityText() const { return m_capacityText; }
    Engine::cTextAnimButton* getMenuButton() const { return m_menuButton; }
    tPanelBuyButton* getBuyManButton() const { return m_buyManButton; }
    tPanelBuyButton* getIdolButton() const { return m_idolButton; }
    tPanelBuyButton* getCatapultButton() const { return m_catapultButton; }
    cTips<Engine::cPicture>* getWheelIcon() const { return m_wheelIcon; }
    const sResources& getWheelPrice() const { return m_wheelPrice; }
    const sResources& getIdolPrice() const { return m_idolPrice; }
    const sResources& getCatapultPrice() const { return m_catapultPrice; }
    bool canBuyMan() const { return m_canBuyMan; }
    bool isIdolAllowed() const { return m_idolAllowed; }
    bool isCatapultAllowed() const { return m_catapultAllowed; }

private:
    // The price of the first level of a new object of the type, asked of
    // one made from its settings and put away at once; the button's price
    // record with it. A type the program has no class for fails the load.
    void takeObjectPrice(eLevelObjectType type, sResources& price, tPanelBuyButton& button);
    // The flag from the level's totals against the price; the sparkle on
    // the change to affordable.
    void refreshBuyButton(tPanelBuyButton& button, bool affordable);
    static void sparkle(tPanelBuyButton& button);
    static cControlPanel* panelOf(Engine::cView* button);

    cTacticMap* m_screen = nullptr;
    cPriceList* m_resources = nullptr;
    cIconText* m_menText = nullptr;
    cIconText* m_capacityText = nullptr;
    Engine::cTextAnimButton* m_menuButton = nullptr;
    cTips<Engine::cOverlayButton>* m_goBackButton = nullptr;
    tPanelBuyButton* m_buyManButton = nullptr;
    bool m_canBuyMan = false;
    tPanelBuyButton* m_idolButton = nullptr;
    sResources m_idolPrice;
    tPanelBuyButton* m_catapultButton = nullptr;
    sResources m_catapultPrice;
    cTips<Engine::cPicture>* m_wheelIcon = nullptr;
    sResources m_wheelPrice;
    int32_t m_menAmount = 0;
    int32_t m_menLimit = 0;
    bool m_idolAllowed = false;
    bool m_catapultAllowed = false;
};

// Makes the level screens' control panels cControlPanels, loaded from
// their layout.
void useControlPanel();
