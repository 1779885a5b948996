// What the text tests share: the engine services a text line reads
// (file system, resources, constants, settings, localisation and a render
// device for glyph textures) over a temp data folder, and a fixed-advance
// bitmap font made in the test.
//
// The test font "Fonts/Test.fnt" with its 256 x 32 glyph texture
// "Fonts/Test.png" has the digits, the Latin letters, '_', the Hebrew
// letters and '#': every glyph is 10 pixels wide with an advance of 10 and
// 20 pixels high, except '#', 200 wide with an advance of 200. Each glyph's
// left u is its own number x 10 / 256, so a sprite names its glyph.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/constants.h"
#include "engine/core/fileSystem.h"
#include "engine/core/localization.h"
#include "engine/core/resourceManager.h"
#include "engine/core/settings.h"
#include "engine/core/utf.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/textLine.h"
#include "tests/media/test_fontFixtures.h"
#include "tests/media/test_imageFixtures.h"
#include "tests/media/test_renderRecording.h"
#include "tests/ui/viewTestSupport.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rwtest {

class TextTest : public ViewTest {
protected:
    void TearDown() override
    {
        manager().destroyPendingViews();
        m_device.reset();
        m_localization.reset();
        m_settings.reset();
        m_constants.reset();
        m_resources.reset();
        m_files.reset();
        ViewTest::TearDown();
    }

    // The services, with these attributes on the constants' "game" element
    // and these <s> pairs in the localisation table. `graphics` is a device
    // on the real OpenGL layer instead of a recording one.
    void startText(const std::string& gameAttributes = "", const std::string& strings = "",
                   std::shared_ptr<Engine::platform::iGraphics> graphics = nullptr)
    {
        writeTestFont();
        writeFile(dataDir() / "sys/constants.xml",
                  "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\" " + gameAttributes
                      + "/><graphics back_color=\"0xff000000\"/></main>");
        writeFile(dataDir() / "sys/settings.xml", "<main><graphics width=\"" + std::to_string(m_screenWidth)
                                                      + "\" height=\"" + std::to_string(m_screenHeight)
                                                      + "\"/></main>");
        writeFile(dataDir() / "sys/strings.xml", "<Strings>" + strings + "</Strings>");
        m_files = std::make_unique<Engine::cFileSystem>(
            m_desc, Engine::wideFromUtf8(dataDir().parent_path().string() + "/"), "pack", nullptr);
        m_resources = std::make_unique<Engine::cResourceManager>();
        m_constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        m_settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
        m_localization = std::make_unique<Engine::cLocalization>();
        if (!graphics)
            graphics = std::make_shared<RecordingGraphics>();
        m_device = std::make_unique<Engine::cRenderDevice>(m_desc, graphics);
    }

    // The screen startText's settings ask for.
    int m_screenWidth = 128;
    int m_screenHeight = 64;

    // A translation pair for startText.
    static std::string pair(const std::string& text, const std::string& translation)
    {
        return "<s><text>" + text + "</text><translation>" + translation + "</translation></s>";
    }

    // The characters of the test font, in glyph order.
    static const std::wstring& fontCharacters()
    {
        static const std::wstring characters = [] {
            std::wstring all;
            for (wchar_t c = L'0'; c <= L'9'; ++c)
                all += c;
            for (wchar_t c = L'A'; c <= L'Z'; ++c)
                all += c;
            all += L'_';
            for (wchar_t c = L'a'; c <= L'z'; ++c)
                all += c;
            all += L'#';
            for (wchar_t c = 0x5D0; c <= 0x5EA; ++c)
                all += c;
            return all;
        }();
        return characters;
    }

    void writeTestFont(const std::string& name = "Fonts/Test", bool withUnderscore = true)
    {
        using namespace fonts;
        std::vector<Range> ranges;
        std::vector<Glyph> glyphs;
        const std::wstring& all = fontCharacters();
        for (size_t i = 0; i < all.size(); ++i) {
            const wchar_t c = all[i];
            if (c == L'_' && !withUnderscore)
                continue;
            if (ranges.empty() || ranges.back().last + 1 != c)
                ranges.push_back({uint16_t(c), uint16_t(c), uint16_t(glyphs.size())});
            ranges.back().last = uint16_t(c);
            const float u = float(i) * 10.0f / 256.0f;
            const float width = c == L'#' ? 200.0f : 10.0f;
            glyphs.push_back({u, 1.0f, u + width / 256.0f, 1.0f - 20.0f / 32.0f, width / 256.0f});
        }
        writeFile(dataDir() / (name + ".fnt"), fontFile(ranges, glyphs));
        writeFile(dataDir() / (name + ".png"), images::pngOf(256, 32, images::tArgb(256 * 32, 0xFFFFFFFF)));
    }

    // The layout keys that give a line the test font.
    static std::string fontKeys() { return R"(Font="Fonts/Test.fnt" Texture="Fonts/Test.png")"; }

    // The characters a line's sprites show, told by their left u.
    static std::wstring shown(Engine::cControl& line)
    {
        std::wstring text;
        for (const Engine::sSprite& sprite : line.getSprites()) {
            const long number = std::lround(sprite.uStart * 256.0f / 10.0f);
            text += number >= 0 && size_t(number) < fontCharacters().size() ? fontCharacters()[size_t(number)] : L'?';
        }
        return text;
    }

    // The left edges of a line's sprites.
    static std::vector<float> lefts(Engine::cControl& line)
    {
        std::vector<float> xs;
        for (const Engine::sSprite& sprite : line.getSprites())
            xs.push_back(sprite.x0);
        return xs;
    }

    Engine::cApplicationDesc m_desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Engine::cFileSystem> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<Engine::cConstants> m_constants;
    std::unique_ptr<Engine::cSettings> m_settings;
    std::unique_ptr<Engine::cLocalization> m_localization;
    std::unique_ptr<Engine::cRenderDevice> m_device;
};

} // namespace rwtest
