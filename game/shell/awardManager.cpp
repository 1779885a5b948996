/*
 * Keeps the award records and leads each newly given award through its presentation. Awards come
 * in through giveAward() or through the counter scan in update(), and both end in present(), at
 * once or by way of m_pending. While m_popup is set, update() only watches that picture's state,
 * opens the awards screen and panel when it waits, and clears the pointer when it has landed,
 * which lets the next award start. The records are filled from the awards file first and may then
 * be overwritten from a save.
 */
#include "game/shell/awardManager.h"

#include "engine/core/converters.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/screen/tacticMap.h"
#include "game/shell/award.h"
#include "game/shell/awards.h"
#include "game/shell/game.h"

#include <string>

namespace {

// The conditions by id: 0-7 only the objects give.
constexpr std::array<sAward::tCondition, kAwardCount> kConditions{
    nullptr,           nullptr,           nullptr,           nullptr,
    nullptr,           nullptr,           nullptr,           nullptr,
    sAward::isValueOne, sAward::isValueOne, sAward::isValueOne, sAward::isValueOne,
    sAward::isValueOne, sAward::isValueAtTarget, sAward::isValueAtTarget, sAward::isValueOne,
};
// giveAward() relies on this: it checks the ids below EveryAward as all the others, and uses
// EveryAward itself as an index into the array.
static_assert(static_cast<int32_t>(eAwardId::EveryAward) == kAwardCount - 1);

// A missing or empty attribute leaves `out` as it was.
void readIntAttribute(const Engine::iXmlNode& node, const wchar_t* key, int32_t& out)
{
    std::wstring text;
    node.getAttribute(text, key);
    if (!text.empty())
        Engine::parseInt(out, text);
}

} // namespace

sAward::tCondition awardCondition(int32_t id)
{
    return isAwardId(id) ? kConditions[static_cast<size_t>(id)] : nullptr;
}

// Entries are matched by position and not by a name, so reordering the children in the file would
// give awards each other's texts and counters. The id is checked before the cast, which would turn
// a negative one into a huge index.
Engine::iXmlNode* findAwardEntry(const Engine::iXmlNode& root, int32_t id)
{
    Engine::iXmlNode* list = nullptr;
    Engine::iXmlNode* entry = nullptr;
    if (!isAwardId(id) || !root.getChild("Awards", list) || !list
        || !list->getChildAt(static_cast<uint32_t>(id), entry))
        return nullptr;
    return entry;
}

cAwardManager::cAwardManager() : Engine::cView(nullptr)
{
    resetAwards();
}

cAwardManager::~cAwardManager()
{
    // The pop-up is a view without a parent and may have been destroyed elsewhere, so it is
    // deleted only if it still lives.
    if (m_popup && Engine::cView::isAlive(m_popup))
        delete m_popup;
    m_popup = nullptr;
}

void cAwardManager::resetAwards()
{
    // Records are cleared before the file is read, because load() writes only the counters and
    // goals it finds and leaves everything else alone.
    for (int32_t i = 0; i < kAwardCount; ++i)
        m_awards[static_cast<size_t>(i)] = sAward{i, awardCondition(i), 0, 0, 0, 0};
    m_pending.clear();
    const auto root = Engine::getResourceManager()->holdXml(kAwardsFile);
    load(*root);
}

void cAwardManager::load(const Engine::iXmlNode& node)
{
    Engine::cView::load(node);
    for (int32_t i = 0; i < kAwardCount; ++i) {
        const Engine::iXmlNode* entry = findAwardEntry(node, i);
        if (!entry)
            continue;
        sAward& award = m_awards[static_cast<size_t>(i)];
        readIntAttribute(*entry, L"data00", award.value);
        readIntAttribute(*entry, L"data01", award.target);
    }
}

sAward* cAwardManager::findAward(int32_t id)
{
    return isAwardId(id) ? &m_awards[static_cast<size_t>(id)] : nullptr;
}

const sAward* cAwardManager::findAward(int32_t id) const
{
    return isAwardId(id) ? &m_awards[static_cast<size_t>(id)] : nullptr;
}

sAward& cAwardManager::getAward(int32_t id)
{
    sAward* award = findAward(id);
    // Throws a string literal, which a handler for std::exception does not catch. Use findAward()
    // where the id may be out of range.
    if (!award)
        throw "cAwardManager::getAward(): no such award";
    return *award;
}

void cAwardManager::giveAward(int32_t id)
{
    sAward* award = findAward(id);
    if (!award || award->isGiven())
        return;
    // Marked before anything is presented or queued, so that neither a second call nor the scan in
    // update() can take the same award again.
    award->setGiven(true);
    // One presentation at a time: the next waits for the current one to
    // land, so that none is lost.
    if (m_popup || !m_pending.empty())
        m_pending.push_back(id);
    else
        present(id);
    // Once the fifteen awards below EveryAward are given, its counter becomes 1, which is what its
    // condition isValueOne looks for. It is not given here: update() finds it when no pop-up or
    // queued award is left.
    for (int32_t i = 0; i < static_cast<int32_t>(eAwardId::EveryAward); ++i)
        if (!m_awards[static_cast<size_t>(i)].isGiven())
            return;
    m_awards[static_cast<size_t>(eAwardId::EveryAward)].setValue(1);
}

// Only the counter changes here; the award itself is granted by a later update() that finds its
// condition met.
void cAwardManager::setAwardValue(int32_t id, int32_t value)
{
    if (sAward* award = findAward(id))
        award->setValue(value);
}

void cAwardManager::addAwardValue(int32_t id, int32_t delta)
{
    if (sAward* award = findAward(id))
        award->setValue(award->value + delta);
}

void cAwardManager::present(int32_t id)
{
    cAwards* awards = getAwards();
    // The screen must exist before the pop-up gets its target, since the target is the place of
    // the award's button on it. It stays disabled until the picture has landed.
    if (!awards) {
        awards = new cAwards(nullptr);
        awards->hide();
        awards->setReturnCallback(resumeLevel);
    }
    awards->disable();
    m_popup = new cAward(nullptr, id);
    m_popup->show();
    m_popup->enable();
    m_popup->setTarget(awards->getButtonPosition(id));
    if (cTacticMap* screen = getTacticMap())
        screen->pause();
}

void cAwardManager::update()
{
    // This switch also holds back a presentation under way: the pop-up's state is not looked at
    // until it is on again.
    if (!m_enabled)
        return;
    if (m_popup) {
        updatePresentation();
        return;
    }
    if (!m_pending.empty()) {
        // Calls present() directly, because a queued award is already marked as given and
        // giveAward() would turn it away.
        const int32_t id = m_pending.front();
        m_pending.pop_front();
        present(id);
        return;
    }
    for (sAward& award : m_awards) {
        // Stops after one award, as giveAward() has just set m_popup. If ids 9 and 13 are due
        // together, 9 is presented now and 13 is found by a later scan.
        if (!award.isGiven() && award.isDue()) {
            giveAward(award.id);
            return;
        }
    }
}

void cAwardManager::updatePresentation()
{
    cAwards* screen = getAwards();
    switch (m_popup->getState()) {
    case eAwardState::Waiting:
        if (!screen) {
            // The screen went while the picture played: a new one to land on.
            screen = new cAwards(nullptr);
            screen->hide();
            screen->disable();
            screen->setReturnCallback(resumeLevel);
            m_popup->setTarget(screen->getButtonPosition(m_popup->getId()));
        }
        // Takes several frames: the first starts the fade, the following ones wait for it to end,
        // and then the panel opens. The move to UnderPanel leaves this case, so showPanel() is
        // called once per award.
        if (!screen->isVisible()) {
            screen->fadeIn();
        } else if (screen->getFadeState() == Engine::eFadeState::None) {
            m_popup->setState(eAwardState::UnderPanel);
            screen->showPanel(m_popup);
        }
        break;
    case eAwardState::Rest: {
        // The id is read before the pop-up is handed over for destruction. Clearing m_popup
        // afterwards is what lets update() go on to the next award.
        const int32_t id = m_popup->getId();
        if (sAward* award = findAward(id))
            award->setShown(true);
        if (screen) {
            screen->setAwardWon(id);
            screen->enable();
        }
        Engine::cViewManager::queueDestroy(m_popup);
        m_popup = nullptr;
        break;
    }
    default:
        break;
    }
}

void cAwardManager::readSaved(const std::vector<sSavedAward>& saved)
{
    // Records are written as they come: for a repeated id the last one counts, and an award the
    // save does not name keeps its present values.
    for (const sSavedAward& record : saved) {
        sAward* award = findAward(record.id);
        if (!award)
            continue;
        // Sets the flag directly instead of calling giveAward(), so that loading a save presents
        // nothing.
        award->setGiven(record.given);
        award->setShown(record.shown);
        award->setValue(record.value);
        award->setTarget(record.target);
    }
}

std::vector<sSavedAward> cAwardManager::savedAwards() const
{
    std::vector<sSavedAward> out;
    for (const sAward& award : m_awards)
        out.push_back({award.id, award.isGiven(), award.isShown(), award.value, award.target});
    return out;
}

void cAwardManager::resumeLevel()
{
    if (cTacticMap* screen = getTacticMap())
        screen->resume();
}

void loadAwardsFromProfile()
{
    cAwardManager* manager = getAwardManager();
    if (!manager)
        return;
    Engine::cFileSystem* files = Engine::getFileSystem();
    std::vector<uint8_t> bytes;
    sProfileSaveFile save;
    std::string why;
    // No player, no file or one that does not read: the records stay; the
    // game tells about a damaged file when it starts.
    try {
        const std::string path = saveFilePath();
        if (path.empty() || !files || !files->exists(path))
            return;
        files->readFile(path, bytes);
    } catch (...) {
        return;
    }
    // A damaged file stays on disk until the game's next save; its awards
    // that read soundly are the player's, as the game takes them.
    const std::string_view text{reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    // `text` only views `bytes`, so the buffer has to live until decoding is over. Salvaging is
    // tried only when the full decode fails, and the records stay untouched when both do.
    std::vector<std::string> dropped;
    if (decodeSaveFile(text, save, why) || salvageSaveFile(text, save, dropped))
        manager->readSaved(save.awards);
}
