// 10,000 live water particles, updated and drawn as the game runs them, one
// frame per iteration, against a bare loop doing the same arithmetic and
// submitting the same sprites, in the same run:
//   - ours: the particles as a sprinkle holds them, records in the batch
//     made from a water particle prototype under one parent; the view
//     manager's update walk runs the batch's update (gravity, motion,
//     growth, fade and the frame animation's clock on the timer's frame
//     time for each record, and its sprite rebuilt) and its draw walk hands
//     the batch's sprites to a sprite batch;
//   - reference: the same particles as plain records in one array; a loop
//     applies the same arithmetic and fills and submits the same turned,
//     coloured quad per particle.
// Allocations made inside the timed loop are counted (a replaced global
// operator new) and reported per frame: the goal is none per particle.
#include "engine/core/keyValueStore.h"
#include "engine/core/timer.h"
#include "engine/media/spriteBatch.h"
#include "engine/ui/control.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/widgets/particleBatch.h"
#include "game/widgets/waterParticle.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace {

std::atomic<uint64_t> g_allocations{0};

} // namespace

// GCC sees free() of what operator new returned once both are inlined; they
// are this pair, malloc beneath both.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Engine::cControl;
using Engine::cSpriteBatch;
using Engine::cViewManager;
using Engine::sSprite;

constexpr int kParticles = 10000;
constexpr uint32_t kFrameMs = 16;

// A clock that moves one frame each time the timer reads it twice.
class FrameClock final : public Engine::platform::iClock {
public:
    uint32_t nowMs() override { return m_now; }
    void sleepMs(uint32_t ms) override { m_now += ms; }
    void yield() override {}
    void advance() { m_now += kFrameMs; }

private:
    uint32_t m_now = 1000;
};

cSpriteBatch* g_batch = nullptr;

void submit(cControl* control)
{
    Engine::submitControl(*control, *g_batch);
}

// The start of particle i: spread over the screen, each its own velocity.
Vector2 startOf(int i) { return {static_cast<float>(i % 800), static_cast<float>((i / 800) * 40 % 600)}; }
Vector2 velocityOf(int i) { return {static_cast<float>(i % 13) - 6.0f, -static_cast<float>(i % 7)}; }

void particlesOurs(benchmark::State& state)
{
    FrameClock clock;
    Engine::cTimer timer(clock, 15.0f, 1000.0f);
    cWaterParticle::setGravity(Vector2{0, 10});
    auto parent = std::make_unique<cControl>(nullptr);
    parent->show();
    parent->enable();
    auto* prototype = new cWaterParticle(parent.get());
    prototype->setSize(Vector2{4, 4});
    prototype->setColor(DXColor{1.0f, 0.9f, 0.3f, 1.0f});
    // Long enough to stay alive through every iteration.
    prototype->setLifeTime(1e6f);
    prototype->disable();
    prototype->hide();
    auto* particles = new cParticleBatchOf<cWaterParticle>(*prototype);
    for (int i = 0; i < kParticles; ++i) {
        sParticle particle = prototype->makeParticle();
        particle.baseSize = particle.size;
        particle.growth = 2.0f;
        particle.position = startOf(i);
        particle.velocity = velocityOf(i);
        particles->add(particle);
    }
    cSpriteBatch batch(kParticles);
    g_batch = &batch;
    cViewManager& manager = cViewManager::instance();
    auto frame = [&] {
        clock.advance();
        timer.step();
        manager.runUpdates();
        batch.open();
        cViewManager::drawViews(submit);
        batch.close();
        benchmark::DoNotOptimize(batch.getVertices().data());
    };
    // One frame first, so the walks' flat copies exist before counting.
    frame();
    const uint64_t before = g_allocations.load();
    for (auto _ : state)
        frame();
    const double frames = static_cast<double>(state.iterations());
    const double perFrame = static_cast<double>(g_allocations.load() - before) / frames;
    state.counters["c_allocations_per_frame"] = perFrame;
    // A frame of a few allocations is the walks' bookkeeping at worst; one
    // per particle would be thousands.
    if (perFrame > 100.0)
        state.SkipWithError("the particles allocate every frame");
    state.counters["c_sprites"] = static_cast<double>(batch.getVertices().size() / 4);
    parent.reset();
    manager.destroyPendingViews();
}

// The particle as a plain record: what the game's particle holds and the
// sprite it draws.
struct sBareParticle {
    Vector2 position;
    Vector2 velocity;
    Vector2 baseSize;
    Vector2 size;
    float growth;
    float lifeTime;
    float age;
    float angle;
    // The frame animation's clock, as the particle's: one loop of 1 s over
    // a sheet of one frame.
    float animTime;
    bool dead;
    DXColor color;
    sSprite sprite;
};

void particlesBare(benchmark::State& state)
{
    std::vector<sBareParticle> particles(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        sBareParticle& p = particles[static_cast<size_t>(i)];
        p.position = startOf(i);
        p.velocity = velocityOf(i);
        p.baseSize = p.size = Vector2{4, 4};
        p.growth = 2.0f;
        p.lifeTime = 1e6f;
        p.age = 0.0f;
        p.angle = 0.0f;
        p.animTime = 0.0f;
        p.dead = false;
        p.color = DXColor{1.0f, 0.9f, 0.3f, 1.0f};
    }
    const Vector2 gravity{0, 10};
    const float dt = static_cast<float>(kFrameMs) / 1000.0f;
    const float rootAlpha = 1.0f;
    cSpriteBatch batch(kParticles);
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        batch.open();
        for (sBareParticle& p : particles) {
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            p.animTime += dt;
            if (p.animTime > 1.0f)
                p.animTime -= std::trunc(p.animTime);
            p.age += dt;
            const float t = p.lifeTime > 0.0f ? p.age / p.lifeTime : 1.0f;
            p.size = p.baseSize + p.baseSize * (p.growth * t);
            const float fade = 2.0f - 2.0f * t;
            p.color.a = fade > 1.0f ? 1.0f : fade;
            p.dead = p.age > p.lifeTime;
            // The same turned quad the control builds.
            const float a = p.angle * (std::numbers::pi_v<float> / 180.0f);
            const float c = a == 0.0f ? 1.0f : std::cos(a);
            const float s = a == 0.0f ? a : std::sin(a);
            const float w = p.size.x / 2.0f, h = p.size.y / 2.0f;
            auto place = [&](float lx, float ly, float& x, float& y) {
                x = lx * c + ly * s + p.position.x;
                y = -lx * s + ly * c + p.position.y;
            };
            place(-w, -h, p.sprite.x0, p.sprite.y0);
            place(w, -h, p.sprite.x1, p.sprite.y1);
            place(-w, h, p.sprite.x2, p.sprite.y2);
            place(w, h, p.sprite.x3, p.sprite.y3);
            const uint32_t color = Engine::packColor({p.color.r, p.color.g, p.color.b, p.color.a * rootAlpha});
            p.sprite.color0 = p.sprite.color1 = p.sprite.color2 = p.sprite.color3 = color;
            batch.drawSprite(p.sprite, nullptr, 0);
        }
        batch.close();
        benchmark::DoNotOptimize(batch.getVertices().data());
        benchmark::DoNotOptimize(particles.data());
    }
    state.counters["c_allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(particlesOurs)->Name("particles_10000_update_draw/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(particlesBare)->Name("particles_10000_update_draw/reference")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
