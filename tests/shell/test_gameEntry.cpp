// The program's entry with the game tables: a table or sample that does not
// load ends the start with the error, reported as every error that reaches
// the entry is.
#include "tests/support/childProcess.h"
#include "tests/support/engineTest.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class GameEntryTest : public rwtest::EngineTest {};

TEST_F(GameEntryTest, AGameTableThatDoesNotLoadEndsTheStartWithItsError)
{
    struct Case {
        const char* removed;
        const char* error;
    };
    const Case cases[] = {
        {"Sounds/GameSounds.xml", "File \"Sounds/GameSounds.xml\" not found."},
        {"Sounds/shot.wav", "File \"Sounds/shot.wav\" not found."},
        {"GameStrings.xml", "File \"GameStrings.xml\" not found."},
        {"YesNoStrings.xml", "File \"YesNoStrings.xml\" not found."},
        // The splash screen's layout, read as the first screens begin.
        {"UI/logo.xml", "File \"UI/logo.xml\" not found."},
    };
    // A name of its own: the single-instance lock goes by the program's
    // name, and a game started by anyone else must not answer for this one.
    const fs::path program = dataDir().parent_path() / "roadwright-game-tables";
    fs::copy_file(RW_GAME_EXECUTABLE, program);
    for (const Case& c : cases) {
        fs::remove_all(dataDir());
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive);
        ASSERT_TRUE(fs::remove(dataDir() / c.removed)) << c.removed;
        fs::remove(commonDir() / "Roadwright/error.log");
        rwtest::ChildProcess game(program.string(), {},
                                  {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(game.waitForExit(60000), 0) << c.removed << ": " << game.output();
        const std::string message = std::string(c.error) + "\nRestart the game please.";
        EXPECT_EQ(game.output(), "Error: " + message + "\n") << c.removed;
        EXPECT_NE(readFile(commonDir() / "Roadwright/error.log").find(message), std::string::npos) << c.removed;
    }
}

} // namespace
