// The OpenGL layer keeps its linked programs as the driver's binaries in
// the user's cache folder and starts from them the next time: whatever lies
// there (nothing, a good file, a damaged or cut-off one, a folder that
// cannot be made), the device starts and draws the same pixels, and a file
// the driver refused is replaced by a good one.
#include "tests/media/test_renderGlFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace programBinaries {

namespace fs = std::filesystem;
using rwtest::near;
using rwtest::Picture;

constexpr const char* backConstants = "back_color=\"0xff404040\"";
constexpr const char* smallWindow = "width=\"32\" height=\"32\"";

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ProgramBinariesTest : public rwtest::GlRenderFixture {
protected:
    void SetUp() override
    {
        rwtest::GlRenderFixture::SetUp();
        m_cache = fs::temp_directory_path() / ("rw-program-cache-" + std::to_string(::getpid()));
        fs::remove_all(m_cache);
        fs::create_directories(m_cache);
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            m_oldCache = old;
        ::setenv("XDG_CACHE_HOME", m_cache.c_str(), 1);
    }

    void TearDown() override
    {
        rwtest::GlRenderFixture::TearDown();
        if (m_oldCache.empty())
            ::unsetenv("XDG_CACHE_HOME");
        else
            ::setenv("XDG_CACHE_HOME", m_oldCache.c_str(), 1);
        std::error_code error;
        fs::remove_all(m_cache, error);
    }

    fs::path programs() const { return m_cache / "roadwright" / "programs"; }

    // Each program file's bytes, by name.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> found;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(programs(), error))
            found[entry.path().filename().string()] = readFile(entry.path());
        return found;
    }

    // A device started on the cache as it lies, one frame of a red square
    // with half its alpha over the back colour (0x404040) and one of a
    // texture, and the device stopped again.
    void startAndDraw()
    {
        startGl(backConstants, smallWindow);
        const Picture blended =
            frame([&] { m_device->drawSprite(rect(0, 0, 32, 32, 0x80FF0000), nullptr, 0x0); }, 32, 32);
        EXPECT_TRUE(near(blended.at(16, 16), 0xA02020)) << std::hex << blended.at(16, 16);
        Engine::sSpriteTexture green = texture(1, 1, {0xFF00FF00});
        const Picture textured = frame([&] { m_device->drawSprite(rect(0, 0, 32, 32), &green, 0x0); }, 32, 32);
        EXPECT_TRUE(near(textured.at(16, 16), 0x00FF00)) << std::hex << textured.at(16, 16);
        green.deviceTexture.reset();
        stopServices();
        m_device.reset();
        m_window.reset();
    }

    fs::path m_cache;
    std::string m_oldCache;
};

// A first start keeps its programs; a second one starts from them and
// leaves them as they are.
TEST_F(ProgramBinariesTest, AStartKeepsItsProgramsAndTheNextStartsFromThem)
{
    startAndDraw();
    const std::map<std::string, std::string> kept = files();
    ASSERT_FALSE(kept.empty()) << "no program kept in " << programs();
    for (const auto& [name, bytes] : kept)
        EXPECT_EQ(bytes.rfind("RWGLBIN1", 0), 0u) << name;
    startAndDraw();
    EXPECT_EQ(files(), kept);
}

// A file the driver cannot take is compiled from source again and a good
// binary takes its place.
TEST_F(ProgramBinariesTest, ADamagedProgramFileIsCompiledAgainAndReplaced)
{
    startAndDraw();
    const std::map<std::string, std::string> good = files();
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    };
    const std::vector<Case> cases{
        {"bytes changed in the driver's binary",
         [](std::string bytes) {
             for (size_t i = 12; i < bytes.size(); i += 7)
                 bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
             return bytes;
         }},
        {"cut off after the header", [](const std::string& bytes) { return bytes.substr(0, 12); }},
        {"cut off half way", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"another program's file",
         [](const std::string&) { return std::string("RWGLBIN1") + std::string(64, '\x01'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> damaged;
        for (const auto& [name, bytes] : good) {
            damaged[name] = c.damage(bytes);
            writeFile(programs() / name, damaged[name]);
        }
        startAndDraw();
        // The driver's binary of one program differs from start to start
        // (it numbers what it compiles), so the replacement is known by
        // being taken as it is at the next start.
        const std::map<std::string, std::string> replaced = files();
        ASSERT_EQ(replaced.size(), good.size());
        for (const auto& [name, bytes] : replaced) {
            EXPECT_NE(bytes, damaged[name]) << name;
            EXPECT_EQ(bytes.rfind("RWGLBIN1", 0), 0u) << name;
        }
        startAndDraw();
        EXPECT_EQ(files(), replaced);
    }
}

// Without a cache folder to write in, the device starts and draws as well.
TEST_F(ProgramBinariesTest, ACacheFolderThatCannotBeMadeOnlyCostsTheCompile)
{
    writeFile(m_cache / "roadwright", "a file where the folder would be");
    startAndDraw();
    startAndDraw();
    EXPECT_FALSE(fs::is_directory(m_cache / "roadwright"));
}

} // namespace programBinaries
