// The exit bridge's level clock and the flag it decides.
//
// Phases of the elapsed time e against the gold time G and silver time S:
//   gold    e < G           flag 2, time left G - e
//   silver  G <= e < G + S  flag 1, time left S - (e - G)
//   blue    e >= G + S      flag 3, no time shown
// When the gold phase runs out the flag is silver at once; an enemy then
// brings the silver flag across the bridge and carries the golden one
// away, and the silver countdown starts when he has brought it. The blue
// phase sends him with the blue flag. Once the caravan is loaded the clock
// stands and the flag at that moment is the level's.
#include "game/buildings/bridge.h"

#include "game/common/vector2.h"
#include "engine/ui/button.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textLine.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/levelStatistics.h"
#include "game/level/progressFloatExt.h"
#include "game/level/shellSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/units/enemyBringsFlag.h"
#include "game/units/man.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The first widget after the flag panel's frame, a multi-line text in the
// layout, takes the game string; a panel without one has nothing to say.
void setTipText(cTips<Engine::cButton>& flagView, const char* key)
{
    auto* text = dynamic_cast<Engine::cMultiText*>(flagView.getTipWidget(0));
    const cGameStrings* strings = getGameStrings();
    if (text && strings)
        text->setString(std::wstring(strings->getString(key)), false);
}

std::wstring clockText(float seconds)
{
    return cBridge::formatTime(static_cast<int32_t>(seconds));
}

} // namespace

std::wstring cBridge::formatTime(int32_t seconds)
{
    if (seconds < 0)
        return L"00:00";
    wchar_t text[8];
    std::swprintf(text, 8, L"%02d:%02d", (seconds / 60) % 60, seconds % 60);
    return text;
}

eFlagKind cBridge::phaseFlag(float elapsed, float goldTime, float silverTime)
{
    if (elapsed < goldTime)
        return eFlagKind::Gold;
    if (elapsed < goldTime + silverTime)
        return eFlagKind::Silver;
    return eFlagKind::Blue;
}

int32_t cBridge::getFlag(bool onlyIfCaptured) const
{
    if (onlyIfCaptured && !m_captured)
        return 0;
    return static_cast<int32_t>(m_flag);
}

void cBridge::setFlagState(const std::string& name)
{
    const Engine::cState* state = findState(name);
    if (state && *state != static_cast<const Engine::cState&>(*m_flagView))
        m_flagView->Engine::cState::operator=(*state);
}

void cBridge::initFlag()
{
    switch (phaseFlag(m_elapsed, m_goldTime, m_silverTime)) {
    case eFlagKind::Gold:
        m_flag = eFlagKind::Gold;
        m_timeBar->setMaxValue(m_goldTime);
        m_timeBar->setValue(m_goldTime - m_elapsed);
        m_clock->setString(clockText(m_goldTime - m_elapsed));
        setFlagState("golden_flag");
        setTipText(*m_flagView, "golden_flag");
        break;
    case eFlagKind::Silver: {
        m_flag = eFlagKind::Silver;
        const float left = m_silverTime - (m_elapsed - m_goldTime);
        m_timeBar->setMaxValue(m_silverTime);
        m_timeBar->setValue(left);
        m_clock->setString(clockText(left));
        setFlagState("silver_flag");
        setTipText(*m_flagView, "silver_flag");
        break;
    }
    default:
        m_flag = eFlagKind::Blue;
        setFlagState("blue_flag");
        m_flagOnTheWay = true;
        break;
    }
}

void cBridge::runClock(float dt)
{
    m_elapsed += dt;
    m_elapsedClock->setString(clockText(m_elapsed));
    if (!m_flagOnTheWay)
        updateClock();
    m_flagView->addAnimationTime(dt);
}

void cBridge::updateClock()
{
    switch (phaseFlag(m_elapsed, m_goldTime, m_silverTime)) {
    case eFlagKind::Gold:
        m_timeBar->setValue(m_goldTime - m_elapsed);
        m_clock->setString(clockText(m_goldTime - m_elapsed));
        break;
    case eFlagKind::Silver:
        if (m_flag == eFlagKind::Gold) {
            m_flag = eFlagKind::Silver;
            m_timeBar->setMaxValue(m_silverTime);
            setTipText(*m_flagView, "silver_flag");
            m_flagOnTheWay = true;
            runFlag(farEndOnMap(), flagPoint(), 1, false);
        } else {
            const float left = m_silverTime - (m_elapsed - m_goldTime);
            m_timeBar->setValue(left);
            m_clock->setString(clockText(left));
        }
        break;
    default:
        m_flag = eFlagKind::Blue;
        m_flagOnTheWay = true;
        runFlag(farEndOnMap(), flagPoint(), 3, false);
        break;
    }
}

bool cBridge::isClockShown() const
{
    // Until the blue phase or the loaded caravan. While the level grows out
    // of the map the clock stands (the level takes no frames yet), and its
    // bar and time come into view with the bridge.
    return m_goldTime + m_silverTime > m_elapsed && !m_captured;
}

Vector2 cBridge::flagPoint() const
{
    return Vector2{m_flagView->getPosition().x, getPosition().y};
}

Vector2 cBridge::farEndOnMap() const
{
    Vector2 end = m_farEnd;
    if (activeLevel())
        mapPointOnScreen(end);
    return end;
}

void cBridge::runFlag(const Vector2& start, const Vector2& end, int32_t kind, bool lastRun)
{
    auto* carrier = dynamic_cast<cMan*>(m_carrier);
    if (!carrier) {
        // Without an enemy to carry it the flag is there at once.
        if (kind == 1 && !lastRun)
            onGoldMissed();
        else if (kind == 3)
            onSilverMissed();
        return;
    }
    carrier->show();
    carrier->setTask(std::make_unique<cEnemyBringsFlag>(this, &carrier->getMover(), start, end, kind, lastRun));
}

void cBridge::onGoldMissed()
{
    playGameSound("gold_missed");
    setFlagState("silver_flag");
    m_flagView->show();
    m_timeBar->show();
    m_clock->show();
    m_flagOnTheWay = false;
    runFlag(flagPoint(), farEndOnMap(), 2, false);
}

void cBridge::onSilverMissed()
{
    playGameSound("silver_missed");
    m_timeBar->hide();
    m_clock->hide();
    setFlagState("blue_flag");
    m_flagView->show();
    runFlag(flagPoint(), farEndOnMap(), 1, true);
}

void cBridge::onCaravanLoaded()
{
    m_captured = true;
    if (cLevel* level = activeLevel())
        level->raiseLevelFlag(static_cast<int32_t>(m_flag));
    m_timeBar->hide();
    m_clock->hide();
    setClickable(false);
    m_caravan->setFlag(true);
    if (m_flag == eFlagKind::Silver)
        playGameSound("silver_fanfar");
    else if (m_flag == eFlagKind::Gold)
        playGameSound("gold_fanfar");
    sendCaravan();
}

void cBridge::grantAwards()
{
    cLevel* level = activeLevel();
    iAwardManager* awards = iAwardManager::get();
    if (!level || !awards)
        return;
    const sLevelStatistics& s = level->getLevelStatistics();
    auto at = [&s](eLevelStatistic which) { return s[which]; };
    const bool notBlue = m_elapsed <= m_goldTime + m_silverTime;
    struct sRule {
        int32_t award;
        bool granted;
    };
    const sRule rules[] = {
        {9, at(eLevelStatistic::ShopDeals) == 0 && at(eLevelStatistic::Shops) > 0},
        {10, at(eLevelStatistic::PortDeals) == 0 && at(eLevelStatistic::Ports) > 0},
        {11, at(eLevelStatistic::MenBought) == 0 && notBlue
                 && at(eLevelStatistic::MenCreated) < at(eLevelStatistic::StartPointValue)},
        {12, at(eLevelStatistic::EnemySuccesses) == 0 && at(eLevelStatistic::Bunkers) > 0},
    };
    for (const sRule& rule : rules)
        if (rule.granted)
            awards->setAwardValue(rule.award, 1);
    if (m_nextLevel != -1)
        return;
    awards->giveAward(7);
    const iStrategicMap* strategic = iStrategicMap::get();
    if (strategic && strategic->allFlagsAtLeast(2, level->getNumber()) && m_elapsed <= m_goldTime)
        awards->setAwardValue(8, 1);
}
