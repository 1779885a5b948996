/*
 * Runs the level's panel, which shows resources, stored cargo and men and offers the menu, man,
 * idol and catapult buttons. load reads the layout and takes the idol and catapult prices from
 * short-lived objects. Men, limits and permissions are kept in members, and updateCounters turns
 * them into button states and text. Clicks arrive through the button-action registry at static
 * handlers, which hand the work to the tactic map. load must run before updateCounters, because it
 * sets the screen and the prices that the affordability tests use.
 */
#include "game/interface/controlPanel.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/building.h"
#include "game/common/gameSounds.h"
#include "game/interface/buttonActions.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/tutorialGate.h"
#include "game/level/upgradableUnit.h"
#include "game/screen/tacticMap.h"
#include "game/tips/tutuorialButtons.h"
#include "game/widgets/iconText.h"
#include "game/widgets/newControlEffect.h"
#include "game/widgets/priceList.h"

#include <string>

namespace {

// The goal type of an upgrade, whose men a new idol or catapult needs.
constexpr int32_t kUpgradeGoal = 14;

// A layout without the named child leaves the widget as it was constructed.
void loadChild(Engine::cView& widget, const Engine::iXmlNode& node, const char* name)
{
    Engine::iXmlNode* child = nullptr;
    if (node.getChild(name, child))
        widget.load(*child);
}

bool hasChild(const Engine::iXmlNode& node, const char* name)
{
    Engine::iXmlNode* child = nullptr;
    return node.getChild(name, child);
}

// Each cargo type must suffice by itself; a surplus of one does not make up for another. An equal
// amount is enough: 5 held covers a price of 5, 4 does not.
bool covers(const sResources& totals, const sResources& price)
{
    for (int32_t k = 0; k < kCargoTypeCount; ++k)
        if (totals.amounts[k] < price.amounts[k])
            return false;
    return true;
}

// The tutorial's current tip leaves when it points at the clicked button.
void closeTipOn(Engine::cView* button)
{
    if (iTutorialManager* tutorial = getTutorialManager())
        if (tutorial->isCurrentTipTarget(button))
            tutorial->closeCurrentTip();
}

} // namespace

// The owner is ignored and the base gets null, so the panel has no parent view. The widgets get
// the panel as their parent, which is what panelOf relies on to get from a clicked button back to
// its panel.
cControlPanel::cControlPanel(Engine::cView* /*owner*/) : Engine::cBack(nullptr)
{
    m_resources = new cPriceList(this);
    m_capacityText = new cIconText(this);
    m_menText = new cIconText(this);
    m_menuButton = new Engine::cTextAnimButton(this);
    registerButtonAction(onMenuClick, m_menuButton);
    // The way back to the previous level is the start point's.
    m_goBackButton = new cTips<Engine::cOverlayButton>(this);
    m_buyManButton = new cTutuorialManButton(this);
    registerButtonAction(onBuyManClick, m_buyManButton);
    m_idolButton = new cTutuorialIdolButton(this);
    registerButtonAction(onIdolClick, m_idolButton);
    m_catapultButton = new cTutuorialCatapultButton(this);
    registerButtonAction(onCatapultClick, m_catapultButton);
    m_wheelIcon = new cTips<Engine::cPicture>(this);
}

cControlPanel::~cControlPanel() = default;

void cControlPanel::load(const Engine::iXmlNode& node)
{
    m_screen = getTacticMap();
    Engine::cBack::load(node);

    if (hasChild(node, "GlobalResources")) {
        loadChild(*m_resources, node, "GlobalResources");
        m_resources->show();
    }
    if (hasChild(node, "ResourceCapacity")) {
        loadChild(*m_capacityText, node, "ResourceCapacity");
        m_capacityText->show();
    }
    if (hasChild(node, "MenAmount")) {
        loadChild(*m_menText, node, "MenAmount");
        m_menText->show();
    }
    loadChild(*m_menuButton, node, "MainMenuButton");
    if (hasChild(node, "GoBackButton")) {
        loadChild(*m_goBackButton, node, "GoBackButton");
        m_goBackButton->hide();
        m_goBackButton->hideTipWidgets();
    }
    for (auto [button, name] : {std::pair{m_buyManButton, "BuyManButton"}, std::pair{m_idolButton, "IdolButton"},
                                std::pair{m_catapultButton, "CatapultButton"}}) {
        if (hasChild(node, name)) {
            loadChild(*button, node, name);
            // Buttons start unaffordable, so the first refresh that finds one affordable counts as
            // a change and can sparkle.
            button->setAffordable(false);
        }
    }

    takeObjectPrice(eLevelObjectType::Idol, m_idolPrice, *m_idolButton);
    takeObjectPrice(eLevelObjectType::PlayerCatapult, m_catapultPrice, *m_catapultButton);

    if (hasChild(node, "WheelCargoIcon")) {
        loadChild(*m_wheelIcon, node, "WheelCargoIcon");
        hideWheel();
    }

    // The layout places the widgets relative to the background picture.
    const Engine::tViewSet& decorations = getDecorations();
    if (!decorations.empty()) {
        // Only the first decoration is taken as the background. With it at (0, 500), a widget laid
        // out at (20, 10) ends at (20, 510). The shift adds to the current position, so it has to
        // follow the loading of the widgets' own positions.
        if (const auto* background = dynamic_cast<const Engine::cControl*>(decorations.begin()->second)) {
            const Vector2 origin = background->getPosition();
            Engine::cControl* const widgets[] = {m_resources,    m_capacityText, m_menText,    m_menuButton,
                                                 m_goBackButton, m_buyManButton, m_idolButton, m_catapultButton};
            for (Engine::cControl* widget : widgets) {
                const Vector2& at = widget->getPosition();
                widget->setPosition(Vector2{at.x + origin.x, at.y + origin.y});
            }
        }
    }
    hide();
}

// Gets a price by creating an object of the type and asking it, so the panel holds no price table
// of its own. The result goes both to the member that updateCounters tests and to the button's
// price info.
void cControlPanel::takeObjectPrice(eLevelObjectType type, sResources& price, tPanelBuyButton& button)
{
    // An object that is not an upgradable unit leaves the price cleared and the men needed at the
    // info's default.
    price.clear();
    // A new one, asked at its first level what building it costs.
    cLevelObject* object = createLevelObject(static_cast<int32_t>(type), nullptr);
    sTipInfo info;
    info.m_compareWithLevel = true;
    if (auto* unit = dynamic_cast<cUpgradableUnit*>(object)) {
        // The level is set first because the price and the men are asked of the unit in its
        // current state.
        unit->setLevel(0);
        price = unit->getUpgradePrice();
        info.m_extraAmount = unit->getMenNeeded(kUpgradeGoal);
    }
    info.m_amounts = price;
    button.setPriceInfo(info);
    // Made only to be asked: it leaves the map and the buildings now and
    // the program at the end of the tick.
    if (iLevelScreen* level = getLevelScreen())
        level->removeScrolledView(object);
    Engine::cViewManager::queueDestroy(object);
    // Destruction is only queued above, so without this step the building would stay registered
    // until the object is really gone.
    if (auto* building = dynamic_cast<cBuilding*>(object))
        cBuilding::unregisterBuilding(building);
}

void cControlPanel::update()
{
    Engine::cBack::update();
    // Tried on each update while the button is visible but unaffordable; the tutorial gets the
    // button as the arrow tip's target.
    if (!m_catapultButton->isAffordable() && m_catapultButton->isVisible())
        if (iTutorialManager* tutorial = getTutorialManager())
            tutorial->tryStep({.step = eTutorialStep::CatapultButtonLacks, .kind = eTipKind::Arrow,
                               .target = m_catapultButton});
}

void cControlPanel::showResources(const sResources& totals, int32_t men, int32_t capacity)
{
    for (int32_t k = 0; k < kCargoTypeCount; ++k) {
        // Required and available get the same figure, since the panel shows totals and not a price
        // to be met.
        m_resources->setRequired(k, totals.amounts[k]);
        m_resources->setAvailable(k, totals.amounts[k]);
    }
    m_resources->refresh();
    setMenAmount(men);
    // Money is not stored.
    int32_t stored = 0;
    // Starts at 1 to leave out money, which is type 0. With 50 money, 3 and 4 of two other cargoes
    // and a capacity of 20, the text reads "7/20".
    for (int32_t k = 1; k < kCargoTypeCount; ++k)
        stored += totals.amounts[k];
    m_capacityText->setString(std::to_wstring(stored) + L"/" + std::to_wstring(capacity));
}

void cControlPanel::setButtonPrice(const sResources& price)
{
    sTipInfo info;
    info.m_amounts = price;
    info.m_extraAmount = 0;
    // Unlike the idol and catapult infos, this one is not compared with the level, and it asks for
    // no extra men.
    info.m_compareWithLevel = false;
    m_buyManButton->setPriceInfo(info);
}

void cControlPanel::clearButtonPrice(const sResources& price)
{
    m_wheelPrice = price;
}

void cControlPanel::sparkle(tPanelBuyButton& button)
{
    new cNewControlEffect(&button, button.getBoundingRect(), button.getDeep() + 1.0f, kSparkleFile);
}

void cControlPanel::refreshBuyButton(tPanelBuyButton& button, bool affordable)
{
    // Must be tested before setAffordable overwrites the old state: the sparkle marks the change
    // from unaffordable to affordable, not every refresh that finds the button affordable.
    if (affordable && !button.isAffordable() && button.isVisible())
        sparkle(button);
    button.setAffordable(affordable);
}

// Applies the stored permissions, prices and men counts to the widgets. Changes made through
// setIdolAllowed or setCatapultAllowed reach the buttons' affordability here.
void cControlPanel::updateCounters()
{
    refreshBuyButton(*m_buyManButton, m_canBuyMan);
    // Without a screen the idol and catapult are tested against default-constructed resources.
    const sResources totals = m_screen ? m_screen->getLevelModel().getGlobalResources() : sResources{};
    refreshBuyButton(*m_idolButton, m_idolAllowed && covers(totals, m_idolPrice));
    refreshBuyButton(*m_catapultButton, m_catapultAllowed && covers(totals, m_catapultPrice));

    m_resources->show();
    m_capacityText->show();
    for (tPanelBuyButton* button : {m_buyManButton, m_idolButton, m_catapultButton}) {
        // Shown after the affordability refresh, so a button that was hidden until now appears
        // without a sparkle.
        button->show();
        button->refreshState();
    }
    std::wstring men = std::to_wstring(m_menAmount);
    // A limit below 1 is left out of the text: 5 men with a limit of 8 read "5/8", with a limit of
    // 0 just "5".
    if (m_menLimit >= 1)
        men += L"/" + std::to_wstring(m_menLimit);
    m_menText->setString(men);
    m_menText->show();
}

// The argument has no effect; the button and its tip widgets are hidden either way.
void cControlPanel::setGoBackAvailable(bool)
{
    m_goBackButton->hide();
    m_goBackButton->hideTipWidgets();
}

// Shows the button even when the idol is not allowed; the permission only decides whether
// updateCounters can make it affordable.
void cControlPanel::setIdolAllowed(bool allowed)
{
    m_idolButton->show();
    m_idolAllowed = allowed;
}

void cControlPanel::setCatapultAllowed(bool allowed)
{
    m_catapultButton->show();
    m_catapultAllowed = allowed;
}

void cControlPanel::hideWheel()
{
    m_wheelIcon->hide();
    m_wheelIcon->hideTipWidgets();
}

void cControlPanel::showLack(const sResources& needed, int32_t men)
{
    playGameSound("wrong_action");
    m_resources->pulseLacking(needed);
    // The men icon pulses only when more men are needed than the panel last counted; an equal
    // number is enough.
    if (men > m_menAmount)
        m_menText->pulseIcon();
}

// Tests the bounding rectangles of the decorations, edges included, not those of the buttons and
// counters. Decorations that are not controls are skipped.
bool cControlPanel::isPointOver(const Vector2& point) const
{
    for (const auto& [serial, view] : getDecorations()) {
        const auto* control = dynamic_cast<const Engine::cControl*>(view);
        if (!control)
            continue;
        const Engine::sRect area = control->getBoundingRect();
        if (point.x >= area.x0 && point.x <= area.x1 && point.y >= area.y0 && point.y <= area.y1)
            return true;
    }
    return false;
}

// Works for direct children of the panel; a null button or another kind of parent gives null.
cControlPanel* cControlPanel::panelOf(Engine::cView* button)
{
    return button ? dynamic_cast<cControlPanel*>(button->getParent()) : nullptr;
}

void cControlPanel::onMenuClick(Engine::cView*)
{
    if (cTacticMap* screen = getTacticMap())
        screen->showGameMenu();
}

void cControlPanel::onBuyManClick(Engine::cView* button)
{
    closeTipOn(button);
    // No affordability test is made here, unlike for the idol and catapult; the request goes
    // straight to the level model.
    if (cTacticMap* screen = getTacticMap())
        screen->getLevelModel().buyMan();
}

void cControlPanel::onIdolClick(Engine::cView* button)
{
    // The tip closes before the checks, so it goes even when the idol cannot be afforded.
    closeTipOn(button);
    cControlPanel* panel = panelOf(button);
    cTacticMap* screen = getTacticMap();
    // Uses the affordability set by the last refresh. The click only switches the screen to
    // placement mode; nothing is paid here.
    if (panel && screen && panel->m_idolButton->isAffordable())
        screen->setIdolPlacementMode(true);
}

void cControlPanel::onCatapultClick(Engine::cView* button)
{
    closeTipOn(button);
    cControlPanel* panel = panelOf(button);
    cTacticMap* screen = getTacticMap();
    // As with the idol, a click on an unaffordable button closes its tip but does not start
    // placement.
    if (panel && screen && panel->m_catapultButton->isAffordable())
        screen->setCatapultPlacementMode(true);
}

void useControlPanel()
{
    // Installs a maker instead of building a panel now, so the layout is read each time the maker
    // is called.
    setControlPanelMaker([](Engine::cView* screen) -> Engine::cView* {
        auto* panel = new cControlPanel(screen);
        // The layout is held in a local until load returns, since load reads the tree by
        // reference.
        const auto layout = Engine::getResourceManager()->holdXml(cControlPanel::kLayoutFile);
        panel->load(*layout);
        return panel;
    });
}
