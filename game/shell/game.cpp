#include "game/shell/game.h"

#include "engine/core/fileSystem.h"
#include "engine/core/playerNotice.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/savedDocument.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/common/profileVariables.h"
#include "game/interface/tutorialManager.h"
#include "game/shell/awardManager.h"
#include "game/shell/gameMenu.h"
#include "game/shell/mainMenu.h"
#include "game/shell/startScreens.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kGameLayout = "Game.xml";
constexpr const char* kLevelFile = "LevelMap.lvl";
constexpr const char* kNotSaved = "The player's progress was not saved.";
constexpr const char* kDamaged = "The saved game is damaged.";

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The name that setting the file aside gives it now.
std::string nextDamagedName(const std::string& path)
{
    Engine::cFileSystem* files = Engine::getFileSystem();
    std::string name = path + ".damaged";
    for (int n = 2; files && files->exists(name); ++n)
        name = path + ".damaged" + std::to_string(n);
    return name;
}

} // namespace

cGame::cGame(Engine::cView* parent, bool directStart) : Engine::cView(parent), m_directStart(directStart)
{
    const auto layout = Engine::getResourceManager()->holdXml(kGameLayout);
    load(*layout);
    if (!m_directStart)
        loadProfile();
    // The level screen of this game pauses into it; it stays hidden until
    // then, and goes on the way back to the main menu.
    makeGameMenu();
}

cGame::~cGame()
{
    // The pause menu is the game's level screen's; it goes with the game.
    if (cGameMenu* menu = getGameMenu())
        Engine::cViewManager::queueDestroy(menu);
}

void cGame::update()
{
    Engine::cView::update();
}

void cGame::load(const Engine::iXmlNode& node)
{
    Engine::cView::load(node);
}

bool& cGame::getDirectStart()
{
    return m_directStart;
}

void cGame::setDirectStart(const bool& directStart)
{
    m_directStart = directStart;
}

sLevelRecord* cGame::getLevelRecord(int32_t level)
{
    const auto found = m_levels.find(level);
    return found == m_levels.end() ? nullptr : &found->second;
}

sLevelRecord* cGame::createLevelRecord(int32_t level)
{
    sLevelRecord& record = m_levels[level];
    record = sLevelRecord{level, {}};
    return &record;
}

void cGame::setFinished()
{
    m_finished = true;
}

std::string cGame::keepRefusedLevelRecord(int32_t level)
{
    const std::string path = m_directStart ? std::string() : saveFilePath();
    Engine::cFileSystem* files = Engine::getFileSystem();
    if (path.empty() || !files)
        return {};
    try {
        std::string bytes;
        if (files->exists(path)) {
            std::vector<uint8_t> onDisk;
            files->readFile(path, onDisk);
            bytes.assign(onDisk.begin(), onDisk.end());
        } else {
            bytes = saveFileBytes();
        }
        std::string name = path + ".damaged";
        for (int n = 2; files->exists(name); ++n)
            name = path + ".damaged" + std::to_string(n);
        std::unique_ptr<Engine::iFile> file = files->createFile(name, true);
        const uint32_t written = file->write(bytes.data(), uint32_t(bytes.size()));
        file->close();
        if (written != bytes.size())
            throw "the copy did not take every byte";
        // A copy made now is news, whatever was told about that name before.
        Engine::noteSaved(name);
        return Engine::savedDiskPath(name);
    } catch (...) {
        // Kept as it is, then: the level's new state is not saved over it.
        m_keepOffFile = true;
        Engine::logError("The saved game holding the refused state of level " + levelNumberText(level) +
                         " could not be kept aside: " + Engine::currentExceptionText());
        return {};
    }
}

void cGame::closeToMainMenu()
{
    if (auto* map = dynamic_cast<Engine::cView*>(iStrategicMap::get()))
        Engine::cViewManager::queueDestroy(map);
    Engine::cViewManager::queueDestroy(this);
    if (!getMainMenu())
        Shell::showMainMenu();
}

void cGame::resetKeptProgress()
{
    m_awards.clear();
    m_tutorial.fill(0);
}

std::string saveFilePath()
{
    const Engine::cProfileManager* profiles = Engine::getProfileManager();
    if (!profiles)
        return {};
    return Engine::cProfileManager::getProfilesFolder() + profiles->getCurrentProfileId() + ".save";
}

// ---- The tutorial's block ----
// The tutorial manager, when the program has one, holds the live progress:
// it takes the block when a profile is read and gives it when one is
// written. Without one the game keeps the block as it was read.

namespace {

void handToTutorial(const cGame::tTutorialBlock& block)
{
    if (cTutorialManager* tutorial = cTutorialManager::getInstance())
        tutorial->readState(block);
}

} // namespace

void cGame::loadProfile()
{
    // Without a file the awards and the tutorial keep what they hold: the
    // new-profile hook, which runs as each player's profile is opened, has
    // reset them for this player.
    const std::string path = saveFilePath();
    Engine::cFileSystem* files = Engine::getFileSystem();
    if (path.empty() || !files->exists(path))
        return;

    // Decoded whole before anything is taken, so a refused file changes
    // nothing that it does not give back soundly.
    std::vector<uint8_t> bytes;
    sProfileSaveFile save;
    std::string why;
    bool salvaged = false;
    std::vector<std::string> dropped;
    try {
        files->readFile(path, bytes);
        const std::string_view text{reinterpret_cast<const char*>(bytes.data()), bytes.size()};
        if (decodeSaveFile(text, save, why)) {
            apply(save);
            return;
        }
        salvaged = salvageSaveFile(text, save, dropped);
    } catch (...) {
        why = Engine::currentExceptionText();
    }

    // The damaged original stays on disk as it is until the game saves:
    // that save first sets it aside whole, so that nothing of it is lost
    // however little of it was taken.
    m_damagedOnDisk = true;
    if (salvaged)
        apply(save);
    const std::string diskPath = Engine::savedDiskPath(path);
    std::string detail = quoted(diskPath) + " does not read (" + why + "). It is kept as it is; the game's next save " +
                         "first sets it aside as " + quoted(Engine::savedDiskPath(nextDamagedName(path))) + ".";
    if (salvaged) {
        // Only what the file held is named: a file of zeros reads soundly
        // and holds nothing.
        std::vector<std::string> kept;
        if (!save.awards.empty())
            kept.emplace_back("the awards");
        if (std::any_of(save.tutorial.begin(), save.tutorial.end(), [](int32_t step) { return step != 0; }))
            kept.emplace_back("the tutorial's steps");
        if (std::any_of(save.products.begin(), save.products.end(), [](int32_t count) { return count != 0; }))
            kept.emplace_back("the upgrade plans");
        if (const size_t levels = save.levels.size(); levels > 0)
            kept.push_back(levels == 1 ? std::string("1 saved level") : std::to_string(levels) + " saved levels");
        if (kept.empty()) {
            detail += " Nothing of the game's progress was in what reads soundly: the game starts afresh.";
        } else {
            detail += " What read soundly was kept: ";
            for (size_t i = 0; i < kept.size(); ++i)
                detail += (i == 0 ? "" : i + 1 == kept.size() ? " and " : ", ") + kept[i];
            detail += ".";
        }
        if (!dropped.empty()) {
            detail += " Left out:";
            for (size_t i = 0; i < dropped.size(); ++i)
                detail += (i == 0 ? " " : "; ") + dropped[i];
            detail += ".";
        }
    } else {
        // The notice's last line says that the game goes on.
        detail += " None of it could be read: the game starts afresh.";
    }
    Engine::tellPlayer({kDamaged, diskPath, detail});
}

void cGame::apply(const sProfileSaveFile& save)
{
    for (const sSavedAward& award : save.awards)
        m_awards[award.id] = award;
    if (cAwardManager* awards = getAwardManager())
        awards->readSaved(save.awards);
    m_tutorial = save.tutorial;
    handToTutorial(m_tutorial);
    for (size_t i = 0; i < save.products.size(); ++i)
        Engine::cProfileManager::setInt(makeIndexedKey(profileKey::product, int32_t(i)), save.products[i]);
    for (const sLevelRecord& record : save.levels)
        m_levels[record.level] = record;
}

std::string cGame::saveFileBytes() const
{
    sProfileSaveFile save;
    if (const cAwardManager* awards = getAwardManager()) {
        save.awards = awards->savedAwards();
    } else {
        for (const auto& [id, award] : m_awards)
            save.awards.push_back(award);
    }
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    save.tutorial = tutorial ? tutorial->writeState() : m_tutorial;
    for (int32_t i = 0; i < kProductCount; ++i)
        save.products.push_back(Engine::cProfileManager::getInt(makeIndexedKey(profileKey::product, i)));
    for (const auto& [level, record] : m_levels)
        save.levels.push_back(record);
    return encodeSaveFile(save);
}

void cGame::saveProfile()
{
    if (m_directStart)
        return;
    const std::string path = saveFilePath();
    if (path.empty())
        return;
    try {
        if (m_keepOffFile)
            throw "the damaged save file in its place could not be set aside";
        if (m_damagedOnDisk) {
            // Only once the original is safe beside is it written over.
            const std::string setAside = Engine::setAsideDamaged(path);
            if (setAside.empty()) {
                m_keepOffFile = true;
                throw "the damaged save file in its place could not be set aside";
            }
            m_damagedOnDisk = false;
            Engine::logError("The damaged saved game was set aside as \"" + Engine::savedDiskPath(setAside) + "\".");
        }
        const std::string bytes = saveFileBytes();
        std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile(path, true);
        // A short write makes the close throw, naming the file and the
        // system's reason, and keep the previous file.
        const uint32_t written = file->write(bytes.data(), uint32_t(bytes.size()));
        file->close();
        if (written != bytes.size())
            throw "the file did not take every byte";
        Engine::noteSaved(path);
    } catch (...) {
        Engine::tellSaveFailed(kNotSaved, path);
    }
    // The player's variables (the levels open, the current level, the
    // plans) go with the save file, so that both stand at the same point
    // when the program ends without saving (after an error). A failure is
    // told by the profile manager.
    if (Engine::cProfileManager* profiles = Engine::getProfileManager())
        profiles->saveProfile();
}

void resetProfileProgress()
{
    const auto levels = Engine::getResourceManager()->holdXml(kLevelFile);
    const uint32_t count = levels->getChildCount();
    Engine::cProfileManager::setInt(profileKey::currentLevel, -1);
    for (uint32_t i = 0; i < count; ++i)
        Engine::cProfileManager::setBool(makeIndexedKey(profileKey::levelOpen, int32_t(i)), i == 0);
    for (int32_t i = 0; i < kProductCount; ++i)
        Engine::cProfileManager::setInt(makeIndexedKey(profileKey::product, i), 0);
    if (cGame* game = getGame())
        game->resetKeptProgress();
    if (cTutorialManager* tutorial = cTutorialManager::getInstance())
        tutorial->resetProgress();
    if (cAwardManager* awards = getAwardManager())
        awards->resetAwards();
}
