// The price panels: the road price beside a way point, whose background
// shows only with an entry and is mirrored by the quadrant it opens in;
// and the price with its lack, in its affordable and its lacking layouts.
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"
#include "game/widgets/priceList.h"
#include "game/widgets/smartPrice.h"
#include "game/widgets/upgradePrice.h"
#include "tests/widgets/widgetTestSupport.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the <Prices> block that the panels' layouts share; each entry's icon sits 20 to the left
// of its entry. The default of five covers the indices 0 to 4 that the tests below set.
std::string prices(int entries = 5)
{
    std::string text = "<Prices>";
    for (int i = 0; i < entries; ++i)
        text += R"(<P Enable="1"><Icon Visible="1" Enable="1" position="-20,0"/></P>)";
    return text + "</Prices>";
}

// A quadrant and the signed size expected for it; a negative extent means the background is
// mirrored along that axis.
struct Mirror {
    int32_t quadrant;
    Vector2 size;
};

TEST(UpgradePriceMirror, TheBackgroundTurnsTheExtentsThatWouldCoverTheCursor)
{
    // Quadrants 0 and 1 turn the height, odd quadrants turn the width. So (120, 40) becomes (-120,
    // -40) in quadrant 1, where both apply, and stays as loaded in quadrant 2.
    const Vector2 loaded{120.0f, 40.0f};
    const Mirror cases[] = {
        {0, {120.0f, -40.0f}},
        {1, {-120.0f, -40.0f}},
        {2, {120.0f, 40.0f}},
        {3, {-120.0f, 40.0f}},
    };
    for (const Mirror& c : cases) {
        const Vector2 size = cUpgradePrice::mirroredSize(loaded, c.quadrant);
        EXPECT_EQ(size.x, c.size.x) << c.quadrant;
        EXPECT_EQ(size.y, c.size.y) << c.quadrant;
    }
}

class PricePanels : public rwtest::WidgetTest {
protected:
    // `children` goes in after the price entries, so a test can leave the text out. The fixture
    // owns the panel: the reference is good until TearDown clears its views.
    cUpgradePrice& makePanel(const std::string& children = R"(<Background size="120,40"/><Text/>)")
    {
        return make<cUpgradePrice>(R"(<L Visible="1" Enable="1" cursor_offset="30,10">)" + prices() + children +
                                   "</L>");
    }
};

TEST_F(PricePanels, TheRoadPriceOpensBesideThePointerWithItsBackgroundMirrored)
{
    // The device is 800 x 600: the centre is (400, 300).
    struct Row {
        Vector2 pointer;
        int32_t quadrant;
        Vector2 size;
    };
    // The quadrant follows from the pointer's side of the centre: left of it adds 1, above it adds
    // 2. (300, 200) is both, which gives 3.
    const Row rows[] = {
        {{500, 400}, 0, {120, -40}},
        {{300, 400}, 1, {-120, -40}},
        {{500, 200}, 2, {120, 40}},
        {{300, 200}, 3, {-120, 40}},
    };
    // One panel serves all four rows on purpose. Were a placement to mirror the size left by the
    // one before, row 1 would turn (120, -40) into (-120, 40) instead of the expected (-120, -40).
    cUpgradePrice& panel = makePanel();
    ASSERT_NE(panel.getText(), nullptr);
    // In the layout the text is a sibling of the background, yet it must end up as the
    // background's child.
    EXPECT_EQ(panel.getText()->getParent(), panel.getBackground());
    for (const Row& row : rows) {
        panel.placeNearCursor(row.pointer);
        EXPECT_EQ(panel.getQuadrant(), row.quadrant);
        EXPECT_EQ(panel.getBackground()->getSize().x, row.size.x) << row.quadrant;
        EXPECT_EQ(panel.getBackground()->getSize().y, row.size.y) << row.quadrant;
    }
    // The loaded size stays the one every placement starts from.
    EXPECT_EQ(panel.getBackgroundSize().x, 120.0f);
    EXPECT_EQ(panel.getBackgroundSize().y, 40.0f);
}

TEST_F(PricePanels, TheBackgroundShowsOnlyWhileAnEntryDoes)
{
    // Without a <Text/> element the panel has no text, and refresh() must cope with that as well.
    cUpgradePrice& panel = makePanel(R"(<Background size="120,40"/>)");
    EXPECT_EQ(panel.getText(), nullptr);
    EXPECT_FALSE(panel.getBackground()->isVisible());
    panel.refresh();
    EXPECT_FALSE(panel.getBackground()->isVisible()) << "nothing to pay";
    // One entry with something to pay is enough to bring the background up.
    panel.setRequired(2, 5);
    panel.refresh();
    EXPECT_TRUE(panel.getBackground()->isVisible());
    // Back to 0 the entry has nothing to show, so the background must hide again: the refresh
    // works in both directions.
    panel.setRequired(2, 0);
    panel.refresh();
    EXPECT_FALSE(panel.getBackground()->isVisible());
}

// The panel reads its own layout file, written before the engine starts.
class SmartPrice : public rwtest::EngineStack {
protected:
    void SetUp() override
    {
        EngineStack::SetUp();
        // The two modes get different numbers, so that each check below can tell them apart: the
        // price list has position (10, 5) and offset 18 of its own, against (0, -30) and 25 while
        // something lacks.
        writeFile(dataDir() / cSmartPrice::kLayoutFile,
                  R"(<SmartPrice Visible="1" Enable="1" lack_mode_position="0,-30" lack_mode_offset="0,25">)"
                  R"(<PriceList Visible="1" Enable="1" position="10,5" Offset="0,18">)" + prices() +
                      R"(</PriceList><LackList Visible="1" Enable="1" position="10,40">)" + prices() +
                      "</LackList></SmartPrice>");
        startEngine();
    }
};

TEST_F(SmartPrice, ThePriceWithItsLackSwitchesBetweenItsTwoLayouts)
{
    // A local object, so it is destroyed when the test body ends, before TearDown runs.
    cSmartPrice panel(nullptr);
    // Both lists ask for Visible="1" in the layout, but neither may show before the first refresh.
    EXPECT_FALSE(panel.getPriceList()->isVisible());
    EXPECT_FALSE(panel.getLackList()->isVisible());

    // Entry 0 is short by 5 - 2 = 3. Entry 2 has more than it needs, 3 - 9 = -6, which must count
    // as a lack of 0. One short entry makes the whole price unaffordable.
    const int32_t required[] = {5, 0, 3, 0, 0};
    const int32_t available[] = {2, 0, 9, 0, 0};
    for (int32_t i = 0; i < 5; ++i) {
        panel.setRequired(i, required[i]);
        panel.setAvailable(i, available[i]);
    }
    panel.refresh();
    EXPECT_FALSE(panel.isAffordable());
    EXPECT_FALSE(panel.getPriceList()->isCompact());
    EXPECT_EQ(panel.getPriceList()->getOffset().y, 25.0f);
    EXPECT_TRUE(panel.getLackList()->isVisible());
    const std::vector<int32_t> lack{3, 0, 0, 0, 0};
    for (int32_t i = 0; i < 5; ++i) {
        // The lack list gets the shortfall both as required and as available, so entry 0 holds 3
        // and 3.
        EXPECT_EQ(panel.getLackList()->getRequired(i), lack[i]) << i;
        EXPECT_EQ(panel.getLackList()->getAvailable(i), lack[i]) << i;
    }

    // Lacking, the price stands at its lacking place beside the point; the
    // panel and the lack at theirs.
    panel.placeAt({500.0f, 400.0f});
    EXPECT_EQ(panel.getPosition().x, 500.0f);
    EXPECT_EQ(panel.getPosition().y, 400.0f);
    // 400 - 30 from lack_mode_position, in place of the list's own 5; the lack list stands at 400
    // + 40 = 440.
    EXPECT_EQ(panel.getPriceList()->getPosition().y, 370.0f);
    EXPECT_EQ(panel.getLackList()->getPosition().y, 440.0f);

    // Having exactly what is required, 5 of 5, already counts as affordable.
    panel.setAvailable(0, 5);
    panel.refresh();
    panel.placeAt({500.0f, 400.0f});
    // Back at the list's own position: 500 + 10 and 400 + 5.
    EXPECT_EQ(panel.getPriceList()->getPosition().x, 510.0f);
    EXPECT_EQ(panel.getPriceList()->getPosition().y, 405.0f);
    EXPECT_TRUE(panel.isAffordable());
    EXPECT_TRUE(panel.getPriceList()->isCompact());
    EXPECT_EQ(panel.getPriceList()->getOffset().y, 18.0f);
    EXPECT_TRUE(panel.getPriceList()->isVisible());
    EXPECT_FALSE(panel.getLackList()->isVisible());
}

} // namespace
