// The information panel over the real view tree and input: the order in
// which "Tip" lays out its widgets, the side and corner it takes by screen
// quadrant, the display cycle with a driven frame time, the tutorial gate,
// and the fill from the owner's records with the once-per-showing hint.
#include "engine/core/file.h"
#include "engine/core/fileSystem.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"
#include "game/common/gameStrings.h"
#include "game/level/fieldObject.h"
#include "game/level/levelTotals.h"
#include "game/level/tutorialGate.h"
#include "game/tips/tipIcons.h"
#include "game/tips/tips.h"
#include "game/widgets/priceList.h"
#include "tests/widgets/widgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::parseXml;
using tState = cTipPanel::eTipState;

// A price list entry; its icon is a pulsing button with a panel of its own.
std::string entries(int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += R"(<P Enable="1"><Icon Visible="1" Enable="1"/></P>)";
    return "<Prices>" + xml + "</Prices>";
}

class FakeTutorial : public iTutorialManager {
public:
    void tryStep(const sTutorialRequest&) override {}
    bool isAllowedTarget(const Engine::cView* view) const override { return !target || view == target; }
    bool isCurrentTipTarget(const Engine::cView* view) const override { return target && view == target; }
    Engine::cView* getCurrentTipTarget() const override { return target; }
    void closeCurrentTip() override { target = nullptr; }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}

    Engine::cView* target = nullptr;
};

class FakeTotals : public iLevelTotals {
public:
    sResources getGlobalResources() const override { return resources; }
    int32_t getMenCount() const override { return men; }

    sResources resources;
    int32_t men = 0;
};

class Tips : public rwtest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        useTipIcons();
    }
    void TearDown() override
    {
        m_views.clear();
        m_strings.reset();
        cIconText::setIconMaker({});
        WidgetTest::TearDown();
    }

    // A buy button over x 150 to 250, y 125 to 175, with this "Tip".
    cTips<cBuyButton>& makeButton(const std::string& tip)
    {
        return make<cTips<cBuyButton>>(R"(<b Visible="1" Enable="1" position="200,150" size="100,50">)" + tip
                                       + "</b>");
    }

    // The file system's index is taken at its start: the tables go in
    // through its own writes.
    static void writeIndexed(const std::string& path, const std::string& text)
    {
        std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile(path, true);
        file->write(text.data(), static_cast<uint32_t>(text.size()));
    }
    void startStrings()
    {
        writeIndexed("GameStrings.xml",
                     R"(<GameStrings><Strings><String id="not_enough" value="Not enough"/></Strings></GameStrings>)");
        writeIndexed("YesNoStrings.xml", R"(<YesNoStrings><Strings/></YesNoStrings>)");
        m_strings = std::make_unique<cGameStrings>();
    }

    rwtest::Picture screenPixels()
    {
        rwtest::Picture picture{800, 600, {}};
        EXPECT_TRUE(m_device->getGraphics().readPixels(0, 0, 800, 600, picture.rows));
        return picture;
    }

    // The pointer onto the button, ticks of 30 ms until the panel is
    // fully shown (at most `most`), then a click: press and release.
    void clickOnceShown(const cTipPanel& panel, int most = 40)
    {
        moveTo(200, 150, false);
        for (int i = 0; i < most && panel.getAlpha() < 1.0f; ++i)
            tick(30);
        ASSERT_GE(panel.getAlpha(), 1.0f);
        leftButton(true);
        tick(30);
        leftButton(false);
        tick(30);
    }

    std::unique_ptr<cGameStrings> m_strings;
};

TEST_F(Tips, TheLoaderListsTheWidgetsInItsOwnOrder)
{
    const std::string tip = R"(<Tip Position="5,6" Offset="40,20" WaitTime="0.25" TipsAlphaChangeTime="0.2">)"
                            R"(<PriceListExt>)" + entries(2) + R"(</PriceListExt>)"
                            R"(<MultiTexts><M position="1,1"/></MultiTexts>)"
                            R"(<Price>)" + entries(5) + R"(</Price>)"
                            R"(<Pics><A position="2,2"/></Pics>)"
                            R"(<CargoText position="3,3"/><Cargo position="4,4">)" + entries(5) + R"(</Cargo>)"
                            R"(<Texts><T1 position="5,5" deep="7"/><T2 position="6,6"/></Texts>)"
                            R"(<Image position="0,0"/></Tip>)";
    cTips<cBuyButton>& button = makeButton(tip);
    const cTipPanel& panel = button.tipPanel();
    EXPECT_FLOAT_EQ(panel.getTipPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(panel.getTipOffset().x, 40.0f);
    EXPECT_FLOAT_EQ(panel.getTipOffset().y, 20.0f);
    EXPECT_FLOAT_EQ(panel.getWaitTime(), 0.25f);
    EXPECT_FLOAT_EQ(panel.getAlphaChangeTime(), 0.2f);

    ASSERT_EQ(panel.getTipWidgetCount(), 10);
    EXPECT_EQ(button.tipPanel().getWidget(0), panel.getBackground());
    auto* firstText = dynamic_cast<Engine::cTextLine*>(button.tipPanel().getWidget(1));
    ASSERT_NE(firstText, nullptr);
    EXPECT_FLOAT_EQ(firstText->getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(button.tipPanel().getWidget(2)->getPosition().x, 6.0f);
    EXPECT_EQ(button.tipPanel().getWidget(3)->getViewType(), Engine::eViewType::Picture);
    EXPECT_NE(dynamic_cast<Engine::cMultiText*>(button.tipPanel().getWidget(4)), nullptr);
    EXPECT_EQ(button.tipPanel().getWidget(5), panel.getCargoList());
    EXPECT_EQ(button.tipPanel().getWidget(6), panel.getCargoText());
    EXPECT_EQ(button.tipPanel().getWidget(7), panel.getPriceList());
    // A price without its text still lists the (empty) text.
    EXPECT_EQ(button.tipPanel().getWidget(8), panel.getPriceText());
    EXPECT_EQ(button.tipPanel().getWidget(9), panel.getPriceListExt());
    EXPECT_EQ(button.tipPanel().getWidget(10), nullptr);
    EXPECT_EQ(button.tipPanel().getWidget(-1), nullptr);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(button.tipPanel().getWidget(i)->isVisible()) << i;
    // Owners reach their widgets counting after the frame, never the frame.
    EXPECT_EQ(button.getTipWidget(0), firstText);
    EXPECT_EQ(button.getTipWidget(3), panel.getWidget(4));
    EXPECT_EQ(button.getTipWidget(8), panel.getPriceListExt());
    EXPECT_EQ(button.getTipWidget(9), nullptr);
    EXPECT_EQ(button.getTipWidget(-1), nullptr);

    // A second load replaces the first.
    button.loadTip(*parseXml(R"(<b><Tip><Texts><T position="9,9"/></Texts></Tip></b>)"));
    ASSERT_EQ(panel.getTipWidgetCount(), 2);
    EXPECT_EQ(button.tipPanel().getWidget(0), panel.getBackground());
    EXPECT_FLOAT_EQ(button.tipPanel().getWidget(1)->getPosition().x, 9.0f);
    EXPECT_NE(button.tipPanel().getWidget(1), firstText);
}


// The data's layouts mark the lists visible. An owner that is not yet
// updated (a level shown during its opening zoom, before play) and whose
// goods fill its cargo list still draws nothing of its panel: no icons of
// what it holds lie on the ground without their panel.
// A multi-line text of "MultiTexts" is loaded as it is written, whatever
// its element is called: a line named "Level" keeps its own words through
// the fill, on an owner of any level.
TEST_F(Tips, AMultiLineTextKeepsItsOwnWordsWhateverItsElementIsCalled)
{
    cTips<cBuyButton>& button = makeButton(R"(<Tip><MultiTexts><Level String="Level"/><About String="Prays"/>)"
                                           R"(</MultiTexts></Tip>)");
    button.updateTip();
    std::vector<std::wstring> said;
    for (int32_t i = 0; i < button.tipPanel().getTipWidgetCount(); ++i)
        if (auto* text = dynamic_cast<Engine::cMultiText*>(button.tipPanel().getWidget(i)))
            said.push_back(text->getString());
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, (std::vector<std::wstring>{L"Level", L"Prays"}));
}

TEST_F(Tips, EveryWidgetOfALoadedPanelIsHiddenAndTransparentUntilTheCycleShowsIt)
{
    const std::string tip = R"(<Tip TipsAlphaChangeTime="0.2"><Image Visible="1" Enable="1" size="200,80"/>)"
                            R"(<Cargo Visible="1" Enable="1">)" + entries(5) + R"(</Cargo>)"
                            R"(<CargoText Visible="1" Enable="1"/>)"
                            R"(<Price Visible="1" Enable="1">)" + entries(5) + R"(</Price>)"
                            R"(<PriceText Visible="1" Enable="1"/>)"
                            R"(<PriceListExt Visible="1" Enable="1">)" + entries(1) + R"(</PriceListExt>)"
                            R"(<Texts><T Visible="1" Enable="1"/></Texts></Tip>)";
    auto& owner = make<cTips<cBuyButton>>(R"(<b Visible="1" Enable="0" position="200,150" size="100,50">)" + tip
                                          + "</b>");
    const cTipPanel& panel = owner.tipPanel();
    ASSERT_EQ(panel.getTipWidgetCount(), 7);
    for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i) {
        EXPECT_FALSE(panel.getWidget(i)->isVisible()) << "widget " << i;
        EXPECT_EQ(panel.getWidget(i)->getAlpha(), 0.0f) << "widget " << i;
    }
    panel.getCargoList()->setRequired(2, 10);
    panel.getCargoList()->setRequired(3, 10);
    panel.getCargoList()->refresh();
    tick();
    EXPECT_FALSE(panel.getCargoList()->isVisible()) << "the held goods' icons show without their panel";
    EXPECT_FALSE(panel.getCargoList()->getEntry(2)->isVisible());
}

// A shop's plan button is placed, then takes its plan's tip: the frame,
// which its data does not place, stands at the panel's reference point as
// it would on an owner that never moved, under the texts laid out on it.
TEST_F(Tips, ATipLoadedAgainAfterItsOwnerMovedKeepsItsFrameUnderItsTexts)
{
    auto& owner = make<cTips<Engine::cPicture>>(
        R"(<p Visible="1" Enable="1" size="10,10"><Tip Offset="0,50"><Image size="200,80"/></Tip></p>)");
    owner.setPosition({352, 350});
    owner.loadTip(*parseXml(
        R"(<p><Tip Offset="0,50"><Image size="200,80"/><Texts><T position="0,-20"/></Texts></Tip></p>)"));
    owner.setPosition({300, 200});
    owner.placeTip();
    const Engine::cControl* frame = owner.tipPanel().getBackground();
    EXPECT_FLOAT_EQ(frame->getPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(frame->getPosition().y, 250.0f);
    const Engine::cControl* text = owner.tipPanel().getWidget(1);
    EXPECT_FLOAT_EQ(text->getPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(text->getPosition().y, 230.0f);
}

TEST_F(Tips, WithoutATipOrItsCargoThereIsLittleToShow)
{
    cTips<cBuyButton>& bare = makeButton("");
    EXPECT_EQ(bare.tipPanel().getTipWidgetCount(), 0);
    cTips<cBuyButton>& textOnly = makeButton(R"(<Tip><CargoText/></Tip>)");
    ASSERT_EQ(textOnly.tipPanel().getTipWidgetCount(), 1);
    EXPECT_EQ(textOnly.tipPanel().getWidget(0), textOnly.tipPanel().getBackground());
}

TEST_F(Tips, APanelLiesOnItsOwnersSideTowardTheScreenCentre)
{
    // The screen is 800 x 600. Widget placed at (3, 4) relative to the
    // reference point, depth 2; the panel's anchor is 10 right of the owner.
    struct Row {
        Vector2 owner;
        int32_t corner;
        Vector2 widget;
    };
    const Row rows[] = {
        {{500, 400}, cTipPanel::UpLeft, {510 - 40 + 3, 400 - 20 + 4}},
        {{300, 400}, cTipPanel::UpRight, {310 + 40 + 3, 400 - 20 + 4}},
        {{500, 200}, cTipPanel::DownLeft, {510 - 40 + 3, 200 + 20 + 4}},
        {{100, 100}, cTipPanel::DownRight, {110 + 40 + 3, 100 + 20 + 4}},
        // Exactly on the centre counts as above and to the left.
        {{390, 300}, cTipPanel::DownRight, {400 + 40 + 3, 300 + 20 + 4}},
    };
    for (const Row& row : rows) {
        auto& owner = make<cTips<Engine::cPicture>>(
            R"(<p Visible="1" Enable="1" size="10,10"><Tip Position="10,0" Offset="40,20">)"
            R"(<UpLeftImage/><Texts><T position="3,4" deep="2"/></Texts></Tip></p>)");
        owner.setPosition(row.owner);
        owner.placeTip();
        const cTipPanel& panel = owner.tipPanel();
        EXPECT_EQ(panel.getCorner(), row.corner) << row.owner.x << "," << row.owner.y;
        Engine::cControl* widget = owner.tipPanel().getWidget(1);
        EXPECT_FLOAT_EQ(widget->getPosition().x, row.widget.x) << row.owner.x << "," << row.owner.y;
        EXPECT_FLOAT_EQ(widget->getPosition().y, row.widget.y) << row.owner.x << "," << row.owner.y;
        EXPECT_FLOAT_EQ(widget->getDeep(), 2.0f);
    }
}

// The panel stands where the quarter of its anchor and its offset put it,
// whatever part of it that takes past an edge of the screen; a negative
// offset opens it away from the centre on that axis.
TEST_F(Tips, APanelStandsWhereItsOffsetPutsItEvenPastTheScreensEdges)
{
    // A frame of 200 x 80 centred on the panel's reference point, with a
    // text 30 right of and 10 below its centre; the screen is 800 x 600.
    struct Row {
        const char* offset;
        Vector2 owner;
        Vector2 frame;
    };
    const Row rows[] = {
        {"0,50", {10, 300}, {10, 350}},        {"0,50", {790, 300}, {790, 350}},
        {"0,50", {400, 5}, {400, 55}},         {"0,50", {400, 595}, {400, 545}},
        {"0,50", {5, 5}, {5, 55}},             {"0,50", {795, 595}, {795, 545}},
        {"130,80", {790, 10}, {660, 90}},      {"130,80", {10, 590}, {140, 510}},
        {"-130,-80", {790, 10}, {920, -70}},   {"-130,-80", {10, 590}, {-120, 670}},
        {"0,50", {300, 200}, {300, 250}},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.offset) + " at " + std::to_string(row.owner.x) + "," +
                                 std::to_string(row.owner.y);
        auto& owner = make<cTips<Engine::cPicture>>(
            R"(<p Visible="1" Enable="1" size="10,10"><Tip Offset=")" + std::string(row.offset) +
            R"("><Image size="200,80"/><Texts><T position="30,10"/></Texts></Tip></p>)");
        owner.setPosition(row.owner);
        owner.placeTip();
        const Engine::cControl* frame = owner.tipPanel().getBackground();
        const Vector2 at = frame->getPosition();
        EXPECT_FLOAT_EQ(at.x, row.frame.x) << name;
        EXPECT_FLOAT_EQ(at.y, row.frame.y) << name;
        const Engine::cControl* text = owner.tipPanel().getWidget(1);
        EXPECT_FLOAT_EQ(text->getPosition().x - at.x, 30.0f) << name;
        EXPECT_FLOAT_EQ(text->getPosition().y - at.y, 10.0f) << name;
    }
}

// Whatever the records fill in, long or short lists, words or none, each
// widget stands at its own loaded place from the panel's origin and at its
// loaded depth, the frame keeps its loaded size, and every line keeps its
// words: a label of the layout as loaded, a record's text as given, even
// one that ends in a colon over empty lists.
TEST_F(Tips, EveryWidgetStandsAtItsLoadedPlaceWhateverThePanelShows)
{
    const std::string tip =
        R"(<Tip Offset="40,20"><Image size="360,124" deep="5"/><UpLeftImage/>)"
        R"(<Texts><Label position="-150,42" deep="6" String="Needs:"/></Texts>)"
        R"(<MultiTexts><Caption position="0,-46" size="200,22" String="Food mill"/></MultiTexts>)"
        R"(<Cargo position="40,-4" deep="8" Offset="56,0">)" + entries(6) + R"(</Cargo>)"
        R"(<CargoText position="0,-24" size="200,18"/>)"
        R"(<Price position="50,42" deep="10" Offset="56,0">)" + entries(6) + R"(</Price>)"
        R"(<PriceText position="0,22" size="200,18"/></Tip>)";
    // Loaded places from the panel's origin, and depths, in the loader's
    // order: frame, label, caption, cargo and its text, price and its text.
    // A multi-line text takes no depth from its element.
    const Vector3 places[] = {{0, 0, 5},   {-150, 42, 6}, {0, -46, 0},  {40, -4, 8},
                              {0, -24, 0}, {50, 42, 10},  {0, 22, 0}};
    struct Row {
        const char* what;
        int32_t cargoKinds;
        int32_t priceKinds;
        int32_t men;
        std::wstring priceText;
    };
    const Row rows[] = {
        {"nothing to show", 0, 0, 0, L""},
        {"words over no price", 0, 0, 0, L"Roads to reach it:"},
        {"one of each", 1, 1, 0, L" "},
        {"every kind and the men", 5, 5, 3, L"Roads to reach it:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cTips<cBuyButton>& button = makeButton(tip);
        sTipInfo cargo;
        sTipInfo price;
        for (int32_t kind = 0; kind < row.cargoKinds; ++kind)
            cargo.m_amounts.amounts[static_cast<std::size_t>(kind)] = 12;
        for (int32_t kind = 0; kind < row.priceKinds; ++kind)
            price.m_amounts.amounts[static_cast<std::size_t>(kind)] = 20;
        price.m_extraAmount = row.men;
        price.m_text = row.priceText;
        button.setCargoInfo(cargo);
        button.setPriceInfo(price);
        button.updateTip();
        button.placeTip();
        const cTipPanel& panel = button.tipPanel();
        ASSERT_EQ(panel.getTipWidgetCount(), 7);
        EXPECT_EQ(panel.getPriceList()->countVisible(), row.priceKinds + (row.men > 0 ? 1 : 0));
        // Below and right of the screen's middle: the panel opens down
        // and right of the button's middle (200, 150).
        const Vector2 origin{240.0f, 170.0f};
        for (int32_t i = 0; i < 7; ++i) {
            const Engine::cControl* widget = panel.getWidget(i);
            EXPECT_FLOAT_EQ(widget->getPosition().x, origin.x + places[i].x) << "widget " << i;
            EXPECT_FLOAT_EQ(widget->getPosition().y, origin.y + places[i].y) << "widget " << i;
            EXPECT_FLOAT_EQ(widget->getDeep(), places[i].z) << "widget " << i;
        }
        EXPECT_FLOAT_EQ(panel.getBackground()->getSize().x, 360.0f);
        EXPECT_FLOAT_EQ(panel.getBackground()->getSize().y, 124.0f);
        auto* label = dynamic_cast<Engine::cTextLine*>(panel.getWidget(1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), L"Needs:");
        if (!row.priceText.empty()) {
            EXPECT_EQ(panel.getPriceText()->getString(), row.priceText);
        }
    }
}

TEST_F(Tips, TheCycleWaitsFadesInFollowsAndFadesOut)
{
    // Frames of 30 ms: a fade step of 0.03 / 0.08 = 0.375, a wait of two
    // frames.
    moveTo(600, 500);
    cTips<cBuyButton>& button =
        makeButton(R"(<Tip WaitTime="0.06" TipsAlphaChangeTime="0.08"><Texts><T/></Texts></Tip>)");
    const cTipPanel& panel = button.tipPanel();
    Engine::cControl* text = button.tipPanel().getWidget(1);
    struct Row {
        const char* step;
        int x;
        int y;
        tState state;
        float alpha;
        bool shown;
    };
    const Row rows[] = {
        {"entered", 200, 150, tState::Wanted, 0.0f, false},
        {"waiting", 200, 150, tState::Wanted, 0.0f, false},
        {"first step", 200, 150, tState::Wanted, 0.375f, true},
        {"second step", 200, 150, tState::Wanted, 0.75f, true},
        {"third step, unclamped", 200, 150, tState::Wanted, 1.125f, true},
        {"full: follows", 210, 150, tState::Wanted, 1.125f, true},
        {"left", 600, 500, tState::NotWanted, 0.75f, true},
        {"fading out", 600, 500, tState::NotWanted, 0.375f, true},
        {"entered again: the wait keeps the alpha", 200, 150, tState::Wanted, 0.375f, true},
        {"still waiting", 200, 150, tState::Wanted, 0.375f, true},
        {"fades in from there", 200, 150, tState::Wanted, 0.75f, true},
        {"left again", 600, 500, tState::NotWanted, 0.375f, true},
        {"gone", 600, 500, tState::NotWanted, 0.0f, false},
        {"stays gone", 600, 500, tState::NotWanted, 0.0f, false},
    };
    for (const Row& row : rows) {
        moveTo(row.x, row.y, false);
        tick(30);
        EXPECT_EQ(panel.getTipState(), row.state) << row.step;
        EXPECT_NEAR(panel.getAlpha(), row.alpha, 1e-4) << row.step;
        EXPECT_EQ(text->isVisible(), row.shown) << row.step;
        if (row.shown) {
            EXPECT_NEAR(text->getAlpha(), row.alpha, 1e-4) << row.step;
        }
    }
}

TEST_F(Tips, AFieldPictureShowsItsPanelOverItsRaisedPictureNotOverItsGround)
{
    // 40 x 40 standing at (300, 300), raised 20: the picture covers y 260
    // to 300, its ground square y 280 to 320.
    struct Row {
        const char* where;
        int y;
        bool inside;
    };
    const Row rows[] = {
        {"top of the picture", 262, true},
        {"where picture and ground meet", 290, true},
        {"ground below the picture", 315, false},
        {"above the picture", 255, false},
    };
    for (const Row& row : rows) {
        moveTo(300, row.y);
        auto& owner = make<cFieldObject<cTips<Engine::cPicture>>>(
            R"(<p Visible="1" Enable="1" size="40,40" HeightOffset="20"><Tip><Texts><T/></Texts></Tip></p>)");
        owner.setPosition(Vector2{300.0f, 300.0f});
        EXPECT_FLOAT_EQ(owner.getDeep(), 320.0f) << row.where;
        EXPECT_EQ(owner.isPointInside(Vector2{300.0f, static_cast<float>(row.y)}), row.inside) << row.where;
        owner.tipPanel().onRegister();
        EXPECT_EQ(owner.tipPanel().getTipState() == tState::Wanted, row.inside) << row.where;
    }
}

TEST_F(Tips, LeavingBeforeTheWaitEndsShowsNothingAndHidingTheOwnerDropsThePanel)
{
    moveTo(600, 500);
    cTips<cBuyButton>& button = makeButton(R"(<Tip WaitTime="0.06" TipsAlphaChangeTime="0.03"><Texts><T/></Texts></Tip>)");
    Engine::cControl* text = button.tipPanel().getWidget(1);
    moveTo(200, 150, false);
    tick(30);
    moveTo(600, 500, false);
    for (int i = 0; i < 4; ++i) {
        tick(30);
        EXPECT_FALSE(text->isVisible()) << i;
        EXPECT_EQ(button.tipPanel().getAlpha(), 0.0f) << i;
    }
    moveTo(200, 150, false);
    for (int i = 0; i < 3; ++i)
        tick(30);
    EXPECT_TRUE(text->isVisible());
    button.hide();
    EXPECT_EQ(button.tipPanel().getAlpha(), 0.0f);
    EXPECT_EQ(button.tipPanel().getTipState(), tState::NotWanted);
    button.show();
    EXPECT_FALSE(text->isVisible());
    button.hideTipWidgets();
    EXPECT_FALSE(button.isVisible());
}

TEST_F(Tips, NoPanelShowsForTheTutorialsTarget)
{
    FakeTutorial tutorial;
    moveTo(600, 500);
    cTips<cBuyButton>& button = makeButton(R"(<Tip WaitTime="0" TipsAlphaChangeTime="0.03"><Texts><T/></Texts></Tip>)");
    tutorial.target = &button;
    moveTo(200, 150, false);
    tick(30);
    tick(30);
    EXPECT_EQ(button.tipPanel().getTipState(), tState::NotWanted);
    EXPECT_EQ(button.tipPanel().getAlpha(), 0.0f);

    // Another target: the panel shows, until the tutorial points here.
    tutorial.target = nullptr;
    moveTo(600, 500, false);
    tick(30);
    moveTo(200, 150, false);
    tick(30);
    tick(30);
    EXPECT_EQ(button.tipPanel().getTipState(), tState::Wanted);
    EXPECT_GT(button.tipPanel().getAlpha(), 0.0f);
    tutorial.target = &button;
    tick(30);
    EXPECT_EQ(button.tipPanel().getTipState(), tState::NotWanted);
    tick(30);
    EXPECT_EQ(button.tipPanel().getAlpha(), 0.0f);
}

TEST_F(Tips, TheFillComparesWithTheLevelAndTheHintShowsWhatIsMissing)
{
    startStrings();
    FakeTotals totals;
    struct Row {
        const char* name;
        sResources price;
        int32_t men;
        bool hasExt;
        sResources level;
        int32_t levelMen;
        bool met;
        // After a click: the price list's required amounts, or the panel
        // fades out when empty.
        std::vector<int32_t> missing;
    };
    const Row rows[] = {
        {"money lacking", {{10, 0, 5, 0, 0}}, -1, false, {{4, 0, 9, 0, 0}}, 0, false, {6, 0, 0, 0, 0}},
        {"all covered", {{10, 0, 5, 0, 0}}, -1, false, {{12, 0, 9, 0, 0}}, 0, true, {}},
        {"a man lacking", {{0, 0, 0, 0, 0}}, 2, false, {{0, 0, 0, 0, 0}}, 1, false, {0, 0, 0, 0, 1}},
        {"the additional list is never covered", {{1, 0, 0, 0, 0}}, -1, true, {{5, 0, 0, 0, 0}}, 0, false,
         {0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        cTips<cBuyButton>& button = makeButton(R"(<Tip WaitTime="0" TipsAlphaChangeTime="0"><Price>)" + entries(5)
                                               + R"(</Price><PriceText/><Cargo>)" + entries(5)
                                               + R"(</Cargo><CargoText/><PriceListExt>)" + entries(2)
                                               + "</PriceListExt></Tip>");
        sTipInfo price;
        price.m_amounts = row.price;
        price.m_extraAmount = row.men;
        price.m_compareWithLevel = true;
        price.m_text = L"Costs";
        price.m_hasExtAmounts = row.hasExt;
        price.m_extAmounts = {3, 4, 5};
        button.setPriceInfo(price);
        totals.resources = row.level;
        totals.men = row.levelMen;
        cTipPanel& panel = button.tipPanel();
        panel.onMouseEnter();
        EXPECT_EQ(panel.areRequirementsMet(), row.met) << row.name;
        EXPECT_EQ(panel.getPriceText()->getString(), L"Costs") << row.name;
        // More additional amounts than entries: the last is dropped.
        EXPECT_EQ(panel.getPriceListExt()->getRequired(1), row.hasExt ? 4 : 0) << row.name;

        panel.showRequirementHint();
        if (row.met) {
            EXPECT_EQ(panel.getTipState(), tState::NotWanted) << row.name;
            continue;
        }
        EXPECT_TRUE(panel.isHintShown()) << row.name;
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(panel.getPriceList()->getRequired(i), row.missing[i]) << row.name << " kind " << i;
        // With nothing lacking in the price (only the additional list is
        // never covered) the hint says it over the cargo section instead.
        const bool priceLacks = !row.hasExt;
        const Engine::cMultiText* said = priceLacks ? panel.getPriceText() : panel.getCargoText();
        EXPECT_EQ(said->getString(), L"Not enough") << row.name;
        EXPECT_EQ(panel.getPriceList()->isVisible(), priceLacks) << row.name;
        EXPECT_EQ(panel.getPriceText()->isVisible(), priceLacks) << row.name;
        EXPECT_EQ(panel.getCargoList()->isVisible(), !priceLacks) << row.name;
        EXPECT_EQ(panel.getCargoText()->isVisible(), !priceLacks) << row.name;
        // Once per showing: a second hint would take what is available off
        // again.
        panel.getPriceList()->setRequired(0, 77);
        panel.getPriceList()->setAvailable(0, 7);
        panel.showRequirementHint();
        EXPECT_EQ(panel.getPriceList()->getRequired(0), 77) << row.name;
    }
}

TEST_F(Tips, AClickShowsWhatIsMissingOnlyOnAFullyShownPanelAndOncePerShowing)
{
    startStrings();
    FakeTotals totals;
    totals.resources = {{4, 0, 0, 0, 0}};
    // Frames of 30 ms: two frames of wait, two of fade.
    moveTo(600, 500);
    cTips<cBuyButton>& button = makeButton(R"(<Tip WaitTime="0.06" TipsAlphaChangeTime="0.06"><Price>)"
                                           + entries(5) + "</Price><PriceText/></Tip>");
    sTipInfo price;
    price.m_amounts = {{10, 0, 0, 0, 0}};
    price.m_extraAmount = -1;
    price.m_compareWithLevel = true;
    price.m_text = L"Costs";
    button.setPriceInfo(price);
    const cTipPanel& panel = button.tipPanel();
    cPriceList& list = *panel.getPriceList();

    // One frame a row; a press or a release reaches the panel before the
    // frame's update.
    enum class eButton { None, Press, Release };
    struct Row {
        const char* step;
        eButton button;
        int32_t asked;
        bool hint;
    };
    const Row rows[] = {
        {"entered: waiting", eButton::None, 10, false},
        {"a press while it waits", eButton::Press, 10, false},
        {"a release before it shows", eButton::Release, 10, false},
        {"a press while it fades in", eButton::Press, 10, false},
        {"a release on the whole panel shows the lack", eButton::Release, 6, true},
        {"a second press changes nothing", eButton::Press, 6, true},
        {"nor its release", eButton::Release, 6, true},
    };
    moveTo(200, 150, false);
    for (const Row& row : rows) {
        // A second hint would take the two now available off again.
        if (panel.isHintShown())
            list.setAvailable(0, 2);
        if (row.button != eButton::None)
            leftButton(row.button == eButton::Press);
        tick(30);
        EXPECT_EQ(list.getRequired(0), row.asked) << row.step;
        EXPECT_EQ(panel.isHintShown(), row.hint) << row.step;
        EXPECT_EQ(panel.getPriceText()->getString(), row.hint ? L"Not enough" : L"Costs") << row.step;
    }

    // A new showing asks again, and its first click shows the lack again.
    moveTo(600, 500);
    for (int i = 0; i < 4; ++i)
        tick(30);
    moveTo(200, 150);
    EXPECT_FALSE(panel.isHintShown());
    EXPECT_EQ(list.getRequired(0), 10);
    for (int i = 0; i < 5; ++i)
        tick(30);
    ASSERT_GE(panel.getAlpha(), 1.0f);
    leftButton(true);
    tick(30);
    EXPECT_TRUE(panel.isHintShown());
    EXPECT_EQ(list.getRequired(0), 6);
    leftButton(false);
    tick(30);
}

// The pointer comes to a button, clicks it and rests there: the panel shows
// once its wait is over, also when the press came with the pointer's
// arrival (a quick hand, a scripted pointer), which the button reads before
// the movement. Only a click on the whole panel, with nothing lacking, puts
// it away until the pointer comes again.
TEST_F(Tips, APanelShowsForAPointerThatClicksAndRestsOnItsButton)
{
    enum class eClick { WithTheArrival, WhileItWaits, OnTheWholePanel };
    struct Row {
        const char* what;
        const char* attributes;
        eClick click;
        bool shown;
    };
    const Row rows[] = {
        {"a press with the arrival", "", eClick::WithTheArrival, true},
        {"a press with the arrival, hover shared", R"( IsDeepProcessing="1")", eClick::WithTheArrival, true},
        {"a press while it waits", "", eClick::WhileItWaits, true},
        {"a press while it waits, hover shared", R"( IsDeepProcessing="1")", eClick::WhileItWaits, true},
        {"a click on the whole panel", R"( IsDeepProcessing="1")", eClick::OnTheWholePanel, false},
    };
    for (const Row& row : rows) {
        moveTo(600, 500);
        // Frames of 30 ms: two frames of wait, two of fade.
        auto& button = make<cTips<cBuyButton>>(std::string(R"(<b Visible="1" Enable="1" position="200,150" size="100,50")")
                                               + row.attributes
                                               + R"(><Tip WaitTime="0.06" TipsAlphaChangeTime="0.06"><Texts><T/></Texts></Tip></b>)");
        const cTipPanel& panel = button.tipPanel();
        Engine::cControl* text = panel.getWidget(1);
        moveTo(200, 150, false);
        if (row.click == eClick::WhileItWaits)
            tick(30);
        if (row.click == eClick::OnTheWholePanel) {
            for (int i = 0; i < 5; ++i)
                tick(30);
            ASSERT_GE(panel.getAlpha(), 1.0f) << row.what;
        }
        leftButton(true);
        tick(30);
        leftButton(false);
        tick(30);
        // The pointer rests well past the wait and the fade.
        for (int i = 0; i < 8; ++i)
            tick(30);
        EXPECT_EQ(button.getButtonState(), Engine::eButtonState::Hover) << row.what;
        EXPECT_EQ(panel.getTipState() == tState::Wanted, row.shown) << row.what;
        EXPECT_EQ(panel.getAlpha() >= 1.0f, row.shown) << row.what;
        EXPECT_EQ(text->isVisible(), row.shown) << row.what;
        button.hide();
    }
}

TEST_F(Tips, OnlyTheCargoListTakesTheRecordsPlusSign)
{
    struct Row {
        const char* name;
        const char* priceKeys;
        bool recordPlus;
        const wchar_t* cargoShows;
        const wchar_t* priceShows;
    };
    const Row rows[] = {
        {"plain layout, record with plus", "", true, L"+2", L"3"},
        {"plain layout, record without", "", false, L"2", L"3"},
        {"layout with plus, record without", R"( ShowWithPlus="1")", false, L"2", L"+3"},
    };
    for (const Row& row : rows) {
        cTips<cBuyButton>& button = makeButton(std::string(R"(<Tip><Price)") + row.priceKeys + ">" + entries(5)
                                               + "</Price><Cargo>" + entries(5) + "</Cargo></Tip>");
        sTipInfo cargo;
        cargo.m_amounts = {{2, 0, 0, 0, 0}};
        cargo.m_extraAmount = -1;
        cargo.m_showWithPlus = row.recordPlus;
        sTipInfo price = cargo;
        price.m_amounts = {{3, 0, 0, 0, 0}};
        button.setCargoInfo(cargo);
        button.setPriceInfo(price);
        button.updateTip();
        EXPECT_EQ(button.tipPanel().getCargoList()->getEntry(0)->getString(), row.cargoShows) << row.name;
        EXPECT_EQ(button.tipPanel().getPriceList()->getEntry(0)->getString(), row.priceShows) << row.name;
    }
}

TEST_F(Tips, AMenAmountOfZeroTakesTheLastEntryAndExtraEntriesRequireNothing)
{
    cTips<cBuyButton>& button = makeButton(R"(<Tip><Cargo>)" + entries(7) + "</Cargo></Tip>");
    sTipInfo cargo;
    cargo.m_amounts.amounts = {1, 2, 3, 4, 5};
    // No men entry: seven entries against five kinds.
    cargo.m_extraAmount = -1;
    button.setCargoInfo(cargo);
    button.updateTip();
    cPriceList* list = button.tipPanel().getCargoList();
    const std::vector<int32_t> expected{1, 2, 3, 4, 5, 0, 0};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(list->getRequired(i), expected[i]) << i;

    cTips<cBuyButton>& five = makeButton(R"(<Tip><Cargo>)" + entries(5) + "</Cargo></Tip>");
    cargo.m_extraAmount = 0;
    five.setCargoInfo(cargo);
    five.updateTip();
    EXPECT_EQ(five.tipPanel().getCargoList()->getRequired(4), 0);
    EXPECT_EQ(five.tipPanel().getCargoList()->getRequired(3), 4);
}

TEST_F(Tips, GoodsAndPlanPicturesAskedTogetherEachStandOnTheRecordsBase)
{
    cTips<cBuyButton>& button = makeButton(R"(<Tip><Price Offset="40,0">)" + entries(5)
                                           + R"(</Price><PriceListExt Offset="40,0">)" + entries(2)
                                           + "</PriceListExt></Tip>");
    sTipInfo price;
    price.m_amounts = {{10, 0, 5, 0, 0}};
    price.m_hasExtAmounts = true;
    price.m_extAmounts = {1, 1};
    price.m_base = Vector2{12.0f, 3.0f};
    button.setPriceInfo(price);
    cTipPanel& panel = button.tipPanel();
    panel.updateTip();
    EXPECT_EQ(panel.getPriceList()->countVisible(), 2);
    EXPECT_EQ(panel.getPriceListExt()->countVisible(), 2);
    for (const cPriceList* list : {panel.getPriceList(), panel.getPriceListExt()}) {
        EXPECT_FLOAT_EQ(list->getBase().x, 12.0f);
        EXPECT_FLOAT_EQ(list->getBase().y, 3.0f);
    }
}

// A click on the whole panel of a button whose goods or price the level
// cannot pay leaves one section on it: the price's when the price lacks,
// the cargo's otherwise, its list at what is missing under the game's
// words. With everything at hand the click sends the panel away.
TEST_F(Tips, AClickLeavesTheLackingSectionAloneUnderTheGameText)
{
    startStrings();
    FakeTotals totals;
    totals.resources = {{12, 0, 9, 4, 0}};
    enum class eLeft { Nothing, Price, Cargo };
    struct Row {
        const char* name;
        sResources price;
        sResources cargo;
        bool plans;
        eLeft left;
        std::vector<int32_t> priceShown;
        std::vector<int32_t> cargoShown;
    };
    const Row rows[] = {
        {"everything at hand", {{10, 0, 5, 0, 0}}, {{0, 0, 0, 3, 0}}, false, eLeft::Nothing, {}, {}},
        {"the price lacks", {{15, 0, 5, 0, 0}}, {{0, 0, 0, 3, 0}}, false, eLeft::Price, {3, 0, 0, 0, 0},
         {0, 0, 0, 3, 0}},
        {"both lack: the price's", {{15, 0, 5, 0, 0}}, {{0, 0, 0, 6, 0}}, false, eLeft::Price, {3, 0, 0, 0, 0},
         {0, 0, 0, 6, 0}},
        {"only the goods lack", {{10, 0, 5, 0, 0}}, {{0, 0, 0, 6, 1}}, false, eLeft::Cargo, {0, 0, 0, 0, 0},
         {0, 0, 0, 2, 1}},
        {"only the plans are wanted", {{10, 0, 5, 0, 0}}, {{0, 0, 0, 3, 0}}, true, eLeft::Cargo, {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        moveTo(600, 500);
        // Frames of 30 ms: two frames of wait, two of fade.
        cTips<cBuyButton>& button = makeButton(R"(<Tip WaitTime="0.06" TipsAlphaChangeTime="0.06"><Price>)"
                                               + entries(5) + R"(</Price><PriceText/><Cargo>)" + entries(5)
                                               + R"(</Cargo><CargoText/><PriceListExt>)" + entries(2)
                                               + "</PriceListExt></Tip>");
        sTipInfo cargo;
        cargo.m_amounts = row.cargo;
        cargo.m_extraAmount = -1;
        cargo.m_compareWithLevel = true;
        cargo.m_text = L"Goods";
        cargo.m_base = Vector2{12.0f, 3.0f};
        sTipInfo price = cargo;
        price.m_amounts = row.price;
        price.m_text = L"Costs";
        price.m_hasExtAmounts = row.plans;
        price.m_extAmounts = {1, 1};
        button.setCargoInfo(cargo);
        button.setPriceInfo(price);
        const cTipPanel& panel = button.tipPanel();
        cPriceList& priceList = *panel.getPriceList();
        cPriceList& cargoList = *panel.getCargoList();
        Engine::cMultiText& priceText = *panel.getPriceText();
        Engine::cMultiText& cargoText = *panel.getCargoText();
        clickOnceShown(panel, 5);

        if (row.left == eLeft::Nothing) {
            for (int i = 0; i < 3; ++i)
                tick(30);
            EXPECT_EQ(panel.getTipState(), tState::NotWanted);
            EXPECT_EQ(panel.getAlpha(), 0.0f);
            for (const Engine::cView* widget :
                 std::initializer_list<const Engine::cView*>{&priceList, &cargoList, &priceText, &cargoText})
                EXPECT_FALSE(widget->isVisible());
            EXPECT_EQ(priceText.getString(), L"Costs");
            EXPECT_EQ(cargoText.getString(), L"Goods");
            EXPECT_EQ(priceList.getRequired(0), 10);
            EXPECT_FALSE(panel.isHintShown());
            button.hide();
            continue;
        }
        const bool priceLeft = row.left == eLeft::Price;
        // What the player sees: one section and the words over it.
        EXPECT_EQ(panel.getTipState(), tState::Wanted);
        EXPECT_EQ(priceList.isVisible(), priceLeft);
        EXPECT_EQ(priceText.isVisible(), priceLeft);
        EXPECT_EQ(cargoList.isVisible(), !priceLeft);
        EXPECT_EQ(cargoText.isVisible(), !priceLeft);
        EXPECT_EQ(priceText.getString(), priceLeft ? L"Not enough" : L"Costs");
        EXPECT_EQ(cargoText.getString(), priceLeft ? L"Goods" : L"Not enough");
        EXPECT_EQ(panel.hasPrice(), priceLeft);
        EXPECT_EQ(panel.hasCargo(), !priceLeft);
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(priceList.getRequired(i), row.priceShown[i]) << "price kind " << i;
            EXPECT_EQ(cargoList.getRequired(i), row.cargoShown[i]) << "cargo kind " << i;
            // The section left shows every amount it names as lacking.
            EXPECT_EQ((priceLeft ? priceList : cargoList).getAvailable(i), 0) << "kind " << i;
        }
        // Only the price comes to the panel's own corner.
        EXPECT_FLOAT_EQ(priceList.getBase().x, priceLeft ? 0.0f : 12.0f);
        EXPECT_FLOAT_EQ(cargoList.getBase().y, 3.0f);

        // The owner fills the panel again while it is shown: a second click
        // in the same showing leaves the fill as it is.
        button.updateTip();
        leftButton(true);
        tick(30);
        leftButton(false);
        tick(30);
        EXPECT_EQ(panel.getTipState(), tState::Wanted);
        EXPECT_EQ(priceText.getString(), L"Costs");
        EXPECT_EQ(cargoText.getString(), L"Goods");
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(priceList.getRequired(i), row.price.amounts[static_cast<std::size_t>(i)]) << "kind " << i;
            EXPECT_EQ(cargoList.getRequired(i), row.cargo.amounts[static_cast<std::size_t>(i)]) << "kind " << i;
        }
        EXPECT_EQ(priceList.isVisible(), priceLeft);
        EXPECT_EQ(cargoList.isVisible(), !priceLeft);
        button.hide();
    }
}

// The hint turns to the section it chooses even where the panel's data
// never gave that section: its words go to a text that was never loaded,
// beside a list without entries, and not being the panel's widgets the two
// stay shown with their owner.
TEST_F(Tips, TheHintTurnsToTheSectionItChoosesWhetherThePanelLoadedItOrNot)
{
    startStrings();
    struct Row {
        const char* name;
        std::string tip;
    };
    const Row rows[] = {
        {"a price section alone", R"(<Tip WaitTime="0" TipsAlphaChangeTime="0.06"><Price>)" + entries(5)
                                      + "</Price><PriceText/></Tip>"},
        {"no panel data at all", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        moveTo(600, 500);
        cTips<cBuyButton>& button = makeButton(row.tip);
        // Nothing lacks in the price; only a plan picture is never at hand.
        sTipInfo price;
        price.m_hasExtAmounts = true;
        price.m_extAmounts = {1};
        button.setPriceInfo(price);
        const cTipPanel& panel = button.tipPanel();
        moveTo(200, 150, false);
        for (int i = 0; i < 40 && panel.getAlpha() < 1.0f; ++i)
            tick(30);
        ASSERT_GE(panel.getAlpha(), 1.0f);
        ASSERT_FALSE(panel.areRequirementsMet());
        leftButton(true);
        tick(30);
        leftButton(false);
        tick(30);

        EXPECT_TRUE(panel.isHintShown());
        EXPECT_EQ(panel.getTipState(), tState::Wanted);
        EXPECT_EQ(panel.getCargoText()->getString(), L"Not enough");
        EXPECT_TRUE(panel.getCargoText()->isVisible());
        EXPECT_TRUE(panel.getCargoList()->isVisible());
        EXPECT_FALSE(panel.getPriceText()->isVisible());
        EXPECT_FALSE(panel.getPriceList()->isVisible());
        EXPECT_TRUE(panel.hasCargo());
        EXPECT_FALSE(panel.hasPrice());

        // The panel fades out and its owner is hidden with it and shown
        // again: the panel's widgets wait for the next showing, the two
        // views the hint turned to do not.
        moveTo(600, 500);
        for (int i = 0; i < 6; ++i)
            tick(30);
        ASSERT_EQ(panel.getAlpha(), 0.0f);
        button.hideTipWidgets();
        EXPECT_FALSE(panel.getCargoText()->isVisible());
        button.show();
        EXPECT_TRUE(panel.getCargoText()->isVisible());
        EXPECT_TRUE(panel.getCargoList()->isVisible());
        EXPECT_FALSE(panel.getPriceList()->isVisible());
        button.hide();
    }
}

// The price section likewise, on a panel whose flags say it has no price
// section: a cargo hint turned them to the goods alone, and in the next
// showing the price lacks. The hint turns to the price's text and list all
// the same.
TEST_F(Tips, ALackingPriceTurnsTheHintToAPriceSectionThePanelNoLongerHolds)
{
    startStrings();
    FakeTotals totals;
    totals.resources = {{12, 0, 0, 0, 0}};
    cTips<cBuyButton>& button = makeButton(R"(<Tip WaitTime="0" TipsAlphaChangeTime="0.06"><Price>)" + entries(5)
                                           + R"(</Price><PriceText/><Cargo>)" + entries(5)
                                           + R"(</Cargo><CargoText/></Tip>)");
    sTipInfo cargo;
    cargo.m_amounts = {{0, 0, 4, 0, 0}};
    cargo.m_compareWithLevel = true;
    sTipInfo price = cargo;
    price.m_amounts = {{10, 0, 0, 0, 0}};
    button.setCargoInfo(cargo);
    button.setPriceInfo(price);
    const cTipPanel& panel = button.tipPanel();
    auto showAndClick = [&] {
        moveTo(600, 500);
        for (int i = 0; i < 6; ++i)
            tick(30);
        clickOnceShown(panel);
    };
    showAndClick();
    ASSERT_TRUE(panel.isHintShown());
    ASSERT_TRUE(panel.hasCargo());
    ASSERT_FALSE(panel.hasPrice()) << "the cargo hint keeps the goods alone";

    price.m_amounts = {{20, 0, 0, 0, 0}};
    button.setPriceInfo(price);
    showAndClick();
    EXPECT_TRUE(panel.isHintShown());
    EXPECT_EQ(panel.getTipState(), tState::Wanted);
    EXPECT_EQ(panel.getPriceText()->getString(), L"Not enough");
    EXPECT_TRUE(panel.getPriceText()->isVisible());
    EXPECT_TRUE(panel.getPriceList()->isVisible());
    EXPECT_EQ(panel.getPriceList()->getRequired(0), 8);
    EXPECT_FALSE(panel.getCargoText()->isVisible());
    EXPECT_FALSE(panel.getCargoList()->isVisible());
    EXPECT_TRUE(panel.hasPrice());
    EXPECT_FALSE(panel.hasCargo());
    button.hide();
}

// Each positive required amount of a list becomes what the available one
// leaves of it; every available amount becomes 0, so the list draws what
// is still missing as lacking. Each computation walks its own list only.
TEST_F(Tips, ALackIsWhatTheAvailableAmountLeavesOfTheRequiredOne)
{
    struct Row {
        const char* name;
        int32_t required;
        int32_t available;
        int32_t missing;
        bool lacking;
    };
    const Row rows[] = {
        {"more at hand than asked", 5, 7, 0, false},
        {"less at hand", 5, 3, 2, true},
        {"nothing asked", 0, 4, 0, false},
        {"a negative amount is left as it is", -2, 1, -2, false},
        {"a debt past what an amount holds", 5, INT32_MIN, INT32_MAX, true},
    };
    cTips<cBuyButton>& button = makeButton(R"(<Tip><Price>)" + entries(5) + "</Price><Cargo>" + entries(5)
                                           + "</Cargo></Tip>");
    cTipPanel& panel = button.tipPanel();
    for (const bool walkPrice : {true, false}) {
        cPriceList& walked = walkPrice ? *panel.getPriceList() : *panel.getCargoList();
        cPriceList& other = walkPrice ? *panel.getCargoList() : *panel.getPriceList();
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (walkPrice ? " (price)" : " (cargo)"));
            for (int32_t i = 0; i < 5; ++i) {
                walked.setRequired(i, i == 2 ? row.required : 0);
                walked.setAvailable(i, i == 2 ? row.available : 6);
                other.setRequired(i, 9);
                other.setAvailable(i, 4);
            }
            EXPECT_EQ(walkPrice ? panel.computePriceLack() : panel.computeCargoLack(), row.lacking);
            for (int32_t i = 0; i < 5; ++i) {
                EXPECT_EQ(walked.getRequired(i), i == 2 ? row.missing : 0) << i;
                EXPECT_EQ(walked.getAvailable(i), 0) << i;
                EXPECT_EQ(other.getRequired(i), 9) << i;
                EXPECT_EQ(other.getAvailable(i), 4) << i;
            }
        }
    }
}

TEST_F(Tips, ACopyHasItsOwnEmptyPanel)
{
    cTips<cBuyButton>& source = makeButton(R"(<Tip Offset="30,10"><Texts><T/></Texts></Tip>)");
    auto* copy = new cTips<cBuyButton>(source);
    m_views.emplace_back(copy);
    EXPECT_EQ(copy->tipPanel().getTipWidgetCount(), 0);
    EXPECT_FLOAT_EQ(copy->tipPanel().getTipOffset().x, 30.0f);
    EXPECT_EQ(copy->tipPanel().getBackground()->getParent(), copy);
    EXPECT_NE(copy->tipPanel().getCargoList(), source.tipPanel().getCargoList());
}

TEST_F(Tips, PriceListIconsArePulsingButtonsWithTheirOwnPanel)
{
    cPriceList& list = make<cPriceList>(R"(<L Visible="1" Enable="1">)" + entries(5) + "</L>");
    ASSERT_EQ(list.getCount(), 5);
    EXPECT_NE(dynamic_cast<tTipIcon*>(list.getEntry(0)->getIcon()), nullptr);
}

TEST_F(Tips, OnScreenThePanelSitsBesideItsButtonWithTheCornerOfItsQuadrant)
{
    // Frame looks by corner: up-left red, up-right green, down-left grey,
    // down-right grey on its left half only. The frame, 40 x 40 about its
    // position, sits 60, 60 from the button's centre; the samples are 5
    // left of and above the frame's centre.
    const std::string tip = R"(<Tip WaitTime="0" TipsAlphaChangeTime="0" Offset="60,60">)"
                            R"(<Image Visible="1" size="40,40"/>)"
                            R"(<UpLeftImage Picture="pics/pressed.tga"/><UpRightImage Picture="pics/hover.tga"/>)"
                            R"(<DownLeftImage Picture="pics/normal.tga"/><DownRightImage Picture="pics/greyHalf.tga"/>)"
                            "</Tip>";
    struct Row {
        int x;
        int y;
        int dx;
        int dy;
        uint32_t color;
    };
    const Row rows[] = {
        {600, 450, -1, -1, 0xFF0000},
        {200, 450, +1, -1, 0x00FF00},
        {600, 150, -1, +1, 0x808080},
        {200, 150, +1, +1, 0x808080},
    };
    moveTo(10, 10);
    tick();
    const uint32_t background = screenPixels().at(790, 590);
    for (const Row& row : rows) {
        auto& button = make<cTips<cBuyButton>>(R"(<b Visible="1" Enable="1" size="20,20" position=")"
                                               + std::to_string(row.x) + "," + std::to_string(row.y) + R"(">)" + tip
                                               + "</b>");
        // With no wait and no fade, the panel is drawn in the very frame
        // the pointer arrives in.
        moveTo(row.x, row.y);
        const rwtest::Picture shown = screenPixels();
        auto at = [&](int sx, int sy) { return shown.at(row.x + sx * 60 - 5, row.y + sy * 60 - 5); };
        const std::string name = std::to_string(row.x) + "," + std::to_string(row.y);
        EXPECT_TRUE(rwtest::near(at(row.dx, row.dy), row.color)) << name;
        // Nothing on the three other sides.
        EXPECT_TRUE(rwtest::near(at(-row.dx, row.dy), background)) << name;
        EXPECT_TRUE(rwtest::near(at(row.dx, -row.dy), background)) << name;
        EXPECT_TRUE(rwtest::near(at(-row.dx, -row.dy), background)) << name;
        button.hideTipWidgets();
        moveTo(10, 10);
    }
}

TEST_F(Tips, APriceListIconPulsesAlongItsSineAndComesBackToItsSize)
{
    struct Row {
        const char* name;
        std::string keys;
        bool pulses;
        // Without a time the pulse starts and ends at the next update.
        bool starts = pulses;
    };
    const Row rows[] = {
        {"min below max", R"(osc_scale_min_value="30" osc_scale_max_value="34" osc_scale_period="1" osc_scale_time="0.1")",
         true},
        {"reversed", R"(osc_scale_min_value="34" osc_scale_max_value="30" osc_scale_period="1" osc_scale_time="0.1")",
         true},
        {"no period", R"(osc_scale_min_value="30" osc_scale_max_value="34" osc_scale_time="0.1")", false},
        {"no time", R"(osc_scale_min_value="30" osc_scale_max_value="34" osc_scale_period="1")", false, true},
    };
    for (const Row& row : rows) {
        auto& icon = make<tTipIcon>(R"(<I Visible="1" Enable="1" position="700,500" size="10,12" )" + row.keys
                                    + R"(><Tip><Texts><T/></Texts></Tip></I>)");
        EXPECT_EQ(icon.tipPanel().getTipWidgetCount(), 2) << row.name;
        icon.startOscillation();
        EXPECT_EQ(icon.isOscillating(), row.starts) << row.name;
        float elapsed = 0.0f;
        for (int frame = 0; frame < 3; ++frame) {
            tick(30);
            elapsed += 0.03f;
            if (!row.pulses) {
                EXPECT_FLOAT_EQ(icon.getSize().x, 10.0f) << row.name;
                continue;
            }
            const float expected = 32.0f + 4.0f * std::sin(6.2831855f * elapsed);
            EXPECT_NEAR(icon.getSize().x, expected, 1e-3) << row.name << " frame " << frame;
            EXPECT_NEAR(icon.getScale().x, expected, 1e-3) << row.name << " frame " << frame;
            // A restart begins again and keeps the first saved size.
            if (frame == 1) {
                icon.startOscillation();
                elapsed = 0.0f;
            }
        }
        for (int frame = 0; frame < 5; ++frame)
            tick(30);
        EXPECT_FALSE(icon.isOscillating()) << row.name;
        EXPECT_FLOAT_EQ(icon.getSize().x, 10.0f) << row.name;
        EXPECT_FLOAT_EQ(icon.getSize().y, 12.0f) << row.name;
    }
}

} // namespace
