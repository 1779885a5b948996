/*
 * Builds and takes down levels for three test fixtures, and fills the object factory with makers
 * of the fixture's own classes. A test writes settings files and installs makers, then starts the
 * engine with a screen or a code level, and objects come from the factory. The makers are shared
 * by the whole process, so each TearDown clears them before the engine stops. Views die in two
 * steps, queued first and destroyed in endTick, so each TearDown runs endTick both before and
 * after it deletes the screen or code level.
 */
#include "tests/support/levelFixture.h"

#include "engine/core/profileManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/registry.h"
#include "game/level/storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rwtest {

namespace {

// Each instantiation is a plain function without state, so a class can be handed to
// setLevelObjectMaker as a value.
template <class T>
cLevelObject* makeAs(Engine::cView* parent)
{
    return new T(parent);
}

// The storage wrapper lists the live objects, which is how registeredObjects finds them.
template <eLevelObjectType Type>
using tRegistered = Engine::cStorage<TestLevelObject<Type>, 0>;

} // namespace

void LevelTest::TearDown()
{
    // The makers go first, then the views already queued while the screen they sit on still
    // exists. The second endTick takes what deleting the screen queued. Without startLevel the
    // screen is null and the delete does nothing.
    clearLevelObjectMakers();
    endTick();
    delete m_screen;
    m_screen = nullptr;
    endTick();
    GameTest::TearDown();
}

// Installs no makers and writes no type settings; a test that calls make does both itself.
void LevelTest::startLevel()
{
    startEngine();
    m_screen = new TestLevelScreen();
    m_screen->show();
    m_screen->enable();
}

void LevelTest::writeTypeSettings(eLevelObjectType type, const std::string& attributes, const std::string& children)
{
    // The result is not checked for null, so the type must be in the factory's table. For a type
    // named N and the attributes a="1", the file holds <N a="1"></N>.
    const sLevelObjectTypeInfo* info = findLevelObjectType(static_cast<int32_t>(type));
    writeData(info->settingsFile, "<" + std::string(info->name) + " " + attributes + ">" + children + "</"
                                      + info->name + ">");
}

void LevelTest::writeTypeSettings(const std::string& attributes, const std::string& children)
{
    // Ids that the factory does not create are skipped. Every other type's file gets the same
    // attributes and children under its own root name.
    for (int32_t id = 0; id < kLevelObjectTypeCount; ++id)
        if (isCreatableLevelObjectType(id))
            writeTypeSettings(static_cast<eLevelObjectType>(id), attributes, children);
}

void LevelTest::installTestMakers()
{
    using enum eLevelObjectType;
    // Registered where the game registers the type, plain elsewhere; the
    // ground objects stand on the ground.
    setLevelObjectMaker(WayPoint, makeAs<Engine::cStorage<TestFieldObject<WayPoint>, 0>>);
    setLevelObjectMaker(Road, makeAs<tRegistered<Road>>);
    setLevelObjectMaker(RoadEnemy, makeAs<tRegistered<RoadEnemy>>);
    setLevelObjectMaker(PlayerFence, makeAs<tRegistered<PlayerFence>>);
    setLevelObjectMaker(EnemyFence, makeAs<tRegistered<EnemyFence>>);
    setLevelObjectMaker(Idol, makeAs<TestFieldObject<Idol>>);
    setLevelObjectMaker(PlayerCatapult, makeAs<TestFieldObject<PlayerCatapult>>);
    setLevelObjectMaker(EnemyCatapult, makeAs<TestFieldObject<EnemyCatapult>>);
    // The start point and the bunker take the class that claims level points, because the
    // connection map spreads from them.
    setLevelObjectMaker(StartPoint, makeAs<TestPointBuilding<StartPoint>>);
    setLevelObjectMaker(Warehouse, makeAs<Engine::cStorage<TestFieldObject<Warehouse>, 0>>);
    setLevelObjectMaker(IronMill, makeAs<TestFieldObject<IronMill>>);
    setLevelObjectMaker(StoneMill, makeAs<TestFieldObject<StoneMill>>);
    setLevelObjectMaker(WoodMill, makeAs<TestFieldObject<WoodMill>>);
    setLevelObjectMaker(FoodMill, makeAs<TestFieldObject<FoodMill>>);
    setLevelObjectMaker(Bridge, makeAs<TestFieldObject<Bridge>>);
    setLevelObjectMaker(Bunker, makeAs<TestPointBuilding<Bunker>>);
    setLevelObjectMaker(Port, makeAs<TestFieldObject<Port>>);
    setLevelObjectMaker(Shop, makeAs<TestFieldObject<Shop>>);
    setLevelObjectMaker(FriendMan, makeAs<TestFieldObject<FriendMan>>);
    setLevelObjectMaker(EnemyMan, makeAs<TestFieldObject<EnemyMan>>);
    setLevelObjectMaker(TransRoad, makeAs<TestLevelObject<TransRoad>>);
    setLevelObjectMaker(DraggedRoad, makeAs<TestLevelObject<DraggedRoad>>);
    setLevelObjectMaker(PlayerBridgeRoad, makeAs<tRegistered<PlayerBridgeRoad>>);
    setLevelObjectMaker(EnemyBridgeRoad, makeAs<tRegistered<EnemyBridgeRoad>>);
    setLevelObjectMaker(DamagedRoad, makeAs<tRegistered<DamagedRoad>>);
}

cLevelObject* LevelTest::make(eLevelObjectType type)
{
    // Men are made without a parent, so they do not become children of the screen as the other
    // types do.
    const bool man = type == eLevelObjectType::FriendMan || type == eLevelObjectType::EnemyMan;
    return createLevelObject(static_cast<int32_t>(type), man ? nullptr : m_screen);
}

void LevelTest::endTick()
{
    // Must come before the check, which also counts views that are still queued as stale. The
    // expectation does not stop the test, so a TearDown that fails it still finishes its cleanup.
    Engine::cViewManager::instance().destroyPendingViews();
    // The check that debug builds of the program make at every tick's end.
    EXPECT_EQ(findStaleRegistryEntries(), std::vector<std::string>());
}

std::vector<Engine::cView*> LevelTest::scrolledViews() const
{
    // An entry counts only if its view is alive and still has the serial it was listed under. The
    // alive test comes first, since the serial is read from the view itself. An entry under serial
    // 5 whose address now holds view 9 is left out.
    std::vector<Engine::cView*> views;
    for (const auto& [serial, view] : m_screen->getScrolledViews())
        if (Engine::cView::isAlive(view) && view->getSerial() == serial)
            views.push_back(view);
    return views;
}

void TacticMapTest::TearDown()
{
    if (m_screen) {
        // The level's objects are destroyed while the screen still stands, and only then is the
        // screen deleted.
        m_screen->clearLevel();
        endTick();
        delete m_screen;
        m_screen = nullptr;
        endTick();
    }
    clearLevelObjectMakers();
    EngineStack::TearDown();
}

void TacticMapTest::writeLayout(const std::string& attributes, const std::string& children)
{
    writeFile(dataDir() / "GameUI/TacticMap.xml", "<TacticMap " + attributes + ">" + children + "</TacticMap>");
}

void TacticMapTest::installLevelMakers()
{
    installLevelMakers(dataDir());
}

void TacticMapTest::installLevelMakers(const std::filesystem::path& data)
{
    // Only missing files are written, so settings that a test wrote earlier or that came with the
    // data folder are kept.
    for (int32_t id = 0; id < kLevelObjectTypeCount; ++id) {
        if (!isCreatableLevelObjectType(id))
            continue;
        const sLevelObjectTypeInfo* info = findLevelObjectType(id);
        const std::filesystem::path path = data / info->settingsFile;
        if (!std::filesystem::exists(path))
            writeFile(path, "<" + std::string(info->name) + "/>");
    }
    // The effects that objects make with themselves: the way point's fence
    // building and every upgradable unit's work.
    for (const char* effect : {"Effects/BuildFenceEffect.xml", "Effects/MakeUpgradeEffect.xml"})
        if (!std::filesystem::exists(data / effect))
            writeFile(data / effect, "<Effect/>");
    // Gives every type a basic maker first; the eight calls below then replace those whose points
    // or inits a test reads, so this order matters.
    LevelTest::installTestMakers();
    using enum eLevelObjectType;
    setLevelObjectMaker(WayPoint, makeAs<Engine::cStorage<TestWayPoint, 0>>);
    setLevelObjectMaker(Road, makeAs<Engine::cStorage<TestRoad<Road>, 0>>);
    setLevelObjectMaker(RoadEnemy, makeAs<Engine::cStorage<TestRoad<RoadEnemy>, 0>>);
    setLevelObjectMaker(DamagedRoad, makeAs<Engine::cStorage<TestRoad<DamagedRoad>, 0>>);
    setLevelObjectMaker(PlayerFence, makeAs<Engine::cStorage<TestFence<PlayerFence>, 0>>);
    setLevelObjectMaker(EnemyFence, makeAs<Engine::cStorage<TestFence<EnemyFence>, 0>>);
    setLevelObjectMaker(PlayerBridgeRoad, makeAs<Engine::cStorage<TestFence<PlayerBridgeRoad>, 0>>);
    setLevelObjectMaker(EnemyBridgeRoad, makeAs<Engine::cStorage<TestFence<EnemyBridgeRoad>, 0>>);
}

cTacticMap& TacticMapTest::startScreen(const StackOptions& options)
{
    // The options count only on the call that starts the engine. A default layout is written only
    // when the test wrote none and the data does not come from another folder.
    if (!engineStarted()) {
        if (!std::filesystem::exists(dataDir() / "GameUI/TacticMap.xml") && options.dataFrom.empty())
            writeLayout();
        startEngine(options);
    }
    if (!m_screen)
        m_screen = new cTacticMap(nullptr);
    return *m_screen;
}

std::string TacticMapTest::levelFile(const std::string& lines, const std::string& size)
{
    return "<Levels><Level Size=\"" + size + "\">" + lines + "</Level></Levels>";
}

void TacticMapTest::buildLevel(const std::string& fileText, int32_t level)
{
    // Starts with default options, so a test that needs others calls startScreen with them first.
    startScreen();
    Engine::cXmlNode file;
    std::string error;
    if (!file.parseText(fileText.data(), fileText.size(), error))
        throw "the test's level file does not parse: " + error;
    m_screen->initializeFrom(file, level, cTacticMap::kLevelFile);
}

void TacticMapTest::endTick()
{
    // LevelTest is not a base of this fixture; its endTick can be used here because it is public
    // and static.
    LevelTest::endTick();
}

void LevelModelTest::TearDown()
{
    if (m_code) {
        // The level is cleared and its queued views destroyed before the code level goes, since
        // the objects sit on its root view.
        m_code->level().clear();
        endTick();
        m_code.reset();
        endTick();
    }
    clearLevelObjectMakers();
    EngineStack::TearDown();
}

void LevelModelTest::installLevelMakers()
{
    TacticMapTest::installLevelMakers(dataDir());
}

CodeLevel& LevelModelTest::startLevel(const StackOptions& options)
{
    // A second call returns the same code level and ignores its options, so buildLevel and
    // restoreLevel can call this freely.
    if (!engineStarted())
        startEngine(options);
    if (!m_code)
        m_code = std::make_unique<CodeLevel>();
    return *m_code;
}

void LevelModelTest::buildLevel(const std::string& fileText, int32_t index)
{
    startLevel().read(fileText, index);
}

void LevelModelTest::restoreLevel(const std::vector<uint8_t>& bytes, const std::string& fileText, int32_t index)
{
    startLevel().restore(bytes, fileText, index);
}

void LevelModelTest::endTick()
{
    LevelTest::endTick();
}

} // namespace rwtest
