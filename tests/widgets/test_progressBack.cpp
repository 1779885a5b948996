// The level's progress bar with its back picture: the back sits at its
// offset from the bar and turns with it, and loading the bar again
// replaces the back instead of stacking a second one under it.
#include "game/common/vector2.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/level/progressFloatExt.h"
#include "tests/ui/viewTestSupport.h"
#include "tests/widgets/effectsTest.h"

#include <gtest/gtest.h>

namespace {

class ProgressBack : public rwtest::EffectsTest {};

TEST_F(ProgressBack, ASecondLoadReplacesTheBackPicture)
{
    startEngine();
    auto* bar = keep(new cProgressFloatExt(nullptr));
    bar->load(*rwtest::parseXml(R"(<Bar position="100,50" angle="10" size="40,6" ProgressMaxValue="1">)"
                                R"(<Back position="0,4" size="44,10"/></Bar>)"));
    Engine::cPicture* first = bar->getBack();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), (Vector2{100.0f, 54.0f}));
    EXPECT_FLOAT_EQ(first->getAngle(), 10.0f);
    EXPECT_EQ(bar->getChildCount(), 1u);

    bar->load(*rwtest::parseXml(R"(<Bar position="100,50" size="40,6" ProgressMaxValue="1">)"
                                R"(<Back position="0,-4" size="44,10"/></Bar>)"));
    Engine::cViewManager::instance().destroyPendingViews();
    ASSERT_NE(bar->getBack(), nullptr);
    EXPECT_EQ(bar->getBack()->getPosition(), (Vector2{100.0f, 46.0f}));
    EXPECT_EQ(bar->getChildCount(), 1u) << "one back picture, not two";
}

} // namespace
