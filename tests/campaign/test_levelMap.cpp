// The sample campaign's level file as a whole: every object type the
// factory makes stands on some level, and the levels are one chain from
// the first start point to the last exit bridge, whose caravan ends the
// campaign (the closing comics follow it), and the shops sell every plan
// a building of the campaign can use, each once and where it is of use,
// so that each kind reaches its top level on some level.
//
// What a level makes of its file: each building its Type; each point no
// building stands on a way point, a point marked for a catapult or an idol
// the place where the player builds one; each arc what the level builds
// on it (a road bed under every road, the road, the fence, the bridge
// road). A road bed is where the player drags a road and plans its
// segments; a start point with men sends friends, a bunker with tasks
// sends enemies.
#include "engine/core/xmlNode.h"
#include "game/level/levelObjectType.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using enum eLevelObjectType;

struct sExit {
    int32_t nextLevel = -2;
    float goldTime = 0.0f;
    float silverTime = 0.0f;
};

// A building the player can raise: its type and the level it starts at
// (0 for a site, and for a place where the player builds a catapult or an
// idol), and whether the raiders' fence stands on its point: no road
// reaches it there unless a catapult of the level breaks the fence.
struct sRaisable {
    eLevelObjectType type;
    int32_t startLevel = 0;
    bool fencedOff = false;
};

struct sLevelFacts {
    std::set<eLevelObjectType> types;
    std::vector<int32_t> previousLevels;  // of its start points
    std::vector<sExit> exits;
    std::vector<sRaisable> raisable;
    std::vector<int32_t> plansSold;  // the product ids of its shops' plans

    // The buildings the player's roads can reach.
    std::vector<sRaisable> reachable() const
    {
        std::vector<sRaisable> out;
        for (const sRaisable& building : raisable)
            if (!building.fencedOff || types.count(eLevelObjectType::PlayerCatapult))
                out.push_back(building);
        return out;
    }
};

std::wstring attribute(const Engine::iXmlNode& node, const wchar_t* name)
{
    std::wstring text;
    node.getAttribute(text, name);
    return text;
}

int32_t intAttribute(const Engine::iXmlNode& node, const wchar_t* name, int32_t missing)
{
    const std::wstring text = attribute(node, name);
    return text.empty() ? missing : static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

float floatAttribute(const Engine::iXmlNode& node, const wchar_t* name)
{
    const std::wstring text = attribute(node, name);
    return text.empty() ? 0.0f : std::wcstof(text.c_str(), nullptr);
}

std::vector<const Engine::iXmlNode*> children(const Engine::iXmlNode& node, const char* list)
{
    std::vector<const Engine::iXmlNode*> out;
    Engine::iXmlNode* parent = nullptr;
    if (!node.getChild(list, parent) || !parent)
        return out;
    for (uint32_t i = 0; i < parent->getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        if (parent->getChildAt(i, child) && child)
            out.push_back(child);
    }
    return out;
}

// The objects an arc of the kind makes (the level file's arc kinds).
std::vector<eLevelObjectType> arcObjects(int32_t kind)
{
    switch (kind) {
    case 0:
        return {DamagedRoad, DraggedRoad, TransRoad};
    case 1:
        return {DamagedRoad, Road};
    case 2:
        return {DamagedRoad, RoadEnemy};
    case 3:
    case 5:
        return {PlayerFence};
    case 4:
    case 6:
        return {EnemyFence};
    case 10:
    case 11:
        return {PlayerBridgeRoad};
    case 12:
    case 13:
        return {EnemyBridgeRoad};
    default:
        return {};
    }
}

sLevelFacts factsOf(const Engine::iXmlNode& level)
{
    sLevelFacts facts;
    const std::vector<const Engine::iXmlNode*> points = children(level, "Points");
    // The ends of the raiders' built fences.
    std::set<int32_t> fenced;
    for (const Engine::iXmlNode* arc : children(level, "Arcs"))
        if (intAttribute(*arc, L"Type", -1) == 4) {
            fenced.insert(intAttribute(*arc, L"p1", -1));
            fenced.insert(intAttribute(*arc, L"p2", -1));
        }
    std::set<int32_t> built;
    for (const Engine::iXmlNode* building : children(level, "Buildings")) {
        const int32_t type = intAttribute(*building, L"Type", -1);
        if (isCreatableLevelObjectType(type))
            facts.types.insert(static_cast<eLevelObjectType>(type));
        bool fencedOff = false;
        for (const Engine::iXmlNode* point : children(*building, "Points")) {
            built.insert(intAttribute(*point, L"index", -1));
            fencedOff = fencedOff || fenced.count(intAttribute(*point, L"index", -1));
        }
        if (type == static_cast<int32_t>(StartPoint)) {
            facts.previousLevels.push_back(intAttribute(*building, L"PrevLevel", -2));
            if (intAttribute(*building, L"MenAmount", 0) > 0)
                facts.types.insert(FriendMan);
        }
        if (type == static_cast<int32_t>(Bunker) && !children(*building, "Tasks").empty())
            facts.types.insert(EnemyMan);
        if (type == static_cast<int32_t>(Bridge))
            facts.exits.push_back({intAttribute(*building, L"NextLevel", -2), floatAttribute(*building, L"GoldTime"),
                                   floatAttribute(*building, L"SilverTime")});
        if (type >= static_cast<int32_t>(Warehouse) && type <= static_cast<int32_t>(FoodMill))
            facts.raisable.push_back(
                {static_cast<eLevelObjectType>(type), intAttribute(*building, L"Level", 0), fencedOff});
        if (type == static_cast<int32_t>(Shop))
            for (const Engine::iXmlNode* task : children(*building, "Tasks"))
                if (const int32_t plan = intAttribute(*task, L"product_id", -1); plan > 0)
                    facts.plansSold.push_back(plan);
    }
    for (size_t i = 0; i < points.size(); ++i) {
        if (!built.count(static_cast<int32_t>(i)))
            facts.types.insert(WayPoint);
        const int32_t opt = intAttribute(*points[i], L"Opt", 0);
        if (opt & 1) {
            facts.types.insert(PlayerCatapult);
            facts.raisable.push_back({PlayerCatapult, 0});
        }
        if (opt & 2) {
            facts.types.insert(Idol);
            facts.raisable.push_back({Idol, 0});
        }
    }
    for (const Engine::iXmlNode* arc : children(level, "Arcs"))
        for (eLevelObjectType type : arcObjects(intAttribute(*arc, L"Type", -1)))
            facts.types.insert(type);
    return facts;
}

// The shop's plans of a kind that the player raises: the plan that
// reaching level n (1 and up) needs is firstPlan + n - 1.
struct sPlanRow {
    eLevelObjectType type;
    int32_t firstPlan;
};

constexpr sPlanRow kPlanRows[] = {
    {StoneMill, 1}, {IronMill, 6}, {WoodMill, 11}, {FoodMill, 16}, {Warehouse, 21}, {Idol, 26}, {PlayerCatapult, 31},
};

// The kind's top level: the last of the levels its type settings list.
int32_t topLevelOf(eLevelObjectType type)
{
    const sLevelObjectTypeInfo* info = findLevelObjectType(static_cast<int32_t>(type));
    std::ifstream file(std::string(RW_GAME_DATA) + "/" + info->settingsFile, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    Engine::cXmlNode root;
    std::string error;
    if (text.empty() || !root.loadBytes(text.data(), text.size(), error)) {
        ADD_FAILURE() << "no type settings in " << info->settingsFile << ": " << error;
        return 0;
    }
    return static_cast<int32_t>(children(root, "Upgrades").size()) - 1;
}

class LevelMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream file(std::string(RW_GAME_DATA) + "/LevelMap.lvl", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        const std::string text = bytes.str();
        std::string error;
        ASSERT_FALSE(text.empty()) << "no level file in " << RW_GAME_DATA;
        ASSERT_TRUE(m_root.loadBytes(text.data(), text.size(), error)) << error;
        for (uint32_t i = 0; i < m_root.getChildCount(); ++i) {
            Engine::iXmlNode* level = nullptr;
            ASSERT_TRUE(m_root.getChildAt(i, level) && level);
            m_levels.push_back(factsOf(*level));
        }
        ASSERT_FALSE(m_levels.empty());
    }

    // The type names of each level, a line each.
    std::string coverage() const
    {
        std::string text;
        for (size_t i = 0; i < m_levels.size(); ++i) {
            text += "\n  level " + std::to_string(i) + ":";
            for (eLevelObjectType type : m_levels[i].types)
                text += std::string(" ") + findLevelObjectType(static_cast<int32_t>(type))->name;
        }
        return text;
    }

    Engine::cXmlNode m_root;
    std::vector<sLevelFacts> m_levels;
};

TEST_F(LevelMap, EveryObjectTypeTheFactoryMakesStandsOnSomeLevel)
{
    std::string missing;
    for (int32_t type = 0; type < kLevelObjectTypeCount; ++type) {
        if (!isCreatableLevelObjectType(type))
            continue;
        bool found = false;
        for (const sLevelFacts& level : m_levels)
            found = found || level.types.count(static_cast<eLevelObjectType>(type)) != 0;
        if (!found)
            missing += std::string(" ") + findLevelObjectType(type)->name;
    }
    EXPECT_TRUE(missing.empty()) << "on no level:" << missing << "\nwhat the levels hold:" << coverage();
}

TEST_F(LevelMap, TheLevelsAreOneChainFromTheFirstStartToTheLastExit)
{
    const auto count = static_cast<int32_t>(m_levels.size());
    for (int32_t i = 0; i < count; ++i) {
        const sLevelFacts& level = m_levels[static_cast<size_t>(i)];
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_EQ(level.previousLevels.size(), 1u) << "one start point";
        for (int32_t previous : level.previousLevels)
            EXPECT_EQ(previous, i - 1) << "the start point leads back to the level before";
        EXPECT_FALSE(level.exits.empty()) << "an exit bridge";
        const int32_t next = i + 1 < count ? i + 1 : -1;
        bool onward = false;
        for (const sExit& exit : level.exits) {
            onward = onward || exit.nextLevel == next;
            EXPECT_GE(exit.nextLevel, -1);
            EXPECT_LT(exit.nextLevel, count);
            if (i + 1 < count) {
                EXPECT_NE(exit.nextLevel, -1) << "only the last level's caravan ends the campaign";
            }
            EXPECT_GT(exit.goldTime, 0.0f);
            // The silver flag's time runs on after the gold time's end.
            EXPECT_GT(exit.silverTime, 0.0f) << "the silver flag has a time of its own";
        }
        EXPECT_TRUE(onward) << "an exit bridge leads to " << next;
    }
}

// The kind a plan raises and the level it raises it to; false for an id
// no kind's row holds.
bool planOf(int32_t plan, sPlanRow& row, int32_t& level)
{
    for (const sPlanRow& candidate : kPlanRows) {
        const int32_t top = topLevelOf(candidate.type);
        if (plan >= candidate.firstPlan && plan < candidate.firstPlan + top) {
            row = candidate;
            level = plan - candidate.firstPlan + 1;
            return true;
        }
    }
    return false;
}

TEST_F(LevelMap, EveryPlanABuildingOfTheCampaignCanUseIsSoldOnSomeLevel)
{
    std::set<int32_t> sold;
    for (const sLevelFacts& level : m_levels)
        sold.insert(level.plansSold.begin(), level.plansSold.end());
    for (const sPlanRow& row : kPlanRows) {
        const int32_t top = topLevelOf(row.type);
        for (size_t i = 0; i < m_levels.size(); ++i)
            for (const sRaisable& building : m_levels[i].raisable) {
                if (building.type != row.type)
                    continue;
                for (int32_t level = building.startLevel + 1; level <= top; ++level)
                    EXPECT_TRUE(sold.count(row.firstPlan + level - 1))
                        << findLevelObjectType(static_cast<int32_t>(row.type))->name << " on level " << i
                        << ": no shop sells the plan of its level " << level << " (plan "
                        << row.firstPlan + level - 1 << ")";
            }
    }
}

// A plan is kept from the level it is bought on: it is of use there or on
// a later level, where a building of its kind stands below the plan's
// level (a plan of level 1 needs a site, a mill at level 0, or a place for
// an idol or a catapult) and roads can reach it (not behind the raiders'
// fence where no catapult can break it). Bought where no such building
// follows, it only holds the exit bridge.
TEST_F(LevelMap, EveryPlanSoldCanRaiseABuildingOnItsLevelOrALaterOne)
{
    for (size_t i = 0; i < m_levels.size(); ++i)
        for (int32_t plan : m_levels[i].plansSold) {
            sPlanRow row{};
            int32_t planLevel = 0;
            if (!planOf(plan, row, planLevel)) {
                ADD_FAILURE() << "level " << i << " sells plan " << plan << ", which raises no kind";
                continue;
            }
            bool usable = false;
            for (size_t later = i; later < m_levels.size() && !usable; ++later)
                for (const sRaisable& building : m_levels[later].reachable())
                    usable = usable || (building.type == row.type && building.startLevel < planLevel);
            EXPECT_TRUE(usable) << "level " << i << " sells plan " << plan << " ("
                                << findLevelObjectType(static_cast<int32_t>(row.type))->name << ", level " << planLevel
                                << "), but no " << findLevelObjectType(static_cast<int32_t>(row.type))->name
                                << " below that level that roads can reach stands there or on a later level";
        }
}

// A shop takes back the plans it sells when its level starts: a plan sold
// again on a later level is bought twice, though the plans bought are
// kept for the levels ahead.
TEST_F(LevelMap, NoPlanIsSoldTwiceInTheCampaign)
{
    std::map<int32_t, size_t> soldOn;
    for (size_t i = 0; i < m_levels.size(); ++i)
        for (int32_t plan : m_levels[i].plansSold) {
            const auto [at, first] = soldOn.emplace(plan, i);
            EXPECT_TRUE(first) << "plan " << plan << " is sold on level " << at->second << " and again on level " << i;
        }
}

// Plans are kept from level to level: what the shops of a level and of
// the levels before it sold, the player holds there, and raises a building
// the roads can reach.
TEST_F(LevelMap, EveryKindCanBeRaisedToItsTopLevelOnSomeLevel)
{
    for (const sPlanRow& row : kPlanRows) {
        const int32_t top = topLevelOf(row.type);
        std::set<int32_t> held;
        int32_t raisedOn = -1;
        for (size_t i = 0; i < m_levels.size() && raisedOn < 0; ++i) {
            held.insert(m_levels[i].plansSold.begin(), m_levels[i].plansSold.end());
            for (const sRaisable& building : m_levels[i].reachable()) {
                if (building.type != row.type)
                    continue;
                bool all = true;
                for (int32_t level = building.startLevel + 1; level <= top; ++level)
                    all = all && held.count(row.firstPlan + level - 1);
                if (all)
                    raisedOn = static_cast<int32_t>(i);
            }
        }
        EXPECT_GE(raisedOn, 0) << findLevelObjectType(static_cast<int32_t>(row.type))->name
                               << ": no level has one whose plans up to level " << top << " are held there";
    }
}

} // namespace
