// The typed property maps: the Val text of every type, the file text in
// type and name order, and reading lines back by their type name.
#include "engine/core/profileManager.h"

#include "engine/core/keyValueStore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Engine;
using PM = cProfileManager;

// The property maps belong to no object: propertyMap<K>() hands every caller the same map for a
// type. Clearing before and after each test keeps values from leaking between tests in either
// direction.
class ProfileProperties : public ::testing::Test {
protected:
    void SetUp() override { PM::clearProperties(); }
    void TearDown() override { PM::clearProperties(); }
};

// The file line of one value, as PM::writeProps appends it.
template <eProperty K>
std::wstring lineOf(const tPropertyValue<K>& value)
{
    // The map is shared, so it is emptied first to make writeProps append one line and not those
    // of earlier values. The second clear leaves nothing behind for the calling test.
    propertyMap<K>().clear();
    propertyMap<K>()["n"] = value;
    std::wstring out;
    PM::writeProps<K>(out);
    propertyMap<K>().clear();
    return out;
}

// Floats and doubles get six significant digits, so 123456789.0 is written as 1.23457e+08 and
// loses its last digits. A colour has alpha in the top byte: opaque red is ff, ff, 00, 00. A
// String is taken as UTF-8, so the bytes C3 A9 become one wide character.
TEST_F(ProfileProperties, EveryTypeWritesItsValText)
{
    // lineOf runs for each row while the array is built, so the maps it used are empty again
    // before the first comparison.
    struct {
        std::wstring line, expected;
    } const cases[] = {
        {lineOf<eProperty::Float>(1.5f), L"<prop Name=\"n\" Val=\"1.5\" Type=\"Float\" />"},
        {lineOf<eProperty::Float>(1.0f / 3.0f), L"<prop Name=\"n\" Val=\"0.333333\" Type=\"Float\" />"},
        {lineOf<eProperty::Double>(123456789.0), L"<prop Name=\"n\" Val=\"1.23457e+08\" Type=\"Double\" />"},
        {lineOf<eProperty::Int>(-3), L"<prop Name=\"n\" Val=\"-3\" Type=\"Int\" />"},
        {lineOf<eProperty::UInt>(4000000000u), L"<prop Name=\"n\" Val=\"4000000000\" Type=\"UInt\" />"},
        {lineOf<eProperty::Long>(INT32_MIN), L"<prop Name=\"n\" Val=\"-2147483648\" Type=\"Long\" />"},
        {lineOf<eProperty::ULong>(7u), L"<prop Name=\"n\" Val=\"7\" Type=\"ULong\" />"},
        {lineOf<eProperty::LongLong>(-9000000000LL), L"<prop Name=\"n\" Val=\"-9000000000\" Type=\"LongLong\" />"},
        {lineOf<eProperty::DXColor>(DXColor{1, 0, 0, 1}), L"<prop Name=\"n\" Val=\"0xffff0000\" Type=\"DXColor\" />"},
        {lineOf<eProperty::Bool>(true), L"<prop Name=\"n\" Val=\"1\" Type=\"Bool\" />"},
        {lineOf<eProperty::UInt16>(65535), L"<prop Name=\"n\" Val=\"65535\" Type=\"UInt16\" />"},
        {lineOf<eProperty::Vector2>(Vector2{1.5f, 2}), L"<prop Name=\"n\" Val=\"1.5 2\" Type=\"Vector2\" />"},
        {lineOf<eProperty::String>("caf\xC3\xA9"), L"<prop Name=\"n\" Val=\"caf\u00e9\" Type=\"String\" />"},
        {lineOf<eProperty::WString>(L"a<b & \"c\""),
         L"<prop Name=\"n\" Val=\"a&lt;b &amp; &quot;c&quot;\" Type=\"WString\" />"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, c.expected);
}

// Types come out as Float, Int, Bool, WString although the values were set in another order.
// Inside a type, names sort as text and not by number: LevelOpen10 stands before LevelOpen2
// because '1' is less than '2'.
TEST_F(ProfileProperties, TheFileHoldsTheTypesInTableOrderAndNamesInByteOrder)
{
    PM::setBool("LevelOpen2", false);
    PM::setBool("LevelOpen10", true);
    PM::setBool("LevelOpen0", true);
    PM::setInt("CurrentLevel", 3);
    propertyMap<eProperty::Float>()["speed"] = 0.5f;
    propertyMap<eProperty::WString>()["name"] = L"Ann";
    EXPECT_EQ(PM::propertiesText(),
              L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props>"
              L"<prop Name=\"speed\" Val=\"0.5\" Type=\"Float\" />"
              L"<prop Name=\"CurrentLevel\" Val=\"3\" Type=\"Int\" />"
              L"<prop Name=\"LevelOpen0\" Val=\"1\" Type=\"Bool\" />"
              L"<prop Name=\"LevelOpen10\" Val=\"1\" Type=\"Bool\" />"
              L"<prop Name=\"LevelOpen2\" Val=\"0\" Type=\"Bool\" />"
              L"<prop Name=\"name\" Val=\"Ann\" Type=\"WString\" />"
              L"</Props>");
    // Clearing reaches the maps of all four types set above; the declaration and an empty Props
    // pair remain.
    PM::clearProperties();
    EXPECT_EQ(PM::propertiesText(), L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props></Props>");
}

TEST_F(ProfileProperties, TypeNamesAreMatchedExactly)
{
    EXPECT_TRUE(PM::setPropertyByType("Int", "level", L"4"));
    EXPECT_FALSE(PM::setPropertyByType("int", "lower", L"5"));
    EXPECT_FALSE(PM::setPropertyByType("", "none", L"6"));
    EXPECT_TRUE(PM::setPropertyByType("Int", "level", L"7")) << "the later line wins";
    // Comparing the whole map also shows that the refused names were not inserted.
    EXPECT_EQ(propertyMap<eProperty::Int>(), (tPropertyMap<eProperty::Int>{{"level", 7}}));
    EXPECT_EQ(PM::typeName<eProperty::LongLong>(), std::string("LongLong"));
}

TEST_F(ProfileProperties, EveryWrittenValueReadsBackAsItWas)
{
    const DXColor colors[] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.2f, 0.4f, 0.6f, 0.8f}, {1, 1, 1, 0}};
    // Packed values are compared because the text holds eight bits per channel, not the floats.
    // {0.2, 0.4, 0.6, 0.8} packs to 0xcc336699; {0, 0, 1, 0} packs to 0xff.
    for (const DXColor& color : colors) {
        // Packed values up to 0xFFFF give six characters or fewer, which the
        // reader takes without alpha; reading starts from alpha 0.
        const DXColor back = readPropertyValue<eProperty::DXColor>(propertyValueText<eProperty::DXColor>(color));
        EXPECT_EQ(packColor(back), packColor(color)) << std::hex << packColor(color);
    }
    const Vector2 v = readPropertyValue<eProperty::Vector2>(propertyValueText<eProperty::Vector2>({1.5f, 2}));
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(readPropertyValue<eProperty::String>(propertyValueText<eProperty::String>("caf\xC3\xA9")),
              "caf\xC3\xA9");
    // ULong accepts the 0x form here, 0x1A being 26, whereas cSettings::getULong reads such a text
    // as 0.
    EXPECT_EQ(readPropertyValue<eProperty::ULong>(L"0x1A"), 26u);
    EXPECT_EQ(readPropertyValue<eProperty::UInt16>(L"65535"), 65535);
    EXPECT_EQ(readPropertyValue<eProperty::LongLong>(L"-9000000000"), -9000000000LL);
    EXPECT_EQ(readPropertyValue<eProperty::Double>(L"0.125"), 0.125);
    EXPECT_EQ(readPropertyValue<eProperty::Int>(L"nonsense"), 0) << "an unreadable value reads as 0";
    // Bool is written as a digit, so the word true is not understood and gives false.
    EXPECT_EQ(readPropertyValue<eProperty::Bool>(L"true"), false);
}

// The getters insert a default for a name that is absent, so merely reading a property changes
// what propertiesText writes later.
TEST_F(ProfileProperties, AccessorsOfTheGame)
{
    EXPECT_EQ(PM::getInt("started"), 0);
    EXPECT_EQ(propertyMap<eProperty::Int>().count("started"), 1u) << "a missing name is inserted as 0";
    PM::setInt("started", 2);
    EXPECT_EQ(PM::getInt("started"), 2);
    PM::setBool("LevelOpen3", true);
    EXPECT_TRUE(propertyMap<eProperty::Bool>().at("LevelOpen3"));
    EXPECT_TRUE(PM::getBool("LevelOpen3"));
    EXPECT_FALSE(PM::getBool("LevelOpen4"));
    EXPECT_EQ(propertyMap<eProperty::Bool>().count("LevelOpen4"), 1u) << "a missing name is inserted as false";
}

} // namespace
