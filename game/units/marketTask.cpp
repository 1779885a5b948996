#include "game/units/marketTask.h"

#include "engine/core/arch.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "engine/core/converters.h"
#include "game/common/gameSounds.h"
#include "game/level/dataNumbers.h"
#include "game/level/progressFloatExt.h"
#include "game/level/tacticMap.h"
#include "game/level/transactionManager.h"
#include "game/level/unitsSeam.h"
#include "game/units/deliveryMarketGoal.h"
#include "game/units/loadGoal.h"
#include "game/units/marketGoal.h"
#include "game/units/marketHost.h"
#include "game/widgets/flyingNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

namespace {

bool xmlFloat(const Engine::iXmlNode& node, const wchar_t* key, float& out)
{
    return dataNumbers::readNumber(node, key, out);
}

bool xmlInt(const Engine::iXmlNode& node, const wchar_t* key, int32_t& out)
{
    return dataNumbers::readNumber(node, key, out);
}

// The first word of the attribute's text, as UTF-8; empty when absent.
bool readWord(const Engine::iXmlNode& node, const wchar_t* key, std::string& out)
{
    std::wstring text;
    node.getAttribute(text, key);
    if (text.empty())
        return false;
    std::wistringstream words(text);
    std::wstring word;
    words >> word;
    out = Engine::utf8FromWide(word);
    return true;
}

void readCargo(const Engine::iXmlNode& node, const char* name, sResources& out)
{
    Engine::iXmlNode* child = nullptr;
    if (!node.getChild(name, child) || !child)
        return;
    try {
        dataNumbers::readAmounts(*child, out, dataNumbers::eBadNumber::Refuse);
    } catch (const std::string& error) {
        throw std::string("the task's <") + name + ">: " + error;
    }
}

void showNumber(cLevelObject* parent, const Vector2& at, int32_t value, int32_t kind)
{
    if (parent && Engine::getResourceManager())
        new cFlyingNumber(parent, at, value, kind, false);
}

// The price and yield records keep the cargo kinds' order: money, food,
// wood, stone, iron.
void transferResources(Engine::iArch& arch, sResources& cargo)
{
    arch.transfer(cargo.amounts.data(), static_cast<uint32_t>(sizeof cargo.amounts));
}

void transferFlag(Engine::iArch& arch, bool& flag)
{
    int16_t value = flag ? 1 : 0;
    arch & value;
    flag = value != 0;
}

void transferText(Engine::iArch& arch, std::string& text, int64_t& remaining)
{
    int32_t length = static_cast<int32_t>(text.size());
    arch & length;
    if (arch.isReading()) {
        remaining -= 4;
        if (length < 0 || (remaining >= 0 && length > remaining))
            throw std::string("cMarketTask::restoreState(): a text of the record is longer than the record");
        text.assign(static_cast<std::size_t>(length), '\0');
        remaining -= length;
    }
    if (length > 0)
        arch.transfer(text.data(), static_cast<uint32_t>(length));
}

// A price or a yield no trade can have: a negative amount, or a total
// beyond what an amount can hold.
bool isUnusableCargo(const sResources& cargo)
{
    int64_t total = 0;
    for (int32_t amount : cargo.amounts) {
        if (amount < 0)
            return true;
        total += amount;
    }
    return total > INT32_MAX;
}

} // namespace

cMarketTask::cMarketTask(iMarketHost* market, cLevelObject* marketView) : cLevelObject(marketView), m_market(market)
{
    hide();
    createProgressBar(marketView);
    if (Engine::cResourceManager* resources = Engine::getResourceManager())
        if (const Engine::cXmlNode* settings = resources->getXml(kSettingsFile)) {
            const dataNumbers::cNumberSource source(kSettingsFile);
            loadSettings(*settings);
        }
    if (cProgressFloatExt* bar = getProgressBar())
        bar->hide();
    createUpgradeEffect(marketView);
}

cMarketTask::~cMarketTask()
{
    // The bar stands on the market, which may live on without the task.
    if (cProgressFloatExt* bar = getProgressBar()) {
        bar->hide();
        Engine::cViewManager::queueDestroy(bar);
    }
}

eLevelObjectType cMarketTask::getTypeId() const
{
    const auto* market = dynamic_cast<const cLevelObject*>(m_market);
    return market ? market->getTypeId() : eLevelObjectType::Shop;
}

int32_t cMarketTask::getPoint()
{
    return m_market ? m_market->getMarketPoint() : -1;
}

void cMarketTask::loadSettings(const Engine::iXmlNode& node)
{
    loadProgress(node);
    cTicksHolder::load(node);
}

void cMarketTask::loadFromLevel(const Engine::iXmlNode& node)
{
    xmlInt(node, L"index", m_index);
    readWord(node, L"id", m_id);
    readWord(node, L"depends", m_depends);
    xmlFloat(node, L"start_time", m_startTime);
    xmlFloat(node, L"length", m_length);
    xmlFloat(node, L"delay", m_delay);
    int32_t repeat = m_repeat ? 1 : 0;
    if (xmlInt(node, L"repeat", repeat))
        m_repeat = repeat != 0;
    xmlInt(node, L"product_id", m_productId);
    xmlInt(node, L"dock_number", m_dockNumber);
    readCargo(node, "src_cargo", m_price);
    readCargo(node, "dst_cargo", m_yield);
    if (isUnusableCargo(m_price) || isUnusableCargo(m_yield))
        throw std::string("cMarketTask::loadFromLevel(): the task \"") + m_id
            + "\" has a negative amount or a total too large in its cargo";
}

void cMarketTask::saveState(Engine::iArch& arch)
{
    cUpgradableUnit::save(arch);
    int64_t unlimited = -1;
    arch & m_index;
    transferText(arch, m_id, unlimited);
    transferText(arch, m_depends, unlimited);
    arch & m_startTime;
    arch & m_length;
    arch & m_delay;
    transferFlag(arch, m_repeat);
    arch & m_productId;
    arch & m_dockNumber;
    transferResources(arch, m_price);
    transferResources(arch, m_yield);
    transferFlag(arch, m_completed);
}

void cMarketTask::restoreState(Engine::iArch& arch)
{
    // Read into a scratch task's fields first: a record cut off anywhere
    // leaves this task as it was.
    const int64_t start = arch.getRemaining();
    constexpr int64_t kFixed = cUpgradableUnit::kRecordSize + 4 + 8 + 12 + 2 + 8 + 40 + 2;
    if (start != -1 && start < kFixed)
        throw std::string("cMarketTask::restoreState(): the record is cut off");
    int64_t remaining = start == -1 ? -1 : start - cUpgradableUnit::kRecordSize - 4;
    cUpgradableUnit::restore(arch);
    int32_t index = 0;
    std::string id;
    std::string depends;
    float startTime = 0.0f;
    float length = 0.0f;
    float delay = 0.0f;
    bool repeat = true;
    int32_t product = -1;
    int32_t dock = -1;
    sResources price;
    sResources yield;
    bool completed = false;
    arch & index;
    transferText(arch, id, remaining);
    transferText(arch, depends, remaining);
    if (remaining != -1 && remaining < 12 + 2 + 8 + 40 + 2)
        throw std::string("cMarketTask::restoreState(): the record is cut off");
    arch & startTime;
    arch & length;
    arch & delay;
    transferFlag(arch, repeat);
    arch & product;
    arch & dock;
    transferResources(arch, price);
    transferResources(arch, yield);
    transferFlag(arch, completed);
    if (isUnusableCargo(price) || isUnusableCargo(yield))
        throw std::string("cMarketTask::restoreState(): the task \"") + id
            + "\" has a negative amount or a total too large in its cargo";
    m_index = index;
    m_id = id;
    m_depends = depends;
    m_length = length;
    m_delay = delay;
    // A restored task is first offered after its delay.
    m_startTime = delay;
    m_repeat = repeat;
    m_productId = product;
    m_dockNumber = dock;
    m_price = price;
    m_yield = yield;
    m_completed = completed;
    m_active = false;
    m_pending.clear();
    cTicksHolder::clear();
    m_dealDone = false;
    m_wasAvailable = false;
    setIdle();
}

void cMarketTask::resetDelivered()
{
    clearDelivered();
    getDeliveredStorage().setCapacity(m_price.getTotal(true));
}

int32_t cMarketTask::getNeededAmount(int32_t kind)
{
    return kind >= 0 && kind < kCargoTypeCount ? m_price.amounts[static_cast<std::size_t>(kind)] : 0;
}

iGoal* cMarketTask::createDeliveryGoal()
{
    return new cDeliveryMarketGoal(-1, -1, -1, this);
}

int32_t cMarketTask::getFirstTransaction() const
{
    return m_pending.empty() ? -1 : m_pending.front();
}

bool cMarketTask::hasTransaction(int32_t id) const
{
    return std::find(m_pending.begin(), m_pending.end(), id) != m_pending.end();
}

bool cMarketTask::canStart()
{
    const cLevel* map = ::getLevel();
    return m_market && m_market->isMarketConnected() && m_active && (m_repeat || isIdle()) && map
        && map->getGlobalResources() >= m_price;
}

bool cMarketTask::createUpgradeGoals()
{
    cTacticMap* map = getTacticMap();
    if (!map || !map->getTransactionManager() || !m_market)
        throw std::string(kNotEnough);
    const int32_t point = getPoint();
    std::vector<cLevelObject*> storages;
    map->getStoragesByDistance(storages, point);

    // The check first: an order the level cannot pay takes nothing.
    if (cSupplyCheck().take(m_price, storages, point).getTotal(true) > 0)
        throw std::string(kNotEnough);

    const int32_t transaction = nextTransactionId();
    bool anyDelivery = false;
    const Vector2 at = m_market->getMarketPosition();
    float offset = 0.0f;
    for (int32_t k = 0; k < kCargoTypeCount; ++k) {
        int32_t need = m_price.amounts[static_cast<std::size_t>(k)];
        if (need <= 0)
            continue;
        showNumber(m_market->getMarketObject(), Vector2{at.x + offset, at.y}, -need, k);
        offset = -(std::fabs(offset) + 50.0f);
        for (cLevelObject* object : storages) {
            if (need <= 0)
                break;
            const auto* storage = dynamic_cast<const cCargoStorage*>(object);
            if (!storage || storage->getCargo().amounts[static_cast<std::size_t>(k)] <= 0)
                continue;
            const int32_t locked = createDeliveryGoalForBuilding(object, k, need, transaction);
            anyDelivery = anyDelivery || locked > 0;
            need -= locked;
        }
        if (need > 0)
            createDeliveryGoalsForLoadingMen(k, transaction, need);
    }
    if (anyDelivery)
        setDelivering();
    else
        setUpgrading();
    cUpgradableUnit::createUpgradeGoals();

    cTransactionManager& queue = *map->getTransactionManager();
    auto* worker = new cMarketGoal(point, this);
    worker->setTransactionId(transaction);
    queue.addGoal(worker);

    auto addLoad = [&](int32_t kind, int32_t amount) {
        auto* load = new cLoadGoal(point, kind);
        load->setAmount(amount);
        load->setTransactionId(transaction);
        load->setTargetObject(this);
        queue.addGoal(load);
    };
    if (const int32_t money = m_yield.get(eCargoType::Money); money > 0)
        addLoad(static_cast<int32_t>(eCargoType::Money), money);
    for (int32_t k = 1; k < kCargoTypeCount; ++k)
        for (int32_t i = 0; i < m_yield.amounts[static_cast<std::size_t>(k)]; ++i)
            addLoad(k, 1);

    m_pending.push_back(transaction);
    return true;
}

void cMarketTask::onWorkerArrived()
{
    if (++getWorkCount() != getMenNeeded(getUpgradeGoalType()))
        return;
    m_completed = true;
    m_dealDone = true;
    if (!m_repeat) {
        m_active = false;
        if (m_market)
            m_market->removeScheduleEntry(this);
    }
    if (m_market) {
        Vector2 p = m_market->getMarketPosition();
        Vector2 step{1.0f, 0.0f};
        for (int32_t k = 0; k < kCargoTypeCount; ++k) {
            const int32_t n = m_yield.amounts[static_cast<std::size_t>(k)];
            if (n <= 0)
                continue;
            p.x += step.x;
            p.y += step.y;
            showNumber(m_market->getMarketObject(), p, n, k);
            step.x = -(step.x < 0.0f ? -1.0f : 1.0f) * (std::fabs(step.x) + 50.0f);
        }
        if (cLevel* map = ::getLevel())
            map->getCargoFlow().produced(m_yield);
        m_market->addYield(m_yield);
    }
    if (m_productId != -1) {
        if (cTacticMap* map = getTacticMap()) {
            map->addProduct(m_productId, 1);
            map->updateGlobalResources(true);
        }
    }
    finishUpgrade();
    if (const cGameSounds* sounds = getGameSounds())
        sounds->play("market_action");
    if (m_market)
        m_market->countDeal();
}

void cMarketTask::finishUpgrade()
{
    cUpgradableUnit::finishUpgrade();
    if (!m_pending.empty())
        m_pending.pop_front();
    // The next order waits for its price; one that costs nothing goes on
    // to its worker at once.
    if (!m_pending.empty()) {
        if (m_price.getTotal(true) > 0)
            setDelivering();
        else
            setUpgrading();
    }
    removeLastTick();
    if (m_market)
        m_market->updateProgressPanels();
}
