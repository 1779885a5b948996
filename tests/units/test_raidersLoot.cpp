// The numbers over raiders who carry goods off, on the sample data's
// raider: each raider shows his load where the layout puts it over him,
// alone or in company; the numbers move with him and nothing else moves
// them.
#include "game/common/vector2.h"
#include "game/units/enemyMan.h"
#include "engine/ui/textLine.h"
#include "game/widgets/priceList.h"
#include "tests/support/frameBounds.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::sBox;

class RaidersLoot : public rwtest::UnitsModelTest {
protected:
    void SetUp() override { setUpOnSampleData(); }

    cEnemyMan& raider(const Vector2& at, int32_t wood, int32_t stone)
    {
        auto* made = dynamic_cast<cEnemyMan*>(
            level().makeObject(static_cast<int32_t>(eLevelObjectType::EnemyMan)));
        EXPECT_NE(made, nullptr);
        level().addEnemy(made);
        made->setPosition(at);
        made->show();
        made->enable();
        sResources cargo;
        cargo.set(eCargoType::Wood, wood);
        cargo.set(eCargoType::Stone, stone);
        made->setCargo(cargo);
        made->updateView(false);
        return *made;
    }

    // What the raider's numbers draw, each figure and icon, as one box.
    static bool loot(cEnemyMan& man, sBox& box)
    {
        bool any = false;
        rwtest::eachDrawnControl(*man.getStolenCargo(), [&](Engine::cControl& part) {
            sBox b{};
            if (!rwtest::drawnBox(part, b))
                return;
            box = any ? sBox{std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
                             std::max(box.bottom, b.bottom)}
                      : b;
            any = true;
        });
        return any;
    }
};

TEST_F(RaidersLoot, EveryRaiderShowsHisLoadWhereTheLayoutPutsItWhoeverWalksBesideHim)
{
    struct sCase {
        const char* what;
        std::vector<Vector2> at;
    };
    const sCase cases[] = {
        {"three on one spot", {{400, 300}, {400, 300}, {400, 300}}},
        {"three a few steps apart", {{400, 300}, {410, 304}, {392, 296}}},
        {"two side by side", {{400, 300}, {420, 300}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<cEnemyMan*> raiders;
        int32_t n = 0;
        for (const Vector2& at : c.at) {
            ++n;
            raiders.push_back(&raider(at, n, 6 - n));
        }
        for (int i = 0; i < 3; ++i)
            frame();
        for (cEnemyMan* man : raiders) {
            sBox box{};
            ASSERT_TRUE(loot(*man, box)) << "his numbers are drawn";
            EXPECT_LT(box.top, man->getPosition().y - 20.0f) << "his numbers stand over him";
            EXPECT_LT(box.left, man->getPosition().x + 20.0f);
            EXPECT_GT(box.right, man->getPosition().x - 20.0f);
            // The layout's place over him: "StolenCargo" at 0,-30.
            const Vector2 list = man->getStolenCargo()->getPosition() - man->getPosition();
            EXPECT_NEAR(list.x, 0.0f, 0.01f);
            EXPECT_NEAR(list.y, -30.0f, 0.01f);
        }
        for (cEnemyMan* man : raiders)
            man->removeFromLevel();
        frame();
        if (HasFailure())
            return;
    }
}

// Each number of a load stands beside the picture of its kind, and only
// the kinds he carries are shown.
TEST_F(RaidersLoot, EachKindARaiderCarriesIsShownWithItsPicture)
{
    cEnemyMan& man = raider({400, 300}, 2, 3);
    frame();
    std::vector<std::string> pictures;
    int numbers = 0;
    rwtest::eachDrawnControl(*man.getStolenCargo(), [&](Engine::cControl& part) {
        if (dynamic_cast<Engine::cTextLine*>(&part))
            ++numbers;
        else if (part.getPictureName().rfind("effects/", 0) == 0)
            pictures.push_back(part.getPictureName());
    });
    EXPECT_EQ(numbers, 2) << "wood and stone";
    EXPECT_EQ(pictures, (std::vector<std::string>{"effects/wood.png", "effects/stone.png"}));
}

TEST_F(RaidersLoot, ARaiderLeftAloneShowsHisNumbersWhereTheLayoutPutsThem)
{
    cEnemyMan& alone = raider({200, 300}, 2, 0);
    frame();
    sBox single{};
    ASSERT_TRUE(loot(alone, single));
    const float aloneAbove = alone.getPosition().y - single.top;

    cEnemyMan& first = raider({500, 300}, 4, 0);
    cEnemyMan& second = raider({500, 300}, 1, 3);
    frame();
    sBox together{};
    ASSERT_TRUE(loot(second, together));
    EXPECT_NEAR(second.getPosition().y - together.top, aloneAbove, 0.5f) << "a companion moves his load nowhere";

    // His companion walks off: his numbers stay over his head.
    first.setPosition({700, 300});
    frame();
    frame();
    sBox lowered{};
    ASSERT_TRUE(loot(second, lowered));
    EXPECT_NEAR(second.getPosition().y - lowered.top, aloneAbove, 0.5f);
}

} // namespace
