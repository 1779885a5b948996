// One tick of the view manager over 5,000 controls in nested trees (50
// screens of a panel, 9 groups and 90 leaves), against the same work done
// without the view tree, in the same run:
//   - views_tick: the absolute-update walk, the update walk and the draw
//     walk into a sprite batch, against the same 5,000 sprites submitted
//     straight to the batch from an array;
//   - views_tick_flat: the same, against a flat loop over the same controls
//     doing the same per-control work (update, absolute update, submit),
//     which isolates what the walks themselves cost.
// Nothing moves between ticks, as on a screen waiting for the player, so the
// sprites are built once and every later draw reuses them.
//   - views_chain_show_hide_delete/<depth>: chains of controls nested that
//     deep, each built under its hidden root, shown, hidden and deleted,
//     against as many controls each a root of its own, built, shown, hidden
//     and deleted one by one. A control of a chain hears a change of its
//     root twice as often as its parent does, so a chain's time doubles
//     with each level; the depths are those a panel's data nests to.
#include "engine/ui/control.h"
#include "engine/ui/viewManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Engine::cControl;
using Engine::cSpriteBatch;
using Engine::cView;
using Engine::cViewManager;
using Engine::sSprite;

constexpr int kScreens = 50;
constexpr int kGroups = 9;
constexpr int kLeaves = 10;
constexpr int kControls = kScreens * (1 + kGroups + kGroups * kLeaves);
static_assert(kControls == 5000);

cSpriteBatch* g_batch = nullptr;

void submit(cControl* control)
{
    Engine::submitControl(*control, *g_batch);
}

cControl* makeControl(cView* parent, float x, float y, float size, float deep)
{
    auto* control = new cControl(parent);
    control->setPositionXY(x, y);
    control->setSize(Vector2{size, size});
    control->setDeep(deep);
    control->show();
    control->enable();
    control->absoluteEnable();
    return control;
}

// The 50 trees; every control is visible, enabled and absolute-enabled.
struct sScene {
    std::vector<std::unique_ptr<cControl>> screens;
    std::vector<cControl*> controls;

    sScene()
    {
        for (int s = 0; s < kScreens; ++s) {
            cControl* panel = makeControl(nullptr, 400, 300, 800, static_cast<float>(s));
            screens.emplace_back(panel);
            controls.push_back(panel);
            for (int g = 0; g < kGroups; ++g) {
                cControl* group = makeControl(panel, 80.0f * g + 40, 300, 70, s + 0.1f);
                controls.push_back(group);
                for (int l = 0; l < kLeaves; ++l)
                    controls.push_back(makeControl(group, 80.0f * g + 40, 30.0f * l + 20, 20, s + 0.2f));
            }
        }
    }
};

void tickOurs(benchmark::State& state)
{
    sScene scene;
    cSpriteBatch batch(kControls);
    g_batch = &batch;
    cViewManager& manager = cViewManager::instance();
    for (auto _ : state) {
        manager.runAbsoluteUpdates();
        manager.runUpdates();
        batch.open();
        cViewManager::drawViews(submit);
        batch.close();
        benchmark::DoNotOptimize(batch.getVertices().data());
    }
    state.counters["sprites"] = static_cast<double>(batch.getVertices().size() / 4);
}

void tickStraight(benchmark::State& state)
{
    sScene scene;
    std::vector<sSprite> sprites;
    for (cControl* control : scene.controls)
        sprites.push_back(control->getSprite());
    cSpriteBatch batch(kControls);
    for (auto _ : state) {
        batch.open();
        for (const sSprite& sprite : sprites)
            batch.drawSprite(sprite, nullptr, 0);
        batch.close();
        benchmark::DoNotOptimize(batch.getVertices().data());
    }
}

void tickFlat(benchmark::State& state)
{
    sScene scene;
    cSpriteBatch batch(kControls);
    for (auto _ : state) {
        for (cControl* control : scene.controls)
            control->absoluteUpdate();
        for (cControl* control : scene.controls)
            control->update();
        batch.open();
        for (cControl* control : scene.controls)
            Engine::submitControl(*control, batch);
        batch.close();
        benchmark::DoNotOptimize(batch.getVertices().data());
    }
}

// Chains a pass; a few hundred controls, enough to time at the least depth.
constexpr int kChains = 64;

void chainOurs(benchmark::State& state)
{
    const auto depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int c = 0; c < kChains; ++c) {
            auto* root = new cControl(nullptr);
            root->enable();
            cView* parent = root;
            for (int i = 1; i < depth; ++i) {
                auto* control = new cControl(parent);
                control->show();
                control->enable();
                parent = control;
            }
            root->show();
            benchmark::DoNotOptimize(parent->isVisible());
            root->hide();
            delete root;
        }
    }
}

void chainReference(benchmark::State& state)
{
    const auto depth = static_cast<int>(state.range(0));
    std::vector<cControl*> roots(static_cast<std::size_t>(depth));
    for (auto _ : state) {
        for (int c = 0; c < kChains; ++c) {
            for (cControl*& root : roots) {
                root = new cControl(nullptr);
                root->enable();
            }
            for (cControl* root : roots)
                root->show();
            benchmark::DoNotOptimize(roots.back()->isVisible());
            for (cControl* root : roots)
                root->hide();
            for (cControl* root : roots)
                delete root;
        }
    }
}

} // namespace

BENCHMARK(tickOurs)->Name("views_tick_5000_controls/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(tickStraight)->Name("views_tick_5000_controls/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(tickOurs)->Name("views_tick_flat_5000_controls/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(tickFlat)->Name("views_tick_flat_5000_controls/reference")->Unit(benchmark::kMicrosecond);
// Each depth's pair side by side, as the run goes.
#define RW_CHAIN_PAIR(depth)                                                                                  \
    BENCHMARK(chainOurs)->Name("views_chain_show_hide_delete/ours")->Arg(depth)->Unit(benchmark::kMicrosecond); \
    BENCHMARK(chainReference)->Name("views_chain_show_hide_delete/reference")->Arg(depth)->Unit(benchmark::kMicrosecond)
RW_CHAIN_PAIR(4);
RW_CHAIN_PAIR(8);
RW_CHAIN_PAIR(12);

BENCHMARK_MAIN();
