// Resource amounts: reading from an element, comparing as a price, totals.
#include "engine/core/xmlNode.h"
#include "game/level/graph/resources.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Amounts go by position: Money, Food, Wood, Stone, Iron, as the loading cases below show.
sResources makeResources(std::array<int32_t, 5> amounts)
{
    sResources r;
    r.amounts = amounts;
    return r;
}

TEST(Resources, LoadReadsEachKindAndAnAbsentOneIsZero)
{
    struct Case {
        const char* element;
        std::array<int32_t, 5> want;
    };
    const Case cases[] = {
        {R"(<Price Wood="7"/>)", {0, 0, 7, 0, 0}},
        {R"(<Price Money="1" Food="2" Wood="3" Stone="4" Iron="5"/>)", {1, 2, 3, 4, 5}},
        {R"(<Price Iron="-2" Money="100"/>)", {100, 0, 0, 0, -2}},
        {R"(<Price Food=""/>)", {0, 0, 0, 0, 0}},
        {R"(<Price/>)", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The length passed is that of the text without its closing null.
        Engine::cXmlNode node(c.element, static_cast<uint32_t>(std::string(c.element).size()));
        // Starting from nines tells a kind that load sets to zero from one it leaves alone, which
        // would still read 9.
        sResources r = makeResources({9, 9, 9, 9, 9});
        r.load(node);
        EXPECT_EQ(r.amounts, c.want) << c.element;
    }
}

TEST(Resources, ComparingCoversEveryKind)
{
    struct Case {
        std::array<int32_t, 5> a, b;
        bool covers;
    };
    // One short kind is enough to fail, whatever the others hold: 9, 9, 9, 9, 0 does not cover a
    // price of one Iron. Equal amounts do cover, and zero covers a negative price.
    const Case cases[] = {
        {{1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}, true},
        {{0, 5, 5, 5, 5}, {1, 0, 0, 0, 0}, false},
        {{3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}, true},
        {{9, 9, 9, 9, 0}, {0, 0, 0, 0, 1}, false},
        {{0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeResources(c.a) >= makeResources(c.b), c.covers) << c.a[0] << c.a[1] << c.a[2] << c.a[3] << c.a[4];
        // Over the same cases anyLess has to be the exact opposite of the comparison above.
        EXPECT_EQ(makeResources(c.a).anyLess(makeResources(c.b)), !c.covers) << c.a[0] << c.a[1] << c.a[2] << c.a[3];
    }
}

// A failed comparison of amounts names each kind with its amount.
TEST(Resources, AFailedComparisonNamesTheKinds)
{
    EXPECT_EQ(::testing::PrintToString(makeResources({1, 2, 0, -3, 5})), "{Money 1, Food 2, Wood 0, Stone -3, Iron 5}");
    EXPECT_EQ(::testing::PrintToString(sResources{}), "{Money 0, Food 0, Wood 0, Stone 0, Iron 0}");
}

TEST(Resources, TotalsSettersAndFill)
{
    const sResources r = makeResources({5, 1, 2, 3, 4});
    // Without Money the total is 1 + 2 + 3 + 4 = 10; passing true adds the 5 Money and gives 15.
    EXPECT_EQ(r.getTotal(false), 10);
    EXPECT_EQ(r.getTotal(true), 15);
    EXPECT_EQ(r.get(eCargoType::Stone), 3);

    sResources s;
    EXPECT_EQ(s.amounts, (std::array<int32_t, 5>{0, 0, 0, 0, 0})) << "a new record holds nothing";
    s.set(eCargoType::Iron, 8);
    s.set(eCargoType::Money, 2);
    EXPECT_EQ(s.amounts, (std::array<int32_t, 5>{2, 0, 0, 0, 8}));
    // The fill replaces the 2 and the 8 set before as well as the zeros, and its result can be
    // read in the same expression.
    EXPECT_EQ(s.fill(6).amounts, (std::array<int32_t, 5>{6, 6, 6, 6, 6}));
    s.clear();
    // A cleared record must equal a new one, so no six may remain.
    EXPECT_EQ(s, sResources());
}

} // namespace
