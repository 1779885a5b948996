// The price list and its entries over the real view tree: the straight and
// the compact layouts, the lacking colour, the quadrant beside the pointer,
// the pulse of lacking kinds; and the icon text's icon, placed relative to
// its text, whose frame shows the kind as available or lacking.
#include "engine/core/errors.h"
#include "game/common/vector2.h"
#include "game/level/scaleOscillator.h"
#include "game/widgets/priceList.h"
#include "tests/widgets/widgetTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::parseXml;

// The text colours expected of a list that loads none of its own: the first for a kind that lacks,
// the second for one that is covered. The icon text tests also pass them in as arguments.
constexpr DXColor kLacking{1.0f, 96.0f / 255.0f, 96.0f / 255.0f, 1.0f};
constexpr DXColor kCovered{224.0f / 255.0f, 224.0f / 255.0f, 0.0f, 1.0f};

// Channels may differ by less than 0.002, about half of one 8-bit step (1/255 is about 0.0039), so
// rounding passes while a neighbouring byte value does not.
bool sameColor(const DXColor& a, const DXColor& b)
{
    auto near = [](float x, float y) { return std::abs(x - y) < 0.002f; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

// An entry whose icon sits 20 to the left of its text: frame 1 is the
// disabled look, and it pulses when told to.
std::string entryXml(const std::string& attributes = "")
{
    // The tag is left open, with a trailing space, so that the extra attributes land inside it;
    // the last piece closes it and adds the icon.
    std::string xml = R"(<P Enable="1" )";
    xml += attributes;
    xml += R"(><Icon Visible="1" Enable="1" position="-20,0" anim_columns="2" frames_count="2" frame_disabled="1" )"
           R"(osc_scale_min_value="1" osc_scale_max_value="2" osc_scale_period="1" osc_scale_time="1"/></P>)";
    return xml;
}

// Builds a list at (200, 100) with the given number of equal entries under Prices. The attributes
// go into the list's own tag, not into its entries.
std::string listXml(const std::string& attributes, int entries = 5)
{
    std::string prices;
    for (int i = 0; i < entries; ++i)
        prices += entryXml();
    std::string xml = R"(<L Visible="1" Enable="1" position="200,100" )";
    xml += attributes;
    xml += "><Prices>";
    xml += prices;
    xml += "</Prices></L>";
    return xml;
}

class PriceList : public rwtest::WidgetTest {
protected:
    cPriceList& makeList(const std::string& attributes, int entries = 5)
    {
        return make<cPriceList>(listXml(attributes, entries));
    }

    // Sets the amounts of as many kinds as are required. A kind with no available amount given
    // gets 1000, so it counts as covered and a test names only the shortages it is about. The list
    // shows the change after refresh().
    static void setAmounts(cPriceList& list, const std::vector<int32_t>& required,
                           const std::vector<int32_t>& available = {})
    {
        for (int32_t i = 0; i < static_cast<int32_t>(required.size()); ++i) {
            list.setRequired(i, required[i]);
            list.setAvailable(i, i < static_cast<int32_t>(available.size()) ? available[i] : 1000);
        }
    }

};

// S, the list's position plus its base.
constexpr Vector2 kStart{210.0f, 105.0f};

// The row is shifted left by half its length, counting only the shown entries: three entries at a
// step of 40 start at 3 * 40 / 2 = 60 left of S, then stand at -20 and +20. Without an Offset the
// entries go down by 20 each, and the shift is still sideways, 10 for each shown entry.
TEST_F(PriceList, TheStraightLayoutShowsWhatIsRequiredCentredOnItsStart)
{
    struct Row {
        const char* name;
        std::string attributes;
        std::vector<int32_t> required;
        // Shown entries in order, their texts and their places.
        std::vector<int32_t> shown;
        // The prefixes come first, x before plus, then the number with its own sign, so -3 with a
        // plus reads "+-3". Showing only icons drops the number but keeps the prefixes.
        std::vector<std::wstring> texts;
        std::vector<Vector2> places;
    };
    const Row rows[] = {
        {"a row", R"(Base="10,5" Offset="40,0")", {5, 0, 3, 0, 2}, {0, 2, 4}, {L"5", L"3", L"2"},
         {{kStart.x - 60, kStart.y}, {kStart.x - 20, kStart.y}, {kStart.x + 20, kStart.y}}},
        {"a column moves only sideways", R"(Base="10,5")", {0, 4, 0, 0, 6}, {1, 4}, {L"4", L"6"},
         {{kStart.x - 20, kStart.y}, {kStart.x - 20, kStart.y + 20}}},
        {"x and plus", R"(Base="10,5" ShowWithX="1" ShowWithPlus="1")", {0, 0, 5, 0, 0}, {2}, {L"x+5"},
         {{kStart.x - 10, kStart.y}}},
        {"icons only", R"(Base="10,5" ShowWithX="1" ShowWithPlus="1" ShowOnlyIcons="1")", {0, 0, 5, 0, 0}, {2},
         {L"x+"}, {{kStart.x - 10, kStart.y}}},
        {"minus after the prefix", R"(Base="10,5" Offset="0,0" ShowWithPlus="1")", {-3, 0, 0, 0, 0}, {0}, {L"+-3"},
         {kStart}},
        {"zeros shown", R"(Base="10,5" Offset="10,0" ShowIfZero="1")", {0, 1, 0, 0, 0}, {0, 1, 2, 3, 4},
         {L"0", L"1", L"0", L"0", L"0"},
         {{kStart.x - 25, kStart.y}, {kStart.x - 15, kStart.y}, {kStart.x - 5, kStart.y}, {kStart.x + 5, kStart.y},
          {kStart.x + 15, kStart.y}}},
    };
    for (const Row& row : rows) {
        cPriceList& list = makeList(row.attributes);
        // A wrong count stops the test here, since the loop below uses each entry without a null
        // check.
        ASSERT_EQ(list.getCount(), 5) << row.name;
        setAmounts(list, row.required);
        list.refresh();
        // The total is a plain signed sum over all kinds, hidden ones included: the row with the
        // minus expects -3.
        int32_t total = 0;
        for (int32_t r : row.required)
            total += r;
        EXPECT_EQ(list.getTotalRequired(), total) << row.name;
        EXPECT_EQ(list.countVisible(), static_cast<int32_t>(row.shown.size())) << row.name;
        std::size_t k = 0;
        for (int32_t i = 0; i < list.getCount(); ++i) {
            cIconText* entry = list.getEntry(i);
            // k is the next expected entry and moves on only after a shown entry was checked. The
            // size test keeps it from reading past the end once all of them were met.
            const bool shown = k < row.shown.size() && row.shown[k] == i;
            EXPECT_EQ(entry->isVisible(), shown) << row.name << " entry " << i;
            if (!shown)
                continue;
            EXPECT_EQ(entry->getString(), row.texts[k]) << row.name << " entry " << i;
            EXPECT_FLOAT_EQ(entry->getPosition().x, row.places[k].x) << row.name << " entry " << i;
            EXPECT_FLOAT_EQ(entry->getPosition().y, row.places[k].y) << row.name << " entry " << i;
            // The icon keeps its place beside its text.
            EXPECT_FLOAT_EQ(entry->getIcon()->getPosition().x, row.places[k].x - 20) << row.name << " entry " << i;
            ++k;
        }
    }
}

// Lacking means strictly less available than required: 9 of 10 lacks, 10 of 10 does not. The
// comparison is signed, so -2 of -1 lacks too, and a negative requirement is still shown because
// it is not zero.
TEST_F(PriceList, AnEntryThatRequiresMoreThanIsAvailableIsDrawnLacking)
{
    struct Row {
        bool compact;
        int32_t required;
        int32_t available;
        bool lacking;
    };
    const Row rows[] = {
        {false, 10, 9, true}, {false, 10, 10, false}, {false, 10, 11, false},
        {true, 10, 9, true},  {true, 10, 10, false},  {false, -1, -2, true},
    };
    for (const Row& row : rows) {
        cPriceList& list = makeList(row.compact ? R"(Compact="1")" : "");
        // The other kinds require 0 and have 0, which is not lacking, so whether the whole list is
        // affordable depends on entry 1 alone.
        setAmounts(list, {0, row.required, 0, 0, 0}, {0, row.available, 0, 0, 0});
        list.refresh();
        cIconText* entry = list.getEntry(1);
        const std::string name = std::to_string(row.required) + " of " + std::to_string(row.available)
                                 + (row.compact ? " compact" : " straight");
        EXPECT_TRUE(entry->isVisible()) << name;
        EXPECT_TRUE(sameColor(entry->getColor(), row.lacking ? kLacking : kCovered)) << name;
        EXPECT_EQ(list.isAffordable(), !row.lacking) << name;
        if (row.compact) {
            // A compact list disables the lacking entry instead.
            EXPECT_EQ(entry->isEnabled(), !row.lacking) << name;
        } else {
            // In the straight layout the icon carries the state: frame 1 is its disabled look,
            // frame 0 the normal one.
            EXPECT_EQ(entry->getIcon()->isAffordable(), !row.lacking) << name;
            EXPECT_EQ(entry->getIcon()->getFrame(), row.lacking ? 1u : 0u) << name;
        }
    }
}

// Six hex digits are red, green and blue with full opacity. With eight digits the first pair is
// the alpha, so 80405060 has alpha 0x80 and red 0x40.
TEST_F(PriceList, TheLoadedColoursReplaceTheDefaults)
{
    cPriceList& list = makeList(R"(DisableTextColor="102030" EnableTextColor="80405060")");
    EXPECT_TRUE(sameColor(list.getDisabledTextColor(), {0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f}));
    EXPECT_TRUE(sameColor(list.getEnabledTextColor(), {0x40 / 255.0f, 0x50 / 255.0f, 0x60 / 255.0f, 0x80 / 255.0f}));
    // One short, 3 required and 2 available, so the entry must take the loaded colour instead of
    // the default one.
    setAmounts(list, {3, 0, 0, 0, 0}, {2, 0, 0, 0, 0});
    list.refresh();
    EXPECT_TRUE(sameColor(list.getEntry(0)->getColor(), list.getDisabledTextColor()));
}

// Each count of shown entries has its own pattern, filled in entry order. Two stand half an ox to
// either side of S, at -20 and +20. Four make two columns filled from top to bottom. Five put the
// first one on top of such a block, six add one below it, and seven are expected to lie all on S.
TEST_F(PriceList, TheCompactLayoutClustersTheShownEntries)
{
    // Offset (40, 20): ox 40, oy 20; places relative to S.
    struct Row {
        int32_t shown;
        std::vector<Vector2> places;
    };
    const Row rows[] = {
        {1, {{0, 20}}},
        {2, {{-20, 20}, {20, 20}}},
        {3, {{-40, 20}, {0, 20}, {40, 20}}},
        {4, {{-20, 10}, {-20, 30}, {20, 10}, {20, 30}}},
        {5, {{0, 0}, {-20, 20}, {-20, 40}, {20, 20}, {20, 40}}},
        {6, {{0, 0}, {-20, 20}, {-20, 40}, {20, 20}, {20, 40}, {0, 60}}},
        {7, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Row& row : rows) {
        cPriceList& list = makeList(R"(Base="10,5" Offset="40,20" Compact="1" ShowWithX="1" ShowWithPlus="1")", 8);
        // Hidden zeros between the shown entries take no place.
        std::vector<int32_t> required(8, 0);
        // The shown entries skip index 2, which stays zero: three shown entries are 0, 1 and 3.
        // Seven shown entries therefore reach index 7, which is why the list has eight. The
        // amounts 1, 2, 3 and so on differ, so a text also tells which entry stands at a place.
        for (int32_t k = 0; k < row.shown; ++k)
            required[k + (k >= 2 ? 1 : 0)] = k + 1;
        setAmounts(list, required);
        list.refresh();
        EXPECT_EQ(list.countVisible(), row.shown);
        int32_t k = 0;
        for (int32_t i = 0; i < list.getCount(); ++i) {
            cIconText* entry = list.getEntry(i);
            EXPECT_EQ(entry->isVisible(), required[i] != 0) << row.shown << " entry " << i;
            if (required[i] == 0)
                continue;
            // The compact layout writes the x but not the plus, although both are switched on for
            // this list.
            EXPECT_EQ(entry->getString(), L"x" + std::to_wstring(required[i])) << row.shown << " entry " << i;
            EXPECT_FLOAT_EQ(entry->getPosition().x, kStart.x + row.places[k].x) << row.shown << " entry " << i;
            EXPECT_FLOAT_EQ(entry->getPosition().y, kStart.y + row.places[k].y) << row.shown << " entry " << i;
            ++k;
        }
    }
}

// The list is moved from the pointer by the cursor offset, toward the centre on each axis. A
// pointer at (500, 400) is right of and below the centre, so the list goes to (500 - 30, 400 - 10)
// = (470, 390), quadrant 0. The quadrant gains 1 when the pointer is not right of the centre and 2
// when it is not below it; a pointer exactly on the centre line counts as not beyond it, so (400,
// 300) gives 3.
TEST_F(PriceList, BesideThePointerTheListLiesTowardTheScreenCentre)
{
    // The device is 800 x 600: the centre is (400, 300).
    struct Row {
        Vector2 pointer;
        int32_t quadrant;
        Vector2 place;
    };
    const Row rows[] = {
        {{500, 400}, 0, {470, 390}},
        {{400, 400}, 1, {430, 390}},
        {{500, 300}, 2, {470, 310}},
        {{400, 300}, 3, {430, 310}},
        {{10, 20}, 3, {40, 30}},
    };
    for (const Row& row : rows) {
        cPriceList& list = makeList(R"(cursor_offset="30,10")");
        // Until the list was first placed beside a pointer there is no quadrant, which reads as
        // -1.
        EXPECT_EQ(list.getQuadrant(), -1);
        setAmounts(list, {1, 0, 0, 0, 0});
        list.refresh();
        const Vector2 entryBefore = list.getEntry(0)->getPosition();
        const Vector2 listBefore = list.getPosition();
        list.placeNearCursor(row.pointer);
        EXPECT_EQ(list.getQuadrant(), row.quadrant) << row.pointer.x << "," << row.pointer.y;
        EXPECT_FLOAT_EQ(list.getPosition().x, row.place.x);
        EXPECT_FLOAT_EQ(list.getPosition().y, row.place.y);
        // The entries move with the list.
        const Vector2 moved = list.getEntry(0)->getPosition() - entryBefore;
        EXPECT_FLOAT_EQ(moved.x, row.place.x - listBefore.x);
        EXPECT_FLOAT_EQ(moved.y, row.place.y - listBefore.y);
    }
}

// A kind pulses when the needed amount exceeds the amount the list requires: 4 over 3 and 1 over 0
// do, while 5 against 5 and 1 against 2 do not. What is available plays no part, as every kind
// here has 1000.
TEST_F(PriceList, OnlyTheKindsNeededBeyondWhatTheListShowsPulse)
{
    cPriceList& list = makeList("");
    setAmounts(list, {5, 3, 0, 2, 0});
    list.refresh();
    sResources needed;
    needed.amounts = {5, 4, 1, 1, 0};
    list.pulseLacking(needed);
    const std::array<bool, 5> pulsing{false, true, true, false, false};
    for (int32_t i = 0; i < 5; ++i) {
        // The static_cast is unchecked: it holds only while the entries create their icons as this
        // oscillating button type.
        auto* icon = static_cast<cScaleOscillator<cBuyButton>*>(list.getEntry(i)->getIcon());
        EXPECT_EQ(icon->isOscillating(), pulsing[i]) << "kind " << i;
    }
}

// An index is valid from 0 to the count less one. Setters ignore others, getters of amounts return
// 0 and getEntry() returns null, so callers that loop over all kinds need no check for amounts but
// do need one for entries.
TEST_F(PriceList, IndexesPastTheEntriesReadZeroAndChangeNothing)
{
    // No Prices element gives a list without entries. Nothing can be lacking in it, so it is
    // affordable, and refreshing or pulsing it does nothing.
    cPriceList& empty = make<cPriceList>(R"(<L Visible="1"/>)");
    EXPECT_EQ(empty.getCount(), 0);
    EXPECT_TRUE(empty.isAffordable());
    empty.refresh();
    sResources needed;
    needed.fill(9);
    empty.pulseLacking(needed);
    empty.setRequired(0, 4);
    empty.setAvailable(0, 4);
    EXPECT_EQ(empty.getRequired(0), 0);
    EXPECT_EQ(empty.getAvailable(0), 0);

    cPriceList& list = makeList("", 2);
    // With two entries, 2 is the first index past the end, and -1 covers the negative side.
    list.setRequired(2, 7);
    list.setAvailable(-1, 7);
    EXPECT_EQ(list.getRequired(2), 0);
    EXPECT_EQ(list.getRequired(-1), 0);
    EXPECT_EQ(list.getAvailable(5), 0);
    EXPECT_EQ(list.getEntry(2), nullptr);
    // Two entries: pulsing looks at five kinds and must skip the missing ones.
    list.pulseLacking(needed);
    // The kinds that do exist are still handled: 9 needed against 0 required makes the last entry
    // pulse.
    EXPECT_TRUE(static_cast<cScaleOscillator<cBuyButton>*>(list.getEntry(1)->getIcon())->isOscillating());
}

// The empty subclass gives these tests their own suite name on the same fixture, as googletest
// wants one fixture class for each suite.
class IconText : public PriceList {};

// The icon is mandatory. Constructing the text succeeds and only load() throws, leaving its
// message in the engine's error text.
TEST_F(IconText, WithoutAnIconTheTextDoesNotLoad)
{
    auto text = std::make_unique<cIconText>(nullptr);
    EXPECT_ANY_THROW(text->load(*parseXml(R"(<P position="10,10"/>)")));
    EXPECT_EQ(Engine::getErrorText(), "Can't find Icon");
}

TEST_F(IconText, TheIconSitsRelativeToItsText)
{
    // Positions are read in absolute coordinates, even for a child: 100 - 20 = 80 and 50 + 4 = 54.
    cIconText& text = make<cIconText>(R"(<P Visible="1" Enable="1" position="100,50"><Icon position="-20,4"/></P>)");
    EXPECT_FLOAT_EQ(text.getIcon()->getPosition().x, 80.0f);
    EXPECT_FLOAT_EQ(text.getIcon()->getPosition().y, 54.0f);
    EXPECT_EQ(text.getIcon()->getParent(), &text);
}

// The steps build on each other, so each one starts from the state the step before it left, and
// their order matters. With HasDisableView the icon shows frame 1 while the text is lacking,
// hidden or disabled; without it the icon stays on frame 0.
TEST_F(IconText, TheDisableViewShowsLackingOrInactiveAsFrameOne)
{
    struct Step {
        const char* name;
        void (*act)(cIconText&);
        uint32_t withView;
        // Only setAffordable() changes the colour, so it stays as covered through the later hide
        // and disable steps. It is checked on the text without the view, which shows that the
        // colour does not depend on HasDisableView.
        bool colouredLacking;
    };
    const Step steps[] = {
        {"shown", [](cIconText& t) { t.setAffordable(true, kCovered); }, 0, false},
        {"lacking", [](cIconText& t) { t.setAffordable(false, kLacking); }, 1, true},
        {"covered", [](cIconText& t) { t.setAffordable(true, kCovered); }, 0, false},
        {"hidden", [](cIconText& t) { t.hide(); }, 1, false},
        {"shown again", [](cIconText& t) { t.show(); }, 0, false},
        {"disabled", [](cIconText& t) { t.disable(); }, 1, false},
        {"enabled", [](cIconText& t) { t.enable(); }, 0, false},
        // The icon's own disabled look is frame 1 too: becoming active
        // brings frame 0 back all the same.
        {"icon disabled, text hidden", [](cIconText& t) { t.getIcon()->disable(); t.hide(); }, 1, false},
        {"text shown again", [](cIconText& t) { t.show(); }, 0, false},
    };
    const std::string icon = R"(<Icon Visible="1" Enable="1" anim_columns="2" frames_count="2" frame_disabled="1"/>)";
    // This icon has no frame_disabled, so disabling it in the later step cannot bring up frame 1
    // by itself.
    const std::string still = R"(<Icon Visible="1" Enable="1" anim_columns="2" frames_count="2"/>)";
    cIconText& with = make<cIconText>(R"(<P Visible="1" Enable="1" HasDisableView="1">)" + icon + "</P>");
    cIconText& without = make<cIconText>(R"(<P Visible="1" Enable="1">)" + still + "</P>");
    EXPECT_TRUE(with.hasDisableView());
    EXPECT_FALSE(without.hasDisableView());
    for (const Step& step : steps) {
        step.act(with);
        step.act(without);
        EXPECT_EQ(with.getIcon()->getFrame(), step.withView) << step.name;
        EXPECT_EQ(without.getIcon()->getFrame(), 0u) << step.name;
        EXPECT_TRUE(sameColor(without.getColor(), step.colouredLacking ? kLacking : kCovered)) << step.name;
    }
}

} // namespace
