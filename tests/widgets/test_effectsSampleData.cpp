// Every effect file of the sample data set, as the build puts it beside the
// program, played on the headless engine: each one loads, each effect that
// ends by itself ends, and nothing of them is left afterwards.
#include "game/widgets/awardEffect.h"
#include "game/widgets/flyingNumber.h"
#include "game/widgets/newControlEffect.h"
#include "game/widgets/simpleEffect.h"
#include "game/widgets/timedEffect.h"
#include "tests/widgets/effectsTest.h"

#include <vector>

namespace {

class SampleEffects : public rwtest::EffectsTest {};

TEST_F(SampleEffects, EveryEffectOfTheSampleDataPlaysToItsEnd)
{
    rwtest::StackOptions options;
    // Has to be set before startEngine receives the options; this test writes no effect files of
    // its own, so every path below relies on that data set.
    options.dataFrom = RW_GAME_DATA;
    startEngine(options);
    tick(20);

    // These four are only loaded, never shown, and the test queues their destruction itself
    // instead of waiting for them to end.
    for (const char* file : {"Effects/MakeUpgradeEffect.xml", "Effects/BuildFenceEffect.xml",
                             "Effects/BuildRoadEffect.xml", "Effects/DestroyRoadEffect.xml"}) {
        SCOPED_TRACE(file);
        auto* simple = keep(new cSimpleEffect(nullptr, file));
        EXPECT_FALSE(simple->getPictureName().empty());
        Engine::cViewManager::queueDestroy(simple);
    }

    std::vector<Engine::cView*> ending;
    for (const char* file : {"Effects/ExplosionEffect.xml", "Effects/NewProductEffect.xml",
                             "Effects/KillEnemyEffect.xml"}) {
        auto* effect = new cTimedEffect(nullptr, file);
        effect->setPositionXY(300, 300);
        effect->show();
        ending.push_back(keep(effect));
    }
    ending.push_back(keep(new cNewControlEffect(nullptr, Engine::sRect{350, 280, 450, 320}, 5.0f,
                                                "Effects/UpAvailEffect.xml")));
    // The third argument runs from -2 to 2, so negative, zero and positive numbers are all
    // covered, while x steps from 100 to 340.
    for (int kind = 0; kind < 5; ++kind) {
        auto* number = keep(new cFlyingNumber(nullptr, Vector2{100.0f + 60.0f * kind, 500}, kind - 2, kind, true));
        EXPECT_FALSE(number->getIcon().getPictureName().empty()) << "an icon for cargo kind " << kind;
        ending.push_back(number);
    }
    auto* award = keep(new cAwardEffect(nullptr, Vector2{400, 300}));
    EXPECT_GT(award->getCometCount(), 0);
    ending.push_back(award);

    // One frame lets the effects put something on the screen; without this count the empty screen
    // at the end could pass for effects that never drew.
    tick(20);
    EXPECT_GT(visibleControls().size(), 20u) << "sparks, numbers, comets and tails on the screen";
    // Six seconds must outlast the longest effect collected above.
    advance(6000);
    // The views should be destroyed by now, so their pointers are only handed to isAlive and not
    // dereferenced.
    for (Engine::cView* view : ending)
        EXPECT_FALSE(Engine::cView::isAlive(view));
    EXPECT_TRUE(visibleControls().empty());
}

} // namespace
