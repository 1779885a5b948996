// A man moved, as his walk moves him every frame: his children go with him,
// their depths follow his ground point, except the shadow's, which keeps its
// loaded depth wherever anything else put it; and the draw order follows.
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/widgets/priceList.h"
#include "game/widgets/simpleEffect.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using rwtest::UnitsModelTest;

std::vector<Engine::cControl*> g_drawn;

void recordDrawn(Engine::cControl* control)
{
    g_drawn.push_back(control);
}

class ManMoveTest : public UnitsModelTest {
protected:
    void SetUp() override
    {
        setUpOnSampleData();
        Engine::iXmlNode* settings = Engine::getResourceManager()->getXml("GameLogic/FriendMan.xml");
        ASSERT_NE(settings, nullptr);
        man = new cFriendMan(&root());
        man->load(*settings);
        man->setPosition({300.0f, 200.0f});
        man->show();
        man->updateView(false);
    }

    // Where each drawn control comes in the draw walk; -1 when not drawn.
    int drawnAt(const Engine::cControl* control)
    {
        g_drawn.clear();
        Engine::cViewManager::drawViews(recordDrawn);
        const auto at = std::find(g_drawn.begin(), g_drawn.end(), control);
        return at == g_drawn.end() ? -1 : static_cast<int>(at - g_drawn.begin());
    }

    cFriendMan* man = nullptr;
};

TEST_F(ManMoveTest, ChildrenMoveWithHimAndTheirDepthsFollowHisExceptTheShadows)
{
    Engine::cPicture* shadow = man->getShadow();
    Engine::cPicture* tool = man->getTool();
    Engine::cControl* effect = man->getBuildRoadEffect();
    Engine::cControl* stolen = man->getStolenCargo();
    ASSERT_TRUE(shadow->isVisible());
    const float shadowDeep = shadow->getDeep();

    struct sStep {
        Vector2 to;
    };
    for (const sStep& step : {sStep{{310.0f, 200.0f}}, sStep{{310.0f, 260.5f}}, sStep{{120.25f, 40.0f}},
                              sStep{{120.25f, 40.0f}}, sStep{{500.0f, -30.0f}}}) {
        SCOPED_TRACE(step.to.y);
        const Vector2 from = man->getPosition();
        const float manDeep = man->getDeep();
        std::vector<std::pair<Engine::cControl*, Vector2>> places;
        std::vector<std::pair<Engine::cControl*, float>> depths;
        for (Engine::cControl* child : {static_cast<Engine::cControl*>(shadow), static_cast<Engine::cControl*>(tool),
                                        effect, stolen}) {
            places.emplace_back(child, child->getPosition());
            depths.emplace_back(child, child->getDeep());
            child->getSprites();
            ASSERT_FALSE(child->isGeometryChanged());
        }

        man->setPosition(step.to);

        EXPECT_EQ(man->getDeep(), step.to.y + man->getHeightOffset());
        const float change = man->getDeep() - manDeep;
        for (const auto& [child, place] : places) {
            EXPECT_FLOAT_EQ(child->getPosition().x, place.x + (step.to.x - from.x));
            EXPECT_FLOAT_EQ(child->getPosition().y, place.y + (step.to.y - from.y));
            EXPECT_TRUE(child->isGeometryChanged()) << "every child is redrawn where it went";
        }
        for (const auto& [child, deep] : depths) {
            if (child == shadow)
                EXPECT_EQ(child->getDeep(), shadowDeep) << "the shadow keeps its depth exactly";
            else
                EXPECT_EQ(child->getDeep(), deep + change);
        }
        // Below him on the ground while he stands below its depth; above
        // him once he stands above it.
        const int shadowAt = drawnAt(shadow);
        const int manAt = drawnAt(man);
        ASSERT_GE(shadowAt, 0);
        ASSERT_GE(manAt, 0);
        EXPECT_EQ(shadowAt < manAt, shadowDeep < man->getDeep());
    }
}

TEST_F(ManMoveTest, AShadowPutElsewhereOrWithChildrenOfItsOwnComesBackToItsDepth)
{
    Engine::cPicture* shadow = man->getShadow();
    const float shadowDeep = shadow->getDeep();

    shadow->setDeep(shadowDeep + 5.0f);
    man->setPosition({320.0f, 150.0f});
    EXPECT_EQ(shadow->getDeep(), shadowDeep);
    EXPECT_EQ(drawnAt(shadow) < drawnAt(man), shadowDeep < man->getDeep());

    // A child of the shadow goes where the shadow's two moves take it: with
    // the man's change of depth, then back by the shadow's.
    auto* mark = new Engine::cPicture(shadow);
    mark->setDeep(shadowDeep + 2.0f);
    const float markDeep = mark->getDeep();
    const float manDeep = man->getDeep();
    man->setPosition({320.0f, 90.0f});
    const float shadowThere = shadowDeep + (man->getDeep() - manDeep);
    EXPECT_EQ(mark->getDeep(), (markDeep + (shadowThere - shadowDeep)) + (shadowDeep - shadowThere));
    EXPECT_EQ(shadow->getDeep(), shadowDeep);
}

} // namespace
