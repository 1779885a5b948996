// The numbers of the game's data as a damaged or careless data pack gives
// them: every number key of every type settings file of GameLogic/ and of
// the level file, in turn set to 0, to a negative number, to a number
// beyond int32 and to a word, and loaded by the real classes. A value the
// key's range does not hold is clamped into it and the player is told, in
// one notice naming the file, the key and the value; nothing throws
// anything else, nothing crashes.
#include "engine/core/paths.h"
#include "engine/core/playerNotice.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/savedDocument.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/mill.h"
#include "game/buildings/port.h"
#include "game/level/dataNumbers.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelObjectType.h"
#include "game/units/man.h"
#include "game/units/ship.h"
#include "game/units/unitMakers.h"
#include "game/widgets/newControlEffect.h"
#include "game/widgets/sprinkleEffect.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace rwtest;
namespace fs = std::filesystem;

// Records what the player is told instead of showing it.
class RecordingNotices final : public Engine::iPlayerNotices {
public:
    void showNotice(const Engine::sPlayerNotice& notice) override { notices.push_back(notice); }
    std::vector<Engine::sPlayerNotice> notices;
};

// The values a careless pack gives: none of them is a number every key
// takes, and the last two no key takes.
const char* const kBadValues[] = {"0", "-7", "3000000000", "lots"};

// Keys of the looks and layouts, read by the views, not by the game's
// rules; and the level's structure (its points, arcs and what stands
// where), which the level loader refuses on its own.
const std::set<std::string> kLookKeys = {
    "Align", "Base", "Enable", "HeightOffset", "Interlinear", "Multiplier", "Offset", "PlayAnimation", "Position",
    "IsDeepProcessing", "SpaceWidth", "VerticalAlign", "WrapText",
    "ProgressCurrentValue", "ProgressMaxValue", "ShowIfZero", "Side", "Speed", "TipsAlphaChangeTime", "Visible",
    "WaitTime", "anim_columns", "anim_length", "anim_loop", "anim_rows", "attack_icon_offset", "cargo_tip_offset",
    "center_offset", "cursor_offset", "deep", "destroy_icons_offset", "first_button_position", "frame_disabled",
    "frame_hover", "frame_normal", "frame_pressed", "frames_count", "left_price_x", "offset", "osc_scale_max_value",
    "osc_scale_min_value", "osc_scale_period", "osc_scale_time", "pitch", "position", "price_offset",
    "progress_panel_offset", "progress_panel_pos", "right_price_x", "size", "task_dy", "tick_offset",
    "tooltip_preys_offset", "upgrade_price_offset", "upgrade_tasks_distance", "mask_offset", "Pos", "Size", "Opt",
    "Type", "p1", "p2", "index", "src_point", "dst_point"};

// Keys a file holds that no loader reads: the levels of a road, fence or
// bridge road count by their order, and the enemy's catapult is never
// upgraded.
const std::set<std::pair<std::string, std::string>> kUnread = {
    {"GameLogic/EnemyBridgeRoad.xml", "UpgradeNumber"}, {"GameLogic/PlayerBridgeRoad.xml", "UpgradeNumber"},
    {"GameLogic/EnemyFence.xml", "UpgradeNumber"},      {"GameLogic/PlayerFence.xml", "UpgradeNumber"},
    {"GameLogic/EnemyCatapult.xml", "UpgradeNumber"}};

struct Attribute {
    std::string key;
    std::string value;
    size_t at; // where ` key="value"` starts in the text
};

// The first place of each key in the text whose value is a number.
std::vector<Attribute> numberAttributes(const std::string& text)
{
    static const std::regex attribute(R"re( ([A-Za-z_][A-Za-z0-9_]*)="(-?[0-9.]+(,-?[0-9.]+)*)")re");
    std::vector<Attribute> found;
    std::set<std::string> seen;
    // Not the XML declaration's "version".
    const size_t body = text.find("?>") == std::string::npos ? 0 : text.find("?>");
    for (auto it = std::sregex_iterator(text.begin() + static_cast<std::ptrdiff_t>(body), text.end(), attribute);
         it != std::sregex_iterator(); ++it)
        if (seen.insert((*it)[1].str()).second)
            found.push_back({(*it)[1].str(), (*it)[2].str(), body + static_cast<size_t>(it->position())});
    return found;
}

std::string withValue(const std::string& text, const Attribute& attribute, const std::string& value)
{
    std::string changed = text;
    const std::string was = " " + attribute.key + "=\"" + attribute.value + "\"";
    changed.replace(attribute.at, was.size(), " " + attribute.key + "=\"" + value + "\"");
    return changed;
}

// Whether the key's range holds the value; a word or a number beyond int32
// never is one the game can use.
bool inRange(const std::string& key, const std::string& value)
{
    const dataNumbers::sNumberRange* range = dataNumbers::findRange(std::wstring(key.begin(), key.end()));
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    return range && *end == '\0' && number >= range->low && number <= range->high;
}

class DataNumbersTest : public SampleDataLevelTest {
protected:
    void SetUp() override
    {
        SampleDataLevelTest::SetUp();
        dataNumbers::forgetTold();
    }

    void TearDown() override
    {
        endTick();
        SampleDataLevelTest::TearDown();
    }

    // The file as the program finds it, changed, and read afresh.
    void replaceFile(const std::string& name, const std::string& text)
    {
        writeFile(dataDir() / name, text);
        Engine::getResourceManager()->removeResource(Engine::lowerAscii(name));
    }

    // What the player was told about the key and value, or why not.
    static std::string noticeNaming(const RecordingNotices& told, const std::string& file, const std::string& key,
                                    const std::string& value)
    {
        for (const Engine::sPlayerNotice& notice : told.notices) {
            const std::string text = notice.headline + "\n" + notice.detail;
            if (text.find(file) != std::string::npos && text.find("\"" + key + "\"") != std::string::npos
                && text.find("\"" + value + "\"") != std::string::npos)
                return text;
        }
        return {};
    }

    // Every case of a file: the value of one key changed, then `load`.
    // With `only`, just those keys of the file.
    template <class Load>
    void sweep(const std::string& name, const std::string& shipped, const std::string& told, Load load,
               std::vector<std::string>& failures, const std::set<std::string>& only = {})
    {
        for (const Attribute& attribute : numberAttributes(shipped)) {
            if (kLookKeys.count(attribute.key) || kUnread.count({name, attribute.key}))
                continue;
            if (!only.empty() && !only.count(attribute.key))
                continue;
            if (!dataNumbers::findRange(std::wstring(attribute.key.begin(), attribute.key.end()))) {
                failures.push_back(name + ": \"" + attribute.key + "\" is a number the game reads with no range");
                continue;
            }
            for (const char* value : kBadValues) {
                const std::string text = withValue(shipped, attribute, value);
                replaceFile(name, text);
                RecordingNotices notices;
                const std::string what = name + ": " + attribute.key + "=\"" + value + "\"";
                std::string refusal;
                try {
                    load(text, attribute);
                } catch (const std::string& error) {
                    refusal = error;
                    if (error.find(told) == std::string::npos || error.find("\"" + attribute.key + "\"") == std::string::npos
                        || error.find("\"" + std::string(value) + "\"") == std::string::npos)
                        failures.push_back(what + ": refused without naming the file, key and value: " + error);
                } catch (...) {
                    failures.push_back(what + ": " + Engine::currentExceptionText());
                }
                screen().clearLevel();
                endTick();
                const std::string notice = noticeNaming(notices, told, attribute.key, value);
                if (inRange(attribute.key, value)) {
                    if (!notice.empty() || !refusal.empty())
                        failures.push_back(what + ": a value in range was told or refused: " + notice + refusal);
                } else if (notice.empty() && refusal.empty()) {
                    failures.push_back(what + ": taken without a word (" + std::to_string(notices.notices.size())
                                       + " notices)");
                }
            }
            replaceFile(name, shipped);
        }
    }
};

TEST_F(DataNumbersTest, EveryNumberOfTheTypeSettingsIsClampedAndToldOrKept)
{
    // The types made of each settings file (the roads share one).
    std::map<std::string, std::vector<int32_t>> files;
    for (int32_t type = 0; type < kLevelObjectTypeCount; ++type)
        if (isCreatableLevelObjectType(type))
            files[findLevelObjectType(type)->settingsFile].push_back(type);
    ASSERT_GT(files.size(), 15u);

    std::vector<std::string> failures;
    for (const auto& [file, types] : files) {
        const std::string shipped = readFile(dataDir() / file);
        ASSERT_FALSE(shipped.empty()) << file;
        sweep(file, shipped, file,
              [&, &types = types](const std::string&, const Attribute&) {
                  for (const int32_t type : types) {
                      cLevelObject* object = createLevelObject(type, &screen());
                      Engine::cViewManager::queueDestroy(object);
                  }
              },
              failures);
    }
    // The ships of a port read their own file.
    const std::string ships = cShip::kShipSettingsFile;
    sweep(ships, readFile(dataDir() / ships), ships,
          [&](const std::string&, const Attribute&) {
              cLevelObject* port = createLevelObject(static_cast<int32_t>(eLevelObjectType::Port), &screen());
              { cShip ship(dynamic_cast<iMarketHost*>(port), port); }
              Engine::cViewManager::queueDestroy(port);
          },
          failures);
    std::string all;
    for (const std::string& failure : failures)
        all += failure + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;
}

TEST_F(DataNumbersTest, EveryNumberOfTheLevelFileIsClampedAndToldOrKept)
{
    const std::string name = "LevelMap.lvl";
    const std::string shipped = readFile(dataDir() / name);
    ASSERT_FALSE(shipped.empty());
    std::vector<std::string> failures;
    sweep(name, shipped, name,
          [&](const std::string& text, const Attribute& attribute) {
              // The level that holds the changed value: the one whose
              // opening tag stands last before it.
              int32_t level = -1;
              for (size_t at = text.find("<Level "); at != std::string::npos && at < attribute.at;
                   at = text.find("<Level ", at + 1))
                  ++level;
              Engine::cXmlNode file;
              std::string error;
              if (!file.parseText(text.data(), text.size(), error))
                  throw "the changed level file does not parse: " + error;
              if (level >= 0)
                  screen().initializeFrom(file, level, cTacticMap::kLevelFile);
          },
          failures);
    std::string all;
    for (const std::string& failure : failures)
        all += failure + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;
}

// The type settings as shipped ask nothing of the player: each number
// stands in its range.
TEST_F(DataNumbersTest, TheShippedTypeSettingsLoadWithoutAWord)
{
    RecordingNotices notices;
    for (int32_t type = 0; type < kLevelObjectTypeCount; ++type)
        if (isCreatableLevelObjectType(type))
            Engine::cViewManager::queueDestroy(createLevelObject(type, &screen()));
    endTick();
    for (const Engine::sPlayerNotice& notice : notices.notices)
        ADD_FAILURE() << notice.headline << "\n" << notice.detail;
}

// A work of no time is no work: an upgrade of 0 s ended in the first frame
// its man worked, with a bar that had no length, and a mill's round of 0 s
// made one unit however many men had come and sent them out again at
// once. Every level's "UpgradeTime" and "MiningTime" set to 0 is told, as
// every other time of the work is, and the least time is used instead.
TEST_F(DataNumbersTest, AWorkOfNoTimeIsToldAndTheLeastTimeIsUsed)
{
    struct Case {
        const char* file;
        eLevelObjectType type;
        const char* key;
    };
    const Case cases[] = {
        {"GameLogic/StoneMill.xml", eLevelObjectType::StoneMill, "UpgradeTime"},
        {"GameLogic/StoneMill.xml", eLevelObjectType::StoneMill, "MiningTime"},
        {"GameLogic/PlayerFence.xml", eLevelObjectType::PlayerFence, "UpgradeTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.key);
        const std::string shipped = readFile(dataDir() / c.file);
        const std::string key = c.key;
        replaceFile(c.file, std::regex_replace(shipped, std::regex(" " + key + "=\"[^\"]*\""), " " + key + "=\"0\""));
        RecordingNotices notices;
        cLevelObject* object = createLevelObject(static_cast<int32_t>(c.type), &screen());
        auto* unit = dynamic_cast<cUpgradableUnit*>(object);
        ASSERT_NE(unit, nullptr);
        // The levels that give the key (those not worked from leave it out).
        const std::regex given(" " + key + "=");
        const auto keyed = std::distance(std::sregex_iterator(shipped.begin(), shipped.end(), given), std::sregex_iterator());
        ASSERT_GT(keyed, 0);
        std::ptrdiff_t least = 0;
        for (const std::unique_ptr<iUpgrade>& level : unit->getLevels()) {
            const auto* mill = dynamic_cast<const cMill::cMillUpgrade*>(level.get());
            const float time = key == "MiningTime" ? (mill ? mill->getMiningTime() : -1.0f) : level->getUpgradeTime();
            least += time == 0.01f ? 1 : 0;
        }
        EXPECT_EQ(least, keyed) << "each level that gives the time takes the least one";
        EXPECT_FALSE(noticeNaming(notices, c.file, key, "0").empty()) << notices.notices.size() << " notices";
        Engine::cViewManager::queueDestroy(object);
        endTick();
        replaceFile(c.file, shipped);
        dataNumbers::forgetTold();
    }
}

// The sparkle's count of sparks: 0 sparkles without end, a count below
// none is read as 0 and told.
TEST_F(DataNumbersTest, TheSparklesCountIsClampedAndToldOrKept)
{
    const std::string name = "Effects/UpAvailEffect.xml";
    const std::string shipped = readFile(dataDir() / name);
    ASSERT_NE(shipped.find("ParticlesCount="), std::string::npos) << "the shipped sparkle gives its count";
    std::vector<std::string> failures;
    sweep(name, shipped, name,
          [&](const std::string&, const Attribute&) {
              auto* effect = new cNewControlEffect(&screen(), Engine::sRect{0, 0, 40, 20}, 1.0f, name);
              Engine::cViewManager::queueDestroy(effect);
          },
          failures, {"ParticlesCount"});
    std::string all;
    for (const std::string& failure : failures)
        all += failure + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;

    // A count below none sparkles without end, and the player is told that
    // the file's value was not used.
    const std::regex count(R"re(ParticlesCount="[^"]*")re");
    replaceFile(name, std::regex_replace(shipped, count, R"(ParticlesCount="-7")"));
    dataNumbers::forgetTold();
    RecordingNotices notices;
    auto* effect = new cNewControlEffect(&screen(), Engine::sRect{0, 0, 40, 20}, 1.0f, name);
    ASSERT_FALSE(effect->getEmitters().empty());
    for (const cSprinkleEffect* emitter : effect->getEmitters())
        EXPECT_EQ(emitter->getEmitCount(), 0u);
    Engine::cViewManager::queueDestroy(effect);
    endTick();
    EXPECT_FALSE(noticeNaming(notices, name, "ParticlesCount", "-7").empty())
        << "a negative count was put aside without a word (" << notices.notices.size() << " notices)";
    replaceFile(name, shipped);
    dataNumbers::forgetTold();
}

// A man whose road speed is 0 in the data walks at the least speed the game
// takes, and arrives.
TEST_F(DataNumbersTest, AManOfNoSpeedInTheDataStillWalks)
{
    const std::string file = "GameLogic/FriendMan.xml";
    std::string text = readFile(dataDir() / file);
    text = std::regex_replace(text, std::regex(R"(speed_by_road="[^"]*")"), "speed_by_road=\"0.0\"");
    replaceFile(file, text);
    RecordingNotices notices;
    auto* man = dynamic_cast<cMan*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::FriendMan), &screen()));
    ASSERT_NE(man, nullptr);
    EXPECT_GT(man->getRoadSpeed(), 0.0f);
    EXPECT_FALSE(noticeNaming(notices, file, "speed_by_road", "0.0").empty());
    Engine::cViewManager::queueDestroy(man);
}

} // namespace
