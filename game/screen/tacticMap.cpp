#include "game/screen/tacticMap.h"

#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/playerNotice.h"
#include "engine/core/profileManager.h"
#include "engine/core/xmlNode.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/platform/input.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameSounds.h"
#include "game/common/levelBackgroundObject.h"
#include "game/level/dataNumbers.h"
#include "game/common/profileVariables.h"
#include "game/common/random.h"
#include "game/level/levelObject.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"
#include "game/level/randomSigned.h"
#include "game/level/tutorialGate.h"

#include <string>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kQuarterTurn = 1.5707964f;

// The tuning keys that are one float each, read in the layout's order.
struct sFloatKey {
    const wchar_t* attribute;
    float cTacticMap::*member;
};

} // namespace

cTacticMap::cTacticMap(Engine::cView* parent) : cCenteredScrollBack(parent)
{
    setActiveLevel(&m_level);
    m_level.setHost(this);
    m_idolIcon = new Engine::cPicture(this);
    m_catapultIcon = new Engine::cPicture(this);
    // The ground prototypes are stamped, never shown or scrolled themselves.
    for (cLevelBackgroundObject** prototype : {&m_deepWater, &m_bottomTile, &m_nearshoreWater, &m_topTile}) {
        *prototype = new cLevelBackgroundObject(this);
        cCenteredScrollBack::removeScrolledView(*prototype);
    }
    load(*Engine::getResourceManager()->getXml(kLayoutFile));
    // Made last: its load asks this screen for the level and makes objects
    // on it.
    if (const tControlPanelMaker makePanel = getControlPanelMaker())
        m_controlPanel.reset(makePanel(this));
    // Last: nothing after it may throw and leave it unfreed.
    const Engine::sCursor hand = Engine::loadCursor(kDragCursorPicture, kDragCursorHotX, kDragCursorHotY,
                                                    Engine::platform::eSystemCursor::Hand);
    m_dragCursor = hand.handle;
    m_dragCursorSource = hand.source;
}

cTacticMap::~cTacticMap()
{
    if (activeLevel() == &m_level)
        setActiveLevel(nullptr);
    m_level.setHost(nullptr);
    unregisterInputHandlers();
    if (Engine::cInputManager* input = Engine::getInputManager())
        input->removeEventListener(Engine::kEscapeReleased, onEscape, nullptr);
    // The panel has no parent, so it goes with the screen here.
    delete m_controlPanel.get();
    if (Engine::cInputManager* input = Engine::getInputManager(); input && input->getCursor() == m_dragCursor)
        input->restoreCursor();
    Engine::platform::freeCursor(m_dragCursor);
}

void cTacticMap::load(const Engine::iXmlNode& node)
{
    cCenteredScrollBack::load(node);

    std::wstring text;
    auto attribute = [&](const wchar_t* name) -> const std::wstring& { return node.getAttribute(text, name); };

    float pitch = 0.0f;
    Engine::parseFloat(pitch, attribute(L"global_pitch"));
    m_level.setGlobalPitch(pitch * kDegreesToRadians);
    float manIdleTime = m_level.getManIdleTime();
    Engine::parseFloat(manIdleTime, attribute(L"man_idle_time"));
    m_level.setManIdleTime(manIdleTime);
    Engine::parseFloat(m_cloudsPeriod, attribute(L"CloudsPeriod"));
    Engine::parseFloat(m_cloudsPossibility, attribute(L"CloudsPossibility"));
    Engine::parseFloat(m_cloudsDestination, attribute(L"CloudsDestination"));
    Engine::parseInt(m_birdsPossibility, attribute(L"BirdsPossibility"));
    // Loaded because the layout has them; nothing plays by the game speed
    // keys, the anti-glue keys, "pray_time" or "disappear_speed".
    float period = 0.0f;
    Engine::parseFloat(period, attribute(L"game_speed_period"));
    m_gameSpeedPeriod = period == 0.0f ? 1.0f : period;
    m_gameSpeedFactor = kQuarterTurn / m_gameSpeedPeriod;

    static constexpr sFloatKey kFloatKeys[] = {
        {L"max_game_speed", &cTacticMap::m_maxGameSpeed},
        {L"anti_glue_distance", &cTacticMap::m_antiGlueDistance},
        {L"anti_glue_speed", &cTacticMap::m_antiGlueSpeed},
    };
    for (const sFloatKey& key : kFloatKeys)
        Engine::parseFloat(this->*key.member, attribute(key.attribute));
    // The level's own tuning.
    float roadBuildingSpeed = m_level.getRoadBuildingSpeed();
    Engine::parseFloat(roadBuildingSpeed, attribute(L"road_building_speed"));
    m_level.setRoadBuildingSpeed(roadBuildingSpeed);
    float tasksProcessDelay = m_level.getTasksProcessDelay();
    Engine::parseFloat(tasksProcessDelay, attribute(L"tasks_process_delay"));
    m_level.setTasksProcessDelay(tasksProcessDelay);

    // Compared with squared distances, so kept squared.
    float passby = 10.0f;
    Engine::parseFloat(passby, attribute(L"passby_distance"));
    m_level.setPassbyDistance(passby * passby);
    float bufferZone = m_level.getPassbyBufferZone();
    Engine::parseFloat(bufferZone, attribute(L"passby_buffer_zone"));
    m_level.setPassbyBufferZone(bufferZone);
    float pushOff = 10.0f;
    Engine::parseFloat(pushOff, attribute(L"push_off_distance"));
    m_level.setPushOffDistance(pushOff * pushOff);
    float pushOffTime = m_level.getPushOffTime();
    Engine::parseFloat(pushOffTime, attribute(L"push_off_time"));
    m_level.setPushOffTime(pushOffTime);

    static constexpr sFloatKey kEffectKeys[] = {
        {L"pray_time", &cTacticMap::m_prayTime},
        {L"disappear_speed", &cTacticMap::m_disappearSpeed},
        {L"new_level_effect_time", &cTacticMap::m_newLevelEffectTime},
        {L"new_level_alpha_factor", &cTacticMap::m_newLevelAlphaFactor},
        {L"new_level_startup_delta", &cTacticMap::m_newLevelStartupDelta},
    };
    for (const sFloatKey& key : kEffectKeys)
        Engine::parseFloat(this->*key.member, attribute(key.attribute));
    // The transitions start at no speed but this one: without it a level
    // would never come into view, nor go.
    if (!(m_newLevelStartupDelta > 0.0f))
        throw std::string(kLayoutFile) + ": \"new_level_startup_delta\" is "
            + Engine::cStringW(attribute(L"new_level_startup_delta")).toNarrow()
            + "; a level's transition starts at that speed and never ends unless it is above 0";
    // Fractions of the effect time in the file, seconds here.
    float showBridges = 0.0f;
    float hideBridges = 0.0f;
    Engine::parseFloat(showBridges, attribute(L"new_level_show_bridges"));
    Engine::parseFloat(hideBridges, attribute(L"new_level_hide_bridges"));
    m_newLevelShowBridges = showBridges * m_newLevelEffectTime;
    m_newLevelHideBridges = hideBridges * m_newLevelEffectTime;

    Engine::iXmlNode* child = nullptr;
    if (node.getChild("RoadCost", child))
        m_level.getRoadCostRef().load(*child);
    const std::pair<const char*, Engine::cPicture*> icons[] = {{"IdolIcon", m_idolIcon},
                                                                {"CatapultIcon", m_catapultIcon}};
    for (const auto& [name, icon] : icons) {
        if (node.getChild(name, child))
            icon->load(*child);
        icon->hide();
    }
    const std::pair<const char*, cLevelBackgroundObject*> prototypes[] = {{"DeepWater", m_deepWater},
                                                                           {"BottomTile", m_bottomTile},
                                                                           {"NearshoreWater", m_nearshoreWater},
                                                                           {"TopTile", m_topTile}};
    for (const auto& [name, prototype] : prototypes)
        if (node.getChild(name, child))
            prototype->load(*child);
    for (const auto& [name, prototype] : prototypes)
        prototype->hide();

    // Whole texts: these are path parts, not words.
    m_landBaseDir = Engine::cStringW(attribute(L"land_base_dir")).toNarrow();
    m_topTilePrefix = Engine::cStringW(attribute(L"top_tile_prefix")).toNarrow();
    m_bottomTilePrefix = Engine::cStringW(attribute(L"bottom_tile_prefix")).toNarrow();
}

void cTacticMap::initialize(bool restart)
{
    const int32_t level = Engine::cProfileManager::getInt(profileKey::currentLevel);
    // Held while the level is built and given back however its start ends:
    // the level keeps nothing of the file.
    const auto held = Engine::getResourceManager()->holdXml(kLevelFile);
    const Engine::iXmlNode& levelFile = *held;
    iGame* game = iGame::get();
    const sLevelRecord* record = !restart && !m_level.isGraphOnly() && game ? game->getLevelRecord(level) : nullptr;
    bool restored = false;
    if (record) {
        try {
            initializeFrom(levelFile, level, kLevelFile, &record->bytes);
            connectAtStart();
            restored = true;
        } catch (const std::string& error) {
            // A damaged save must not cost the player the level: it starts
            // again from the level file, and the player is told why. The
            // saved game that holds it is kept aside before the level's new
            // state replaces it. Levels are counted from 1, as on the map.
            const std::string kept = game->keepRefusedLevelRecord(level);
            Engine::tellPlayer({"The saved state of level " + levelNumberText(level) + " cannot be continued.",
                                kept,
                                error + ". The level starts again from the beginning." +
                                    (kept.empty() ? std::string() : " The saved game as it was is kept as \"" + kept + "\".")});
        }
    }
    if (!restored) {
        // A level the player could not play is refused before any of it is
        // built: the error names the file, the level and the element.
        try {
            refuseUnplayableLevel(levelFile, level);
        } catch (const std::string& error) {
            throw std::string(kLevelFile) + ", level " + levelNumberText(level) + ", " + error;
        }
        initializeFrom(levelFile, level, kLevelFile);
        try {
            connectAtStart();
        } catch (const std::string& error) {
            throw std::string(kLevelFile) + ", level " + levelNumberText(level) + ", " + error;
        }
    }
    startShowEffect();
    // This level's objects hold what they show now, so what only the level
    // before it held (its buildings' pictures, its sounds) has no holder
    // left: it goes, as a loading screen lets go of the screen before it,
    // instead of staying for the rest of the run.
    Engine::getResourceManager()->deleteUnreferenced();
}

void cTacticMap::connectAtStart()
{
    // Every object shows what the roads reach before the entering
    // transition takes the views it moves: a view shown later has no mover
    // and would stand at full size round the ground that is still growing.
    try {
        m_level.updateConnections(false);
    } catch (...) {
        clearLevel();
        throw;
    }
}

void cTacticMap::initializeLevel(int32_t level)
{
    Engine::cProfileManager::setInt(profileKey::currentLevel, level);
    initialize(false);
}

void cTacticMap::initializeFrom(const Engine::iXmlNode& levelFile, int32_t level, const std::string& fileName,
                                const std::vector<uint8_t>* bytes)
{
    if (bytes)
        loadLevelState(levelFile, level, *bytes, fileName);
    else
        loadLevelMap(levelFile, level, fileName);
    // The ground is never part of a saved state: both ways lay it from the
    // level file.
    buildOrClear(fileName, level, [&] {
        const dataNumbers::cNumberSource source(fileName + ", level " + levelNumberText(level));
        loadBackground(levelElement(levelFile, level));
    });
    finishInitialize();
}

void cTacticMap::loadLevelMap(const Engine::iXmlNode& levelFile, int32_t level, const std::string& fileName)
{
    m_level.setNumber(level);
    buildOrClear(fileName, level, [&] {
        const dataNumbers::cNumberSource source(fileName + ", level " + levelNumberText(level));
        const Engine::iXmlNode& levelNode = levelElement(levelFile, level);
        setScrollOffset(0.0f);
        m_level.readFile(levelNode);
    });
}

const Engine::iXmlNode& cTacticMap::levelElement(const Engine::iXmlNode& levelFile, int32_t level)
{
    Engine::iXmlNode* levelNode = nullptr;
    if (level < 0 || !levelFile.getChildAt(static_cast<uint32_t>(level), levelNode) || !levelNode)
        throw std::string("root: there is no such level (the file has ") + std::to_string(levelFile.getChildCount())
            + ")";
    return *levelNode;
}

void cTacticMap::buildOrClear(const std::string& fileName, int32_t level, const std::function<void()>& build)
{
    const std::string where = fileName + ", level " + levelNumberText(level) + ", ";
    try {
        build();
    } catch (const std::string& error) {
        clearLevel();
        throw where + error;
    } catch (const char* error) {
        clearLevel();
        throw where + error;
    } catch (...) {
        clearLevel();
        throw;
    }
}

void cTacticMap::finishInitialize()
{
    setMapWidth(m_level.getSize().x);
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    m_scrollable = device && static_cast<float>(device->getWidth()) < m_level.getSize().x;

    // Inert until play starts.
    show();
    disable();
    if (iTutorialManager* tutorial = getTutorialManager()) {
        m_tutorialWasEnabled = tutorial->isEnabled();
        tutorial->setEnabled(false);
    }
    playGameSound("next_level");
    absoluteEnable();
    placeCloudsStart();
    m_replay = false;
}

void cTacticMap::refuseUnplayableLevel(const Engine::iXmlNode& levelFile, int32_t level) const
{
    Engine::iXmlNode* levelNode = nullptr;
    // A level the file does not have is the level build's own error.
    if (m_level.isGraphOnly() || level < 0 || !levelFile.getChildAt(static_cast<uint32_t>(level), levelNode)
        || !levelNode)
        return;
    cLevel::refuseUnplayable(*levelNode);
}

void cTacticMap::placeCloudsStart()
{
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    const float w = device ? static_cast<float>(device->getWidth()) : 0.0f;
    const float h = device ? static_cast<float>(device->getHeight()) : 0.0f;
    const float d = m_cloudsDestination;
    // Outside a screen edge chosen at random, at a random place along it.
    const float edge = randomSigned(0.0f);
    const float side = randomSigned(0.0f) >= 0.0f ? 1.0f : -1.0f;
    if (edge < 0.0f)
        m_cloudsStart = {randFloat(-d, w + d, 0.0f), h / 2.0f + side * (h / 2.0f + d)};
    else
        m_cloudsStart = {w / 2.0f + side * (w / 2.0f + d), randFloat(-d, h + d, 0.0f)};
}

cLevelObject* cTacticMap::createObject(int32_t type)
{
    return createLevelObject(type, this);
}

void cTacticMap::clearLevel()
{
    m_outOfPlay = true;
    m_level.setGoalAssignmentOn(false);
    m_paused = true;
    m_catapultAiming = false;
    clearInput();
    // The plan shown goes with the way point it was shown from; the level
    // takes its segments with its other objects.
    m_roadGesture.forgetLevel();
    m_level.clear();

    // What scrolls with the map: ground, decorations and any object made
    // on the level since it was built; the screen's own layout stays.
    std::vector<Engine::cView*> scrolled;
    for (const auto& [serial, view] : getScrolledViews())
        if (Engine::cView::isAlive(view) && view->getSerial() == serial && !getDecorations().contains(serial))
            scrolled.push_back(view);
    for (Engine::cView* view : scrolled) {
        cLevel::dispose(view);
        cCenteredScrollBack::removeScrolledView(view);
    }
    for (Engine::cView* picture : m_animatedBackground)
        if (Engine::cView::isAlive(picture))
            cLevel::dispose(picture);
    m_animatedBackground.clear();
    m_fadingBackground.clear();
}

void cTacticMap::quitToMainMenuAndClose()
{
    quitToMainMenu();
    Engine::cViewManager::queueDestroy(this);
}

iControlPanel* cTacticMap::getControlPanel() const
{
    return dynamic_cast<iControlPanel*>(m_controlPanel.get());
}

void cTacticMap::animateBackground(float frameTime)
{
    for (Engine::cPicture* picture : m_animatedBackground)
        picture->addAnimationTime(frameTime);
}
