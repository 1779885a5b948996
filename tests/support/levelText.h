// The lines of a tiny level written in a test: points in a row and the arcs
// along them, and the level's objects of a class once it is built.
#pragma once

#include "game/level/levelObject.h"
#include "game/screen/tacticMap.h"

#include <string>
#include <vector>

namespace rwtest {

// The "Points" of a level file: `count` points in a row at height `y`, 100
// apart from x = `x0`, none of them optional.
inline std::string pointsInARow(int count, int x0 = 0, int y = 50)
{
    std::string text = "<Points>";
    for (int i = 0; i < count; ++i)
        text += R"(<Point Pos=")" + std::to_string(x0 + 100 * i) + "," + std::to_string(y) + R"(" Opt="0"/>)";
    return text + "</Points>";
}

// Arcs of `type` (the player's roads by default) along such a row, from
// point `first` to point `last`.
inline std::string arcsAlong(int first, int last, int type = 1)
{
    std::string text;
    for (int i = first + 1; i <= last; ++i)
        text += R"(<Arc p1=")" + std::to_string(i - 1) + R"(" p2=")" + std::to_string(i) + R"(" Type=")"
              + std::to_string(type) + R"("/>)";
    return text;
}

// The level's objects of a class, in the level's order.
template <class T>
std::vector<T*> levelObjectsOf(const cLevel& level)
{
    std::vector<T*> found;
    for (cLevelObject* object : level.getLevelObjects())
        if (auto* wanted = dynamic_cast<T*>(object))
            found.push_back(wanted);
    return found;
}
template <class T>
std::vector<T*> levelObjectsOf(const cTacticMap& screen)
{
    return levelObjectsOf<T>(screen.getLevelModel());
}

// The level's object of a class (the last, where there are more); null
// where there is none.
template <class T>
T* levelObjectOf(const cLevel& level)
{
    const std::vector<T*> found = levelObjectsOf<T>(level);
    return found.empty() ? nullptr : found.back();
}
template <class T>
T* levelObjectOf(const cTacticMap& screen)
{
    return levelObjectOf<T>(screen.getLevelModel());
}

} // namespace rwtest
