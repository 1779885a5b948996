// The object factory: the type ids it makes and refuses, what it does with
// a new object, and a settings file that fails.
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "tests/support/codeLevel.h"
#include "tests/support/levelFixture.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using enum eLevelObjectType;
using rwtest::TestFieldObject;
using rwtest::TestLevelObject;

using rwtest::thrownText;

std::string lower(std::string text)
{
    // Only the ASCII letters A to Z change, so digits, dots and slashes in a path come through as
    // they are.
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// Compares addresses and never looks into the view.
bool contains(const std::vector<Engine::cView*>& views, const Engine::cView* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

class FactoryTest : public rwtest::LevelTest {
protected:
    void SetUp() override
    {
        // The settings files are on disk before the level starts. A test that needs other settings
        // writes them again in its own body, before it makes the object that reads them.
        LevelTest::SetUp();
        writeTypeSettings();
        startLevel();
    }
};

TEST_F(FactoryTest, IdsWithoutAnObjectAndTypesWithoutAClassAreRefused)
{
    const uint32_t children = screen().getChildCount();
    // A negative id and one as large as 1000 get the same text as the gaps, so the id has to be
    // checked at both ends of its range.
    for (int32_t id : {18, 21, -1, 27, 1000})
        EXPECT_EQ(thrownText([id] { createLevelObject(id, nullptr); }), "undefined object type") << id;
    // No layer of the game has put its classes into the table here.
    for (int32_t id = 0; id < kLevelObjectTypeCount; ++id) {
        // These ids fail with the other text, checked above. Skipping them also means the table
        // entry read below exists.
        if (!isCreatableLevelObjectType(id))
            continue;
        const std::string name = findLevelObjectType(id)->name;
        EXPECT_EQ(thrownText([this, id] { createLevelObject(id, &screen()); }),
                  "createLevelObject(): the object type " + name + " (" + std::to_string(id)
                      + ") has no class in this program");
    }
    // The second loop passed the screen as parent, so a refusal that came after attaching an
    // object would show here as an extra child.
    EXPECT_EQ(screen().getChildCount(), children);
    EXPECT_TRUE(scrolledViews().empty());
}

TEST_F(FactoryTest, EveryTypeIsMadeAnswersItsIdAndScrollsExceptTheDraggedRoad)
{
    installTestMakers();
    std::vector<std::unique_ptr<cLevelObject>> men;
    for (int32_t id = 0; id < kLevelObjectTypeCount; ++id) {
        if (!isCreatableLevelObjectType(id))
            continue;
        const auto type = static_cast<eLevelObjectType>(id);
        cLevelObject* object = make(type);
        EXPECT_EQ(object->getTypeId(), type);
        EXPECT_EQ(contains(scrolledViews(), object), type != DraggedRoad) << id;
        // Men are made without a parent.
        const bool man = type == FriendMan || type == EnemyMan;
        EXPECT_EQ(object->getParent(), man ? nullptr : static_cast<Engine::cView*>(&screen())) << id;
        // With no parent to own them, the men are held here and deleted when the test ends.
        if (man)
            men.emplace_back(object);
    }
    // Registered as the type is made: the way point through the wrapper.
    EXPECT_EQ((Engine::cStorage<TestFieldObject<WayPoint>, 0>::getInstances().size()), 1u);
    EXPECT_TRUE((Engine::cStorage<TestFieldObject<Idol>, 0>::getInstances().empty()));
}

TEST_F(FactoryTest, TheLevelCountsShopsPortsAndBunkersAndTakesTheNewestStartPoint)
{
    installTestMakers();
    rwtest::CodeLevel code;
    cLevel& made = code.level();
    // Goes through the level, which does the counting and keeps the start point; the fixture's
    // make() used below does neither.
    const auto makeOne = [&made](eLevelObjectType type) { return made.makeObject(static_cast<int32_t>(type)); };
    for (const eLevelObjectType type : {Bunker, Bunker, Port, Shop, Warehouse})
        makeOne(type);
    // A part of another object is counted as well.
    made.makePart(static_cast<int32_t>(Bunker), code.root());
    // The three bunkers are the two from the loop and the part: 2 + 1 = 3. The port and the shop
    // give 1 each, and the warehouse adds to no counter.
    EXPECT_EQ(made.getLevelStatistics().counters, (std::array<int32_t, 9>{0, 0, 0, 0, 1, 1, 3, 0, 0}));
    // The factory alone records nothing of a level.
    delete make(Shop);
    // Still the one shop from the loop: the shop made and deleted outside the level neither raised
    // nor lowered the count.
    EXPECT_EQ(made.getLevelStatistics()[eLevelStatistic::Shops], 1);
    cLevelObject* first = makeOne(StartPoint);
    EXPECT_EQ(made.getStartPoint(), first);
    cLevelObject* second = makeOne(StartPoint);
    EXPECT_EQ(made.getStartPoint(), second);
    delete second;
    // Deleting the newest start point leaves the level with none. It does not fall back to the
    // first, which still exists.
    EXPECT_EQ(made.getStartPoint(), nullptr);
}

TEST_F(FactoryTest, RoadsOfEveryKindReadTheRoadSettings)
{
    installTestMakers();
    // Written before any road is made here, because a settings document that has been read is kept
    // and a later change to the file would go unseen.
    writeTypeSettings(Road, R"(osc_scale_period="7")");
    writeTypeSettings(RoadEnemy, R"(osc_scale_period="3")");
    // The three kinds share the settings of Road, hence 7 for each. RoadEnemy reads its own, hence
    // 3.
    for (eLevelObjectType type : {Road, TransRoad, DraggedRoad})
        EXPECT_EQ(make(type)->getPeriod(), 7.0f) << static_cast<int>(type);
    EXPECT_EQ(make(RoadEnemy)->getPeriod(), 3.0f);
}

TEST_F(FactoryTest, SettingsThatFailLeaveNothingOfTheObject)
{
    installTestMakers();
    struct Case {
        eLevelObjectType type;
        bool fileMissing;
    };
    // Each type appears once, so no case finds its document already read by an earlier one.
    const Case cases[] = {{WayPoint, false}, {StartPoint, false}, {Bunker, false}, {Shop, true}, {Road, true}};
    // The level's start point so far, made before its settings break (the
    // resource manager keeps a document it has read).
    rwtest::CodeLevel code;
    // Made directly and not by the factory, which would read the start point settings that the
    // second case has to break.
    auto* start = new TestFieldObject<StartPoint>(&screen());
    code.level().setStartPoint(start);
    // The counts are taken with the start point already in place, so each case must come back to
    // exactly these values.
    const size_t children = screen().getChildCount();
    const size_t scrolled = scrolledViews().size();
    const sLevelStatistics statistics = code.level().getLevelStatistics();
    for (const Case& c : cases) {
        const std::string file = findLevelObjectType(static_cast<int32_t>(c.type))->settingsFile;
        if (c.fileMissing)
            std::filesystem::remove(dataDir() / file);
        else
            writeTypeSettings(c.type, R"(Picture="GameLogic/missing.png")");
        const std::string error = lower(thrownText([&] { code.level().makeObject(static_cast<int32_t>(c.type)); }));
        // A missing file must be named itself; a file that is there must lead to the name of the
        // picture it cannot load. Both sides are lowered so that letter case does not decide the
        // match.
        EXPECT_NE(error.find(lower(c.fileMissing ? file : "missing.png")), std::string::npos) << file << ": " << error;
        EXPECT_EQ(screen().getChildCount(), children) << file;
        EXPECT_EQ(code.root().getChildCount(), 0u) << file;
        EXPECT_EQ(scrolledViews().size(), scrolled) << file;
        // Bunker and Shop are counted types, so a count made before the settings failed would show
        // here.
        EXPECT_EQ(code.level().getLevelStatistics(), statistics) << file;
        // Matters most for the StartPoint case: the failed object must neither replace the earlier
        // start point nor clear it.
        EXPECT_EQ(code.level().getStartPoint(), static_cast<cLevelObject*>(start)) << file;
        EXPECT_TRUE(code.level().getLevelObjects().empty()) << file;
    }
    // A half-made object has to leave its class's storage too, checked for both test wrappers.
    EXPECT_TRUE((Engine::cStorage<TestFieldObject<WayPoint>, 0>::getInstances().empty()));
    EXPECT_TRUE((Engine::cStorage<TestLevelObject<Road>, 0>::getInstances().empty()));
}

} // namespace
