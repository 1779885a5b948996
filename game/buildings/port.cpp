/*
 * Runs a market whose tasks are ships: a ship whose turn has come is activated and sent to the
 * dock, and each schedule step then moves the voyages and the bar of the time left until the next
 * visit. Timed visits pass through runDueEntry and ordered ones through updateSchedule; both end
 * in activateTask. The bar shares m_clock and m_nextTime with the market, so its maximum has to be
 * set again when the next time changes. The angle is held in radians and converted where degrees
 * are read or written.
 */
#include "game/buildings/port.h"

#include "engine/core/arch.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "game/buildings/xmlValues.h"
#include "game/common/random.h"
#include "game/level/levelStatistics.h"
#include "game/level/progressFloatExt.h"
#include "game/level/shellSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/units/ship.h"
#include "game/units/tradeMenuSeam.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

cPort::cPort(Engine::cView* parent) : cMarket(parent)
{
    m_shipProgress.reset(new cProgressFloatExt(this));
    m_shipProgress.get()->hide();
}

cPort::~cPort()
{
    // The ships leave with the market's tasks.
    clearTasks();
}

cMarketTask* cPort::createTask()
{
    return new cShip(this, this);
}

void cPort::prepareTask(cMarketTask* task)
{
    task->resetDelivered();
}

cShip* cPort::getShip(const std::string& id) const
{
    // The cast gives null for a task that is not a ship, so callers check the result.
    return dynamic_cast<cShip*>(findTask(id));
}

void cPort::load(const Engine::iXmlNode& node)
{
    cMarket::load(node);
    Engine::iXmlNode* child = nullptr;
    if (cProgressFloatExt* bar = m_shipProgress.get(); bar && node.getChild("ShipProgress", child) && child) {
        bar->load(*child);
        bar->hide();
    }
    buildingXml::readFloat(node, L"mask_angle", m_maskAngle);
}

void cPort::loadLevelNode(const Engine::iXmlNode& node)
{
    cMarket::loadLevelNode(node);
    float degrees = 0.0f;
    // The angle changes only when the read succeeds; 90 degrees become about 1.571 radians.
    if (buildingXml::readFloat(node, L"Angle", degrees))
        m_angle = degrees * kPi / 180.0f;
    loadTasks(node);
}

namespace {

// The port's own part, after the market's: the angle its ships leave at, in
// whole degrees.
struct sPortRecord {
    int32_t degrees = 0;
};

void transfer(Engine::iArch& arch, sPortRecord& record)
{
    arch & record.degrees;
}

} // namespace

void cPort::save(Engine::iArch& arch)
{
    cMarket::save(arch);
    // The cast drops the fraction towards zero: 45.7 degrees are stored as 45 and come back as
    // about 0.785 radians.
    sPortRecord record{static_cast<int32_t>(m_angle * 180.0f / kPi)};
    transfer(arch, record);
}

void cPort::restore(Engine::iArch& arch)
{
    cMarket::restore(arch);
    // The archive is read in sequence, so the tasks have to come between the market's part and the
    // angle.
    restoreTasks(arch);
    sPortRecord record;
    transfer(arch, record);
    m_angle = static_cast<float>(record.degrees) * kPi / 180.0f;
}

// The picture can be turned only once the angle is known, and the bar's full length is the wait
// that remains at this moment.
void cPort::init()
{
    cMarket::init();
    orient();
    resetShipProgress();
}

void cPort::orient()
{
    Vector2 d{std::cos(m_angle), std::sin(m_angle)};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 0.0f)
        d = Vector2{d.x / length, d.y / length};
    const float pitch = getPitch();
    // The pitch scales y before the heading is taken. For an angle of 45 degrees and a pitch of 0
    // the factor is 1 and h stays 45 degrees; at a pitch of -30 degrees the factor is 0.5 and h is
    // about 26.6 degrees.
    const float h = std::atan2((1.0f + std::sin(pitch)) * d.y, d.x);
    setYaw(h);
    setAngle(m_maskAngle - h * 180.0f / kPi);
}

void cPort::update()
{
    // This is the building's update, not the market's: the schedule is run below, after the pause
    // check.
    cBuilding::update();
    if (isLevelPaused())
        return;
    if (iTutorialManager* tutorial = getTutorialManager()) {
        tutorial->tryStep({.step = eTutorialStep::PortArrow, .kind = eTipKind::Arrow, .target = this});
        tutorial->tryStep({.step = eTutorialStep::PortTrade, .kind = eTipKind::Action, .target = this});
    }
    const Engine::cTimer* timer = Engine::getTimer();
    runSchedule(timer ? timer->getRawFrameTime() : 0.0f);
}

// Returns the entry to look at next: the following one when the ship is blocked and stays listed,
// otherwise the one that erase hands back.
cMarket::tScheduleEntry cPort::runDueEntry(tScheduleEntry entry)
{
    cMarketTask* ship = entry->task;
    if (!canActivate(ship))
        return std::next(entry);
    // Off the schedule before the ship comes: a repeating ship is put back
    // on it once it is at sea again (rescheduleShip).
    const tScheduleEntry next = m_schedule.erase(entry);
    activateTask(ship);
    return next;
}

void cPort::afterScheduleStep(float dt)
{
    refreshShipProgress();
    if (isPlayerConnected())
        addAnimationTime(dt);
    for (const auto& [id, task] : getTasks())
        if (auto* ship = dynamic_cast<cShip*>(task))
            ship->updateShip();
}

// m_orderIndex names the ship whose turn came last and is negative before the first. With three
// ships it goes 0, 1, 2 and then 3, which ends the order, or back to 0 when the order repeats.
void cPort::updateSchedule()
{
    if (m_nextTime > m_clock)
        return;
    // At 0 the check above passes and the bar stays hidden until a new time is set; the ship ahead
    // is then what holds back the next one.
    m_nextTime = 0.0f;
    const auto& order = getOrder();
    const int32_t count = static_cast<int32_t>(order.size());
    if (m_orderIndex >= count)
        return;
    if (m_orderIndex >= 0) {
        const auto* current = dynamic_cast<const cShip*>(order[static_cast<std::size_t>(m_orderIndex)]);
        if (current && current->isSailing())
            return;
    }
    ++m_orderIndex;
    if (m_orderIndex >= count) {
        if (!m_orderRepeat)
            return;
        m_orderIndex = 0;
    }
    cMarketTask* ship = order[static_cast<std::size_t>(m_orderIndex)];
    if (canActivate(ship))
        activateTask(ship);
}

void cPort::activateTask(cMarketTask* task)
{
    cMarket::activateTask(task);
    if (auto* ship = dynamic_cast<cShip*>(task))
        ship->comeToDock();
}

void cPort::countDeal()
{
    if (cLevel* level = activeLevel())
        level->countStatistic(eLevelStatistic::PortDeals);
    if (iAwardManager* awards = iAwardManager::get()) {
        awards->addAwardValue(cShip::kServedShipsAward, 1);
        awards->addAwardValue(cShip::kServedShipsLongAward, 1);
    }
}

void cPort::resetSchedule()
{
    cMarket::resetSchedule();
    resetShipProgress();
}

void cPort::rescheduleShip(cMarketTask* ship)
{
    // The delay counts from now, not from the last due time: at clock 100 a delay of 30 makes the
    // ship due at 130. The entry must be in the list before the schedule is reset.
    m_schedule.push_back({m_clock + resolveDelay(ship->getDelay()), ship});
    resetSchedule();
}

void cPort::resetShipProgress()
{
    // With the clock at 100 and the next visit at 130 the full bar stands for 30, and the value
    // then falls towards 0.
    if (cProgressFloatExt* bar = m_shipProgress.get())
        bar->setMaxValue(m_nextTime - m_clock);
    refreshShipProgress();
}

void cPort::refreshShipProgress()
{
    cProgressFloatExt* bar = m_shipProgress.get();
    if (!bar)
        return;
    const float remaining = m_nextTime - m_clock;
    if (remaining <= 0.0f) {
        bar->hide();
    } else {
        bar->setValue(remaining);
        bar->show();
    }
}

bool cPort::openMenu()
{
    iTradeMenus* menus = getTradeMenus();
    return menus && menus->openPortMenu(*this);
}
