// Upgrade levels: read from an "Upgrades" list in the order of its
// children, and saved and restored as a fixed 36-byte record.
#include "game/buildings/upgrade.h"
#include "game/buildings/upgradePlans.h"

#include "engine/core/xmlNode.h"
#include "tests/support/memoryArch.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::MemoryArch;

// ADD_FAILURE marks the test as failed but lets it run on, because gtest's fatal assertions need a
// function returning void. With bad XML the caller still gets a node, never null, so the printed
// error and text come first and later failures may just follow from them.
std::unique_ptr<Engine::cXmlNode> parse(const std::string& text)
{
    auto node = std::make_unique<Engine::cXmlNode>();
    std::string error;
    if (!node->parseText(text.data(), text.size(), error))
        ADD_FAILURE() << "bad fixture XML: " << error << "\n" << text;
    return node;
}

// The list holds its levels through a base pointer, so reaching the getters of cUpgrade takes a
// cast. Check the size of the list before calling at(), as the test below does.
struct sLevels {
    tUpgradeLevels levels;
    const cUpgrade& at(std::size_t i) const { return *dynamic_cast<const cUpgrade*>(levels.at(i).get()); }
};

TEST(Upgrade, TheListsChildrenAreTheLevelsInOrder)
{
    const auto node = parse(R"(<Idol><Upgrades>)"
                            R"(<Upgrade UpgradeNumber="7" UpgradeTime="2.5" MenAmount="2" Capacity="30")"
                            R"( texture_mask="Level/mask.png" mask_offset="4,-6" Money="10" Stone="3" Food="1"/>)"
                            R"(<Upgrade MenAmount="1" Wood="2" Iron="5"/>)"
                            R"(<Upgrade/>)"
                            R"(</Upgrades></Idol>)");
    // One list serves all three loads below, so that replacing the levels and leaving them alone
    // can both be seen.
    sLevels list;
    loadUpgrades<cUpgrade>(*node, list.levels);
    ASSERT_EQ(list.levels.size(), 3u);

    const cUpgrade& first = list.at(0);
    EXPECT_EQ(first.getUpgradeNumber(), 7);
    EXPECT_FLOAT_EQ(first.getUpgradeTime(), 2.5f);
    EXPECT_EQ(first.getMenAmount(), 2);
    EXPECT_EQ(first.getCapacity(), 30);
    EXPECT_EQ(first.getTextureMask(), "Level/mask.png");
    EXPECT_EQ(first.getMaskOffset().x, 4.0f);
    EXPECT_EQ(first.getMaskOffset().y, -6.0f);
    // The amounts stand in the order money, food, wood, stone, iron. The XML names Money, Stone,
    // Food in another order, which shows that the attribute's name decides the place: Food="1"
    // lands second and Stone="3" fourth.
    sResources price;
    price.amounts = {10, 1, 0, 3, 0};
    EXPECT_EQ(first.getPrice(), price);

    // A record without a mask has none: that level's click area is the
    // picture's.
    EXPECT_TRUE(list.at(1).getTextureMask().empty());
    price.amounts = {0, 0, 2, 0, 5};
    EXPECT_EQ(list.at(1).getPrice(), price);
    // An Upgrade element without attributes still makes a level, with zero men, so leaving one out
    // would shift the numbers of the levels after it.
    EXPECT_EQ(list.at(2).getMenAmount(), 0);

    // A second list replaces the first.
    loadUpgrades<cUpgrade>(*parse("<Idol><Upgrades><Upgrade MenAmount=\"4\"/></Upgrades></Idol>"), list.levels);
    ASSERT_EQ(list.levels.size(), 1u);
    EXPECT_EQ(list.levels[0]->getMenAmount(), 4);
    // No list: the levels stay.
    loadUpgrades<cUpgrade>(*parse("<Idol/>"), list.levels);
    EXPECT_EQ(list.levels.size(), 1u);
}

TEST(Upgrade, TheSavedRecordIsNumberTimeMenCapacityAndPriceInCargoOrder)
{
    const auto node = parse(R"(<Upgrade UpgradeNumber="3" UpgradeTime="1.5" MenAmount="2" Capacity="40")"
                            R"( texture_mask="Level/mask.png" mask_offset="1,2")"
                            R"( Money="1" Food="2" Wood="3" Stone="4" Iron="5"/>)");
    cUpgrade record;
    record.load(*node);
    MemoryArch writer(false);
    record.save(writer);

    // Nine little-endian fields of four bytes make the 36: number, time, men, capacity and five
    // amounts. 1.5f is 0x3fc00000, hence 00 00 c0 3f, and 0x28 is 40. The length must be passed,
    // since the string would otherwise end at the first zero byte.
    const std::string expected("\x03\0\0\0"
                               "\x00\x00\xc0\x3f"
                               "\x02\0\0\0"
                               "\x28\0\0\0"
                               "\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0\x05\0\0\0",
                               36);
    EXPECT_EQ(writer.bytes(), expected);

    cUpgrade restored;
    MemoryArch reader(true, writer.bytes());
    restored.restore(reader);
    EXPECT_EQ(restored.getUpgradeNumber(), 3);
    EXPECT_FLOAT_EQ(restored.getUpgradeTime(), 1.5f);
    EXPECT_EQ(restored.getMenAmount(), 2);
    EXPECT_EQ(restored.getCapacity(), 40);
    EXPECT_EQ(restored.getPrice(), record.getPrice());
    // The mask is the type settings', not the saved state's.
    EXPECT_TRUE(restored.getTextureMask().empty());
    EXPECT_EQ(restored.getMaskOffset().x, 0.0f);
}

TEST(Upgrade, AShortRecordIsRefusedAndChangesNothing)
{
    cUpgrade record;
    record.load(*parse(R"(<Upgrade MenAmount="2" Money="9"/>)"));
    // One byte short, and filled with ones instead of zeros: a field taken over before the length
    // check would read 0x01010101, which can't be mistaken for the 2 men or the 9 money.
    MemoryArch reader(true, std::string(35, '\x01'));
    EXPECT_EQ(rwtest::thrownText([&] { record.restore(reader); }),
              "cUpgrade::restore(): the record holds 35 bytes, fewer than the 36 of an upgrade level");
    // Men and money lie within the first 20 bytes, so a restore that went field by field would
    // have overwritten both before running out of data.
    EXPECT_EQ(record.getMenAmount(), 2);
    EXPECT_EQ(record.getPrice().get(eCargoType::Money), 9);
}

// The plan a level needs: its group's first id plus the level less one,
// none outside the group's levels; the groups share out the ids 1 to 33,
// each id to one level of one kind.
TEST(UpgradePlans, EachKindsLevelsNeedConsecutivePlansAndTheGroupsShareOutOneTo33)
{
    // The plan is worked out as first id plus level less one: Warehouse begins at 21, so level 3
    // needs 21 + 3 - 1 = 23. Levels 0 and 6 of five, level 4 of three, and the None group give -1.
    struct Case {
        eUpgradePlanId first;
        int32_t level, levels, plan;
    } const cases[] = {
        {eUpgradePlanId::StoneMill, 1, 5, 1},  {eUpgradePlanId::StoneMill, 5, 5, 5},
        {eUpgradePlanId::FoodMill, 1, 5, 16},  {eUpgradePlanId::Warehouse, 3, 5, 23},
        {eUpgradePlanId::Idol, 5, 5, 30},      {eUpgradePlanId::PlayerCatapult, 2, 3, 32},
        {eUpgradePlanId::Warehouse, 0, 5, -1}, {eUpgradePlanId::Warehouse, 6, 5, -1},
        {eUpgradePlanId::PlayerCatapult, 4, 3, -1}, {eUpgradePlanId::None, 1, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(upgradePlanFor(c.first, c.level, c.levels), c.plan)
            << static_cast<int32_t>(c.first) << " level " << c.level;

    const std::pair<eUpgradePlanId, int32_t> groups[] = {
        {eUpgradePlanId::StoneMill, 5}, {eUpgradePlanId::IronMill, 5}, {eUpgradePlanId::WoodMill, 5},
        {eUpgradePlanId::FoodMill, 5},  {eUpgradePlanId::Warehouse, 5}, {eUpgradePlanId::Idol, 5},
        {eUpgradePlanId::PlayerCatapult, 3},
    };
    // Six groups of five and one of three make 33 lookups, counted by plan id. A shared id would
    // leave fewer than 33 keys, and a -1 would show up as the lowest key.
    std::map<int32_t, int32_t> uses;
    for (const auto& [first, levels] : groups)
        for (int32_t level = 1; level <= levels; ++level)
            ++uses[upgradePlanFor(first, level, levels)];
    // Checked as an assertion because the lines below read the first and last key. That many
    // distinct whole numbers between 1 and the last plan leave no gap.
    ASSERT_EQ(uses.size(), static_cast<std::size_t>(kLastUpgradePlan));
    EXPECT_EQ(uses.begin()->first, 1);
    EXPECT_EQ(uses.rbegin()->first, kLastUpgradePlan);
    for (const auto& [plan, count] : uses)
        EXPECT_EQ(count, 1) << "plan " << plan;
}

} // namespace
