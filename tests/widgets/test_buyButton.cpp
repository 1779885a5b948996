// The info records are deep value types with a men amount of 0 when fresh;
// the buy button hands out copies of its records and, while the player
// cannot afford it, shows its disabled frame and stays silent whatever the
// pointer does.
#include "game/widgets/buyButton.h"
#include "tests/ui/buttonTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Engine::eButtonState;
using rwtest::parseXml;
using rwtest::tLines;

TEST(TipInfo, AFreshRecordShowsAMenEntryOfZeroAndComparesNothing)
{
    const sTipInfo info;
    EXPECT_EQ(info.m_extraAmount, 0);
    EXPECT_EQ(info.m_amounts, sResources{});
    EXPECT_TRUE(info.m_text.empty());
    EXPECT_FALSE(info.m_compareWithLevel || info.m_showOnlyIcons || info.m_showWithPlus || info.m_hasExtAmounts);
    EXPECT_TRUE(info.m_extAmounts.empty());
}

// Each kind of member is changed in the copy: the text, the list and the resource amounts. A
// member sharing its storage with the source would carry the change back.
TEST(TipInfo, ACopyIsIndependentOfItsSource)
{
    sTipInfo source;
    source.m_text = L"stone";
    source.m_extAmounts = {1, 2};
    source.m_amounts.set(eCargoType::Stone, 7);
    sTipInfo copy = source;
    copy.m_text += L"s";
    // An element is overwritten in place before the list grows, since growing may move the list to
    // new storage and would then hide a shared one.
    copy.m_extAmounts[0] = 9;
    copy.m_extAmounts.push_back(3);
    copy.m_amounts.set(eCargoType::Stone, 1);
    EXPECT_EQ(source.m_text, L"stone");
    EXPECT_EQ(source.m_extAmounts, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(source.m_amounts.get(eCargoType::Stone), 7);

    copy.clear();
    EXPECT_TRUE(copy.m_text.empty() && copy.m_extAmounts.empty());
    EXPECT_EQ(copy.m_extraAmount, 0);
}

TEST(TipInfo, AnAdditionalAmountPastTheListReadsZero)
{
    sTipInfo info;
    info.m_extAmounts = {4};
    EXPECT_EQ(info.getExtAmount(0), 4);
    EXPECT_EQ(info.getExtAmount(1), 0);
    // The largest possible index. A bounds check that added 1 to it would wrap round to 0 and let
    // it through.
    EXPECT_EQ(info.getExtAmount(static_cast<std::size_t>(-1)), 0);
}

// The fixture owns the buttons it makes, which have no parent view to belong to.
class BuyButton : public rwtest::ButtonTest {
protected:
    void TearDown() override
    {
        // The buttons go before the base class tears down what they were made on. Left to the
        // fixture's destructor, they would outlive it.
        m_buttons.clear();
        ButtonTest::TearDown();
    }

    // Frames by state: disabled 4, normal 1, hover 2, pressed 3; over x 150
    // to 250, y 125 to 175, with both sounds.
    cBuyButton& make()
    {
        auto* button = new cBuyButton(nullptr);
        m_buttons.emplace_back(button);
        // The position is the button's centre, so the left edge is 200 - 100 / 2 = 150 and the top
        // edge 150 - 50 / 2 = 125.
        button->load(*parseXml(R"(<b Visible="1" Enable="1" position="200,150" size="100,50" anim_columns="5" )"
                               R"(frames_count="5" frame_normal="1" frame_hover="2" frame_pressed="3" )"
                               R"(frame_disabled="4"><Sounds Click="sounds/click.wav" Hover="sounds/hover.wav"/></b>)"));
        return *button;
    }

    std::vector<std::unique_ptr<cBuyButton>> m_buttons;
};

TEST_F(BuyButton, ARecordNeverSetComesBackEmpty)
{
    cBuyButton& button = make();
    sTipInfo cargo;
    // Both records are filled with leftovers first, so the test fails if a getter leaves its
    // argument alone when nothing was set.
    cargo.m_text = L"stale";
    cargo.m_extraAmount = -1;
    sTipInfo price = cargo;
    button.getCargoInfo(cargo);
    button.getPriceInfo(price);
    EXPECT_TRUE(cargo.m_text.empty() && price.m_text.empty());
    EXPECT_EQ(cargo.m_extraAmount, 0);
    EXPECT_EQ(price.m_amounts, sResources{});
    EXPECT_FALSE(price.m_compareWithLevel);
    EXPECT_TRUE(button.isAvailable());

    sTipInfo set;
    set.m_amounts.set(eCargoType::Wood, 12);
    set.m_text = L"wood";
    button.setPriceInfo(set);
    // Changed after the record was handed over. The button must still answer with "wood", the text
    // it was given.
    set.m_text = L"changed";
    button.getPriceInfo(price);
    EXPECT_EQ(price.m_text, L"wood");
    EXPECT_EQ(price.m_amounts.get(eCargoType::Wood), 12);
}

TEST_F(BuyButton, OneThePlayerCannotAffordLooksDisabledAndIsSilentUnderThePointer)
{
    // The pointer is put outside the button before it is made, so that the first row starts from
    // the normal state.
    moveTo(500, 400);
    cBuyButton& button = make();
    EXPECT_FALSE(button.isAffordable());
    // The button's own hold on its two samples is no channel left behind.
    takeSounds();
    // A step of the pointer or the player's means, then what the button shows after it. The sounds
    // are those played since the row before, as takeSounds empties its list.
    struct Row {
        const char* step;
        std::function<void()> act;
        eButtonState state;
        uint32_t frame;
        tLines sounds;
    };
    // The rows build on each other and their order matters. The state follows the pointer even
    // while the button is unaffordable, and only the frame stays at 4. Becoming affordable under a
    // resting pointer changes the frame to 2 without a hover sound, which comes only when the
    // pointer enters again.
    const Row rows[] = {
        {"loaded", [] {}, eButtonState::Normal, 4, {}},
        {"hovered", [&] { moveTo(200, 150); }, eButtonState::Hover, 4, {}},
        {"pressed", [&] { press(); }, eButtonState::Pressed, 4, {}},
        {"released", [&] { release(); }, eButtonState::Hover, 4, {}},
        {"made affordable", [&] { button.setAffordable(true); button.refreshState(); }, eButtonState::Hover, 2, {}},
        {"pressed again", [&] { press(); }, eButtonState::Pressed, 3, {"click"}},
        {"released again", [&] { release(); }, eButtonState::Hover, 2, {}},
        {"left", [&] { moveTo(500, 400); }, eButtonState::Normal, 1, {}},
        {"back over it", [&] { moveTo(200, 150); }, eButtonState::Hover, 2, {"hover"}},
        {"unaffordable again", [&] { button.setAffordable(false); button.refreshState(); }, eButtonState::Hover, 4, {}},
    };
    for (const Row& row : rows) {
        row.act();
        EXPECT_EQ(button.getButtonState(), row.state) << row.step;
        EXPECT_EQ(button.getFrame(), row.frame) << row.step;
        EXPECT_EQ(takeSounds(), row.sounds) << row.step;
        // The sound switch has to follow affordability after every step, including the two rows
        // that change it.
        EXPECT_EQ(button.getSoundsEnabled(), button.isAffordable()) << row.step;
    }
}

} // namespace
