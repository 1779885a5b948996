#include "tests/campaign/campaignPlayer.h"

#include "engine/core/profileManager.h"
#include "game/common/profileVariables.h"
#include "game/interface/marketMenu.h"
#include "game/interface/tradeRowButtons.h"
#include "game/level/buildingsSeam.h"
#include "game/units/marketTask.h"
#include "tests/support/picture.h"
#include "tests/support/testFiles.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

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

cTacticMap& CampaignPlayer::level()
{
    cTacticMap* map = getTacticMap();
    EXPECT_NE(map, nullptr) << "no level is played";
    return *map;
}

bool CampaignPlayer::levelInPlay()
{
    const cTacticMap* map = getTacticMap();
    return map && !map->isOutOfPlay() && !map->isLevelEffectRunning() && stands(map);
}

void CampaignPlayer::play(int ticks)
{
    for (int i = 0; i < ticks && !::testing::Test::HasFatalFailure(); ++i)
        tick(kWaitFrameMs);
}

bool CampaignPlayer::waitUntil(const std::function<bool()>& done, int most, const std::string& what)
{
    if (tickUntil(done, most, kWaitFrameMs))
        return true;
    ADD_FAILURE() << "waited " << most << " ticks in vain for " << what;
    return false;
}

void CampaignPlayer::pointerTo(const Vector2& at)
{
    moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
    tick();
}

Vector2 CampaignPlayer::openGround(float nearX) const
{
    const auto height = static_cast<float>(renderDevice()->getHeight());
    // Rows from the top of the level down to above the control panel.
    for (float y = 30.0f; y < height - 120.0f; y += 15.0f)
        for (float dx : {0.0f, 40.0f, -40.0f, 80.0f, -80.0f})
            if (level().getPointUnderCursor({nearX + dx, y}) == -1)
                return {nearX + dx, y};
    ADD_FAILURE() << "no open ground to drag the level by near x " << nearX;
    return {nearX, 30.0f};
}

Vector2 CampaignPlayer::bringIntoView(int32_t point)
{
    const auto width = static_cast<float>(renderDevice()->getWidth());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const Vector2 at = level().levelToScreen(level().getPoint(point).position);
        float shift = 0.0f;
        if (at.x < kMargin)
            shift = width / 2 - at.x;
        else if (at.x > width - kMargin)
            shift = width / 2 - at.x;
        if (shift == 0.0f)
            return at;
        // One drag moves the level by at most the screen's half width.
        shift = std::clamp(shift, -width / 2 + 20.0f, width / 2 - 20.0f);
        const Vector2 from = openGround(shift > 0 ? 20.0f + kMargin : width - 20.0f - kMargin);
        pointerTo(from);
        mouseDown();
        tick();
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i)
            pointerTo({from.x + shift * static_cast<float>(i) / kSteps, from.y});
        mouseUp();
        tick();
    }
    const Vector2 at = level().levelToScreen(level().getPoint(point).position);
    EXPECT_TRUE(at.x >= 0 && at.x < width) << "point " << point << " does not scroll into view";
    return at;
}

void CampaignPlayer::clickScreen(const Vector2& at)
{
    pointerTo(at);
    mouseDown();
    tick();
    mouseUp();
    tick();
}

void CampaignPlayer::clickPoint(int32_t point)
{
    clickScreen(bringIntoView(point));
}

void CampaignPlayer::clickView(Engine::cControl* view)
{
    ASSERT_NE(view, nullptr);
    const auto width = static_cast<float>(renderDevice()->getWidth());
    Vector2 at = view->getPosition();
    if (at.x < kMargin || at.x > width - kMargin) {
        // Scroll by the nearest level point's way.
        const Vector2 onLevel = level().screenToLevel(at);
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
    clickScreen(at);
}

void CampaignPlayer::dragRoad(std::initializer_list<int32_t> points)
{
    const int32_t* previous = nullptr;
    for (const int32_t& point : points) {
        if (previous) {
            Vector2 from = bringIntoView(*previous);
            const Vector2 to = level().levelToScreen(level().getPoint(point).position);
            const auto width = static_cast<float>(renderDevice()->getWidth());
            EXPECT_TRUE(to.x >= 0 && to.x < width)
                << "the stretch " << *previous << " to " << point << " is wider than the screen";
            pointerTo(from);
            mouseDown();
            tick();
            constexpr int kSteps = 24;
            for (int i = 1; i <= kSteps; ++i) {
                const float f = static_cast<float>(i) / kSteps;
                pointerTo({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            }
            mouseUp();
            tick();
        }
        previous = &point;
    }
}

void CampaignPlayer::waitForMen()
{
    const auto* start = dynamic_cast<const iStartPoint*>(level().getStartPoint());
    ASSERT_NE(start, nullptr) << "the level has no start point";
    waitUntil([start] { return start->areMenCreated(); }, 3000, "the caravan's men");
}

int32_t CampaignPlayer::crossExitBridge(int most)
{
    auto* exit = dynamic_cast<cBridge*>(level().findBridge());
    if (!exit) {
        ADD_FAILURE() << "the level has no exit bridge";
        return -1;
    }
    const int32_t current = Engine::cProfileManager::getInt(profileKey::currentLevel);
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
    const int32_t flag = exit->getFlag(true);
    // The level's time against its gold time, for whoever tunes them.
    std::printf("level %d: the flag decided after %.1f s of play (gold time %.0f s, silver %.0f s more)\n",
                static_cast<int>(current), static_cast<double>(exit->getElapsed()),
                static_cast<double>(exit->getGoldTime()), static_cast<double>(exit->getSilverTime()));
    if (exit->getBridgeTiles().size() < 2) {
        ADD_FAILURE() << "the exit bridge has no tile to leave over";
        return -1;
    }
    clickView(exit->getBridgeTiles()[1]);
    if (!waitUntil(
            [current] {
                const cTacticMap* map = getTacticMap();
                return !map || map->isOutOfPlay()
                    || Engine::cProfileManager::getInt(profileKey::currentLevel) != current;
            },
            most, "the level to be left"))
        return -1;
    return flag;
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
    clickView(market);
    if (!waitUntil([this] { return stands(m_tradeMenus.getOpenMenu()); }, 200, "the trade menu"))
        return false;
    cMarketMenu* menu = m_tradeMenus.getOpenMenu();
    for (size_t row = 0; row < menu->getTaskButtons().size(); ++row) {
        if (menu->getRowTask(row) != offered())
            continue;
        clickScreen(menu->getTaskButtons()[row]->getPosition());
        return waitUntil([this] { return !m_tradeMenus.getOpenMenu() && levelInPlay(); }, 300,
                         "the trade menu to close on the order");
    }
    ADD_FAILURE() << "the menu shows no row of the trade " << trade;
    return false;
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
