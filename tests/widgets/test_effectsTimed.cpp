// Timed picture effects: the three phases on the driven frame time, the end
// through the destruction queue, and the scrolled views of the level screen;
// the simple effect that never ends by itself.
#include "engine/ui/viewManager.h"
#include "game/level/levelScreen.h"
#include "game/widgets/simpleEffect.h"
#include "game/widgets/timedEffect.h"
#include "tests/widgets/effectsTest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingLevelScreen final : public iLevelScreen {
public:
    void addScrolledView(Engine::cView* view) override { scrolled.push_back(view); }
    void removeScrolledView(Engine::cView* view) override
    {
        scrolled.erase(std::remove(scrolled.begin(), scrolled.end(), view), scrolled.end());
    }

    std::vector<Engine::cView*> scrolled;
};

class TimedEffects : public rwtest::EffectsTest {
protected:
    void start(const std::string& timing)
    {
        writeData("Effects/Boom.xml", R"(<Effect Visible="1" Enable="1" Picture="Effects/spark.tga" size="20,20" )"
                                          + timing + "/>");
        startEngine();
    }

    cTimedEffect* play()
    {
        auto* effect = keep(new cTimedEffect(nullptr, "Effects/Boom.xml"));
        effect->setPositionXY(100, 100);
        effect->show();
        return effect;
    }
};

struct PhaseCase {
    const char* name;
    const char* timing;
    // 50 ms frames; the alpha after each frame while the effect lives, and
    // the frame in which it ends (after which it is gone).
    std::vector<float> alphas;
    int endFrame;
};

TEST_F(TimedEffects, PhasesRunOnePerFrameAndTheEffectEndsInTheFrameAfterTheLast)
{
    const PhaseCase cases[] = {
        {"no timing keys: ends on its first update", "", {}, 1},
        // 0.12 s of fade-in: +0.05 / 0.12 a frame for three frames (the
        // third takes it to 0.12 - 0.15 < 0, no clamping), then the end.
        {"a fade-in alone", R"(show_alpha_time="0.12")", {0.4167f, 0.8333f, 1.25f}, 4},
        // Full opacity for 0.08 s (two frames), then 0.07 s of fade-out.
        {"opaque, then a fade-out", R"(time="0.08" hide_alpha_time="0.07")", {1.0f, 1.0f, 0.2857f, -0.4286f}, 5},
        {"the fade-out starts where the fade-in ended", R"(show_alpha_time="0.1" hide_alpha_time="0.1")",
         {0.5f, 1.0f, 0.5f, 0.0f}, 5},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.timing);
        tick(50);
        cTimedEffect* effect = play();
        if (std::string(c.timing).find("show_alpha_time") != std::string::npos) {
            EXPECT_FLOAT_EQ(effect->getAlpha(), 0.0f) << "a fade-in starts transparent";
        }
        for (int frame = 1; frame <= c.endFrame; ++frame) {
            tick(50);
            ASSERT_FLOAT_EQ(frameTime(), 0.05f);
            if (frame < c.endFrame) {
                ASSERT_TRUE(Engine::cView::isAlive(effect)) << "frame " << frame;
                EXPECT_NEAR(effect->getAlpha(), c.alphas[frame - 1], 1e-3) << "frame " << frame;
            }
        }
        EXPECT_FALSE(Engine::cView::isAlive(effect)) << "ended and deleted in frame " << c.endFrame;
        EXPECT_TRUE(visible<cTimedEffect>().empty());
        stopEngine();
    }
}

TEST_F(TimedEffects, ItMovesWithTheMapWhileItLivesAndLeavesItsScrolledViewsWhenItEndsOrDies)
{
    start(R"(time="0.08")");
    RecordingLevelScreen screen;
    cTimedEffect* ending = play();
    cTimedEffect* dying = play();
    EXPECT_EQ(screen.scrolled, (std::vector<Engine::cView*>{ending, dying}));

    Engine::cViewManager::queueDestroy(dying);
    tick(50);
    EXPECT_EQ(screen.scrolled, (std::vector<Engine::cView*>{ending})) << "deleted before its end";
    advance(200);
    EXPECT_FALSE(Engine::cView::isAlive(ending));
    EXPECT_TRUE(screen.scrolled.empty());
}

TEST_F(TimedEffects, WithoutALevelScreenItStillPlaysAndEnds)
{
    start(R"(time="0.08")");
    ASSERT_EQ(getLevelScreen(), nullptr);
    cTimedEffect* effect = play();
    tick(50);
    EXPECT_TRUE(Engine::cView::isAlive(effect));
    advance(200);
    EXPECT_FALSE(Engine::cView::isAlive(effect));
}

TEST_F(TimedEffects, ASimpleEffectNeverEndsByItselfAndGoesWithItsOwner)
{
    start("");
    auto* owner = keep(new Engine::cControl(nullptr));
    owner->show();
    owner->enable();
    auto* effect = new cSimpleEffect(owner, "Effects/Boom.xml");
    effect->hide();
    advance(2000);
    effect->show();
    tick(50);
    ASSERT_TRUE(Engine::cView::isAlive(effect));
    EXPECT_EQ(visible<cSimpleEffect>().size(), 1u);
    Engine::cViewManager::queueDestroy(owner);
    tick(50);
    EXPECT_FALSE(Engine::cView::isAlive(effect));
}

} // namespace
