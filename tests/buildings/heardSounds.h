// What a player hears from a building, for a test whose engine records what
// its sound device is asked (recordSoundsInto): a game sounds table in which
// each name has a sample file of its own, so that the device's plays tell the
// names apart, and the names heard since the last question.
#pragma once

#include "engine/media/soundResource.h"
#include "game/common/gameSounds.h"
#include "tests/support/testFiles.h"

#include <string>
#include <utility>
#include <vector>

namespace rwtest {

// The files of the table, by their path under the data folder: a short
// tone for each name, then "Sounds/GameSounds.xml".
inline std::vector<std::pair<std::string, std::string>> soundTableFiles(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::string table = "<GameSounds><Sounds>";
    for (const std::string& name : names) {
        const std::string path = "Sounds/" + name + ".wav";
        files.emplace_back(path, wavBytes(16000, 1, toneSamples(160, 16000, 440, 0.5)));
        table += R"(<Sound id=")" + name + R"(" path=")" + path + R"("/>)";
    }
    files.emplace_back(cGameSounds::defaultPath, table + "</Sounds></GameSounds>");
    return files;
}

// The names whose samples the journal shows played, in the order played;
// the journal is emptied.
inline std::vector<std::string> takeHeard(std::vector<std::string>& journal, const cGameSounds& sounds,
                                          const std::vector<std::string>& names)
{
    std::vector<std::string> heard;
    for (const std::string& line : journal) {
        if (line.rfind("play ", 0) != 0)
            continue;
        const int sample = std::stoi(line.substr(5));
        for (const std::string& name : names)
            if (const Engine::cSoundResource* found = sounds.find(name); found && found->getSampleId() == sample)
                heard.push_back(name);
    }
    journal.clear();
    return heard;
}

} // namespace rwtest
