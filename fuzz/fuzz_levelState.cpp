// A level's saved state as it would come from a player's save file: the
// level screen continues a tiny level from it, then clears the level. Every
// record either restores a level or is refused; either way clearing leaves
// nothing behind and the screen takes the next record.
//
// The level layer has no classes of its own for the objects; the makers here
// take the place of the layers that build them, with records of their own (a
// building's point and value, a man's point) that check what they read as the
// real ones do. The start point keeps the player's stores; the wood mill, the
// idol and the catapult each hold the goods delivered for their next raise,
// and the idol and the catapult stand on the way points that take them, as
// the player placed them. A continued level gives the goods delivered for
// raises and those locked in the stores back to the start point: a record
// that held any restores a level that saves differently, holding every good
// the record held (as far as the start point's amounts can count them),
// and continued again from what it saves, it saves the same bytes.
#include "engine/core/arch.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/buildingLevel.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelRecord.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/level/viewHandle.h"
#include "game/screen/tacticMap.h"
#include "tests/support/plainObjects.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The level the records belong to: three points, the second taking an idol
// and the third a catapult, no arcs, and a start point, the ground of the
// file.
const char* const kLevelFile = R"(<Levels><Level Size="1600,600"><Points><Point Pos="0,50"/>)"
                               R"(<Point Pos="100,50" Opt="2"/><Point Pos="100,150" Opt="1"/></Points>)"
                               R"(<Buildings><Building Type="8"/></Buildings></Level></Levels>)";

template <eLevelObjectType Type>
using cObject = cPlainObject<Type>;

// A way point that holds the idol and the catapult placed on it, where its
// point takes them: a placed one is kept in the level's state only while
// its way point holds it.
class cWayPointObject final : public cPlainWayPoint<cObject<eLevelObjectType::WayPoint>> {
public:
    using cPlainWayPoint::cPlainWayPoint;
    bool isIdolAllowed() const override { return m_idolAllowed; }
    bool isCatapultAllowed() const override { return m_catapultAllowed; }
    void setIdolAllowed(bool allowed) override { m_idolAllowed = allowed; }
    void setCatapultAllowed(bool allowed) override { m_catapultAllowed = allowed; }
    cLevelObject* getIdol() const override { return m_idol.get(); }
    cLevelObject* getCatapult() const override { return m_catapult.get(); }
    void hold(cLevelObject* placed)
    {
        (placed->getTypeId() == eLevelObjectType::Idol ? m_idol : m_catapult).reset(placed);
    }

private:
    bool m_idolAllowed = false;
    bool m_catapultAllowed = false;
    cViewHandle<cLevelObject> m_idol;
    cViewHandle<cLevelObject> m_catapult;
};

template <eLevelObjectType Type>
using cRoadObject = cPlainRoad<cObject<Type>>;

// A record that refuses a point the level does not have.
void transferPoint(Engine::iArch& arch, int32_t& point)
{
    arch & point;
    if (arch.isReading() && (point < 0 || point >= getTacticMap()->getLevelModel().getPointCount()))
        throw std::string("no point ") + std::to_string(point);
}

using tGoodsSum = std::array<int64_t, kCargoTypeCount>;

// What the record being restored held: whether any goods are to be given
// back to the start point (delivered for a raise, or locked in a store),
// every good of it by kind, and by kind the most the start point may have
// to count (what it held, and what was delivered for raises).
struct sRecordGoods {
    bool toGiveBack = false;
    tGoodsSum all{};
    tGoodsSum intoStartPoint{};
};
sRecordGoods g_record;

void add(tGoodsSum& sum, const sResources& goods, bool positiveOnly = false)
{
    for (std::size_t kind = 0; kind < sum.size(); ++kind)
        if (!positiveOnly || goods.amounts[kind] > 0)
            sum[kind] += goods.amounts[kind];
}

bool holdsGoods(const sResources& goods)
{
    return goods != sResources{};
}

template <eLevelObjectType Type>
class cSavedObject final : public cObject<Type> {
public:
    explicit cSavedObject(Engine::cView* parent) : cObject<Type>(parent) {}
    void save(Engine::iArch& arch) override { transfer(arch); }
    void restore(Engine::iArch& arch) override { transfer(arch); }

private:
    void transfer(Engine::iArch& arch)
    {
        transferPoint(arch, m_point);
        arch & m_value;
    }
    int32_t m_point = 0;
    int32_t m_value = 0;
};

// The start point: its point, then its stores as a storage's record (the
// goods it holds, those locked for deliveries, its room).
class cSavedStartPoint final : public cObject<eLevelObjectType::StartPoint>,
                               public cCargoStorage,
                               public iStartPoint {
public:
    explicit cSavedStartPoint(Engine::cView* parent) : cObject<eLevelObjectType::StartPoint>(parent) {}
    void save(Engine::iArch& arch) override
    {
        transferPoint(arch, m_point);
        cCargoStorage::save(arch);
    }
    void restore(Engine::iArch& arch) override
    {
        transferPoint(arch, m_point);
        cCargoStorage::restore(arch);
        g_record.toGiveBack = g_record.toGiveBack || holdsGoods(getLocked());
        add(g_record.all, getCargo());
        add(g_record.all, getLocked());
        add(g_record.intoStartPoint, getCargo(), true);
    }
    bool areMenCreated() const override { return true; }
    int32_t getMenAmount() const override { return 0; }
    int32_t getMaxAmount() const override { return 0; }
    const sResources& getManCost() const override { return m_manCost; }
    int32_t getPrevLevel() const override { return -1; }
    void hideCaravan() override {}
    void showCaravanComing() override {}
    void showBridge(bool) override {}

private:
    int32_t m_point = 0;
    sResources m_manCost;
};

// A building with a raise to pay for: its point, then the upgradable unit's
// record (its level and the goods delivered for its next raise). An idol or
// a catapult stands on its point's way point once made.
template <eLevelObjectType Type>
class cSavedUnit : public cObject<Type>, public cUpgradableUnit, public iBuilding {
public:
    explicit cSavedUnit(Engine::cView* parent) : cObject<Type>(parent) {}
    void save(Engine::iArch& arch) override
    {
        transferPoint(arch, m_point);
        cUpgradableUnit::save(arch);
    }
    void restore(Engine::iArch& arch) override
    {
        transferPoint(arch, m_point);
        cUpgradableUnit::restore(arch);
        g_record.toGiveBack = g_record.toGiveBack || holdsGoods(getDeliveredCargo());
        add(g_record.all, getDeliveredCargo());
        add(g_record.intoStartPoint, getDeliveredCargo());
    }
    void init() override
    {
        cObject<Type>::init();
        if (Type == eLevelObjectType::Idol || Type == eLevelObjectType::PlayerCatapult)
            if (auto* wayPoint = dynamic_cast<cWayPointObject*>(getWayPoint()))
                wayPoint->hold(this);
    }
    int32_t getPoint() override { return m_point; }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
    bool attachToPoint(int32_t point) override
    {
        m_point = point;
        return true;
    }
    int32_t getPoint() const override { return m_point; }
    cLevelObject* getWayPoint() const override
    {
        return getTacticMap()->getLevelModel().getWayPointObject(m_point);
    }
    void setFloatProperty(float) override {}

private:
    int32_t m_point = 0;
};

// The player's catapult, empty: a continued level's catapult holds no
// charge.
class cSavedCatapult final : public cSavedUnit<eLevelObjectType::PlayerCatapult>, public iCatapult {
public:
    using cSavedUnit::cSavedUnit;
    float getDamageRadius() const override { return 0.0f; }
    void setCharged() override {}
    void setTargetPoint(cLevelObject*) override {}
    void discharge() override {}
    Vector2 getLaunchPosition() const override { return getPosition(); }
    float getLaunchHeight() const override { return 0.0f; }
    sResources getChargeHeld() const override { return {}; }
};

// Every good the level holds, kind by kind, as far as a sum can count it:
// the stores with what they locked, and what was delivered for raises.
tGoodsSum goodsOnLevel(const cLevel& level)
{
    tGoodsSum total{};
    for (cLevelObject* object : level.getLevelObjects()) {
        if (const auto* storage = dynamic_cast<const cCargoStorage*>(object)) {
            add(total, storage->getCargo());
            add(total, storage->getLocked());
        }
        if (const auto* unit = dynamic_cast<const cUpgradableUnit*>(object))
            add(total, unit->getDeliveredCargo());
    }
    return total;
}

// The level holds every good of the record, of each kind whose sum the
// start point's amount can count.
bool holdsTheRecordsGoods(const cLevel& level)
{
    const tGoodsSum held = goodsOnLevel(level);
    for (std::size_t kind = 0; kind < held.size(); ++kind)
        if (g_record.intoStartPoint[kind] <= std::numeric_limits<int32_t>::max() && held[kind] != g_record.all[kind])
            return false;
    return true;
}

struct sLevel {
    fuzzfiles::sServices* services = nullptr;
    Engine::cXmlNode file;
};

sLevel& level()
{
    static sLevel* made = [] {
        auto* made = new sLevel;
        fuzzlevel::writeSettings();
        made->services = new fuzzfiles::sServices;
        std::string error;
        made->file.parseText(kLevelFile, std::char_traits<char>::length(kLevelFile), error);

        using enum eLevelObjectType;
        using fuzzlevel::make;
        setLevelObjectMaker(WayPoint, make<cWayPointObject>);
        setLevelObjectMaker(Road, make<cRoadObject<Road>>);
        setLevelObjectMaker(RoadEnemy, make<cRoadObject<RoadEnemy>>);
        setLevelObjectMaker(DamagedRoad, make<cRoadObject<DamagedRoad>>);
        setLevelObjectMaker(PlayerFence, make<fuzzlevel::cFenceObject<PlayerFence>>);
        setLevelObjectMaker(EnemyFence, make<fuzzlevel::cFenceObject<EnemyFence>>);
        setLevelObjectMaker(PlayerBridgeRoad, make<fuzzlevel::cFenceObject<PlayerBridgeRoad>>);
        setLevelObjectMaker(EnemyBridgeRoad, make<fuzzlevel::cFenceObject<EnemyBridgeRoad>>);
        // The start point, a warehouse, a wood mill, the idol and the
        // catapult the player places, and the men; the other building
        // types stay unknown to the factory.
        setLevelObjectMaker(StartPoint, make<cSavedStartPoint>);
        setLevelObjectMaker(Warehouse, make<cSavedObject<Warehouse>>);
        setLevelObjectMaker(WoodMill, make<cSavedUnit<WoodMill>>);
        setLevelObjectMaker(Idol, make<cSavedUnit<Idol>>);
        setLevelObjectMaker(PlayerCatapult, make<cSavedCatapult>);
        setLevelObjectMaker(FriendMan, make<cSavedObject<FriendMan>>);
        return made;
    }();
    return *made;
}

// The screen continues the level from the bytes; false when it refused
// them, and then it holds no level at all.
bool continues(cTacticMap& screen, const sLevel& fixture, const std::vector<uint8_t>& bytes)
{
    g_record = {};
    bool restored = false;
    fuzzfiles::expectingEngineErrors([&] {
        screen.initializeFrom(fixture.file, 0, cTacticMap::kLevelFile, &bytes);
        restored = true;
    });
    if (!restored && (screen.getLevelModel().getPointCount() != 0 || !screen.getLevelModel().getLevelObjects().empty()))
        __builtin_trap();
    return restored;
}

// The state a record holds, as the level saves it again: the completed
// word as 0 or 1, the bridge flags and the previous level as the restored
// objects have them (the reader passes over the record's, however many
// flags it counts), and nothing of a tail after the state.
bool savesTheRecordsState(const std::vector<uint8_t>& saved, const std::vector<uint8_t>& record)
{
    // Where the words passed over end: after the completed word, the flags'
    // count, the flags and the previous level.
    const auto headEnd = [](const std::vector<uint8_t>& bytes) -> std::size_t {
        int32_t bridges = 0;
        std::memcpy(&bridges, bytes.data() + 2, 4);
        return 6 + 4 * static_cast<std::size_t>(std::max(bridges, 0)) + 4;
    };
    if (saved.size() < 6 || record.size() < 6)
        return false;
    const std::size_t savedEnd = headEnd(saved);
    const std::size_t recordEnd = headEnd(record);
    if (savedEnd > saved.size() || recordEnd > record.size() || saved.size() - savedEnd > record.size() - recordEnd)
        return false;
    const bool completed = record[0] != 0 || record[1] != 0;
    if (saved[0] != (completed ? 1 : 0) || saved[1] != 0)
        return false;
    return std::equal(saved.begin() + static_cast<std::ptrdiff_t>(savedEnd), saved.end(),
                      record.begin() + static_cast<std::ptrdiff_t>(recordEnd));
}

void clear(cTacticMap& screen)
{
    screen.clearLevel();
    Engine::cViewManager::instance().destroyPendingViews();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sLevel& fixture = level();
    const std::vector<uint8_t> bytes(data, data + size);
    auto* screen = new cTacticMap(nullptr);
    // A record that restores is the level it makes: saved again, the same
    // state, unless it held goods to give back. Those are the start
    // point's now, and no good of the record is lost on the way; continued
    // again from what it saves, the level saves the same bytes and holds
    // the same goods.
    if (continues(*screen, fixture, bytes)) {
        const std::vector<uint8_t> saved = screen->getLevelModel().writeState();
        if ((!g_record.toGiveBack && !savesTheRecordsState(saved, bytes)) || !holdsTheRecordsGoods(screen->getLevelModel()))
            __builtin_trap();
        const auto goods = goodsOnLevel(screen->getLevelModel());
        clear(*screen);
        if (!continues(*screen, fixture, saved) || screen->getLevelModel().writeState() != saved
            || goodsOnLevel(screen->getLevelModel()) != goods)
            __builtin_trap();
    }
    clear(*screen);
    delete screen;
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
