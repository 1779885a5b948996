// The figures that rise where goods are spent, over the shipped data: the
// goods of one purchase read side by side at once, and the figures of
// purchases made in quick succession at one shop each rise from the moment
// they are made.
#include "engine/ui/textLine.h"
#include "game/buildings/shop.h"
#include "game/units/marketTask.h"
#include "game/widgets/flyingNumber.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class RisingFigures : public rwtest::SampleDataGameTest {
protected:
    // The camp and a shop selling three plans, each for coins, wood and
    // stone, all within the camp's stores.
    void playShop()
    {
        std::string tasks;
        for (int i = 0; i < 3; ++i)
            tasks += R"(<Task index=")" + std::to_string(i) + R"(" id="plan)" + std::to_string(i)
                   + R"(" start_time="0" length="0" repeat="0" product_id=")" + std::to_string(21 + i)
                   + R"("><src_cargo Money="10" Wood="4" Stone="2"/><dst_cargo/></Task>)";
        buildLevel(levelFile(
            R"(<Points><Point Pos="100,300"/><Point Pos="400,300"/></Points>)"
            R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
            R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount="4" MaxAmount="8" Money="60" )"
            R"(Wood="24" Stone="8"><Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
            R"(<Building Type="17" Position="400,300" Ordered="0"><Points><Point index="1"/></Points><Tasks>)"
                + tasks + "</Tasks></Building></Buildings>",
            "800,600"));
        screen().show();
        screen().startPlay();
        tick();
        level().updateConnections(false);
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<cShop*>(object))
                m_shop = found;
    }

    std::vector<cFlyingNumber*> figures() const
    {
        std::vector<cFlyingNumber*> out;
        for (const auto& [serial, child] : m_shop->getChildren())
            if (auto* number = dynamic_cast<cFlyingNumber*>(child))
                out.push_back(number);
        return out;
    }

    // The figures a player sees now.
    std::vector<cFlyingNumber*> seen() const
    {
        std::vector<cFlyingNumber*> out;
        for (cFlyingNumber* number : figures())
            if (number->isVisible() && number->getAlpha() > 0.0f)
                out.push_back(number);
        return out;
    }

    static std::string said(cFlyingNumber& number)
    {
        const std::wstring text = number.getText().getString();
        return std::string(text.begin(), text.end());
    }

    static bool onEachOther(const cFlyingNumber& a, const cFlyingNumber& b)
    {
        const Vector2 gap{a.getPosition().x - b.getPosition().x, a.getPosition().y - b.getPosition().y};
        return std::fabs(gap.x) < (a.getSize().x + b.getSize().x) * 0.5f
            && std::fabs(gap.y) < (a.getSize().y + b.getSize().y) * 0.5f;
    }

    cShop* m_shop = nullptr;
};

TEST_F(RisingFigures, OnePurchasesGoodsRiseSideBySideAndEachLaterPurchasesRiseAtOnce)
{
    playShop();
    ASSERT_NE(m_shop, nullptr);
    std::vector<cMarketTask*> plans;
    for (const auto& [id, task] : m_shop->getTasks())
        plans.push_back(task);
    ASSERT_EQ(plans.size(), 3u);
    ASSERT_TRUE(tickUntil([&] {
        for (cMarketTask* plan : plans)
            if (!plan->canStart())
                return false;
        return true;
    }, 300));

    // The first purchase alone: its coins, wood and stone rise at once,
    // side by side.
    ASSERT_TRUE(plans[0]->createUpgradeGoals());
    tick();
    ASSERT_EQ(figures().size(), 3u);
    const std::vector<cFlyingNumber*> first = seen();
    ASSERT_EQ(first.size(), 3u) << "one purchase's goods are read together";
    for (std::size_t a = 0; a < first.size(); ++a)
        for (std::size_t b = a + 1; b < first.size(); ++b)
            EXPECT_FALSE(onEachOther(*first[a], *first[b])) << said(*first[a]) << " lies on " << said(*first[b]);
    rwtest::keepShot(screenshot(), "shopFiguresOfOnePurchase");

    // Two more in the next moments, as a player clicks through the shop:
    // each figure rises and fades from the moment it is made, over the
    // places of those before it.
    ASSERT_TRUE(plans[1]->createUpgradeGoals());
    tick();
    ASSERT_TRUE(plans[2]->createUpgradeGoals());
    const std::vector<cFlyingNumber*> made = figures();
    ASSERT_EQ(made.size(), 9u);
    std::vector<float> before;
    for (cFlyingNumber* number : made)
        before.push_back(number->getPosition().y);
    tick();
    EXPECT_EQ(seen().size(), made.size()) << "every figure made is read at once";
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_LT(made[i]->getPosition().y, before[i]) << said(*made[i]) << " rises";
        EXPECT_LT(made[i]->getAlpha(), 1.0f) << said(*made[i]) << " fades";
    }
    ASSERT_TRUE(tickUntil([&] { return figures().empty(); }, 400)) << "every figure rose and went";
}

} // namespace
