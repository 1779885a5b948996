// The buttons that carry their panels' records: a tile reacts only while
// usable, an upgrade button also only while its parent level object is
// reached by the player's roads; a field tile stands and is hit higher by
// its height offset; the two tutorial buttons ask for their steps and
// close the tip that points at them when they go.
#include "game/level/buildingsSeam.h"
#include "game/level/connectable.h"
#include "game/level/tutorialGate.h"
#include "game/tips/tileButton.h"
#include "game/tips/tutuorialButtons.h"
#include "game/tips/upgradeButton.h"
#include "tests/ui/buttonTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::eButtonState;
using rwtest::parseXml;
using rwtest::tLines;

// A parent view that is a connectable level object, or a start point.
class ConnectableParent final : public Engine::cView, public cConnectable {
public:
    ConnectableParent() : Engine::cView(nullptr)
    {
        show();
        enable();
    }
};

// A start point with fixed answers, except for prevLevel, which a test changes to steer the button
// under it.
class StartParent final : public Engine::cView, public iStartPoint {
public:
    StartParent() : Engine::cView(nullptr)
    {
        show();
        enable();
    }
    bool areMenCreated() const override { return true; }
    int32_t getMenAmount() const override { return 0; }
    int32_t getMaxAmount() const override { return 0; }
    const sResources& getManCost() const override { return m_cost; }
    int32_t getPrevLevel() const override { return prevLevel; }
    void hideCaravan() override {}
    void showCaravanComing() override {}
    void showBridge(bool) override {}

    // At -1 the back button asks for no step; the tutorial test sets 3 to make it ask.
    int32_t prevLevel = -1;

private:
    sResources m_cost;
};

// The steps asked for, as "step@target".
class ButtonsTutorial final : public iTutorialManager {
public:
    // Records a request as its step number and tip kind, such as "30 arrow", adding " nowhere"
    // when it has no target view.
    void tryStep(const sTutorialRequest& request) override
    {
        const int32_t stepId = ::stepId(request.step);
        const eTipKind kind = request.kind;
        // This local hides the member of the same name, so a request never changes which view the
        // current tip points at.
        Engine::cView* const target = request.target;
        steps.push_back(std::to_string(stepId) + (kind == eTipKind::Arrow ? " arrow" : " other")
                        + (target ? "" : " nowhere"));
    }
    bool isAllowedTarget(const Engine::cView*) const override { return true; }
    // The null check matters once the tip is closed: target is then null, and a null view would
    // otherwise match it.
    bool isCurrentTipTarget(const Engine::cView* view) const override { return view && view == target; }
    Engine::cView* getCurrentTipTarget() const override { return target; }
    void closeCurrentTip() override
    {
        target = nullptr;
        ++closed;
    }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}

    std::vector<std::string> steps;
    Engine::cView* target = nullptr;
    int closed = 0;
};

constexpr const char* kButton = R"(<b Visible="1" Enable="1" position="200,150" size="100,50" Picture="pics/normal.tga">)"
                                R"(<Sounds Click="sounds/click.wav" Hover="sounds/hover.wav"/></b>)";

class UpgradeButtons : public rwtest::ButtonTest {
protected:
    // The views must go before the base fixture is torn down; left to the vector's own destructor,
    // they would outlive it.
    void TearDown() override
    {
        m_views.clear();
        ButtonTest::TearDown();
    }

    // Builds a view and loads it from XML. Only a view without a parent goes into m_views; one
    // with a parent is left to that parent. Ownership is taken before load, so an exception while
    // loading does not leak the view.
    template <class T, class... A>
    T& make(Engine::cView* parent, const std::string& xml, A... args)
    {
        auto* view = new T(parent, args...);
        if (!parent)
            m_views.emplace_back(view);
        view->load(*parseXml(xml));
        return *view;
    }
    // Takes ownership of a heap view, so it must not be given one that something else deletes.
    template <class T>
    T& keep(T* view)
    {
        m_views.emplace_back(view);
        return *view;
    }

    static bool overlayShown(const Engine::cOverlayButton& button) { return button.getOverlay()->isVisible(); }

    std::vector<std::unique_ptr<Engine::cView>> m_views;
};

TEST_F(UpgradeButtons, ATileThatIsNotUsableShowsStateZeroAndIsSilent)
{
    // The pointer starts off the tile, so that the later move to 200,150 enters it afresh.
    moveTo(500, 400);
    auto& tile = make<cTileButton>(nullptr, kButton);
    // Empties the sound log, so the check after the release covers only the hover and click in
    // between.
    takeSounds();
    tile.setFlag(false);
    moveTo(200, 150);
    // The tile still follows the pointer into Hover; being unusable only holds back its overlay
    // and sounds.
    EXPECT_EQ(tile.getButtonState(), eButtonState::Hover);
    EXPECT_FALSE(overlayShown(tile));
    EXPECT_FALSE(tile.getSoundsEnabled());
    press();
    EXPECT_FALSE(overlayShown(tile));
    release();
    EXPECT_EQ(takeSounds(), tLines{});

    tile.setFlag(true);
    // The pointer has not moved since the flag changed, so the current state is applied again by
    // hand.
    tile.applyButtonState(tile.getButtonState());
    EXPECT_TRUE(overlayShown(tile));
    EXPECT_TRUE(tile.getSoundsEnabled());
    press();
    EXPECT_TRUE(overlayShown(tile));
    // Only the click is logged: applying Hover again with sounds enabled adds no hover sound.
    EXPECT_EQ(takeSounds(), tLines{"click"});
    release();
}

TEST_F(UpgradeButtons, AnUpgradeButtonOffThePlayersRoadsIsStateZeroEvenWhenUsable)
{
    auto& parent = keep(new ConnectableParent);
    auto& button = make<cUpgradeButton>(&parent, kButton);
    // The flag and the availability are separate conditions: here the first holds and the second
    // does not.
    EXPECT_TRUE(button.getFlag());
    EXPECT_FALSE(button.isAvailable());
    button.applyButtonState(eButtonState::Hover);
    EXPECT_FALSE(overlayShown(button));
    EXPECT_FALSE(button.getSoundsEnabled());

    parent.setPlayerConnected(true);
    EXPECT_TRUE(button.isAvailable());
    button.applyButtonState(eButtonState::Hover);
    EXPECT_TRUE(overlayShown(button));
    EXPECT_TRUE(button.getSoundsEnabled());

    // A parent that is no level object counts as available.
    auto& loose = make<cUpgradeButton>(nullptr, kButton);
    EXPECT_TRUE(loose.isAvailable());

    sTipInfo record;
    record.m_text = L"stone";
    button.setPriceInfo(record);
    sTipInfo out;
    button.getPriceInfo(out);
    EXPECT_EQ(out.m_text, L"stone");
    // The record still holds "stone" from the call before, so an empty text shows that
    // getCargoInfo overwrites it and that the price was not stored as cargo.
    button.getCargoInfo(out);
    EXPECT_TRUE(out.m_text.empty());
}

TEST_F(UpgradeButtons, AFieldTileStandsAndIsHitHigherByItsHeightOffset)
{
    auto& tile = make<cFieldTileButton>(nullptr, R"(<b Visible="1" Enable="1" size="40,40" HeightOffset="20"/>)");
    tile.setPosition(Vector2{100.0f, 300.0f});
    // Depth adds the offset to the vertical position: 300 + 20 = 320.
    EXPECT_EQ(tile.getDeep(), 320.0f);
    // The hit area moves up by the offset: its centre is 300 - 20 = 280 and its height 40, so it
    // spans 260 to 300. 261 is just inside, while 305 misses, though an unshifted tile would cover
    // it.
    EXPECT_TRUE(tile.hitTest(Vector2{100.0f, 280.0f}));
    EXPECT_TRUE(tile.hitTest(Vector2{100.0f, 261.0f}));
    EXPECT_FALSE(tile.hitTest(Vector2{100.0f, 305.0f}));

    // A copy, as bridges lay their tiles, keeps the offset.
    auto& copy = keep(new cFieldTileButton(tile));
    // A position of its own shows that the copy's depth, 100 + 20 = 120, is worked out afresh and
    // not carried over from the source's 320.
    copy.setPosition(Vector2{0.0f, 100.0f});
    EXPECT_EQ(copy.getHeightOffset(), 20.0f);
    EXPECT_EQ(copy.getDeep(), 120.0f);
}

TEST_F(UpgradeButtons, ATilesOverlayTurnsAndSizesWithIt)
{
    auto& tile = make<cTipsTileButton>(nullptr, kButton);
    tile.setAngle(30.0f);
    // Differs from the loaded 100 by 50, so the overlay can only match by following the setter.
    tile.setSize(Vector2{64.0f, 32.0f});
    EXPECT_EQ(tile.getOverlay()->getAngle(), 30.0f);
    EXPECT_EQ(tile.getOverlay()->getSize().x, 64.0f);
    EXPECT_EQ(tile.getOverlay()->getSize().y, 32.0f);
    EXPECT_EQ(tile.getAngle(), 30.0f);
}

TEST_F(UpgradeButtons, TheTutorialButtonsAskForTheirStepsAndCloseTheirTip)
{
    ButtonsTutorial tutorial;
    auto& start = keep(new StartParent);
    auto& back = make<cTutuorialBackButton>(&start, kButton);
    back.update();
    EXPECT_TRUE(tutorial.steps.empty());
    start.prevLevel = 3;
    back.update();
    EXPECT_EQ(tutorial.steps, (std::vector<std::string>{"30 arrow"}));

    // Made without the helper because the test deletes it itself, while the tutorial still exists
    // to count the close; a view in m_views would be deleted again at teardown.
    auto* upgrade = new cTutuorialUpgradeButton(nullptr, eTutorialStep::MillUpgradeButton);
    upgrade->load(*parseXml(kButton));
    tutorial.steps.clear();
    upgrade->update();
    EXPECT_TRUE(tutorial.steps.empty());
    upgrade->setAffordable(true);
    upgrade->update();
    EXPECT_EQ(tutorial.steps, (std::vector<std::string>{"57 arrow"}));

    // The tip is pointed at the button by hand, since tryStep only records requests.
    tutorial.target = upgrade;
    delete upgrade;
    EXPECT_EQ(tutorial.closed, 1);
    EXPECT_EQ(tutorial.target, nullptr);
}

} // namespace
