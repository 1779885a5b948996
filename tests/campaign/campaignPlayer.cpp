#include "tests/campaign/campaignPlayer.h"

#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textAnimButton.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/shop.h"
#include "game/common/profileVariables.h"
#include "game/interface/actionTip.h"
#include "game/interface/commonHelpTip.h"
#include "game/interface/controlPanel.h"
#include "game/interface/marketMenu.h"
#include "game/interface/tradeRowButtons.h"
#include "game/interface/tutorialManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/interfaceSeam.h"
#include "game/level/tutorialTargetUI.h"
#include "game/shell/award.h"
#include "game/shell/awardManager.h"
#include "game/shell/awardPanel.h"
#include "game/shell/awards.h"
#include "game/shell/strategicMap.h"
#include "game/shell/yesNoExt.h"
#include "game/tips/tips.h"
#include "game/units/marketTask.h"
#include "game/units/playerBridgeRoad.h"
#include "tests/support/picture.h"
#include "tests/support/testFiles.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <map>
#include <utility>

namespace rwtest {

namespace {

std::map<int32_t, LevelScript>& scripts()
{
    static std::map<int32_t, LevelScript> table;
    return table;
}

// How far inside the screen's edges a point must show before the player
// clicks it: the level's buttons are about this wide.
constexpr float kMargin = 90.0f;

} // namespace

bool registerLevelScript(int32_t level, LevelScript script)
{
    return scripts().emplace(level, script).second;
}

LevelScript levelScript(int32_t level)
{
    const auto found = scripts().find(level);
    return found == scripts().end() ? nullptr : found->second;
}

cTacticMap& CampaignPlayer::screen()
{
    cTacticMap* screen = getTacticMap();
    EXPECT_NE(screen, nullptr) << "no level is played";
    return *screen;
}

cLevel& CampaignPlayer::level()
{
    return screen().getLevelModel();
}

bool CampaignPlayer::levelInPlay()
{
    const cTacticMap* screen = getTacticMap();
    return screen && !screen->isOutOfPlay() && !screen->isLevelEffectRunning() && stands(screen);
}

void CampaignPlayer::comeBack(int32_t levelIndex)
{
    const auto mapOffersTheLevel = [levelIndex] {
        const cStrategicMap* map = getStrategicMap();
        return stands(map) && map->getLevelNode(levelIndex) && stands(map->getLevelNode(levelIndex));
    };
    ASSERT_TRUE(waitUntil(mapOffersTheLevel, 3000, "the campaign map with the level's node"));
    clickScreen(getStrategicMap()->getLevelNode(levelIndex)->getPosition());
    if (cYesNoExt* question = getStrategicMap()->getReplayQuestion()) {
        ASSERT_TRUE(waitUntil([question] { return stands(question); }, 200, "the question to play it again"));
        key(Engine::platform::keyEscape);
    }
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself again"));
}

void CampaignPlayer::play(int ticks)
{
    for (int i = 0; i < ticks && !::testing::Test::HasFatalFailure(); ++i) {
        attend();
        waitingTick(i);
    }
}

void CampaignPlayer::waitingTick(int count)
{
    // Drawing is most of a headless tick's cost, and nothing is looked at
    // while the script waits: one frame in kDrawEvery is drawn.
    if (count % kDrawEvery == kDrawEvery - 1)
        tick(kWaitFrameMs);
    else
        tickUndrawn(kWaitFrameMs);
}

bool CampaignPlayer::waitUntil(const std::function<bool()>& done, int most, const std::string& what)
{
    for (int i = 0; i < most && !::testing::Test::HasFatalFailure(); ++i) {
        if (done())
            return true;
        attend();
        waitingTick(i);
    }
    if (done())
        return true;
    ADD_FAILURE() << "waited " << most << " ticks in vain for " << what;
    return false;
}

// ---- What comes over the screen unasked ----

bool CampaignPlayer::attend()
{
    if (m_attending)
        return false;
    m_attending = true;
    bool any = false;
    // One thing may bring the next: an award won while another is
    // presented, a tip due as soon as the level runs again.
    for (int round = 0; round < 16 && !::testing::Test::HasFatalFailure(); ++round) {
        if (acknowledgeAward()) {
            any = true;
            continue;
        }
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        const cCommonHelpTip* tip = tutorial ? tutorial->getCurrentTip() : nullptr;
        // A waiting tip leaves the level running: the player follows it.
        if (tip && !dynamic_cast<const cActionTip*>(tip) && closeTip()) {
            any = true;
            continue;
        }
        break;
    }
    m_attending = false;
    return any;
}

void CampaignPlayer::press(const Vector2& at)
{
    pointerTo(at);
    mouseDown();
    tickUndrawn();
    mouseUp();
    tickUndrawn();
}

bool CampaignPlayer::closeTip()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    const cCommonHelpTip* tip = tutorial ? tutorial->getCurrentTip() : nullptr;
    if (!tip || tip->isClosing())
        return false;
    const int32_t step = tip->getStep();
    // The tip is read once it has come in; it may go by itself before.
    const auto gone = [tutorial, tip] { return tutorial->getCurrentTip() != tip; };
    if (!tickUntil([&] { return gone() || (tip->getFadeState() == Engine::eFadeState::None && stands(tip->getOkButton())); },
                   500)) {
        ADD_FAILURE() << "the tip of tutorial step " << step << " never shows its OK";
        return false;
    }
    if (gone())
        return true;
    press(tip->getOkButton()->getPosition());
    if (!tickUntil(gone, 200)) {
        ADD_FAILURE() << "the tip of tutorial step " << step << " stays after its OK";
        return false;
    }
    m_closedTips.push_back(step);
    return true;
}

void CampaignPlayer::makeWayFor(const Engine::cView* view)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (tutorial && tutorial->hasCurrentTip() && !tutorial->isAllowedTarget(view))
        closeTip();
}

bool CampaignPlayer::acknowledgeAward()
{
    const cAwardManager* manager = getAwardManager();
    const cAward* popup = manager ? manager->getPopup() : nullptr;
    if (!popup)
        return false;
    const int32_t id = popup->getId();
    // The pop-up grows, plays, and waits under the congratulation panel.
    if (!tickUntil(
            [] {
                const cAwards* screen = getAwards();
                const cAward* shown = getAwardManager()->getPopup();
                return screen && shown && shown->getState() == eAwardState::UnderPanel && screen->getPanel()
                    && stands(screen->getPanel()) && stands(screen->getPanel()->getOkButton());
            },
            3000)) {
        ADD_FAILURE() << "the congratulation for award " << id << " never stands";
        return false;
    }
    press(getAwards()->getPanel()->getOkButton()->getPosition());
    m_presentedAwards.push_back(id);
    // The picture flies to its button; an award won meanwhile comes next,
    // on the same screen.
    if (!tickUntil(
            [id] {
                const cAward* shown = getAwardManager()->getPopup();
                return (shown && shown->getId() != id)
                    || (!shown && getAwardManager()->getPending().empty() && stands(getAwards())
                        && stands(getAwards()->getReturnButton()));
            },
            3000)) {
        ADD_FAILURE() << "award " << id << " does not land on its button";
        return false;
    }
    if (getAwardManager()->getPopup())
        return true;
    // An award whose counter the last one completed comes on the next
    // frame, even as the screen goes: it is presented in turn.
    press(getAwards()->getReturnButton()->getPosition());
    if (!tickUntil([] { return getAwards() == nullptr || getAwardManager()->getPopup() != nullptr; }, 1000)) {
        ADD_FAILURE() << "the awards screen stays after its return button";
        return false;
    }
    return true;
}

void CampaignPlayer::pointerTo(const Vector2& at)
{
    moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
    tickUndrawn();
}

bool CampaignPlayer::dragPointer(const Vector2& from, const Vector2& to, int steps)
{
    pointerTo(from);
    mouseDown();
    tickUndrawn();
    const cTacticMap* screen = getTacticMap();
    const bool road = screen && screen->getRoadGesture().getDraggedRoad();
    bool dropped = false;
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        pointerTo({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        dropped = dropped || (road && !getTacticMap()->getRoadGesture().getDraggedRoad());
    }
    mouseUp();
    tickUndrawn();
    return road && !dropped;
}

Vector2 CampaignPlayer::openGround(float nearX) const
{
    const auto height = static_cast<float>(renderDevice()->getHeight());
    // Rows from the top of the level down to above the control panel.
    for (float y = 30.0f; y < height - 120.0f; y += 15.0f)
        for (float dx : {0.0f, 40.0f, -40.0f, 80.0f, -80.0f})
            if (screen().getPointUnderCursor({nearX + dx, y}) == -1)
                return {nearX + dx, y};
    ADD_FAILURE() << "no open ground to drag the level by near x " << nearX;
    return {nearX, 30.0f};
}

Vector2 CampaignPlayer::bringIntoView(int32_t point)
{
    return bringIntoView(point, point);
}

Vector2 CampaignPlayer::bringIntoView(int32_t point, int32_t alongWith)
{
    attend();
    const auto width = static_cast<float>(renderDevice()->getWidth());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const Vector2 at = screen().levelToScreen(level().getPoint(point).position);
        const Vector2 other = screen().levelToScreen(level().getPoint(alongWith).position);
        // Both in view, or else their middle in the middle of the screen:
        // however the level was scrolled when the player came to it.
        float shift = 0.0f;
        if (std::min(at.x, other.x) < kMargin || std::max(at.x, other.x) > width - kMargin)
            shift = width / 2 - (at.x + other.x) / 2;
        if (shift == 0.0f)
            return at;
        // One drag moves the level by at most the screen's half width.
        shift = std::clamp(shift, -width / 2 + 20.0f, width / 2 - 20.0f);
        // A tip that holds the level's presses for a target elsewhere keeps
        // the ground from being dragged: read, and closed.
        attend();
        makeWayFor(&screen());
        const Vector2 from = openGround(shift > 0 ? 20.0f + kMargin : width - 20.0f - kMargin);
        dragPointer(from, {from.x + shift, from.y}, 12);
    }
    const Vector2 at = screen().levelToScreen(level().getPoint(point).position);
    EXPECT_TRUE(at.x >= 0 && at.x < width) << "point " << point << " does not scroll into view";
    return at;
}

void CampaignPlayer::clickScreen(const Vector2& at)
{
    attend();
    // A tip that points elsewhere keeps the click from what is under it
    // (a menu's row, a panel's button): read, and closed first.
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    const auto* target = tutorial ? dynamic_cast<const Engine::cControl*>(tutorial->getCurrentTipTarget()) : nullptr;
    if (target) {
        const Vector2& centre = target->getPosition();
        const Vector2& size = target->getSize();
        if (std::abs(at.x - centre.x) > size.x / 2 || std::abs(at.y - centre.y) > size.y / 2)
            closeTip();
    }
    press(at);
}

void CampaignPlayer::clickPoint(int32_t point)
{
    attend();
    const Vector2 at = bringIntoView(point);
    const cLevelObject* standing = find<cLevelObject>(point);
    makeWayFor(standing ? static_cast<const Engine::cView*>(standing) : &screen());
    press(at);
}

void CampaignPlayer::clickView(Engine::cControl* view)
{
    ASSERT_NE(view, nullptr);
    attend();
    const auto width = static_cast<float>(renderDevice()->getWidth());
    Vector2 at = view->getPosition();
    if (at.x < kMargin || at.x > width - kMargin) {
        // Scroll by the nearest level point's way.
        const Vector2 onLevel = screen().screenToLevel(at);
        int32_t nearest = -1;
        float best = 0.0f;
        for (int32_t i = 0; i < level().getPointCount(); ++i) {
            const Vector2& p = level().getPoint(i).position;
            const float distance = (p.x - onLevel.x) * (p.x - onLevel.x) + (p.y - onLevel.y) * (p.y - onLevel.y);
            if (nearest < 0 || distance < best) {
                nearest = i;
                best = distance;
            }
        }
        if (nearest >= 0)
            bringIntoView(nearest);
        at = view->getPosition();
    }
    makeWayFor(view);
    press(at);
}

void CampaignPlayer::dragRoad(std::initializer_list<int32_t> points)
{
    const int32_t* previous = nullptr;
    for (const int32_t& point : points) {
        if (previous)
            dragStretch(*previous, point);
        previous = &point;
    }
}

void CampaignPlayer::clickStretchEnd(int32_t start, int32_t end)
{
    // The level scrolled as for the drag, so that both ends show.
    attend();
    bringIntoView(start, end);
    makeWayFor(find<cLevelObject>(end));
    press(screen().levelToScreen(level().getPoint(end).position));
}

void CampaignPlayer::dragStretch(int32_t start, int32_t end)
{
    // A road dragged onto a building is planned only from another object.
    // From a bare way point, then, the stretch is dragged the other way
    // while the roads reach the building. Else the building, under the
    // pointer, offers the road to the nearest point of the roads: where
    // that is the stretch, a click orders it (not on the exit bridge, whose
    // click asks the tutorial to show the way there). Else the stretch is
    // dragged from the nearest object on the roads whose shortest road
    // from the building runs over it and then on roads only, when the two
    // fit the screen; else the building is clicked all the same.
    if (!level().getObjectAt(start) && level().getObjectAt(end)) {
        if (level().getPoint(end).playerConnected) {
            std::swap(start, end);
        } else {
            const int32_t bare = start;
            std::vector<int32_t> offered;
            if (level().getObjectAt(end) != level().findBridge() && level().findRoadPathToConnected(end, offered)
                && offered.size() == 2 && offered[1] == bare) {
                clickStretchEnd(bare, end);
                return;
            }
            start = -1;
            float nearest = 0.0f;
            const Vector2 at = level().getPoint(end).position;
            const float reach = static_cast<float>(renderDevice()->getWidth()) - 2.0f * kMargin;
            for (int32_t point = 0; point < level().getPointCount(); ++point) {
                std::vector<int32_t> path;
                if (point == end || !level().getObjectAt(point) || !level().getPoint(point).playerConnected
                    || !level().findRoadPath(end, point, path) || path.size() < 2 || path[1] != bare)
                    continue;
                bool onRoads = true;
                for (std::size_t i = 1; i + 1 < path.size(); ++i)
                    onRoads = onRoads && level().isRoadBetween(path[i], path[i + 1], true);
                const Vector2 there = level().getPoint(point).position;
                const float distance = std::hypot(there.x - at.x, there.y - at.y);
                if (onRoads && std::fabs(there.x - at.x) < reach && (start < 0 || distance < nearest)) {
                    start = point;
                    nearest = distance;
                }
            }
            if (start < 0) {
                clickStretchEnd(bare, end);
                return;
            }
        }
    }
    // A tip that comes up with the press or while the road is dragged
    // takes the road from the hand: the tip is seen to and the stretch
    // dragged again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        attend();
        const Vector2 from = bringIntoView(start, end);
        const Vector2 to = screen().levelToScreen(level().getPoint(end).position);
        const auto width = static_cast<float>(renderDevice()->getWidth());
        EXPECT_TRUE(to.x >= 0 && to.x < width) << "the stretch " << start << " to " << end << " is wider than the screen";
        // A tip that holds the level's clicks for a target elsewhere would
        // keep the road from being dragged: read, and closed.
        makeWayFor(&screen());
        if (dragPointer(from, to, 24))
            break;
    }
}

void CampaignPlayer::waitForMen()
{
    const auto* start = dynamic_cast<const iStartPoint*>(level().getStartPoint());
    ASSERT_NE(start, nullptr) << "the level has no start point";
    waitUntil([start] { return start->areMenCreated(); }, 3000, "the caravan's men");
}

void CampaignPlayer::startWithRoadToTheShop(int32_t levelNumber, cShop*& shop)
{
    startOnLevel(levelNumber, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    shop = find<cShop>();
    ASSERT_NE(shop, nullptr);
    dragRoad({1, shop->getPoint()});
    cShop* reached = shop;
    ASSERT_TRUE(waitUntil([reached] { return reached->isPlayerConnected(); }, 3000, "the road to the shop"));
}

int32_t CampaignPlayer::crossExitBridge(int most)
{
    return crossExitBridge({}, most);
}

int32_t CampaignPlayer::crossExitBridge(const std::function<bool()>& beforeLeaving, int most)
{
    const int32_t current = Engine::cProfileManager::getInt(profileKey::currentLevel);
    const int32_t flag = loadExitBridge(most);
    auto* exit = dynamic_cast<cBridge*>(level().findBridge());
    if (flag < 0 || !exit)
        return -1;
    if (beforeLeaving && !beforeLeaving())
        return -1;
    // The level's time against its gold time, for whoever tunes them.
    std::printf("level %d: the flag decided after %.1f s of play (gold time %.0f s, silver %.0f s more)\n",
                static_cast<int>(current), static_cast<double>(exit->getElapsed()),
                static_cast<double>(exit->getGoldTime()), static_cast<double>(exit->getSilverTime()));
    if (exit->getBridgeTiles().size() < 2) {
        ADD_FAILURE() << "the exit bridge has no tile to leave over";
        return -1;
    }
    // The caravan gone, nothing ends the level but a click on the bridge:
    // its panel, pointed at, says so on every level.
    if (!waitUntil([exit] { return !exit->isSending(); }, most, "the caravan to ride over the edge"))
        return -1;
    bringIntoView(exit->getPoint());
    pointerTo(exit->getPosition());
    // Where the tutorial's tip points at the bridge, the tip says it
    // instead of the panel.
    const cTipPanel& panel = dynamic_cast<cTips<cBridge>&>(*exit).tipPanel();
    const auto tipSaysIt = [exit] {
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        return tutorial && tutorial->isCurrentTipTarget(exit);
    };
    const auto panelShows = [&panel] { return panel.getAlpha() >= 1.0f && panel.getCargoText()->isVisible(); };
    if (!tickUntil([&] { return tipSaysIt() || panelShows(); }, 300))
        ADD_FAILURE() << "level " << current << ": the open exit bridge shows no panel when pointed at";
    else if (!tipSaysIt()) {
        const std::wstring said = panel.getCargoText()->getString();
        EXPECT_EQ(said, L"Click to follow the caravan")
            << "level " << current << ": the open bridge's panel does not say that a click follows the caravan";
    }
    clickView(exit->getBridgeTiles()[1]);
    if (!waitUntil(
            [current] {
                const cTacticMap* screen = getTacticMap();
                return !screen || screen->isOutOfPlay()
                    || Engine::cProfileManager::getInt(profileKey::currentLevel) != current;
            },
            most, "the level to be left"))
        return -1;
    return flag;
}

// ---- The later levels: fences, bridge roads, trade.

bool CampaignPlayer::waitForRoadTo(int32_t point, int most)
{
    return waitUntil([point] { return level().getPoint(point).playerConnected; }, most,
                     "the road to point " + std::to_string(point));
}

void CampaignPlayer::clickArc(int32_t p1, int32_t p2)
{
    const auto width = static_cast<float>(renderDevice()->getWidth());
    auto middle = [p1, p2] {
        const Vector2 a = screen().levelToScreen(level().getPoint(p1).position);
        const Vector2 b = screen().levelToScreen(level().getPoint(p2).position);
        return Vector2{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    };
    bringIntoView(p1);
    if (middle().x > width - kMargin || middle().x < kMargin)
        bringIntoView(p2);
    clickScreen(middle());
}

int32_t CampaignPlayer::buyMen(int32_t count)
{
    auto* panel = dynamic_cast<cControlPanel*>(getControlPanel());
    if (!panel) {
        ADD_FAILURE() << "no control panel to buy men at";
        return 0;
    }
    int32_t bought = 0;
    for (; bought < count && level().canBuyMan(); ++bought)
        clickScreen(panel->getBuyManButton()->getPosition());
    return bought;
}

// ---- Trade, plans, bridge roads, the catapult and the idol.

bool CampaignPlayer::orderTrade(Engine::cControl* market, const std::string& taskId)
{
    return chooseFromMenu(market, [&taskId](const cMarketTask* task) { return task->getId() == taskId; }, taskId);
}

bool CampaignPlayer::chooseFromMenu(Engine::cControl* market, const std::function<bool(const cMarketTask*)>& isRow,
                                    const std::string& what)
{
    // A tip that comes up with the click stops the level and takes the
    // click: the tip is seen to and the place clicked again.
    const auto opened = [this] { return stands(m_tradeMenus.getOpenMenu()); };
    for (int attempt = 0; attempt < 3 && !opened(); ++attempt) {
        clickView(market);
        for (int i = 0; i < 100 && !opened(); ++i) {
            attend();
            waitingTick(i);
        }
    }
    if (!waitUntil(opened, 200, "the menu of " + what))
        return false;
    cMarketMenu* menu = m_tradeMenus.getOpenMenu();
    for (size_t row = 0; row < menu->getTaskButtons().size(); ++row) {
        const cMarketTask* task = menu->getRowTask(row);
        if (!task || !isRow(task))
            continue;
        // A tip that comes up over the menu in the tick of the click stops
        // the level under it and the click with it: the tip is seen to and
        // the row clicked again, as a player clicks again.
        const auto closed = [this] { return !m_tradeMenus.getOpenMenu() && levelInPlay(); };
        for (int attempt = 0; attempt < 2; ++attempt) {
            clickScreen(menu->getTaskButtons()[row]->getPosition());
            for (int i = 0; i < 100 && !closed(); ++i) {
                attend();
                waitingTick(i);
            }
            if (closed() || m_tradeMenus.getOpenMenu() != menu)
                break;
        }
        return waitUntil(closed, 300, "the menu to close after ordering " + what);
    }
    ADD_FAILURE() << "the menu has no row " << what;
    return false;
}

bool CampaignPlayer::waitForPlan(int32_t product, int most)
{
    return waitUntil([product] { return level().getProductCount(product) >= 1; }, most,
                     "the plan " + std::to_string(product));
}

bool CampaignPlayer::buildBridgeRoad(int32_t p1, int32_t p2, int most)
{
    cBridgeRoad* found = cBridgeRoad::find(p1, p2, false);
    if (!found)
        found = cBridgeRoad::find(p2, p1, false);
    auto* road = dynamic_cast<cPlayerBridgeRoad*>(found);
    if (!road) {
        ADD_FAILURE() << "no bridge road to build between " << p1 << " and " << p2;
        return false;
    }
    if (!waitUntil([road] { return road->isClickable(); }, most, "the bridge road to be buildable"))
        return false;
    clickView(road);
    return waitUntil([road] { return road->getLevel() >= 1; }, most, "the bridge road to stand");
}

void CampaignPlayer::placeFromPanel(bool idol, int32_t point)
{
    // Scrolled first: a drag of the level would end the placement.
    const Vector2 at = bringIntoView(point);
    auto* panel = dynamic_cast<cControlPanel*>(getControlPanel());
    ASSERT_NE(panel, nullptr) << "the level shows no control panel";
    tPanelBuyButton* button = idol ? panel->getIdolButton() : panel->getCatapultButton();
    ASSERT_NE(button, nullptr);
    clickScreen(button->getPosition());
    clickScreen(at);
}

int32_t CampaignPlayer::loadExitBridge(int most)
{
    auto* exit = dynamic_cast<cBridge*>(level().findBridge());
    if (!exit) {
        ADD_FAILURE() << "the level has no exit bridge";
        return -1;
    }
    if (!waitUntil([exit] { return exit->isPlayerConnected(); }, most, "the road to the exit bridge"))
        return -1;
    // Loading: the men bring the first price.
    clickView(exit);
    if (!waitUntil([exit] { return exit->getLevel() == 1; }, most, "the exit bridge's first step"))
        return -1;
    // Sending: the men bring the second price; the flag is decided.
    if (!waitUntil([exit] { return !exit->isClosing(); }, most, "the exit bridge to open again"))
        return -1;
    clickView(exit);
    if (!waitUntil([exit] { return exit->getLevel() == 2 && exit->isCaptured(); }, most,
                   "the exit bridge's second step"))
        return -1;
    return exit->getFlag(true);
}

cLevelObject* CampaignPlayer::placedOn(int32_t point, bool idol)
{
    const auto* wayPoint = dynamic_cast<const iWayPoint*>(level().getWayPointObject(point));
    if (!wayPoint)
        return nullptr;
    return idol ? wayPoint->getIdol() : wayPoint->getCatapult();
}

bool CampaignPlayer::buyPlans(cMarket* shop, int most)
{
    if (!shop) {
        ADD_FAILURE() << "no shop to buy the plans at";
        return false;
    }
    for (const cMarketTask* task : shop->getOrder()) {
        if (!task->hasValidProduct() || level().getProductCount(task->getProductId()) >= 1)
            continue;
        // A plan ordered before is on its way: only the plans still on sale
        // are ordered.
        if (!task->isCompleted() && !tradeAt(shop, task->getId(), most))
            return false;
    }
    for (const cMarketTask* task : shop->getOrder())
        if (task->hasValidProduct() && !waitForPlan(task->getProductId(), most))
            return false;
    return waitUntil([] { return !level().hasShopPlans(); }, most, "every plan of the shop bought");
}

bool CampaignPlayer::build(cUpgradableBuilding* building, const std::string& what, int most)
{
    if (!building) {
        ADD_FAILURE() << "no " << what << " to build";
        return false;
    }
    if (!waitUntil([building] { return building->isPlayerConnected() && building->canUpgrade(); }, most,
                   "the " + what + " to be buildable"))
        return false;
    clickView(building);
    // A tip that comes up with the click stops the level, and the click
    // with it: once the tip is seen to, the building is clicked again.
    return waitUntil(
        [this, building] {
            if (building->getLevel() >= 1 && building->isIdle())
                return true;
            if (building->getLevel() == 0 && building->isIdle() && building->canUpgrade() && levelInPlay()
                && !screen().isPaused())
                clickView(building);
            return false;
        },
        most, "the " + what + " to stand");
}

bool CampaignPlayer::upgradeTo(cUpgradableBuilding* building, int32_t target, int most)
{
    if (!building) {
        ADD_FAILURE() << "no building to upgrade";
        return false;
    }
    const auto ready = [building] {
        cTips<cBuyButton>* button = building->getUpgradeButton();
        return building->isIdle() && building->canUpgrade() && button && button->isVisible() && levelInPlay()
            && !screen().isPaused();
    };
    for (int32_t next = building->getLevel() + 1; next <= target; ++next) {
        const std::string step = "level " + std::to_string(next);
        if (!waitUntil(ready, most, "the upgrade to " + step + " to be affordable"))
            return false;
        clickView(building->getUpgradeButton());
        // A tip that comes up with the click stops the level, and the click
        // with it: once the tip is seen to, the button is clicked again.
        if (!waitUntil(
                [&] {
                    if (building->getLevel() >= next && building->isIdle())
                        return true;
                    if (building->getLevel() == next - 1 && ready())
                        clickView(building->getUpgradeButton());
                    return false;
                },
                most, "the building to stand at " + step))
            return false;
    }
    return true;
}

bool CampaignPlayer::raiseToTop(cUpgradableBuilding* building, const std::vector<cMill*>& tended, int most)
{
    if (!building) {
        ADD_FAILURE() << "no building to raise";
        return false;
    }
    const auto top = static_cast<int32_t>(building->getLevels().size()) - 1;
    const auto ready = [building] {
        cTips<cBuyButton>* button = building->getUpgradeButton();
        return building->isIdle() && building->canUpgrade() && button && button->isVisible() && levelInPlay()
            && !screen().isPaused();
    };
    for (int32_t next = building->getLevel() + 1; next <= top; ++next) {
        const std::string step = "level " + std::to_string(next) + " of " + std::to_string(top);
        if (!waitUntil(
                [&] {
                    if (ready())
                        return true;
                    for (cMill* mill : tended)
                        tendMill(mill, 4);
                    return false;
                },
                most, "the upgrade to " + step + " to be affordable")) {
            std::printf("the level holds %d coins, %d wood, %d stone, %d iron\n", stock().get(eCargoType::Money),
                        stock().get(eCargoType::Wood), stock().get(eCargoType::Stone), stock().get(eCargoType::Iron));
            return false;
        }
        if (!upgradeTo(building, next, most))
            return false;
    }
    return building->getLevel() == top;
}

void CampaignPlayer::holdPlansSoldBefore(int32_t levelIndex)
{
    Engine::cXmlNode* levels = Engine::getResourceManager()->getXml("LevelMap.lvl");
    ASSERT_NE(levels, nullptr);
    const auto child = [](const Engine::iXmlNode* node, const char* name) {
        Engine::iXmlNode* found = nullptr;
        return node && node->getChild(name, found) ? found : nullptr;
    };
    const auto at = [](const Engine::iXmlNode* node, uint32_t i) {
        Engine::iXmlNode* found = nullptr;
        return node && node->getChildAt(i, found) ? found : nullptr;
    };
    cLevel& model = level();
    for (uint32_t i = 0; i < levels->getChildCount() && static_cast<int32_t>(i) < levelIndex; ++i) {
        const Engine::iXmlNode* buildings = child(at(levels, i), "Buildings");
        for (uint32_t b = 0; buildings && b < buildings->getChildCount(); ++b) {
            const Engine::iXmlNode* building = at(buildings, b);
            std::wstring type;
            if (!building || building->getAttribute(type, L"Type") != L"17")
                continue;
            const Engine::iXmlNode* tasks = child(building, "Tasks");
            for (uint32_t t = 0; tasks && t < tasks->getChildCount(); ++t) {
                std::wstring product;
                if (const Engine::iXmlNode* task = at(tasks, t); task && !task->getAttribute(product, L"product_id").empty())
                    model.setProductCount(static_cast<int32_t>(std::wcstol(product.c_str(), nullptr, 10)), 1);
            }
        }
    }
    levels->release();
    model.updateGlobalResources(true);
}

bool CampaignPlayer::fireCatapult(int32_t point, aTarget* target, int most)
{
    cPlayerCatapult* catapult = nullptr;
    if (!waitUntil(
            [&catapult, point] {
                catapult = dynamic_cast<cPlayerCatapult*>(placedOn(point, false));
                return catapult && catapult->getLevel() >= 1 && catapult->isIdle() && catapult->isClickable();
            },
            most, "the catapult to stand"))
        return false;
    // Loading: the men bring the charge.
    bringIntoView(point);
    clickScreen(catapult->getPosition());
    if (!waitUntil([catapult] { return catapult->getCatapultState() == eCatapultState::Charged && catapult->isClickable(); },
                   most, "the catapult to be charged"))
        return false;
    // Aiming: the marks show on the targets in reach. A tip that points at
    // another mark is closed before the click on this one, and the click
    // that closes it ends the aiming: the catapult stands charged again
    // and is aimed again, as a player tries again.
    cTutorialTargetUI* mark = target ? target->getTargetButton() : nullptr;
    const auto fired = [catapult] {
        return catapult->isTurning() || catapult->isShotInProgress()
            || catapult->getCatapultState() == eCatapultState::Empty;
    };
    bool aimed = false;
    for (int attempt = 0; attempt < 3 && !aimed; ++attempt) {
        const auto state = [catapult] { return catapult->getCatapultState(); };
        if (!waitUntil([&] { return state() == eCatapultState::Aiming
                                 || (state() == eCatapultState::Charged && catapult->isClickable()); },
                       most, "the catapult to be charged"))
            return false;
        if (state() == eCatapultState::Charged) {
            bringIntoView(point);
            clickScreen(catapult->getPosition());
        }
        if (!waitUntil([mark] { return mark && mark->isVisible(); }, 100, "the target's mark"))
            return false;
        clickScreen(mark->getPosition());
        for (int tick = 0; tick < 30 && !aimed; ++tick) {
            play();
            aimed = fired();
        }
    }
    if (!aimed) {
        ADD_FAILURE() << "the catapult was aimed three times and did not shoot";
        return false;
    }
    return waitUntil(
        [catapult] {
            return catapult->getCatapultState() == eCatapultState::Empty && !catapult->isTurning()
                && !catapult->isShotInProgress();
        },
        most, "the catapult's shot");
}

// ---- Trade, mills and fences ----

bool CampaignPlayer::buildRoadAlong(std::initializer_list<int32_t> points, int most)
{
    const int32_t* previous = nullptr;
    for (const int32_t& point : points) {
        if (previous) {
            const int32_t from = *previous;
            if (!waitUntil([from] { return level().getPoint(from).playerConnected && levelInPlay(); }, most,
                           "point " + std::to_string(from) + " to join the roads"))
                return false;
            // The far end first, so that both ends show when it lies
            // beyond the screen's edge.
            bringIntoView(point);
            dragRoad({from, point});
        }
        previous = &point;
    }
    return true;
}

bool CampaignPlayer::tradeAt(cMarket* market, const std::string& trade, int most)
{
    if (!market) {
        ADD_FAILURE() << "no trading place for the trade " << trade;
        return false;
    }
    auto offered = [market, &trade]() -> cMarketTask* {
        for (cMarketTask* task : market->getActiveTasks())
            if (task->getId() == trade && task->canStart())
                return task;
        return nullptr;
    };
    if (!waitUntil([&] { return market->isPlayerConnected() && offered() && levelInPlay(); }, most,
                   "the trade " + trade + " on offer"))
        return false;
    return chooseFromMenu(market, [&offered](const cMarketTask* task) { return task == offered(); }, trade);
}

void CampaignPlayer::tendMill(cMill* mill, int32_t unloadAt)
{
    if (!mill || !mill->isPlayerConnected() || mill->getLevel() < 1 || !mill->isIdle() || !mill->isMillIdle()
        || !levelInPlay())
        return;
    if ((mill->getProductAmount() >= unloadAt || !mill->hasFreeSpace()) && mill->canUnload()) {
        clickView(mill->getUnloadButton());
        return;
    }
    if (mill->hasFreeSpace() && mill->getProductAmount() < unloadAt)
        clickView(mill);
}

sResources CampaignPlayer::stock()
{
    return level().getGlobalResources();
}

void CampaignPlayer::keepShot(const std::string& name)
{
    const char* folder = std::getenv("ROADWRIGHT_SCREENSHOTS");
    if (!folder || !*folder)
        return;
    // The last tick may have been left undrawn.
    drawAsTheyStand();
    const Picture shot = screenshot();
    tArgb argb;
    argb.reserve(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            argb.push_back(0xFF000000u | shot.at(x, y));
    std::filesystem::create_directories(folder);
    writeFile(std::filesystem::path(folder) / (name + ".png"),
              pngOf(static_cast<uint32_t>(shot.width), static_cast<uint32_t>(shot.height), argb));
}

} // namespace rwtest
