/*
 * Turns the command line into a way of starting the game and saves progress when the program ends.
 * startGame clears the ending flag, then shows the first screens or passes the parsed number to
 * startDirectly, which checks it against the level file before building the game and its map.
 * saveProgressAtExit raises the flag again and writes only for a game that was not started
 * directly.
 */
#include "game/shell/entry.h"

#include "engine/core/fileSystem.h"
#include "engine/core/playerNotice.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"
#include "game/common/profileVariables.h"
#include "game/screen/tacticMap.h"
#include "game/shell/game.h"
#include "game/shell/startScreens.h"
#include "game/shell/strategicMap.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <filesystem>

namespace Shell {

// Parsing stops at the first character that is no digit: "12abc" gives 12, and "abc" gives 0,
// which startDirectly takes as the first level.
int32_t parseLevelNumber(std::wstring_view line)
{
    size_t i = 0;
    while (i < line.size() && std::iswspace(line[i]))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == L'+' || line[i] == L'-'))
        negative = line[i++] == L'-';
    int64_t value = 0;
    for (; i < line.size() && line[i] >= L'0' && line[i] <= L'9'; ++i) {
        value = value * 10 + (line[i] - L'0');
        // Held at 2147483648, so more digits cannot overflow 64 bits, while a minus sign still
        // reaches INT32_MIN exactly.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

uint32_t levelCount()
{
    const auto levels = Engine::getResourceManager()->holdXml("LevelMap.lvl");
    const uint32_t count = levels->getChildCount();
    return count;
}

void startDirectly(int32_t level)
{
    const uint32_t count = levelCount();
    if (level < 0 || uint32_t(level) >= count)
        throw "The command line names level " + std::to_string(level) + ", but the game has levels 0 to " +
            std::to_string(int64_t(count) - 1) + ".";
    auto* game = new cGame(nullptr, true);
    // Needs the game to exist, because it also clears the awards and tutorial steps that the game
    // keeps.
    resetProfileProgress();
    auto* map = new cStrategicMap(game);
    map->openLevel(level, false);
}

void startGame(const std::wstring& line)
{
    Engine::setProgramEnding(false);
    if (line.empty())
        showFirstScreens();
    else
        startDirectly(parseLevelNumber(line));
}

void saveProgressAtExit()
{
    // What fails from here on is told as the program closes: the game does
    // not go on after the box.
    Engine::setProgramEnding(true);
    cGame* game = getGame();
    if (!game || game->getDirectStart())
        return;
    // The level in play first, so that the next start continues it.
    cTacticMap* screen = getTacticMap();
    const int32_t level = Engine::cProfileManager::getInt(profileKey::currentLevel);
    if (!game->isFinished() && screen && !screen->isOutOfPlay() && level >= 0)
        screen->saveLevelState(level);
    game->saveProfile();
}

std::string programFolder()
{
    const Engine::cFileSystem* files = Engine::getFileSystem();
    if (!files)
        return {};
    // The data folder's own parent, whatever the data folder is called and
    // however its name is cased.
    std::filesystem::path data(Engine::utf8FromWide(files->getRootPath()));
    // A root of "Games/Data/" has an empty last part; dropping it gives "Games/Data", whose parent
    // is "Games".
    if (!data.has_filename())
        data = data.parent_path();
    const std::string folder = data.parent_path().string();
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace Shell
