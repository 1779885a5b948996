/*
 * Builds the level map from its layout, keeps each node in step with the profile and the saved
 * level records, and turns a click on a node into an entered level. Loading makes the prototypes
 * first and then one node per level from copies of them; a refresh afterwards enables the nodes of
 * open levels. A click goes either straight to openLevel or through the replay question, whose
 * answer leads there too. openLevel writes the level into the profile and then enters it, at once
 * or after comics, so the profile's current level is what carries the choice across the comics.
 * Saved records supply the flags beside a node at load, and the live bridges of the level replace
 * them later.
 */
#include "game/shell/strategicMap.h"

#include "engine/core/converters.h"
#include "engine/core/fileSystem.h"
#include "engine/core/savedDocument.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "game/common/random.h"
#include "game/interface/buttonActions.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelQueries.h"
#include "game/screen/tacticMap.h"
#include "game/level/tutorialGate.h"
#include "game/level/tutorialSteps.h"
#include "game/shell/game.h"
#include "game/shell/gameMenu.h"
#include "game/shell/levelRecordHead.h"
#include "game/shell/loadingScreen.h"
#include "game/shell/startScreens.h"
#include "game/shell/yesNoExt.h"

#include <algorithm>

namespace {

// This text and the next are thrown as plain character pointers, so a handler has to catch const
// char*; one for std::exception does not see them.
constexpr const char* kFogMissing = "Error load fog protype";
constexpr const char* kNoLevelNodes = "cStrategicMap::updateLevelFlags(): cannot read LevelNodes tag";
// The same resource list and pace as at program start, so coming back from a game loads the main
// menu as the first start does.
constexpr const char* kMainMenuList = "reslog_mainmenu.xml";
constexpr uint32_t kMainMenuItemsPerFrame = 3;
// The comics: the intro at a profile's first start, and the ones before
// the first entry into the levels 4 and 8.
constexpr int32_t kIntroComics = 0;

// The profile holds one flag per level under an indexed key. placeSavedFlags, openLevel and
// onComicsEnd set it here, and updateLevelNode reads it back.
bool isLevelOpen(int32_t level)
{
    return Engine::cProfileManager::getBool(makeIndexedKey(profileKey::levelOpen, level));
}

// Fog pieces of the small regions of a larger campaign are drawn smaller.
float fogScale(int32_t level)
{
    switch (level) {
    case 10:
    case 20:
    case 21:
    case 29:
        return 0.75f;
    case 19:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 37:
        return 0.5f;
    default:
        return 1.0f;
    }
}

// The head of the level's saved state, or none. A head that does not read
// is as good as no flags: the level screen refuses the same record when the
// level opens, and tells the player.
bool savedHead(int32_t level, sLevelRecordHead& head)
{
    // False means only that there is no record. A record that does not read still gives true, with
    // a fresh head, so placeSavedFlags goes on to mark the level open.
    iGame* game = iGame::get();
    const sLevelRecord* record = game ? game->getLevelRecord(level) : nullptr;
    if (!record)
        return false;
    std::string why;
    if (readLevelRecordHead(record->bytes, head, why))
        return true;
    Engine::logError("The saved state of level " + levelNumberText(level) + " does not read: " + why);
    // Resetting drops whatever a failed read may have left in the head, so the caller cannot place
    // half-read flags.
    head = sLevelRecordHead{};
    return true;
}

// Reads the attribute named after the index, so index 2 reads "flag2". A missing attribute leaves
// the position at 0, 0.
Vector2 flagPosition(const Engine::iXmlNode& element, int32_t index)
{
    Vector2 position{0.0f, 0.0f};
    std::wstring text;
    if (!element.getAttributeW(text, L"flag" + std::to_wstring(index)).empty())
        Engine::parseVector2(position, text);
    return position;
}

// Without a comics manager the end callback runs at once, so the first start and the levels 4 and
// 8 go on as if the comics had been watched.
void startComics(int32_t id)
{
    if (iComicsManager* comics = iComicsManager::get())
        comics->showComics(id, cStrategicMap::onComicsEnd);
    else
        cStrategicMap::onComicsEnd();
}

void returnToMainMenuCallback()
{
    Shell::showMainMenu();
}

} // namespace

cStrategicMap::cStrategicMap(Engine::cView* parent) : Engine::cBack(parent)
{
    // These children have to exist before load, which dereferences them to fill them from the
    // layout. The number prototype is made inside load instead.
    m_mainMenuButton = new Engine::cTextAnimButton(this);
    m_captionPicture = new Engine::cPicture(this);
    m_captionText = new Engine::cTextLine(this);
    m_nodePrototype = new Engine::cAnimButton(this);
    m_flagPrototype = new Engine::cAnimButton(this);

    const auto layout = Engine::getResourceManager()->holdXml(kLayoutFile);
    load(*layout);
    m_mainMenuButton->setOnClick(onMainMenuClick);
    // Loading leaves every node disabled but has already marked the levels with a record as open;
    // this refresh is what enables their nodes.
    updateLevelNodes();

    // The pointer is not kept: the game is the parent, and later code finds the level screen
    // through getTacticMap.
    auto* screen = new cTacticMap(getGame());
    screen->hide();
    screen->disable();
    screen->absoluteDisable();

    // Asked only after load, because the answer depends on the node count and on the open flags
    // that the saved records set.
    if (isFirstStart()) {
        hide();
        startComics(kIntroComics);
    }
}

cStrategicMap::~cStrategicMap()
{
    // The question is asked over the map; it does not outlive it.
    if (cYesNoExt* question = m_replayQuestion.get(); question && Engine::cView::isAlive(question))
        Engine::cViewManager::queueDestroy(question);
    m_replayQuestion.set(nullptr);
    freeBackPlacement();
}

// The order matters: setUpNode copies the fog, number and flag prototypes and both looks, so all
// of them are read before the level nodes.
void cStrategicMap::load(const Engine::iXmlNode& root)
{
    Engine::cBack::load(root);
    std::wstring text;
    // A missing attribute leaves the member at its default, here 0.
    if (!root.getAttribute(text, L"fog_scale_factor").empty())
        Engine::parseFloat(m_fogScaleFactor, text);
    if (!root.getAttribute(text, L"tut_levels_number").empty())
        Engine::parseInt(m_tutorialLevels, text);

    Engine::loadChild(root, "MainMenuButton", *m_mainMenuButton);
    Engine::loadChild(root, "MapCaptionPic", *m_captionPicture);
    Engine::loadChild(root, "MapCaptionText", *m_captionText);
    // The element itself is kept, not only the prototype loaded from it, because each level node
    // loads its common look from it again.
    Engine::iXmlNode* nodeButton = nullptr;
    if (!root.getChild("NodeButton", nodeButton))
        nodeButton = nullptr;
    if (nodeButton)
        m_nodePrototype->load(*nodeButton);
    m_nodePrototype->hide();
    Engine::loadChild(root, "FlagPrototype", *m_flagPrototype);
    m_flagPrototype->hide();

    Engine::iXmlNode* fogList = nullptr;
    if (!root.getChild("FogPrototypes", fogList) || !fogList)
        throw kFogMissing;
    std::vector<Engine::cPicture*> fogPrototypes;
    for (uint32_t i = 0; i < fogList->getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        if (!fogList->getChildAt(i, child) || !child)
            continue;
        auto* prototype = new Engine::cPicture(this);
        fogPrototypes.push_back(prototype);
        prototype->load(*child);
        prototype->hide();
    }
    // At least one piece is required: setUpNode indexes this list, and for an empty one its clamp
    // would get an upper bound of -1.
    if (fogPrototypes.empty())
        throw kFogMissing;

    m_numberPrototype = new Engine::cTextLine(this);
    Engine::loadChild(root, "NumberPrototype", *m_numberPrototype);
    m_numberPrototype->hide();

    Engine::cState open;
    Engine::cState closed;
    Engine::iXmlNode* child = nullptr;
    if (root.getChild("stateAvail", child) && child)
        open.load(*child);
    if (root.getChild("stateUnavail", child) && child)
        closed.load(*child);
    if (root.getChild("GoldenFlag", child) && child)
        m_goldenFlag.load(*child);
    if (root.getChild("SilverFlag", child) && child)
        m_silverFlag.load(*child);
    if (root.getChild("BlueFlag", child) && child)
        m_blueFlag.load(*child);

    Engine::iXmlNode* levels = nullptr;
    if (root.getChild("LevelNodes", levels) && levels) {
        const uint32_t count = levels->getChildCount();
        // Sized in advance because setUpNode stores each node at its own index instead of
        // appending.
        m_nodes.assign(count, nullptr);
        for (uint32_t i = 0; i < count; ++i) {
            Engine::iXmlNode* element = nullptr;
            if (levels->getChildAt(i, element) && element)
                setUpNode(int32_t(i), *element, nodeButton, fogPrototypes, open, closed);
        }
        // A gap would be a level without a node: not one the layout makes.
        std::erase(m_nodes, nullptr);
    }
    // Each node has its own copy by now, so the prototypes are no longer needed.
    for (Engine::cPicture* prototype : fogPrototypes)
        Engine::cViewManager::queueDestroy(prototype);
    // Comes last so that the fog pieces, already scaled, are among the views whose loaded
    // placement the zoom returns to.
    storeBackPlacement();
}

// Expects a non-empty fog list and m_nodes already sized beyond the index. The common look is
// loaded first and the level's own element after it, so that the element's values win.
void cStrategicMap::setUpNode(int32_t index, const Engine::iXmlNode& element, const Engine::iXmlNode* nodeButton,
                              const std::vector<Engine::cPicture*>& fogPrototypes, const Engine::cState& open,
                              const Engine::cState& closed)
{
    auto* node = new tNode(this);
    if (nodeButton)
        node->load(*nodeButton);
    node->loadNode(element);
    // The user data is the node's level number; onLevelNodeClick reads it back to know which level
    // was clicked.
    node->setUserData(uintptr_t(index));
    // Through the registry, so that the tutorial's gate holds for nodes too.
    registerButtonAction(onLevelNodeClick, node);
    node->setAvailState(open);
    node->setUnavailState(closed);
    const int32_t pick = randInt(0, int32_t(fogPrototypes.size()), 0);
    // The clamp keeps the pick within the list whatever the random range includes: with three
    // prototypes, a pick of 3 becomes 2.
    node->setFogPiece(*fogPrototypes[size_t(std::clamp<int32_t>(pick, 0, int32_t(fogPrototypes.size()) - 1))]);
    Engine::cPicture* fog = node->getFogPiece();
    // Scaled before the placements are stored: at 0.5 a piece of 200 by 100 becomes 100 by 50, and
    // that is the size the zoom restores.
    const float scale = fogScale(index);
    if (scale != 1.0f)
        fog->setSize(Vector2{fog->getSize().x * scale, fog->getSize().y * scale});
    m_fogViews.push_back(fog);
    node->setNumber(*m_numberPrototype, index);
    placeSavedFlags(*node, index, element);
    m_nodes[size_t(index)] = node;
    // Disabled until updateLevelNode finds the level open; nothing can be clicked between loading
    // and that refresh.
    node->disable();
    node->show();
}

void cStrategicMap::placeSavedFlags(tNode& node, int32_t level, const Engine::iXmlNode& element)
{
    sLevelRecordHead head;
    if (!savedHead(level, head))
        return;
    // The position in the saved grades is the flag's index and also picks its layout attribute,
    // the same numbering updateLevelFlags uses for live bridges.
    for (size_t j = 0; j < head.grades.size(); ++j)
        node.addFlag(sLevelFlag{int32_t(j), flagPosition(element, int32_t(j)), head.grades[j], nullptr},
                     *m_flagPrototype);
    node.setLevelValue(head.previousLevel);
    // Every level the player has a saved state of is open.
    Engine::cProfileManager::setBool(makeIndexedKey(profileKey::levelOpen, level), true);
}

cStrategicMap::tNode* cStrategicMap::getLevelNode(int32_t level) const
{
    return level >= 0 && level < getLevelCount() ? m_nodes[size_t(level)] : nullptr;
}

void cStrategicMap::updateLevelNode(int32_t level, bool visible)
{
    tNode* node = getLevelNode(level);
    if (!node)
        return;
    // Hiding returns before the open state is read, so a change made meanwhile shows only at the
    // next call with visible set.
    if (!visible) {
        node->hide();
        node->showFlags(false);
        return;
    }
    const bool open = isLevelOpen(level);
    node->setOpen(open);
    // Only an open level's node takes the pointer: a closed one shows no
    // panel and cannot be clicked. A node is never disabled again.
    if (open) {
        node->enable();
        node->showFog(false);
        node->showFlags(true);
    } else {
        // The map's fog setting matters only for closed levels; an open one loses its fog whatever
        // the setting.
        node->showFog(m_showFog);
    }
    node->showNumber(m_showNumbers);
    node->show();
}

void cStrategicMap::updateLevelNodes()
{
    for (int32_t i = 0; i < getLevelCount(); ++i)
        updateLevelNode(i, true);
}

void cStrategicMap::showLevelNodes(bool show)
{
    for (int32_t i = 0; i < getLevelCount(); ++i)
        updateLevelNode(i, show);
    // The casts give the braced list a single element type; three different pointer types would
    // not compile here.
    for (Engine::cView* view : {static_cast<Engine::cView*>(m_mainMenuButton),
                                static_cast<Engine::cView*>(m_captionPicture),
                                static_cast<Engine::cView*>(m_captionText)}) {
        if (show)
            view->show();
        else
            view->hide();
    }
}

void cStrategicMap::onLevelNodeClick(Engine::cView* node)
{
    cStrategicMap* map = getStrategicMap();
    auto* button = dynamic_cast<Engine::cButtonPrototype*>(node);
    if (!map || !button)
        return;
    const auto level = int32_t(button->getUserData());
    if (iTutorialManager* tutorial = getTutorialManager()) {
        tutorial->closeCurrentTip();
        // The player has found the way into a level, with the tip or without.
        tutorial->finishStep(eTutorialStep::StrategicMapNode);
    }
    iGame* game = iGame::get();
    // A level without a record passes null, which asks nothing and opens the level directly.
    const sLevelRecord* record = game ? game->getLevelRecord(level) : nullptr;
    if (asksReplay(record ? &record->bytes : nullptr)) {
        // The question holds the map until it is answered: no other node
        // opens a level under it. The map is disabled at once, not only
        // once the question stands after its fade.
        auto* question = new cYesNoExt(map);
        question->setYesCallback(onReplayYes);
        question->setNoCallback(onReplayNo);
        // The question carries the level number itself, since the answer arrives later through a
        // static callback that gets only the question.
        question->setUserData(uintptr_t(level));
        if (const cGameStrings* strings = getGameStrings())
            question->setText(strings->getString("replay"));
        map->disable();
        question->hide();
        question->fadeIn();
        question->enable();
        // answerReplay accepts an answer only from the question held here, and the destructor uses
        // it to close a question still standing.
        map->m_replayQuestion.set(question);
        return;
    }
    map->openLevel(level, false);
}

void cStrategicMap::onReplayYes(cYesNoExt* question)
{
    answerReplay(question, true);
}

void cStrategicMap::onReplayNo(cYesNoExt* question)
{
    answerReplay(question, false);
}

void cStrategicMap::answerReplay(cYesNoExt* question, bool restart)
{
    // The question closes whatever follows, even when the map is gone or no longer waits for it.
    question->fadeOutAndClose();
    cStrategicMap* map = getStrategicMap();
    if (!map || map->m_replayQuestion.get() != question)
        return;
    // Clearing the reference makes a second answer from the same question stop at the check above.
    map->m_replayQuestion.set(nullptr);
    // Only from the map: a level that is being entered or played is not
    // switched for another, whatever answer comes late, and the map under
    // it stays as the level keeps it.
    if (const cTacticMap* screen = getTacticMap();
        screen && (!screen->isOutOfPlay() || screen->isLevelEffectRunning())) {
        map->disable();
        return;
    }
    map->enable();
    map->openLevel(int32_t(question->getUserData()), restart);
}

void cStrategicMap::openLevel(int32_t level, bool restart)
{
    // Both values are written before the opening is chosen: enterLevel takes no level number, and
    // after comics onComicsEnd has nothing but the profile's current level to go by.
    Engine::cProfileManager::setBool(makeIndexedKey(profileKey::levelOpen, level), true);
    Engine::cProfileManager::setInt(profileKey::currentLevel, level);
    iGame* game = iGame::get();
    const sOpening opening = chooseOpening(level, restart, game && game->getLevelRecord(level));
    if (opening.way == eOpening::comics) {
        // onComicsEnd shows the map again and then enters the level.
        hide();
        startComics(opening.comics);
        return;
    }
    enterLevel(opening.way == eOpening::rebuild);
}

void cStrategicMap::enterLevel(bool restart)
{
    if (cTacticMap* screen = getTacticMap())
        screen->initialize(restart);
}

// Restart is tested first, so a level built anew never shows comics. Level 4 without a record
// gives comics 1, level 4 with a record gives resume, and level 5 gives resume either way.
cStrategicMap::sOpening cStrategicMap::chooseOpening(int32_t level, bool restart, bool hasRecord)
{
    if (restart)
        return {eOpening::rebuild, -1};
    if (!hasRecord && level == 4)
        return {eOpening::comics, 1};
    if (!hasRecord && level == 8)
        return {eOpening::comics, 2};
    return {eOpening::resume, -1};
}

// True only for a head that reads and says completed; no record, an unreadable one or an
// unfinished level all give false.
bool cStrategicMap::asksReplay(const std::vector<uint8_t>* savedState)
{
    if (!savedState)
        return false;
    sLevelRecordHead head;
    std::string why;
    return readLevelRecordHead(*savedState, head, why) && head.completed != 0;
}

// Ends both the intro and the comics before a level. isFirstStart tells them apart: openLevel has
// set a current level of 4 or 8 by then, which makes it false, while after the intro no level is
// current yet.
void cStrategicMap::onComicsEnd()
{
    cStrategicMap* map = getStrategicMap();
    if (!map)
        return;
    map->show();
    if (map->isFirstStart()) {
        // Raising the count from 0 to 1 is what keeps the intro from running again.
        Engine::cProfileManager::setInt(profileKey::started, Engine::cProfileManager::getInt(profileKey::started) + 1);
        Engine::cProfileManager::setBool(makeIndexedKey(profileKey::levelOpen, 0), true);
        // Has to follow the opening of level 0, or its node would stay closed and disabled.
        map->updateLevelNodes();
        map->disable();
        // Saved after both values are set, so that the seen intro and the open first level are
        // kept together.
        if (Engine::cProfileManager* profiles = Engine::getProfileManager())
            profiles->saveProfile();
        map->enable();
        return;
    }
    map->enterLevel(false);
}

bool cStrategicMap::isFirstStart() const
{
    cGame* game = getGame();
    if (game && game->getDirectStart())
        return false;
    if (Engine::cProfileManager::getInt(profileKey::started) >= 1)
        return false;
    // What the player has done decides, not which of the player's files
    // exist: those are written at every exit and change of player, also
    // before a first game. A player who has played a level has seen the
    // intro, even with a profile older than the count of starts.
    if (game && !game->getLevelRecords().empty())
        return false;
    // A current level below 0 means none was ever entered; openLevel stores 0 or more.
    if (Engine::cProfileManager::getInt(profileKey::currentLevel) >= 0)
        return false;
    // Starts at 1 because level 0 is opened by the first start itself and so says nothing about
    // play.
    for (int32_t level = 1; level < getLevelCount(); ++level)
        if (isLevelOpen(level))
            return false;
    return true;
}

void cStrategicMap::onMainMenuClick(Engine::cButtonPrototype*)
{
    cStrategicMap* map = getStrategicMap();
    if (!map)
        return;
    // The game saves first, while it and its level records still exist; only then are the views
    // queued for destruction.
    cGame* game = getGame();
    if (game)
        game->saveProfile();
    if (cGameMenu* pause = getGameMenu())
        Engine::cViewManager::queueDestroy(pause);
    // Hidden at once, because destruction is only queued and the map would otherwise remain
    // visible until then.
    map->hide();
    Engine::cViewManager::queueDestroy(map);
    if (game)
        Engine::cViewManager::queueDestroy(game);
    new cLogLoad(kMainMenuList, returnToMainMenuCallback, kMainMenuItemsPerFrame, eLoadingMusic::mainMenu);
}

void cStrategicMap::updateLevelFlags(int32_t level)
{
    tNode* node = getLevelNode(level);
    if (!node)
        return;
    // addFlag adds to what is there, so the old flags go first. A level without bridges therefore
    // ends up with no flags.
    node->clearFlags();
    // The level's exit bridges, in the level's bridge order.
    const std::vector<cLevelObject*> bridges = getLevelBridges();
    if (bridges.empty())
        return;
    // The layout is read again because a node keeps positions only for flags it already has, and a
    // level never saved had none.
    const auto layout = Engine::getResourceManager()->holdXml(kLayoutFile);
    Engine::iXmlNode* levels = nullptr;
    if (!layout->getChild("LevelNodes", levels) || !levels)
        throw kNoLevelNodes;
    Engine::iXmlNode* element = nullptr;
    // Without an element the flags are still added, all at 0, 0, so their grades count in
    // allFlagsAtLeast.
    if (!levels->getChildAt(uint32_t(level), element))
        element = nullptr;
    for (size_t j = 0; j < bridges.size(); ++j) {
        const Vector2 position = element ? flagPosition(*element, int32_t(j)) : Vector2{0.0f, 0.0f};
        // An object that is not an exit bridge gets grade 0, which stays hidden; it still takes
        // its place so that later indexes match their positions.
        const auto* bridge = dynamic_cast<const iExitBridge*>(bridges[j]);
        node->addFlag(sLevelFlag{int32_t(j), position, bridge ? bridge->getFlag(true) : 0, nullptr},
                      *m_flagPrototype);
    }
}

void cStrategicMap::setLevelNodeValue(int32_t level, int32_t value)
{
    if (tNode* node = getLevelNode(level))
        node->setLevelValue(value);
}

// Returns a copy; a grade outside 1 to 3, such as 0, gives a default state.
Engine::cState cStrategicMap::getFlagState(int32_t grade) const
{
    switch (grade) {
    case 1:
        return m_silverFlag;
    case 2:
        return m_goldenFlag;
    case 3:
        return m_blueFlag;
    default:
        return Engine::cState{};
    }
}

// For grade 2, flags of 2 and 3 pass while a 1 or 0 fails. An open level without a node or without
// flags does not fail the test, and a count of 0 gives true.
bool cStrategicMap::allFlagsAtLeast(int32_t grade, int32_t levelCount) const
{
    for (int32_t i = 0; i < levelCount; ++i) {
        if (!isLevelOpen(i))
            return false;
        const tNode* node = getLevelNode(i);
        if (!node)
            continue;
        for (const sLevelFlag& flag : node->getFlags())
            if (flag.grade < grade)
                return false;
    }
    return true;
}

Vector2 cStrategicMap::getLevelNodePosition(int32_t level) const
{
    const tNode* node = getLevelNode(level);
    return node ? node->getEffectCenter() : Vector2{0.0f, 0.0f};
}

float cStrategicMap::getLevelNodeScale(int32_t level) const
{
    const tNode* node = getLevelNode(level);
    // The fallback equals a node's own default scale, so a level without a node zooms like one
    // whose element sets none.
    return node ? node->getInitialScaleFactor() : 0.05f;
}

// The qualified calls are not virtual: they run cView's own show and hide even where a class in
// between overrides them.
void cStrategicMap::showMap(bool show)
{
    if (show)
        Engine::cView::show();
    else
        Engine::cView::hide();
}

void cStrategicMap::enableMap(bool enable)
{
    // Qualified for the same reason as in showMap, here for taking input instead of being seen.
    if (enable)
        Engine::cView::enable();
    else
        Engine::cView::disable();
}
