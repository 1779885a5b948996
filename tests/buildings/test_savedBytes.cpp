// The bytes a saved level is made of, held against files written once and
// kept in tests/data/savedStates: every level of the sample campaign, as it
// stands when started, saved as the level state and, object by object, as
// each level object's own record (the roads, fences, bridge roads and way
// points too, which the level state rebuilds from its arcs instead). A
// player's save file of an earlier build must read the same, so any change
// here is a change of the file format and has to be made on purpose.
//
// The reading side is held the same way: the level continued from its
// bytes, and each record read into a fresh object, save what the files of
// the continued level hold (a continued raider or trade waits its delay
// instead of its first start time, so these differ from the first bytes
// where the level has them).
//
// After a deliberate change of the format, RW_WRITE_SAVED_STATES=1 writes
// the files anew (and skips the comparison).
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/common/profileVariables.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelRecord.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/memoryArch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using rwtest::MemoryArch;
using rwtest::SampleDataLevelTest;

std::filesystem::path goldenFile(uint32_t level, const char* part)
{
    return std::filesystem::path(ROADWRIGHT_SOURCE_DIR) / "tests/data/savedStates"
        / ("level" + std::to_string(level + 1) + "-" + part + ".bin");
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writingGolden()
{
    const char* flag = std::getenv("RW_WRITE_SAVED_STATES");
    return flag && std::string(flag) == "1";
}

// The first byte where two records part, for a message that points at it.
std::string whereTheyPart(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "they part at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " and "
        + std::to_string(b.size());
}

// Every object that saves itself, as the level lists them: its type id,
// then its record.
bool savesItself(eLevelObjectType type)
{
    return type != eLevelObjectType::Unused && type != eLevelObjectType::Mill && type != eLevelObjectType::TransRoad
        && type != eLevelObjectType::DraggedRoad;
}

class SavedBytesTest : public SampleDataLevelTest {
protected:
    std::string levelState()
    {
        const std::vector<uint8_t> bytes = level().writeState();
        return {bytes.begin(), bytes.end()};
    }

    // Each object's record, and the record of a fresh object of its type
    // that read it.
    std::pair<std::string, std::string> objectRecords()
    {
        MemoryArch all(false);
        MemoryArch read(false);
        for (cLevelObject* object : level().getLevelObjects()) {
            if (!savesItself(object->getTypeId()))
                continue;
            auto type = static_cast<int32_t>(object->getTypeId());
            MemoryArch own(false);
            object->save(own);
            append(all, type, own.bytes());

            cLevelObject* fresh = createLevelObject(type, &screen());
            if (!fresh) {
                ADD_FAILURE() << "no object of type " << type;
                continue;
            }
            MemoryArch reader(true, own.bytes());
            try {
                fresh->restore(reader);
            } catch (const std::string& error) {
                ADD_FAILURE() << "type " << type << ": " << error;
                continue;
            }
            EXPECT_EQ(reader.getPosition(), reader.getSize()) << "type " << type;
            MemoryArch again(false);
            fresh->save(again);
            append(read, type, again.bytes());
        }
        return {all.bytes(), read.bytes()};
    }

    static void append(MemoryArch& to, int32_t type, const std::string& record)
    {
        auto size = static_cast<int32_t>(record.size());
        to & type & size;
        to.transfer(const_cast<char*>(record.data()), static_cast<uint32_t>(record.size()));
    }

    void compare(uint32_t level, const char* part, const std::string& bytes)
    {
        const std::filesystem::path path = goldenFile(level, part);
        if (writingGolden()) {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return;
        }
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const std::string golden = readBytes(path);
        EXPECT_TRUE(bytes == golden) << path << ": " << whereTheyPart(bytes, golden);
    }
};

TEST_F(SavedBytesTest, EveryLevelOfTheCampaignSavesTheBytesOfItsFiles)
{
    const Engine::iXmlNode* file = Engine::getResourceManager()->getXml("LevelMap.lvl");
    ASSERT_NE(file, nullptr);
    ASSERT_GT(file->getChildCount(), 0u);
    for (uint32_t level = 0; level < file->getChildCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        Engine::cProfileManager::setInt(profileKey::currentLevel, static_cast<int32_t>(level));
        screen().initialize(true);
        const std::string state = levelState();
        compare(level, "state", state);
        const auto [records, read] = objectRecords();
        compare(level, "objects", records);
        compare(level, "objects-read", read);
        screen().clearLevel();
        endTick();

        const std::vector<uint8_t> bytes(state.begin(), state.end());
        try {
            screen().initializeFrom(*file, static_cast<int32_t>(level), "LevelMap.lvl", &bytes);
        } catch (const std::string& error) {
            ADD_FAILURE() << error;
            continue;
        }
        compare(level, "continued", levelState());
        screen().clearLevel();
        endTick();
    }
    if (writingGolden())
        GTEST_SKIP() << "the saved states were written anew";
}

} // namespace
