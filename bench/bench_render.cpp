// Full frames of 20,000 sprites over 8 textures in mixed order (the
// texture changes every 1 to 100 sprites), drawn by the render device on
// OpenGL (llvmpipe under SDL's offscreen driver unless a display is set),
// against a reference that draws the same sprites sorted by texture in 8
// draws from one buffer filled once. Each frame ends when the GPU has
// finished it (one pixel is read back). The counter c_draw_calls_per_frame
// is the device's draws per frame, which is the number of texture changes,
// not the number of sprites.
#include "engine/core/applicationDesc.h"
#include "engine/core/constants.h"
#include "engine/core/fileSystem.h"
#include "engine/core/log.h"
#include "engine/core/resourceManager.h"
#include "engine/core/settings.h"
#include "engine/core/utf.h"
#include "engine/media/renderDevice.h"
#include "engine/platform/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Engine::platform::eRenderState;

constexpr int spriteCount = 20000;
constexpr int textureCount = 8;
constexpr int width = 800;
constexpr int height = 600;

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

struct sQueued {
    Engine::sSprite sprite;
    int texture;
};

// The engine services the device reads, a window, the device, the
// textures and the sprites; made once for both cases.
struct sScene {
    fs::path root;
    Engine::cLogManager logs;
    Engine::cApplicationDesc desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Engine::cFileSystem> files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cConstants> constants;
    std::unique_ptr<Engine::cSettings> settings;
    std::unique_ptr<Engine::platform::cWindow> window;
    std::unique_ptr<Engine::cRenderDevice> device;
    std::vector<Engine::sSpriteTexture> textures;
    std::vector<sQueued> sprites;

    sScene()
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        root = fs::temp_directory_path() / ("roadwright-bench-render-" + std::to_string(::getpid()));
        ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        writeFile(root / "app/Data/sys/constants.xml", "<main><game app_directory=\"Bench\"/></main>");
        writeFile(root / "app/Data/sys/settings.xml",
                  "<main><graphics width=\"800\" height=\"600\" fullscreen=\"0\"/></main>");
        files = std::make_unique<Engine::cFileSystem>(desc, Engine::wideFromUtf8((root / "app").string() + "/"),
                                                      "pack", nullptr);
        resources = std::make_unique<Engine::cResourceManager>();
        constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
        std::string error;
        // As the program does: the driver stays loaded until the process
        // ends, so that the leak check of the sanitizer build can name the
        // blocks it keeps.
        Engine::platform::keepVideoForProcess();
        window = Engine::platform::cWindow::create("bench", error);
        if (!window)
            std::abort();
        desc.m_window = window->handle();
        device = std::make_unique<Engine::cRenderDevice>(desc);

        // Round pictures with soft edges in 8 colours.
        for (int t = 0; t < textureCount; ++t) {
            std::vector<uint8_t> pixels;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
                    const uint8_t alpha = d < 196 ? 255 : d < 256 ? 128 : 0;
                    pixels.insert(pixels.end(), {uint8_t(40 * t), uint8_t(255 - 30 * t), uint8_t(90 + 20 * t), alpha});
                }
            Engine::sSpriteTexture texture;
            texture.deviceTexture = Engine::cDeviceTexture::create(device->getGraphicsHandle(), 32, 32, pixels.data());
            if (!texture.deviceTexture)
                std::abort();
            textures.push_back(std::move(texture));
        }

        std::mt19937 random(7);
        std::uniform_int_distribution<int> runLength(1, 100), pick(1, textureCount - 1), size(16, 32);
        std::uniform_real_distribution<float> x(0, width - 32), y(0, height - 32);
        int texture = 0;
        while (static_cast<int>(sprites.size()) < spriteCount) {
            texture = (texture + pick(random)) % textureCount;
            for (int n = runLength(random); n > 0 && static_cast<int>(sprites.size()) < spriteCount; --n) {
                const float x0 = x(random), y0 = y(random), side = static_cast<float>(size(random));
                Engine::sSprite s;
                s.x0 = x0, s.y0 = y0;
                s.x1 = x0 + side, s.y1 = y0;
                s.x2 = x0, s.y2 = y0 + side;
                s.x3 = x0 + side, s.y3 = y0 + side;
                s.color0 = s.color1 = s.color2 = s.color3 = 0xFFFFFFFF;
                sprites.push_back({s, texture});
            }
        }
    }

    ~sScene()
    {
        textures.clear();
        device.reset();
        window.reset();
        settings.reset();
        constants.reset();
        resources.reset();
        files.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Waits until the GPU has drawn the frame.
    void finish()
    {
        std::vector<uint8_t> pixel;
        device->getGraphics().readPixels(0, 0, 1, 1, pixel);
        benchmark::DoNotOptimize(pixel.data());
    }
};

sScene& scene()
{
    static sScene s;
    return s;
}

void framesOurs(benchmark::State& state)
{
    sScene& s = scene();
    Engine::cRenderDevice& device = *s.device;
    uint32_t draws = 0;
    for (auto _ : state) {
        device.beginFrame();
        for (const sQueued& q : s.sprites)
            device.drawSprite(q.sprite, &s.textures[q.texture], 0);
        device.endFrame();
        draws = device.getGraphics().getDrawCalls();
        s.finish();
    }
    state.counters["c_draw_calls_per_frame"] = draws;
}

// The same sprites sorted by texture, in one buffer filled before the
// frames, one draw per texture, with the device's vertex layout and states.
void framesReference(benchmark::State& state)
{
    sScene& s = scene();
    Engine::platform::iGraphics& graphics = s.device->getGraphics();
    std::vector<sQueued> sorted = s.sprites;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const sQueued& a, const sQueued& b) { return a.texture < b.texture; });
    std::vector<Engine::platform::sGraphicsVertex> vertices;
    std::vector<uint16_t> indices;
    struct sDraw {
        uint32_t base = 0, start = 0, triangles = 0;
    };
    std::vector<sDraw> draws(textureCount);
    for (const sQueued& q : sorted) {
        sDraw& d = draws[q.texture];
        if (d.triangles == 0) {
            d.base = static_cast<uint32_t>(vertices.size());
            d.start = static_cast<uint32_t>(indices.size());
        }
        const auto a = static_cast<uint16_t>(vertices.size() - d.base);
        const Engine::sSprite& p = q.sprite;
        vertices.push_back({p.x0, p.y0, 0, p.color0, 0, 0});
        vertices.push_back({p.x1, p.y1, 0, p.color1, 1, 0});
        vertices.push_back({p.x2, p.y2, 0, p.color2, 0, 1});
        vertices.push_back({p.x3, p.y3, 0, p.color3, 1, 1});
        indices.insert(indices.end(), {a, uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 2),
                                       uint16_t(a + 3)});
        d.triangles += 2;
    }
    graphics.setSpriteGeometry(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                               static_cast<uint32_t>(indices.size()));
    graphics.setRenderState(eRenderState::stencilEnable, 0);
    graphics.setRenderState(eRenderState::alphaRef, 0);
    graphics.setRenderState(eRenderState::alphaBlendEnable, 1);
    graphics.setRenderState(eRenderState::alphaTestEnable, 1);
    graphics.setRenderState(eRenderState::srcBlend, static_cast<uint32_t>(Engine::platform::eBlend::srcAlpha));
    graphics.setRenderState(eRenderState::destBlend, static_cast<uint32_t>(Engine::platform::eBlend::invSrcAlpha));
    graphics.setRenderState(eRenderState::minFilter, 0);
    graphics.setRenderState(eRenderState::magFilter, 0);
    for (auto _ : state) {
        graphics.clear(0xFF000000, 1.0f, 0);
        for (int t = 0; t < textureCount; ++t) {
            graphics.setTexture(s.textures[t].deviceTexture->getId());
            graphics.drawIndexed(draws[t].base, draws[t].start, draws[t].triangles);
        }
        s.finish();
        graphics.present();
    }
}

} // namespace

BENCHMARK(framesOurs)->Name("frame_20000_sprites_8_textures/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(framesReference)->Name("frame_20000_sprites_8_textures/reference")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
