// The profile variables of the game work without a profile manager, under
// keys built by makeIndexedKey.
#include "engine/core/profileManager.h"
#include "game/common/profileVariables.h"

#include <gtest/gtest.h>

namespace {

using PM = Engine::cProfileManager;

// A key is the name followed at once by the index in decimal, without padding or separator. A
// negative index keeps its sign and an empty name leaves just the number.
TEST(ProfileVariables, IndexedKeys)
{
    struct Case {
        const char* name;
        int32_t index;
        const char* key;
    };
    // The last product index gives "Product33", which pins kProductCount at 34.
    const Case cases[] = {
        {profileKey::levelOpen, 0, "LevelOpen0"},
        {profileKey::levelOpen, 12, "LevelOpen12"},
        {profileKey::levelOpen, -3, "LevelOpen-3"},
        {profileKey::product, kProductCount - 1, "Product33"},
        {"", 7, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeIndexedKey(c.name, c.index), c.key);
    // Both stay what they were built as.
    const std::string first = makeIndexedKey(profileKey::product, 1);
    // The first key is still held when the second is built: a buffer shared between calls would
    // turn both into "Product2".
    const std::string second = makeIndexedKey(profileKey::product, 2);
    EXPECT_EQ(first, "Product1");
    EXPECT_EQ(second, "Product2");
}

TEST(ProfileVariables, WorkWithoutAManagerAndAMissingOneIsCreated)
{
    ASSERT_EQ(Engine::getProfileManager(), nullptr);
    // The properties are global to the process, so they are cleared before the test and again at
    // its end.
    PM::clearProperties();
    EXPECT_EQ(PM::getInt(profileKey::currentLevel), 0);
    // Reading a missing variable stores it with its default, 0 here and false for LevelOpen1
    // below.
    EXPECT_EQ(Engine::propertyMap<Engine::eProperty::Int>().count(profileKey::currentLevel), 1u);
    PM::setInt(profileKey::currentLevel, -1);
    EXPECT_EQ(PM::getInt(profileKey::currentLevel), -1);

    PM::setBool(makeIndexedKey(profileKey::levelOpen, 0), true);
    EXPECT_TRUE(PM::getBool("LevelOpen0"));
    EXPECT_FALSE(PM::getBool(makeIndexedKey(profileKey::levelOpen, 1)));
    EXPECT_EQ(Engine::propertyMap<Engine::eProperty::Bool>().count("LevelOpen1"), 1u);

    PM::setInt(makeIndexedKey(profileKey::product, 16), 2);
    EXPECT_EQ(PM::getInt("Product16"), 2);
    PM::clearProperties();
}

} // namespace
