// Bitmap text drawn on a real OpenGL context: each glyph's cell of the glyph
// texture lands where the layout puts it, the right way up.
#include "engine/core/core.h"
#include "engine/platform/image.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "tests/media/test_renderGlFixture.h"
#include "tests/ui/textTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rwtest::fonts;

class TextOnScreen : public rwtest::TextTest {
protected:
    void TearDown() override
    {
        TextTest::TearDown();
        m_window.reset();
    }
    // The text stack drawing into a real window's graphics.
    void startOnScreen()
    {
        Engine::platform::keepVideoForProcess();
        std::string error;
        m_window = Engine::platform::cWindow::create("text test", error);
        ASSERT_TRUE(m_window) << error;
        m_desc.m_window = m_window->handle();
        Engine::platform::eGraphicsFailure failure;
        std::shared_ptr<Engine::platform::iGraphics> graphics =
            Engine::platform::createGraphics(m_window->handle(), failure, error);
        ASSERT_TRUE(graphics) << error;
        startText("", "", graphics);
    }

    std::unique_ptr<Engine::platform::cWindow> m_window;
};

TEST_F(TextOnScreen, GlyphsShowTheirCellsAtTheirPlaces)
{
    // 32 x 16: 'A' is the red left cell, 'B' the green one beside it; the
    // top half of each cell is brighter, so that a flip would show.
    rwtest::images::tArgb pixels;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            pixels.push_back(x < 10 ? (y < 8 ? 0xFFFF0000 : 0xFF800000)
                                    : x < 20 ? (y < 8 ? 0xFF00FF00 : 0xFF008000) : 0x00000000);
    writeFile(dataDir() / "Fonts/Colour.png", rwtest::images::pngOf(32, 16, pixels));
    writeFile(dataDir() / "Fonts/Colour.fnt",
              fontFile({{'A', 'B', 0}}, {{0, 1, 10 / 32.0f, 0, 10 / 32.0f}, {10 / 32.0f, 1, 20 / 32.0f, 0, 10 / 32.0f}}));

    ASSERT_NO_FATAL_FAILURE(startOnScreen());

    Engine::cTextLine line(nullptr);
    line.load(*rwtest::parseXml(
        R"(<T Visible="1" Align="1" position="10,8" String="BA B" SpaceWidth="5" Font="Fonts/Colour.fnt" Texture="Fonts/Colour.png"/>)"));
    m_device->beginFrame();
    Engine::cViewManager::drawViews(Engine::cCore::drawControl);
    m_device->endFrame();
    rwtest::Picture shown{128, 64, {}};
    ASSERT_TRUE(m_device->getGraphics().readPixels(0, 0, 128, 64, shown.rows));

    // B at 10-19, A at 20-29, the space 30-34, B at 35-44.
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {5, 4, 0x000000},   {12, 3, 0x00FF00}, {17, 12, 0x008000}, {22, 3, 0xFF0000}, {27, 12, 0x800000},
        {32, 4, 0x000000},  {37, 3, 0x00FF00}, {42, 12, 0x008000}, {47, 4, 0x000000}, {22, 20, 0x000000},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(rwtest::near(shown.at(p.x, p.y), p.rgb, 8)) << p.x << "," << p.y;
}

} // namespace

namespace {

// A glyph texture is drawn with the filter its line's render type gives,
// whatever its size: 'A' is a cell of red and green stripes a texel wide,
// drawn at half size, so that every pixel's middle lies between a red
// texel and a green one. Type 0 picks one of them, 0x20 weighs both.
TEST_F(TextOnScreen, GlyphTexturesAreFilteredByTheLinesRenderTypeAlone)
{
    rwtest::images::tArgb pixels;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            pixels.push_back(x < 16 && y < 8 ? (x % 2 ? 0xFF00FF00 : 0xFFFF0000) : 0x00000000);
    writeFile(dataDir() / "Fonts/Stripes.png", rwtest::images::pngOf(32, 16, pixels));
    writeFile(dataDir() / "Fonts/Stripes.fnt", fontFile({{'A', 'A', 0}}, {{0, 1, 16 / 32.0f, 0.5f, 16 / 32.0f}}));
    ASSERT_NO_FATAL_FAILURE(startOnScreen());

    for (const char* type : {"0", "32"}) {
        SCOPED_TRACE(std::string("render type ") + type);
        const bool weighed = std::string(type) != "0";
        Engine::cTextLine line(nullptr);
        line.load(*rwtest::parseXml(std::string(R"(<T Visible="1" Align="1" position="10,8" String="A" RenderType=")")
                                    + type + R"(" Multiplier="0.5" Font="Fonts/Stripes.fnt" Texture="Fonts/Stripes.png"/>)"));
        m_device->beginFrame();
        Engine::cViewManager::drawViews(Engine::cCore::drawControl);
        m_device->endFrame();
        rwtest::Picture shown{128, 64, {}};
        ASSERT_TRUE(m_device->getGraphics().readPixels(0, 0, 128, 64, shown.rows));

        // The glyph covers 10-17 by 6-9.
        for (int y = 6; y < 10; ++y)
            for (int x = 11; x < 17; ++x) {
                const uint32_t c = shown.at(x, y);
                const uint32_t red = c >> 16 & 0xFF, green = c >> 8 & 0xFF;
                EXPECT_EQ(red > 0x40 && green > 0x40, weighed) << x << "," << y << " shows " << std::hex << c;
                EXPECT_GT(red + green, 0xC0u) << x << "," << y;
            }
    }
}

// The built fonts' "i" keeps a texel between its dot and its stem. Text is
// drawn from the font made at its size, one texel to a pixel, so the gap
// shows wherever the line stands: each font the data draws, at every
// quarter pixel of placement, as layouts place lines anywhere.
TEST_F(TextOnScreen, SmallTextKeepsTheDotOfTheIApartFromItsStem)
{
    const char* const fonts[] = {"Main8_64", "Main9_6", "Main10_08", "Main10_8", "Main12",   "Main13_2", "Main14_4",
                                 "Main14_88", "Main16_8", "Main18",   "Main19_2", "Main21_6", "Main"};
    std::filesystem::create_directories(dataDir() / "Fonts");
    for (const char* font : fonts)
        for (const char* extension : {".fnt", ".png"})
            std::filesystem::copy_file(std::string(RW_GAME_DATA) + "/Fonts/" + font + extension,
                                       dataDir() / (std::string("Fonts/") + font + extension));
    ASSERT_NO_FATAL_FAILURE(startOnScreen());

    for (const char* font : fonts) {
        for (int phase = 0; phase < 16; ++phase) {
            const float dx = float(phase % 4) / 4.0f, dy = float(phase / 4) / 4.0f;
            SCOPED_TRACE(std::string(font) + ", shifted by " + std::to_string(dx) + "," + std::to_string(dy));
            Engine::cTextLine line(nullptr);
            line.load(*rwtest::parseXml(std::string(R"(<T Visible="1" Align="1" String="i" Font="Fonts/)") + font
                                        + R"(.fnt" Texture="Fonts/)" + font + R"(.png"/>)"));
            line.setPosition(Vector2{10.0f + dx, 20.0f + dy});
            m_device->beginFrame();
            Engine::cViewManager::drawViews(Engine::cCore::drawControl);
            m_device->endFrame();
            rwtest::Picture shown{128, 64, {}};
            ASSERT_TRUE(m_device->getGraphics().readPixels(0, 0, 128, 64, shown.rows));

            // The ink of each row, white on black, from the glyph's top.
            std::vector<int> ink;
            for (int y = 0; y < 64; ++y) {
                int row = 0;
                for (int x = 0; x < 40; ++x)
                    row += int(shown.at(x, y) & 0xFF);
                if (row > 0 || !ink.empty())
                    ink.push_back(row);
            }
            while (!ink.empty() && ink.back() == 0)
                ink.pop_back();
            ASSERT_GE(ink.size(), 4u) << "the glyph was drawn";
            // Some row clearly lighter than both the dot above it and the
            // stem below it.
            double lightest = 1.0;
            for (size_t row = 1; row + 1 < ink.size(); ++row) {
                const int dot = *std::max_element(ink.begin(), ink.begin() + long(row));
                const int stem = *std::max_element(ink.begin() + long(row) + 1, ink.end());
                lightest = std::min(lightest, double(ink[row]) / double(std::min(dot, stem)));
            }
            std::string profile;
            for (int row : ink)
                profile += std::to_string(row) + " ";
            EXPECT_LT(lightest, 0.85) << "the rows' ink from the top: " << profile;
        }
    }
}

} // namespace

namespace {

// The built font's bold words where the dialogs draw them (the pause
// menu's title, the port's, the question before leaving), at the glyph
// texture's own size and a little off their places: with the lines' render
// type 0 every pixel shows the texel under its middle, whole. Where the
// middle falls on the line between two texels either may show.
TEST_F(TextOnScreen, BoldWordsShowTheTexelsUnderThePixelsWhereverTheyStand)
{
    std::filesystem::create_directories(dataDir() / "Fonts");
    for (const char* extension : {".fnt", ".png"})
        std::filesystem::copy_file(std::string(RW_GAME_DATA) + "/Fonts/Main" + extension,
                                   dataDir() / (std::string("Fonts/Main") + extension));
    const std::string atlasBytes = readFile(dataDir() / "Fonts/Main.png");
    Engine::platform::sImage atlas;
    std::string error;
    ASSERT_TRUE(Engine::platform::decodeImage(reinterpret_cast<const uint8_t*>(atlasBytes.data()), atlasBytes.size(),
                                              atlas, error))
        << error;
    const auto alphaAt = [&](int x, int y) {
        x = std::clamp(x, 0, int(atlas.width) - 1);
        y = std::clamp(y, 0, int(atlas.height) - 1);
        return float(atlas.pixels[(size_t(y) * atlas.width + size_t(x)) * 4 + 3]) / 255.0f;
    };
    // The texels a pixel's middle may pick: the one it lies in, and its
    // neighbour where it lies on the line between them; the least and the
    // most alpha among them.
    const auto picked = [&](float u, float v) {
        constexpr float edge = 1.0f / 64.0f;
        float least = 1.0f, most = 0.0f;
        for (const int x : {int(std::floor(u - edge)), int(std::floor(u + edge))})
            for (const int y : {int(std::floor(v - edge)), int(std::floor(v + edge))}) {
                least = std::min(least, alphaAt(x, y));
                most = std::max(most, alphaAt(x, y));
            }
        return std::pair{least, most};
    };
    constexpr int W = 800, H = 600;
    m_screenWidth = W;
    m_screenHeight = H;
    ASSERT_NO_FATAL_FAILURE(startOnScreen());

    struct sWord {
        const char* text;
        Vector2 at;
    };
    const sWord words[] = {
        {"Paused", {400, 84}}, {"The port", {400, 108}}, {"Do you really want to leave the game?", {400, 300}}};
    for (const sWord& word : words) {
        for (int phase = 0; phase < 16; ++phase) {
            const float dx = float(phase % 4) / 4.0f, dy = float(phase / 4) / 4.0f;
            SCOPED_TRACE(std::string(word.text) + " shifted by " + std::to_string(dx) + "," + std::to_string(dy));
            Engine::cTextLine line(nullptr);
            line.load(*rwtest::parseXml(R"(<T Visible="1" Font="Fonts/Main.fnt" Texture="Fonts/Main.png"/>)"));
            line.setString(Engine::wideFromUtf8(word.text));
            line.setPosition(Vector2{word.at.x + dx, word.at.y + dy});
            m_device->beginFrame();
            Engine::cViewManager::drawViews(Engine::cCore::drawControl);
            m_device->endFrame();
            rwtest::Picture shown{W, H, {}};
            ASSERT_TRUE(m_device->getGraphics().readPixels(0, 0, W, H, shown.rows));

            // White glyphs blended over black, quad after quad: the least
            // and the most ink each pixel may show.
            std::vector<float> least(size_t(W) * H, 0.0f), most(size_t(W) * H, 0.0f);
            const std::vector<Engine::sSprite>& quads = line.getGlyphQuads();
            ASSERT_FALSE(quads.empty());
            for (const Engine::sSprite& q : quads) {
                const float left = std::min(q.x0, q.x3), right = std::max(q.x0, q.x3);
                const float top = std::min(q.y0, q.y3), bottom = std::max(q.y0, q.y3);
                for (int y = std::max(0, int(top) - 1); y < std::min(H, int(bottom) + 1); ++y)
                    for (int x = std::max(0, int(left) - 1); x < std::min(W, int(right) + 1); ++x) {
                        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                        if (px < left || px >= right || py < top || py >= bottom)
                            continue;
                        const float u = q.uStart * float(atlas.width)
                                        + (px - left) / (right - left) * (q.uEnd - q.uStart) * float(atlas.width);
                        const float v = q.vStart * float(atlas.height)
                                        + (py - top) / (bottom - top) * (q.vEnd - q.vStart) * float(atlas.height);
                        const auto [low, high] = picked(u, v);
                        float& inkLow = least[size_t(y) * W + size_t(x)];
                        float& inkHigh = most[size_t(y) * W + size_t(x)];
                        inkLow = low + inkLow * (1 - low);
                        inkHigh = high + inkHigh * (1 - high);
                    }
            }
            std::string wrong;
            int inked = 0, wrongCount = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int ink = int(shown.at(x, y) & 0xFF);
                    const int low = int(std::lround(least[size_t(y) * W + size_t(x)] * 255.0f));
                    const int high = int(std::lround(most[size_t(y) * W + size_t(x)] * 255.0f));
                    inked += ink > 128;
                    if ((ink < low - 8 || ink > high + 8) && ++wrongCount <= 12)
                        wrong += " " + std::to_string(x) + "," + std::to_string(y) + " shows " + std::to_string(ink)
                                 + " for " + std::to_string(low) + "-" + std::to_string(high) + ";";
                }
            EXPECT_GT(inked, 40) << "the words were drawn";
            EXPECT_EQ(wrongCount, 0) << "pixels unlike their glyphs:" << wrong;
        }
    }
}

} // namespace
