// The level state: its exact bytes for a tiny level, the round trip through
// a record, and every damaged record (cut short at every length, every
// single bit flipped, hand-made faults) either restoring a level that saves
// to the same bytes or refused with nothing of a level left. Continuing a
// level from the running game's record, and a refused record telling the
// player while the level starts from the file.
#include "engine/core/converters.h"
#include "engine/core/playerNotice.h"
#include "engine/core/profileManager.h"
#include "engine/core/xmlNode.h"
#include "game/common/profileVariables.h"
#include "game/common/vector2.h"
#include "game/level/bufferWriter.h"
#include "game/level/idolSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/recordingMan.h"
#include "tests/support/testGame.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

namespace {

using enum eLevelObjectType;
using rwtest::LevelModelTest;
using rwtest::TacticMapTest;
using rwtest::TestFence;
using rwtest::TestRoad;
using rwtest::TestWayPoint;
using tBytes = std::vector<uint8_t>;

// Little-endian fields, as a record holds them.
struct Bytes {
    tBytes b;
    Bytes& raw(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        b.insert(b.end(), p, p + n);
        return *this;
    }
    Bytes& u16(uint16_t v) { return raw(&v, 2); }
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& u32(uint32_t v) { return raw(&v, 4); }
    Bytes& f32(float v) { return raw(&v, 4); }
    // Money, Food, Wood, Stone, Iron.
    Bytes& price(int32_t money, int32_t food, int32_t wood, int32_t stone, int32_t iron)
    {
        return i32(money).i32(food).i32(wood).i32(stone).i32(iron);
    }
};

int32_t intAt(const tBytes& bytes, std::size_t offset)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// A building whose own record is its point and a value, both from its
// element of the level file; it refuses a point the level does not have.
template <eLevelObjectType Type>
class SavedBuilding : public rwtest::TestFieldObject<Type> {
public:
    explicit SavedBuilding(Engine::cView* parent) : rwtest::TestFieldObject<Type>(parent) {}
    void loadLevelNode(const Engine::iXmlNode& node) override
    {
        std::wstring text;
        Engine::parseInt(m_point, node.getAttribute(text, L"Point"));
        Engine::parseInt(m_value, node.getAttribute(text, L"Value"));
    }
    void save(Engine::iArch& arch) override { arch & m_point & m_value; }
    void restore(Engine::iArch& arch) override
    {
        arch & m_point & m_value;
        if (m_point < 0 || m_point >= activeLevel()->getPointCount())
            throw std::string("a building on point ") + std::to_string(m_point);
    }
    int32_t point() const { return m_point; }
    int32_t value() const { return m_value; }

protected:
    int32_t m_point = -1;
    int32_t m_value = 0;
};

// The start point: its value is its previous level. It stands on its
// point, as the game's does: a level opens only from a start point that
// stands on the roads.
class SavedStartPoint : public SavedBuilding<StartPoint>, public iStartPoint {
public:
    using SavedBuilding::SavedBuilding;
    void loadLevelNode(const Engine::iXmlNode& node) override
    {
        SavedBuilding::loadLevelNode(node);
        stand();
    }
    void restore(Engine::iArch& arch) override
    {
        SavedBuilding::restore(arch);
        stand();
    }
    bool areMenCreated() const override { return true; }
    int32_t getMenAmount() const override { return 0; }
    int32_t getMaxAmount() const override { return 0; }
    const sResources& getManCost() const override { return m_cost; }
    int32_t getPrevLevel() const override { return m_value; }
    void hideCaravan() override {}
    void showCaravanComing() override {}
    void showBridge(bool) override {}

private:
    void stand()
    {
        if (cLevel* level = activeLevel(); level && m_point >= 0 && m_point < level->getPointCount())
            level->getPoint(m_point).object = this;
    }

    sResources m_cost;
};

// The exit bridge: its value is its flag; the further right its point, the
// lower its number.
class SavedBridge : public SavedBuilding<Bridge>, public iExitBridge {
public:
    using SavedBuilding::SavedBuilding;
    int32_t getFlag(bool) const override { return m_value; }
    int32_t getBridgeNumber() const override { return 10 - m_point; }
    void finishUpgradeNow() override {}
    void showBridge(bool) override {}
};

// A friend man: his record is the point he stands at.
class SavedMan : public rwtest::TestFieldObject<FriendMan> {
public:
    explicit SavedMan(Engine::cView* parent) : rwtest::TestFieldObject<FriendMan>(parent) {}
    void save(Engine::iArch& arch) override { arch & m_point; }
    void restore(Engine::iArch& arch) override
    {
        arch & m_point;
        if (m_point < 0 || m_point >= activeLevel()->getPointCount())
            throw std::string("a man on point ") + std::to_string(m_point);
    }
    int32_t point() const { return m_point; }

private:
    int32_t m_point = -1;
};

// A way point that holds the idol and the catapult placed on it, as the
// game's does: the level finds what the player placed through it.
class SlotWayPoint : public TestWayPoint, public iWayPointSlots {
public:
    using TestWayPoint::TestWayPoint;
    cLevelObject* getIdol() const override { return m_placedIdol; }
    cLevelObject* getCatapult() const override { return m_placedCatapult; }
    void setIdol(cLevelObject* idol) override { m_placedIdol = idol; }
    void setCatapult(cLevelObject* catapult) override { m_placedCatapult = catapult; }

private:
    cLevelObject* m_placedIdol = nullptr;
    cLevelObject* m_placedCatapult = nullptr;
};

// An idol or a catapult the player placed: it stands in its way point's
// slot from the moment it is attached to the point, as the game's do, and
// again when its record is restored.
template <eLevelObjectType Type>
class PlacedBuilding : public SavedBuilding<Type>, public iBuilding {
public:
    using SavedBuilding<Type>::SavedBuilding;
    bool attachToPoint(int32_t point) override
    {
        this->m_point = point;
        fillSlot(this);
        return true;
    }
    int32_t getPoint() const override { return this->m_point; }
    cLevelObject* getWayPoint() const override
    {
        const cLevel* level = activeLevel();
        return level && this->m_point >= 0 && this->m_point < level->getPointCount()
            ? level->getWayPointObject(this->m_point)
            : nullptr;
    }
    void setFloatProperty(float) override {}
    void restore(Engine::iArch& arch) override
    {
        SavedBuilding<Type>::restore(arch);
        attachToPoint(this->m_point);
    }
    void setValue(int32_t value) { this->m_value = value; }
    // Off its way point while it still exists, as raiders carry an idol.
    void takeOff() { fillSlot(nullptr); }

private:
    void fillSlot(cLevelObject* placed)
    {
        auto* slots = dynamic_cast<iWayPointSlots*>(getWayPoint());
        if (!slots)
            return;
        if (Type == eLevelObjectType::Idol)
            slots->setIdol(placed);
        else
            slots->setCatapult(placed);
    }
};

template <class T>
cLevelObject* makeAs(Engine::cView* parent)
{
    return new Engine::cStorage<T, 0>(parent);
}

using rwtest::TestGame;

// The scenery maker: it counts the times the clouds were sent away.
class CountingScenery final : public iScenery {
public:
    void createClouds(Engine::cView*, const Vector2&) override {}
    void createBird(Engine::cView*) override {}
    void removeClouds() override { ++cloudsRemoved; }
    int32_t cloudsRemoved = 0;
};

class TestNotices final : public Engine::iPlayerNotices {
public:
    void showNotice(const Engine::sPlayerNotice& notice) override { shown.push_back(notice); }
    std::vector<Engine::sPlayerNotice> shown;
};

const char* const kPoints = R"(<Points><Point Pos="0,50"/><Point Pos="100,50" Opt="2"/><Point Pos="100,150"/></Points>)";

// The level state over a level alone (the model's own reading and writing),
// or over the level screen (what the screen adds: the level's number in its
// errors, the running game's record, what it drops before saving).
template <class tStack>
class StateFixture : public tStack {
protected:
    static constexpr bool kOnScreen = std::is_base_of_v<TacticMapTest, tStack>;

    // Three points, a road and a priced fence plan; a start point, a
    // warehouse and the exit bridge.
    static std::string fullLevelLines()
    {
        return std::string(kPoints)
            + R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="5" Money="2" Wood="4"/></Arcs>)"
              R"(<Buildings><Building Type="8" Point="0" Value="-1"><Points><Point index="0"/></Points></Building><Building Type="9" Point="1" Value="7"/>)"
              R"(<Building Type="14" Point="2" Value="0"/></Buildings>)";
    }
    static std::string fullLevel() { return tStack::levelFile(fullLevelLines(), "1600,600"); }
    // Level 0 as above; level 1 the same ground on a map of another size.
    static std::string twoLevels()
    {
        return "<Levels><Level Size=\"1600,600\">" + fullLevelLines() + "</Level><Level Size=\"1000,600\">"
            + fullLevelLines() + "</Level></Levels>";
    }

    void SetUp() override
    {
        tStack::SetUp();
        this->installLevelMakers();
        setLevelObjectMaker(StartPoint, makeAs<SavedStartPoint>);
        setLevelObjectMaker(Warehouse, makeAs<SavedBuilding<Warehouse>>);
        setLevelObjectMaker(Bridge, makeAs<SavedBridge>);
        setLevelObjectMaker(FriendMan, makeAs<SavedMan>);
        // The data folder is indexed when the engine starts.
        tStack::writeFile(this->dataDir() / "LevelMap.lvl", twoLevels());
        if constexpr (kOnScreen)
            this->startScreen();
        else
            this->startLevel();
    }

    tBytes save()
    {
        return this->level().writeState();
    }

    void parse(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(m_file.parseText(text.data(), text.size(), error)) << error;
    }

    // Restored from the bytes, or the refusal's text ("" when restored):
    // by the level, checked against the first level of the parsed file,
    // or by the screen, which names the level.
    std::string restore(const tBytes& bytes)
    {
        try {
            if constexpr (kOnScreen) {
                this->screen().initializeFrom(m_file, 0, cTacticMap::kLevelFile, &bytes);
            } else {
                Engine::iXmlNode* levelNode = nullptr;
                m_file.getChildAt(0, levelNode);
                this->level().readState(bytes, levelNode);
            }
        } catch (const std::string& error) {
            return error.empty() ? "(empty error)" : error;
        }
        return "";
    }

    void clear()
    {
        if constexpr (kOnScreen)
            this->screen().clearLevel();
        else
            this->level().clear();
        this->endTick();
    }

    size_t objectsLeft()
    {
        using rwtest::registeredObjects;
        return registeredObjects<TestWayPoint>().size() + registeredObjects<TestRoad<Road>>().size()
            + registeredObjects<TestRoad<DamagedRoad>>().size() + registeredObjects<TestFence<PlayerFence>>().size()
            + registeredObjects<SavedStartPoint>().size() + registeredObjects<SavedBuilding<Warehouse>>().size()
            + registeredObjects<SavedBridge>().size() + registeredObjects<SavedMan>().size();
    }

    // The full level, completed, with two men who stand at points 2 and 0
    // and some statistics: the bytes it saves.
    tBytes realRecord()
    {
        this->buildLevel(fullLevel());
        parse(fullLevel());
        this->level().setLevelCompleted(true);
        tBytes bytes = save();
        clear();
        // The men before the statistics; the level file makes none.
        const std::size_t men = bytes.size() - 40;
        EXPECT_EQ(intAt(bytes, men), 0);
        Bytes tail;
        tail.u32(2).i32(2).i32(0);
        for (int32_t i = 0; i < 9; ++i)
            tail.i32(10 * i + 1);
        bytes.resize(men);
        bytes.insert(bytes.end(), tail.b.begin(), tail.b.end());
        EXPECT_EQ(restore(bytes), "");
        const tBytes again = save();
        EXPECT_EQ(again, bytes);
        clear();
        return again;
    }

    Engine::cXmlNode m_file;
};

using LevelStateTest = StateFixture<LevelModelTest>;
using LevelStateOnScreenTest = StateFixture<TacticMapTest>;

TEST_F(LevelStateTest, ATinyLevelSavesExactlyTheLayout)
{
    buildLevel(levelFile(std::string(kPoints)
                         + R"(<Arcs><Arc p1="0" p2="1" Type="5" Money="2" Wood="4"/><Arc p1="1" p2="2" Type="1"/></Arcs>)"));
    Bytes expected;
    expected.u16(0).i32(0).i32(-1).f32(800).f32(600).i32(3);
    // Point 0: the priced fence plan to point 1.
    expected.i32(0).f32(0).f32(50).i32(0).i32(0).i32(1);
    expected.u32(1).i32(5).f32(100).price(2, 0, 4, 0, 0);
    // Point 1: both arcs, the fence plan priced again, the road without price.
    expected.i32(1).f32(100).f32(50).i32(2).i32(0).i32(2);
    expected.u32(0).i32(5).f32(100).price(2, 0, 4, 0, 0);
    expected.u32(2).i32(1).f32(100);
    // Point 2.
    expected.i32(2).f32(100).f32(150).i32(0).i32(0).i32(1);
    expected.u32(1).i32(1).f32(100);
    // No buildings, no men, nine zero counters.
    expected.i32(0).u32(0);
    for (int32_t i = 0; i < 9; ++i)
        expected.i32(0);
    const tBytes bytes = save();
    EXPECT_EQ(bytes, expected.b);

    // The header's fields at their offsets.
    ASSERT_EQ(bytes.size(), 22u + 24 + 32 + 24 + 32 + 12 + 24 + 12 + 4 + 4 + 36);
    EXPECT_EQ(intAt(bytes, 2), 0);    // bridges
    EXPECT_EQ(intAt(bytes, 6), -1);   // previous level
    EXPECT_EQ(intAt(bytes, 18), 3);   // points
    EXPECT_EQ(intAt(bytes, 22), 0);   // the first point's id
    EXPECT_EQ(intAt(bytes, 42), 1);   // its arc count
    EXPECT_EQ(intAt(bytes, 50), 5);   // its arc's kind
    EXPECT_EQ(intAt(bytes, 58), 2);   // the price's money
    EXPECT_EQ(intAt(bytes, 66), 4);   // the price's wood
}

TEST_F(LevelStateTest, BuildingsAndMenSaveAfterTheirTypeAndRestoreTheSameLevel)
{
    const tBytes record = realRecord();
    ASSERT_EQ(restore(record), "");
    EXPECT_TRUE(level().isLevelCompleted());
    EXPECT_EQ(level().getSize(), (Vector2{1600, 600}));
    ASSERT_EQ(level().getPointCount(), 3);
    EXPECT_EQ(level().getPoint(1).opt, 2);
    const sArcInfo* fence = level().getPoint(2).findArc(1);
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(fence->type, 5);
    EXPECT_EQ(fence->price.get(eCargoType::Wood), 4);
    EXPECT_EQ(level().getPoint(0).findArc(1)->price, sResources{});
    // The objects of the graph are made again, the buildings and men from
    // their own records.
    EXPECT_EQ(registered<TestWayPoint>().size(), 3u);
    ASSERT_EQ(registered<TestFence<PlayerFence>>().size(), 1u);
    EXPECT_EQ(registered<TestFence<PlayerFence>>()[0]->price().get(eCargoType::Money), 2);
    ASSERT_EQ(registered<SavedBuilding<Warehouse>>().size(), 1u);
    EXPECT_EQ(registered<SavedBuilding<Warehouse>>()[0]->value(), 7);
    EXPECT_EQ(level().getStartPoint(), registered<SavedStartPoint>()[0]);
    ASSERT_EQ(registered<SavedMan>().size(), 2u);
    EXPECT_EQ(registered<SavedMan>()[0]->point(), 2);
    EXPECT_EQ(level().getLevelStatistics().counters[8], 81);
}

TEST_F(LevelStateTest, ARecordCutShortAnywhereIsRefusedAndLeavesNoLevel)
{
    const tBytes record = realRecord();
    for (std::size_t n = 0; n < record.size(); ++n) {
        const std::string error = restore(tBytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_NE(error, "") << "cut at " << n;
        EXPECT_EQ(level().getPointCount(), 0) << "cut at " << n;
        clear();
        EXPECT_EQ(objectsLeft(), 0u) << "cut at " << n;
    }
}

// The words the reader passes over (the bridge flag at bytes 6-9, the
// previous level at 10-13) come back as the objects have them, and the
// completed word as 0 or 1. A flipped count can end the state before the
// record ends (fewer men): what follows is a tail the reader leaves, and
// the state saves the bytes it was read from.
TEST_F(LevelStateTest, EverySingleBitFlipRestoresWhatSavesTheSameBytesOrIsRefused)
{
    const tBytes record = realRecord();
    int32_t refused = 0;
    for (std::size_t bit = 0; bit < record.size() * 8; ++bit) {
        tBytes flipped = record;
        flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        tBytes expected = flipped;
        expected[0] = (flipped[0] != 0 || flipped[1] != 0) ? 1 : 0;
        expected[1] = 0;
        if (restore(flipped).empty()) {
            // The bridge's flag and the start point's previous level, from
            // their own records.
            const auto word = [&expected](std::size_t at, int32_t value) { std::memcpy(&expected[at], &value, 4); };
            if (registered<SavedBridge>().size() == 1 && intAt(flipped, 2) == 1)
                word(6, registered<SavedBridge>()[0]->getFlag(true));
            if (registered<SavedStartPoint>().size() == 1 && intAt(flipped, 2) == 1)
                word(10, registered<SavedStartPoint>()[0]->getPrevLevel());
            const tBytes saved = save();
            ASSERT_LE(saved.size(), expected.size()) << "bit " << bit;
            EXPECT_EQ(saved, tBytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(saved.size())))
                << "bit " << bit;
        } else {
            ++refused;
            EXPECT_EQ(level().getPointCount(), 0) << "bit " << bit;
        }
        clear();
        EXPECT_EQ(objectsLeft(), 0u) << "bit " << bit;
    }
    // Both outcomes occur: a flipped counter is a level, a flipped count is not.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, static_cast<int32_t>(record.size() * 8));
}

struct BadRecordCase {
    const char* what;
    std::function<void(tBytes&)> damage;
    const char* error;  // a part of the refusal's text
};

TEST_F(LevelStateTest, RecordsThatCannotBeOursAreRefusedNamingTheFault)
{
    const tBytes record = realRecord();
    // Offsets in the real record: header 26 bytes with its one bridge flag, then
    // point 0 with its road arc to point 1.
    const std::size_t point0 = 26;
    const std::size_t arc0 = point0 + 24;
    const BadRecordCase cases[] = {
        {"a huge point count", [](tBytes& b) { b[22] = 0xff; b[23] = 0x7f; }, "points cannot fit"},
        {"a point stored out of order", [&](tBytes& b) { b[point0] = 1; }, "point 0 is stored as point 1"},
        {"an arc to a point beyond the level", [&](tBytes& b) { b[arc0] = 9; }, "no such other end"},
        {"a road under construction", [&](tBytes& b) { b[arc0 + 4] = 8; }, "a road under construction"},
        {"an arc kind beyond the kinds", [&](tBytes& b) { b[arc0 + 4] = 14; }, "an arc of kind 14"},
        {"one end of an arc changed", [&](tBytes& b) { b[arc0 + 4] = 2; }, "does not hold the same arc"},
    };
    for (const BadRecordCase& c : cases) {
        tBytes bad = record;
        c.damage(bad);
        const std::string error = restore(bad);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(level().getPointCount(), 0) << c.what;
        clear();
        EXPECT_EQ(objectsLeft(), 0u) << c.what;
    }
}

// The reader takes the completed word as set when it is not 0, passes over
// the bridges' flags and the previous level (the bridges and the start
// point restore their own), and stops where the state ends: whatever
// follows is the tail of a longer state written before.
TEST_F(LevelStateTest, TheUnusedWordsOfTheHeadAndATailAreReadPast)
{
    const tBytes record = realRecord();
    struct Case {
        const char* what;
        std::function<void(tBytes&)> change;
    };
    const Case cases[] = {
        {"completed is 2", [](tBytes& b) { b[0] = 2; }},
        {"bytes after the state", [](tBytes& b) { b.insert(b.end(), {7, 7, 7, 7, 7}); }},
        {"a previous level the start point has not", [](tBytes& b) { b[10] = 3; b[11] = 0; b[12] = 0; b[13] = 0; }},
        {"a bridge flag the bridge has not", [](tBytes& b) { b[6] = 2; }},
        {"a bridge flag no bridge has", [](tBytes& b) { b[6] = 9; b[9] = 0x80; }},
    };
    for (const Case& c : cases) {
        tBytes changed = record;
        c.change(changed);
        ASSERT_EQ(restore(changed), "") << c.what;
        EXPECT_TRUE(level().isLevelCompleted()) << c.what;
        EXPECT_EQ(level().getPointCount(), 3) << c.what;
        EXPECT_EQ(registered<SavedMan>().size(), 2u) << c.what;
        EXPECT_EQ(level().getLevelStatistics().counters[8], 81) << c.what;
        EXPECT_EQ(save(), record) << c.what << ": the objects' own flag and previous level";
        clear();
    }
}

TEST_F(LevelStateTest, TheBridgeFlagsAreSavedInTheOrderOfTheBridgesNumbers)
{
    // Made left to right, numbered right to left.
    buildLevel(levelFile(std::string(kPoints)
                         + R"(<Buildings><Building Type="8" Point="0" Value="-1"><Points><Point index="0"/></Points></Building>)"
                           R"(<Building Type="14" Point="1" Value="2"/><Building Type="14" Point="2" Value="3"/>)"
                           R"(</Buildings>)"));
    const tBytes bytes = save();
    EXPECT_EQ(intAt(bytes, 2), 2);
    EXPECT_EQ(intAt(bytes, 6), 3);   // the bridge on point 2, number 8
    EXPECT_EQ(intAt(bytes, 10), 2);  // the bridge on point 1, number 9
}

// A record written on another level and put in this level's place: the
// level it would make is not the one the file gives, and it is refused
// before anything of it is built.
TEST_F(LevelStateTest, ARecordOfAnotherLevelIsRefused)
{
    const tBytes record = realRecord();
    const std::string lines = fullLevelLines();
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = lines;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string file;
        const char* error;
    };
    const Case cases[] = {
        {"a map of another size", levelFile(lines, "1000,600"), "its map is 1600x600, the level's 1000x600"},
        {"a point more", levelFile(changed("</Points>", R"(<Point Pos="300,50"/></Points>)"), "1600,600"),
         "it has 3 points, the level 4"},
        {"a point elsewhere", levelFile(changed(R"(Pos="0,50")", R"(Pos="0,60")"), "1600,600"),
         "its point 0 is not the level's"},
        {"a point taking no idol", levelFile(changed(R"(Opt="2")", R"(Opt="0")"), "1600,600"),
         "its point 1 is not the level's"},
        {"an arc between other points", levelFile(changed(R"(p1="0" p2="1")", R"(p1="0" p2="2")"), "1600,600"),
         "its arcs do not join the level's points"},
        {"a second exit bridge",
         levelFile(changed("</Buildings>", R"(<Building Type="14" Point="1" Value="0"/></Buildings>)"), "1600,600"),
         "1 start points and 1 exit bridges, the level 1 and 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parse(c.file);
        const std::string error = restore(record);
        EXPECT_NE(error.find("it is the state of another level: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(level().getPointCount(), 0);
        clear();
        EXPECT_EQ(objectsLeft(), 0u);
    }
    // Its own level takes it.
    parse(fullLevel());
    EXPECT_EQ(restore(record), "");
}

// Roads under construction are dropped with the moment before the level is
// saved: their arcs are road beds again, at both ends, and the record holds
// them so.
TEST_F(LevelStateTest, RoadsUnderConstructionAreSavedAsRoadBeds)
{
    buildLevel(fullLevel());
    level().getPoint(0).setArcType(1, 8);
    level().getPoint(1).setArcType(0, 8);
    level().dropMomentaryState();
    const tBytes bytes = save();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(level().getPoint(0).findArc(1)->type, 0);
    EXPECT_EQ(level().getPoint(1).findArc(0)->type, 0);
    // Point 0's only arc: to point 1, a road bed.
    EXPECT_EQ(intAt(bytes, 26 + 24 + 4), 0);
    // A second drop and save writes the same record whole.
    level().dropMomentaryState();
    EXPECT_EQ(save(), bytes);
}

// The idol and the catapult the player placed are the level's as much as
// its own buildings: a continued level has them again on their way points,
// with their own records.
class PlacedObjectsState : public LevelStateTest {
protected:
    void SetUp() override
    {
        LevelStateTest::SetUp();
        setLevelObjectMaker(WayPoint, makeAs<SlotWayPoint>);
        setLevelObjectMaker(Idol, makeAs<PlacedBuilding<Idol>>);
        setLevelObjectMaker(PlayerCatapult, makeAs<PlacedBuilding<PlayerCatapult>>);
        // Point 1 takes an idol, point 2 a catapult.
        std::string lines = fullLevelLines();
        const std::string plain = R"(<Point Pos="100,150"/>)";
        lines.replace(lines.find(plain), plain.size(), R"(<Point Pos="100,150" Opt="1"/>)");
        const std::string file = levelFile(lines, "1600,600");
        buildLevel(file);
        parse(file);
    }

    template <eLevelObjectType Type>
    PlacedBuilding<Type>* place(int32_t point, int32_t value)
    {
        auto* placed = dynamic_cast<PlacedBuilding<Type>*>(level().makeObject(static_cast<int32_t>(Type)));
        EXPECT_NE(placed, nullptr);
        placed->setValue(value);
        placed->attachToPoint(point);
        return placed;
    }

    static cLevelObject* slotOf(int32_t point, bool idol)
    {
        const auto* slots = dynamic_cast<const iWayPoint*>(registered<SlotWayPoint>().at(size_t(point)));
        return idol ? slots->getIdol() : slots->getCatapult();
    }
};

TEST_F(PlacedObjectsState, TheIdolAndTheCatapultStandOnTheirWayPointsAgainOnAContinuedLevel)
{
    place<Idol>(1, 5);
    place<PlayerCatapult>(2, 6);
    const tBytes bytes = save();
    clear();

    ASSERT_EQ(restore(bytes), "");
    ASSERT_EQ(registered<PlacedBuilding<Idol>>().size(), 1u);
    ASSERT_EQ(registered<PlacedBuilding<PlayerCatapult>>().size(), 1u);
    PlacedBuilding<Idol>* idol = registered<PlacedBuilding<Idol>>()[0];
    PlacedBuilding<PlayerCatapult>* catapult = registered<PlacedBuilding<PlayerCatapult>>()[0];
    EXPECT_EQ(idol->point(), 1);
    EXPECT_EQ(idol->value(), 5);
    EXPECT_EQ(catapult->point(), 2);
    EXPECT_EQ(catapult->value(), 6);
    EXPECT_EQ(slotOf(1, true), idol);
    EXPECT_EQ(slotOf(2, false), catapult);
    // The level's again, found by their types as the player left them.
    EXPECT_EQ(level().getObjectsOfType(Idol), (std::vector<cLevelObject*>{idol}));
    EXPECT_EQ(level().getObjectsOfType(PlayerCatapult), (std::vector<cLevelObject*>{catapult}));
    const std::vector<cLevelObject*> buildings = level().getBuildings();
    EXPECT_EQ(std::count(buildings.begin(), buildings.end(), idol), 1);
    EXPECT_EQ(std::count(buildings.begin(), buildings.end(), catapult), 1);
    EXPECT_EQ(save(), bytes) << "continued, it saves as it was";
}

// An idol the raiders carry off has left its way point and goes with them:
// a level continued later has no idol, the catapult beside it stays.
TEST_F(PlacedObjectsState, AnIdolTheRaidersCarryOffIsNotPartOfTheSavedLevel)
{
    PlacedBuilding<Idol>* idol = place<Idol>(1, 5);
    place<PlayerCatapult>(2, 6);
    const size_t withIdol = save().size();
    idol->takeOff();
    ASSERT_TRUE(Engine::cView::isAlive(idol)) << "still carried over the field";
    const tBytes bytes = save();
    EXPECT_LT(bytes.size(), withIdol);
    clear();

    ASSERT_EQ(restore(bytes), "");
    EXPECT_TRUE(registered<PlacedBuilding<Idol>>().empty());
    EXPECT_EQ(slotOf(1, true), nullptr);
    ASSERT_EQ(registered<PlacedBuilding<PlayerCatapult>>().size(), 1u);
    EXPECT_EQ(slotOf(2, false), registered<PlacedBuilding<PlayerCatapult>>()[0]);
}

// What the screen adds to the level's state: the level's number in a refusal,
// the running game's record, what goes before the level is saved, and
// continuing a level when it opens.
TEST_F(LevelStateOnScreenTest, ABuildingTypeTheProgramCannotMakeIsARefusedRecord)
{
    const tBytes record = realRecord();
    // The shipped factory without the warehouse's class.
    setLevelObjectMaker(Warehouse, nullptr);
    const std::string error = restore(record);
    EXPECT_NE(error.find("the saved state of level 1: "), std::string::npos) << error;
    EXPECT_EQ(level().getPointCount(), 0);
    clear();
    EXPECT_EQ(objectsLeft(), 0u);
}

// What belongs to the moment goes before the level is saved: the raiders
// in the field (an idol no longer counts those praying at it), the clouds
// passing over.
TEST_F(LevelStateOnScreenTest, SavingSendsTheRaidersAndTheCloudsAway)
{
    buildLevel(fullLevel());
    TestGame game;
    CountingScenery scenery;
    Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
    rwtest::tJournal journal;
    rwtest::RecordingMan raider(journal, "raider", 1000, false, &screen());
    level().addEnemy(&raider);
    screen().saveLevelState(0);
    EXPECT_TRUE(level().getEnemies().empty());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "raider.removeFromLevel"), 1);
    EXPECT_EQ(scenery.cloudsRemoved, 1);
}

class ContinueLevelTest : public LevelStateOnScreenTest {
protected:
    void SetUp() override
    {
        LevelStateOnScreenTest::SetUp();
        Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
    }
};

TEST_F(ContinueLevelTest, ALevelWithARecordContinuesFromItUnlessRestarted)
{
    TestGame game;
    TestNotices notices;
    screen().initialize(true);
    level().setLevelCompleted(true);
    level().getPoint(1).setArcType(2, 3);
    level().getPoint(2).setArcType(1, 3);
    screen().saveLevelState(0);
    clear();

    screen().initialize(false);
    EXPECT_TRUE(level().isLevelCompleted());
    EXPECT_EQ(level().getPoint(1).findArc(2)->type, 3);
    EXPECT_TRUE(screen().isShowEffectRunning());
    clear();

    screen().initialize(true);
    EXPECT_FALSE(level().isLevelCompleted());
    EXPECT_EQ(level().getPoint(1).findArc(2)->type, 5);
    EXPECT_TRUE(notices.shown.empty());
}

// A level opened by its number: the profile names it from then on, and
// it continues from its record when it has one.
TEST_F(ContinueLevelTest, ALevelOpenedByItsNumberBecomesTheCurrentLevelAndContinuesFromItsRecord)
{
    TestGame game;
    TestNotices notices;
    screen().initialize(true);
    level().setLevelCompleted(true);
    screen().saveLevelState(0);
    clear();
    Engine::cProfileManager::setInt(profileKey::currentLevel, 1);

    screen().initializeLevel(0);
    EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), 0);
    EXPECT_EQ(level().getNumber(), 0);
    EXPECT_TRUE(level().isLevelCompleted()) << "continued from its record";
    EXPECT_TRUE(screen().isShowEffectRunning());
    clear();

    screen().initializeLevel(1);
    EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), 1);
    EXPECT_EQ(level().getNumber(), 1);
    EXPECT_EQ(level().getSize(), (Vector2{1000, 600})) << "level 1 has no record: built from the file";
    EXPECT_FALSE(level().isLevelCompleted());
    EXPECT_TRUE(notices.shown.empty());
}

// The level alone, from its element of the level file or from its record:
// its graph and objects stand, told which level they are, before any of
// the start (the ground, the entering transition) is done.
TEST_F(ContinueLevelTest, TheLevelIsBuiltFromItsFileOrFromItsRecordBeforeTheStartGoesOn)
{
    TestGame game;
    parse(twoLevels());
    screen().loadLevelMap(m_file, 1, "levels.lvl");
    EXPECT_EQ(level().getNumber(), 1);
    EXPECT_EQ(level().getSize(), (Vector2{1000, 600}));
    EXPECT_EQ(level().getPointCount(), 3);
    EXPECT_EQ(level().getPoint(1).findArc(2)->type, 5);
    EXPECT_EQ(registered<SavedStartPoint>().size(), 1u);
    EXPECT_FALSE(screen().isShowEffectRunning());
    EXPECT_NE(screen().getMapWidth(), 1000.0f) << "the start gives the scroll its width";
    level().setLevelCompleted(true);
    level().getPoint(1).setArcType(2, 3);
    level().getPoint(2).setArcType(1, 3);
    screen().saveLevelState(1);
    const tBytes bytes = game.getLevelRecord(1)->bytes;
    clear();

    screen().loadLevelState(m_file, 1, bytes, "levels.lvl");
    EXPECT_EQ(level().getNumber(), 1);
    EXPECT_TRUE(level().isLevelCompleted());
    EXPECT_EQ(level().getPoint(1).findArc(2)->type, 3);
    EXPECT_EQ(registered<SavedStartPoint>().size(), 1u);
    EXPECT_FALSE(screen().isShowEffectRunning());
    EXPECT_NE(screen().getMapWidth(), 1000.0f) << "the start gives the scroll its width";
    clear();

    // A level the file does not have is named as the player counts levels.
    const std::string missing = "levels.lvl, level 3, root: there is no such level (the file has 2)";
    EXPECT_EQ(rwtest::thrownText([&] { screen().loadLevelMap(m_file, 2, "levels.lvl"); }), missing);
    EXPECT_EQ(rwtest::thrownText([&] { screen().loadLevelState(m_file, 2, bytes, "levels.lvl"); }), missing);
    EXPECT_EQ(level().getPointCount(), 0);
}

// The level knows which it is however it was built: from the file or
// from its record, after another level was played on the same screen.
TEST_F(ContinueLevelTest, TheLevelBuiltIsTheOneThePlayerChoseFromTheFileOrFromItsRecord)
{
    TestGame game;
    TestNotices notices;
    screen().initialize(true);
    level().setLevelCompleted(true);
    screen().saveLevelState(0);
    clear();
    Engine::cProfileManager::setInt(profileKey::currentLevel, 1);
    screen().initialize(true);
    EXPECT_EQ(level().getNumber(), 1);
    clear();

    Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
    screen().initialize(false);
    ASSERT_TRUE(level().isLevelCompleted()) << "continued from its record";
    EXPECT_EQ(level().getNumber(), 0);
    EXPECT_TRUE(notices.shown.empty());
}

TEST_F(ContinueLevelTest, ARefusedRecordTellsThePlayerAndTheLevelStartsFromTheFile)
{
    TestGame game;
    TestNotices notices;
    game.createLevelRecord(0)->bytes = {1, 0, 0};
    screen().initialize(false);
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0].headline, "The saved state of level 1 cannot be continued.") << "counted as on the map";
    EXPECT_NE(notices.shown[0].detail.find("the saved state of level 1: "), std::string::npos);
    EXPECT_EQ(level().getPointCount(), 3);
    EXPECT_FALSE(level().isLevelCompleted());
    EXPECT_EQ(registered<SavedStartPoint>().size(), 1u);
    EXPECT_TRUE(screen().isShowEffectRunning());
    // The record is kept: the next save replaces it.
    EXPECT_EQ(game.getLevelRecord(0)->bytes.size(), 3u);
}

// A shorter state written over a longer one leaves the record's length and
// the longer one's tail; the level continues from the shorter state.
TEST_F(ContinueLevelTest, ASecondShorterSaveKeepsTheRecordsLengthAndTheLevelContinuesFromTheNewState)
{
    TestGame game;
    TestNotices notices;
    screen().initialize(true);
    // The fence plan's price stands at both of its ends.
    ASSERT_EQ(level().getPoint(1).findArc(2)->type, 5);
    screen().saveLevelState(0);
    const tBytes first = game.getLevelRecord(0)->bytes;
    level().setLevelCompleted(true);
    level().getPoint(1).setArcType(2, 1);
    level().getPoint(2).setArcType(1, 1);
    screen().saveLevelState(0);
    const tBytes second = level().writeState();
    ASSERT_LT(second.size(), first.size());
    const tBytes& record = game.getLevelRecord(0)->bytes;
    ASSERT_EQ(record.size(), first.size()) << "the record does not shrink";
    EXPECT_TRUE(std::equal(second.begin(), second.end(), record.begin()));
    EXPECT_TRUE(std::equal(first.begin() + static_cast<std::ptrdiff_t>(second.size()), first.end(),
                           record.begin() + static_cast<std::ptrdiff_t>(second.size())))
        << "the tail is the first state's";
    clear();

    screen().initialize(false);
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_TRUE(level().isLevelCompleted());
    EXPECT_EQ(level().getPoint(1).findArc(2)->type, 1);
    EXPECT_EQ(level().writeState(), second);
}

// A level number at the top of its range, as a hand-edited player file can
// hold it, is named as the player counts levels, from 1, with no overflow.
TEST_F(ContinueLevelTest, TheLargestLevelNumberIsNamedAsThePlayerCountsIt)
{
    TestGame game;
    TestNotices notices;
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    Engine::cProfileManager::setInt(profileKey::currentLevel, kLargest);
    game.createLevelRecord(kLargest)->bytes = {1, 0, 0};
    std::string error;
    try {
        screen().initialize(false);
    } catch (const std::string& text) {
        error = text;
    }
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0].headline, "The saved state of level 2147483648 cannot be continued.");
    EXPECT_NE(notices.shown[0].detail.find("level 2147483648, root: there is no such level"), std::string::npos)
        << notices.shown[0].detail;
    EXPECT_NE(error.find("level 2147483648, "), std::string::npos) << error;
}

// The state of level 0 copied into level 1's place: level 1 is played with
// its own map, from its file, and the player is told why.
TEST_F(ContinueLevelTest, AStateOfAnotherLevelIsRefusedAndTheLevelStartsFromItsFile)
{
    TestGame game;
    TestNotices notices;
    screen().initialize(true);
    level().setLevelCompleted(true);
    screen().saveLevelState(0);
    clear();
    game.createLevelRecord(1)->bytes = game.getLevelRecord(0)->bytes;

    Engine::cProfileManager::setInt(profileKey::currentLevel, 1);
    screen().initialize(false);
    ASSERT_EQ(notices.shown.size(), 1u);
    // Counted from 1, as on the map.
    EXPECT_EQ(notices.shown[0].headline, "The saved state of level 2 cannot be continued.");
    EXPECT_NE(notices.shown[0].detail.find("it is the state of another level: its map is 1600x600, the level's 1000x600"),
              std::string::npos)
        << notices.shown[0].detail;
    EXPECT_EQ(level().getSize(), (Vector2{1000, 600}));
    EXPECT_FALSE(level().isLevelCompleted());
    EXPECT_EQ(registered<SavedStartPoint>().size(), 1u);
}

} // namespace
