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
#include "game/level/savedRecord.h"
#include "game/level/level.h"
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

// A text of the record: a 32-bit length, then its bytes. A length that
// the record cannot hold is refused before anything is sized.
void transferText(Engine::iArch& arch, std::string& text)
{
    auto length = static_cast<int32_t>(text.size());
    arch & length;
    if (arch.isReading()) {
        if (!savedRecord::countFits(arch, length, 1))
            throw std::string("cMarketTask::restoreState(): a text of the record is longer than the record");
        text.assign(static_cast<std::size_t>(length), '\0');
    }
    if (length > 0)
        arch.transfer(text.data(), static_cast<uint32_t>(length));
}

// Goods other than money are carried one by one, a man's errand each: a
// trade's goods are ordered in one go, so their number has to stay one that
// a level can take (a flipped bit in a saved trade would order a billion).
constexpr int64_t kMostCarriedGoods = 10000;

// A price or a yield no trade can have: a negative amount, a total beyond
// what an amount can hold, or more carried goods than a trade can order.
bool isUnusableCargo(const sResources& cargo)
{
    int64_t total = 0;
    int64_t carried = 0;
    for (std::size_t kind = 0; kind < cargo.amounts.size(); ++kind) {
        const int32_t amount = cargo.amounts[kind];
        if (amount < 0)
            return true;
        total += amount;
        if (kind != static_cast<std::size_t>(eCargoType::Money))
            carried += amount;
    }
    return total > INT32_MAX || carried > kMostCarriedGoods;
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

namespace {

// A trade's own part, after the upgradable unit's: its place in the level
// file's order, its id and the id it waits for, its first offer, length
// and delay, whether it comes again, the product and dock it is about, its
// price and yield (in the cargo kinds' order), and whether it was done.
struct sMarketTaskRecord {
    int32_t index = 0;
    std::string id;
    std::string depends;
    float startTime = 0.0f;
    float length = 0.0f;
    float delay = 0.0f;
    int16_t repeat = 1;
    int32_t product = -1;
    int32_t dock = -1;
    sResources price;
    sResources yield;
    int16_t completed = 0;
};

// The bytes of the record after its two texts.
constexpr int64_t kAfterTexts = 12 + 2 + 8 + 40 + 2;

void transfer(Engine::iArch& arch, sMarketTaskRecord& record)
{
    arch & record.index;
    transferText(arch, record.id);
    transferText(arch, record.depends);
    const int64_t remaining = arch.getRemaining();
    if (arch.isReading() && remaining != -1 && remaining < kAfterTexts)
        throw std::string("cMarketTask::restoreState(): the record is cut off");
    arch & record.startTime & record.length & record.delay & record.repeat & record.product & record.dock;
    savedRecord::transfer(arch, record.price);
    savedRecord::transfer(arch, record.yield);
    arch & record.completed;
}

void check(const sMarketTaskRecord& record)
{
    if (isUnusableCargo(record.price) || isUnusableCargo(record.yield))
        throw std::string("cMarketTask::restoreState(): the task \"") + record.id
            + "\" has a negative amount or a total too large in its cargo";
    // The flags are saved as 0 or 1; anything else is a damaged record,
    // which would not save back as it was read.
    if (!savedRecord::isFlag(record.repeat) || !savedRecord::isFlag(record.completed))
        throw std::string("cMarketTask::restoreState(): the task \"") + record.id + "\" has the repeat and done flags "
            + std::to_string(record.repeat) + " and " + std::to_string(record.completed) + ", not 0 or 1";
}

} // namespace

void cMarketTask::saveState(Engine::iArch& arch)
{
    cUpgradableUnit::save(arch);
    sMarketTaskRecord record{m_index,     m_id,          m_depends,   m_startTime,
                             m_length,    m_delay,       int16_t(m_repeat ? 1 : 0),
                             m_productId, m_dockNumber,  m_price,     m_yield,
                             int16_t(m_completed ? 1 : 0)};
    transfer(arch, record);
}

void cMarketTask::restoreState(Engine::iArch& arch)
{
    // The fixed part is there before anything is read: a record cut off
    // anywhere leaves this task as it was.
    constexpr int64_t kFixed = cUpgradableUnit::kRecordSize + 4 + 8 + kAfterTexts;
    const int64_t start = arch.getRemaining();
    if (start != -1 && start < kFixed)
        throw std::string("cMarketTask::restoreState(): the record is cut off");
    cUpgradableUnit::restore(arch);
    sMarketTaskRecord record;
    transfer(arch, record);
    check(record);
    m_index = record.index;
    m_id = record.id;
    m_depends = record.depends;
    m_length = record.length;
    m_delay = record.delay;
    // A restored task is first offered after its delay.
    m_startTime = record.delay;
    m_repeat = record.repeat != 0;
    m_productId = record.product;
    m_dockNumber = record.dock;
    m_price = record.price;
    m_yield = record.yield;
    m_completed = record.completed != 0;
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
    const cLevel* level = activeLevel();
    return m_market && m_market->isMarketConnected() && m_active && (m_repeat || isIdle()) && level
        && level->getGlobalResources() >= m_price;
}

bool cMarketTask::createUpgradeGoals()
{
    cLevel* level = activeLevel();
    if (!level || !level->getTransactionManager() || !m_market)
        throw std::string(kNotEnough);
    const int32_t point = getPoint();
    std::vector<cLevelObject*> storages;
    level->getStoragesByDistance(storages, point);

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

    cTransactionManager& queue = *level->getTransactionManager();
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
        if (cLevel* level = activeLevel())
            level->getCargoFlow().produced(m_yield);
        m_market->addYield(m_yield);
    }
    if (m_productId != -1) {
        if (cLevel* level = activeLevel()) {
            level->addProduct(m_productId, 1);
            level->updateGlobalResources(true);
        }
    }
    finishUpgrade();
    playGameSound("market_action");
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
