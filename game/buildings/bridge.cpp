/*
 * Runs the bridge by which the player leaves a level. At level 0 it waits for the caravan's cargo,
 * at level 1 for the caravan to be sent, and at level 2 its pieces can be clicked to leave. load()
 * and loadLevelNode(), or restore(), supply the data, after which init() places the caravan and
 * the pieces. A paid step ends in onWorkerArrived(), which raises the level and switches looks and
 * click handlers to match. update() moves the clock, the caravan's closing and its ride on by
 * frame time, with m_closing and m_sending telling which of the last two is running.
 */
#include "game/buildings/bridge.h"

#include "engine/core/arch.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/vectorMath.h"
#include "engine/core/xml.h"
#include "engine/ui/button.h"
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/bridgeLayout.h"
#include "game/buildings/buildingGoals.h"
#include "game/buildings/upgrade.h"
#include "game/buildings/xmlValues.h"
#include "game/common/diagnosticLog.h"
#include "game/common/gameSounds.h"
#include "game/common/vector2.h"
#include "game/common/gameStrings.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelQueries.h"
#include "game/level/progressFloatExt.h"
#include "game/level/savedRecord.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/level/unitsSeam.h"
#include "game/widgets/awardEffect.h"
#include "game/widgets/newControlEffect.h"

#include <cmath>
#include <utility>
#include <memory>
#include <string>

namespace {

constexpr const char* kUpAvailEffect = "Effects/UpAvailEffect.xml";
// The way to this level needs the plan sold before it.
constexpr int32_t kGuardedLevel = 11;
constexpr int32_t kGuardedNextLevel = 12;
// isExitBlocked() wants a product count above zero for this plan, and listShopPlans() uses the
// same value as an index, so it must stay below kPlanCount.
constexpr int32_t kGuardPlan = upgradePlanFor(eUpgradePlanId::PlayerCatapult, 2, 3);
// One entry per plan id, from 0 to the last.
constexpr int32_t kPlanCount = kLastUpgradePlan + 1;
// Loads a view from the named child element. Without that child the view stays as it was and the
// result is false, so callers do their follow-up work just for a view that was really loaded.
bool loadChild(const Engine::iXmlNode& node, const char* name, Engine::cView& view)
{
    Engine::iXmlNode* child = nullptr;
    if (!node.getChild(name, child) || !child)
        return false;
    view.load(*child);
    return true;
}

// The exit from the guarded level to the level after it, which the
// guard's plan opens.
bool isGuardedExit(int32_t nextLevel)
{
    // Without an active level nothing is guarded. The destination counts too: a bridge on level 11
    // that leads anywhere but to 12 is free of this rule.
    const cLevel* level = activeLevel();
    return level && level->getNumber() == kGuardedLevel && nextLevel == kGuardedNextLevel;
}

float length(const Vector2& v)
{
    return std::hypot(v.x, v.y);
}

// A zero vector has no direction and would divide by zero, so it gives (1, 0). Callers can then
// rely on a unit vector even when two points coincide.
Vector2 normalised(const Vector2& v)
{
    const float l = length(v);
    return l > 0.0f ? Vector2{v.x / l, v.y / l} : Vector2{1.0f, 0.0f};
}

} // namespace

// Members are initialised in the order the header declares them, whatever the order written here.
// m_goods takes m_caravan as its parent, so m_caravan has to be declared before it. The tiles
// start disabled and take clicks once openBridge() enables them.
cBridge::cBridge(Engine::cView* parent)
    : cUpgradableBuilding(parent),
      m_caravan(new tCaravan(this)),
      m_timeBar(new cProgressFloatExt(this)),
      m_clock(new Engine::cTextLine(this)),
      m_elapsedClock(new Engine::cTextLine(this)),
      m_flagView(new cTips<Engine::cButton>(this)),
      m_leftPiece(new tTile(this)),
      m_tilePrototype(new tTile(this)),
      m_rightPiece(new tTile(this)),
      m_bridgeBase(new cTips<cTileButton>(this)),
      m_tiles({.click = &cBridge::onLeaveClick, .enter = &cBridge::onBridgeTileEnter,
               .leave = &cBridge::onBridgeTileLeave, .enabled = false}),
      m_goods(new Engine::cPicture(m_caravan))
{
    setRecordTail(cUpgradableUnit::kRecordSize + kFixedTail);
    m_timeBar->setMaxValue(0.0f);
    m_timeBar->setValue(0.0f);
    // The enemy who brings a worse flag, when the program has enemies.
    if (cLevel* level = activeLevel(); level && getLevelObjectMaker(eLevelObjectType::EnemyMan))
        m_carrier = level->makePart(static_cast<int32_t>(eLevelObjectType::EnemyMan), *this);
    // The first handler serves level 0. init() and onWorkerArrived() replace it with clickToSend
    // once the level is 1.
    setOnClick(&cBridge::clickToLoad);
    m_leftPiece->setOnClick(&cBridge::onLeaveClick);
    for (tTile* piece : {m_leftPiece, m_rightPiece}) {
        piece->setOnEnter(&cBridge::onBridgeTileEnter);
        piece->setOnLeave(&cBridge::onBridgeTileLeave);
    }
}

// A tip that points at this bridge is closed first, so that the tutorial manager is not left with
// a target that no longer exists.
cBridge::~cBridge()
{
    if (iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->getCurrentTipTarget() == this)
        tutorial->closeCurrentTip();
}

// ---- Settings, level node, saved state ----

void cBridge::load(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::load(node);
    if (cTips<cBuyButton>* button = getUpgradeButton()) {
        button->hideTipWidgets();
        button->disable();
    }
    buildingXml::readFloat(node, L"speed", m_speed);
    // The file holds degrees, the code works in radians. Converting only after a successful read
    // matters: with the attribute absent, the value already held would be scaled a second time.
    if (buildingXml::readFloat(node, L"caravan_angle", m_caravanAngle))
        m_caravanAngle *= kDegreesToRadians;
    buildingXml::readFloat(node, L"screen_margin", m_screenMargin);
    buildingXml::readVector2(node, L"cargo_tip_offset", m_cargoTipOffset);
    buildingXml::readInt(node, L"cargo_levels_amount", m_cargoLevels);
    if (loadChild(node, "Caravan", *m_caravan)) {
        m_caravan->setFlag(false);
        m_caravan->hideTipWidgets();
    }
    if (loadChild(node, "Flag", *m_flagView)) {
        // The qualified assignment replaces just the cState part, the look, and leaves the rest of
        // the button as loaded. The left piece below is treated alike and gets its real look from
        // updateLeftPiece().
        m_flagView->Engine::cState::operator=(Engine::cState());
        m_flagView->hideTipWidgets();
    }
    if (loadChild(node, "BridgeLeft", *m_leftPiece)) {
        m_leftPiece->Engine::cState::operator=(Engine::cState());
        m_leftPiece->hide();
        m_leftPiece->disable();
    }
    // The tile loaded here is a pattern that createBridgeTile() copies. It stays hidden and
    // disabled itself, while the right piece is placed at the far end by layoutBridge().
    for (auto [name, piece] : {std::pair{"BridgeRight", m_rightPiece}, std::pair{"BridgeTile", m_tilePrototype}})
        if (loadChild(node, name, *piece)) {
            piece->hide();
            piece->disable();
        }
    if (loadChild(node, "BridgeBase", *m_bridgeBase))
        m_bridgeBase->setFlag(false);
    if (loadChild(node, "TimeProgress", *m_timeBar))
        m_timeBar->hide();
    if (loadChild(node, "Clock", *m_clock))
        m_clock->hide();
    loadChild(node, "DbgClock", *m_elapsedClock);
    if (loadChild(node, "Goods", *m_goods))
        m_goods->hide();
}

// Reads what differs from one level's bridge to the next. Upgrade records are appended to those
// already held, and their number is checked before the bridge is set to level 0.
void cBridge::loadLevelNode(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::loadLevelNode(node);
    buildingXml::readInt(node, L"BridgeNumber", m_bridgeNumber);
    if (buildingXml::readFloat(node, L"Angle", m_angle))
        m_angle *= kDegreesToRadians;
    buildingXml::readFloat(node, L"GoldTime", m_goldTime);
    buildingXml::readFloat(node, L"SilverTime", m_silverTime);
    Engine::iXmlNode* list = nullptr;
    if (node.getChild("Upgrades", list) && list) {
        tUpgradeLevels added;
        loadUpgrades<cUpgrade>(node, added);
        for (std::unique_ptr<iUpgrade>& upgrade : added)
            getLevels().push_back(std::move(upgrade));
    }
    // Leaving reads the second record: a bridge without both steps could
    // never be left, so the level refuses it now.
    if (getLevels().size() < static_cast<std::size_t>(kUpgradeRecords))
        throw std::string("cBridge::loadLevelNode(): an exit bridge needs three upgrade records, it has ")
            + std::to_string(getLevels().size());
    buildingXml::readInt(node, L"NextLevel", m_nextLevel);
    setLevel(0);
}

namespace {

// The exit bridge's own part, after the upgradable building's: its number,
// its upgrade levels (a count, then each level's record), the level it
// leads to, its angle, whether the raiders hold it, and its clock (the
// gold and silver times, the time elapsed).
struct sBridgeRecord {
    // The defaults are what a reading pass starts from. The order of the fields also matters to
    // save(), which fills the record by position.
    int32_t number = 0;
    std::vector<cUpgrade> levels;
    int32_t next = -1;
    float angle = 0.0f;
    int16_t captured = 0;
    float gold = 0.0f;
    float silver = 0.0f;
    float elapsed = 0.0f;
};

// Serves both saving and loading, so the order of the statements is the saved format: moving one
// would make existing saves unreadable. When writing, the count comes from the vector; when
// reading, it is overwritten and the vector is sized to match.
void transfer(Engine::iArch& arch, sBridgeRecord& record)
{
    arch & record.number;
    auto count = static_cast<int32_t>(record.levels.size());
    arch & count;
    if (arch.isReading()) {
        // The count is compared with the bytes left before memory is taken for it, so a damaged
        // count cannot ask for a huge vector. The 8 stands for the number and the count, two
        // int32_t already read; the rest of the fixed tail still has to follow the levels. A new
        // fixed field must be added to kFixedTail too.
        if (!savedRecord::countFits(arch, count, cUpgrade::kRecordSize, cBridge::kFixedTail - 8))
            throw "cBridge::restore(): a count of " + std::to_string(count) + " upgrade records cannot fit in the "
                + std::to_string(arch.getRemaining()) + " bytes left";
        record.levels.assign(static_cast<std::size_t>(count), cUpgrade{});
    }
    for (cUpgrade& level : record.levels)
        savedRecord::transferObject(arch, level);
    arch & record.next & record.angle & record.captured & record.gold & record.silver & record.elapsed;
}

// `unitLevel` is the level the upgradable building's part restored.
void check(const sBridgeRecord& record, int32_t unitLevel)
{
    // Levels are indexes into the records, so with three records the bridge may stand at 0, 1 or
    // 2, and a saved level of 3 is refused.
    const auto count = static_cast<int32_t>(record.levels.size());
    // As on loading the level node: leaving reads the second record.
    if (count < cBridge::kUpgradeRecords)
        throw "cBridge::restore(): an exit bridge needs three upgrade records, it has " + std::to_string(count);
    if (unitLevel < 0 || unitLevel >= count)
        throw "cBridge::restore(): the bridge stands at level " + std::to_string(unitLevel) + " of "
            + std::to_string(count) + " upgrade records";
    // The flag is saved as 0 or 1; anything else is a damaged record, which
    // would not save back as it was read.
    if (!savedRecord::isFlag(record.captured))
        throw "cBridge::restore(): the captured flag is " + std::to_string(record.captured) + ", not 0 or 1";
}

} // namespace

void cBridge::save(Engine::iArch& arch)
{
    cUpgradableBuilding::save(arch);
    // Positional initialisation: the values follow the field order of sBridgeRecord, with an empty
    // list for the levels, which are copied in below. The captured flag becomes exactly 0 or 1,
    // the two values check() accepts on the way back.
    sBridgeRecord record{m_bridgeNumber, {},        m_nextLevel, m_angle, int16_t(m_captured ? 1 : 0),
                         m_goldTime,     m_silverTime, m_elapsed};
    // The cast to a reference throws std::bad_cast for an upgrade that is not a cUpgrade, so a
    // record of another type stops the save instead of being written wrongly.
    for (const std::unique_ptr<iUpgrade>& upgrade : getLevels())
        record.levels.push_back(dynamic_cast<cUpgrade&>(*upgrade));
    transfer(arch, record);
}

void cBridge::restore(Engine::iArch& arch)
{
    cUpgradableBuilding::restore(arch);
    // By now the base class has restored its part. If the bridge's own part fails,
    // forgetRestoredRecord() is called before the same exception goes on to the caller.
    try {
        restoreOwnPart(arch);
    } catch (...) {
        forgetRestoredRecord();
        throw;
    }
}

// Reads into a local record and checks it whole before assigning, so a refused record leaves the
// fields set below untouched. The check needs getLevel(), hence the base part must be restored
// first.
void cBridge::restoreOwnPart(Engine::iArch& arch)
{
    sBridgeRecord record;
    transfer(arch, record);
    check(record, getLevel());
    m_bridgeNumber = record.number;
    for (cUpgrade& level : record.levels)
        getLevels().push_back(std::make_unique<cUpgrade>(std::move(level)));
    m_nextLevel = record.next;
    m_angle = record.angle;
    m_captured = record.captured != 0;
    m_goldTime = record.gold;
    m_silverTime = record.silver;
    m_elapsed = record.elapsed;
}

// ---- Initialisation and layout ----

void cBridge::init()
{
    // The order counts: placeCaravan() computes m_direction, which layoutBridge() reads, and the
    // carrier is given its point before its own init().
    cUpgradableBuilding::init();
    placeCaravan();
    layoutBridge();
    initFlag();
    if (auto* carrier = dynamic_cast<iMan*>(m_carrier))
        carrier->setPointIndex(getPoint());
    if (m_carrier)
        m_carrier->init();
    updateGoods();
    // A bridge restored at level 1 has its caravan already loaded. The animation is put 0.01
    // before its end, where update() also leaves it after closing, so the closing is not played
    // again.
    if (getLevel() == 1) {
        m_caravan->setAnimTime(m_caravan->getAnimLength() - 0.01f);
        setOnClick(&cBridge::clickToSend);
    }
}

// Turns m_angle into a direction, for example 0 into (1, 0), and the caravan into that heading
// plus its own m_caravanAngle. The goods get the same yaw because they lie on the caravan and must
// turn with it.
void cBridge::placeCaravan()
{
    m_direction = Vector2{std::cos(m_angle), std::sin(m_angle)};
    m_caravan->setPosition(getPosition());
    const Vector2 d = normalised(m_direction);
    const float yaw = bridgeHeading(d, m_caravan->getPitch()) + m_caravanAngle;
    m_caravan->setYaw(yaw);
    m_goods->setYaw(yaw);
}

cBridge::tTile* cBridge::createBridgeTile()
{
    return m_tiles.createTile(*m_tilePrototype);
}

void cBridge::layoutBridge()
{
    // Tiles of an earlier layout are dropped first, so a second call does not add a second row.
    m_tiles.drop();
    const Vector2 d = normalised(m_direction);
    const Vector2 entrance = getPositionAt(m_angle);
    const float pitch = m_tilePrototype->getPitch();
    const float heading = bridgeHeading(d, pitch);
    const float tileLength = Engine::projectLength(m_tilePrototype->getSize().x, heading, pitch, 1.0f);
    const float leftLength = Engine::projectLength(m_leftPiece->getSize().x, heading, pitch, 1.0f);
    // This size stands in when no level is active; otherwise the level's own size bounds the area
    // in which tiles are laid, reduced by m_screenMargin.
    Vector2 size{800.0f, 600.0f};
    if (const cLevel* level = activeLevel())
        size = level->getSize();
    const sBridgeTileLayout layout = m_tiles.lay(*m_leftPiece, entrance, d, leftLength, tileLength, heading,
                                                 makeBridgeArea(size, m_screenMargin),
                                                 [this] { return createBridgeTile(); });
    const float rightLength = Engine::projectLength(m_rightPiece->getSize().x, heading, pitch, 1.0f);
    m_rightPiece->setPosition(bridgeLastPiece(layout, d, tileLength, rightLength));
    m_rightPiece->setYaw(heading);
    // The right piece joins the list last. sendCaravan() takes the last tile as its destination,
    // and loops over the tiles reach this piece without naming it.
    m_tiles.append(m_rightPiece);

    m_farEnd = m_rightPiece->getPosition();
    placeBridgeBase(entrance);
    for (tTile* tile : m_tiles.getTiles())
        tile->setAngle(m_bridgeBase->getAngle());
}

// Stretches the base from the entrance to the far end and centres it between them; its height is
// kept. From (100, 100) to (400, 500) the span is (300, 400) with length 500 and unit vector (0.6,
// 0.8), so the base is 500 long and centred at (250, 300).
void cBridge::placeBridgeBase(const Vector2& entrance)
{
    const Vector2 span{m_farEnd.x - entrance.x, m_farEnd.y - entrance.y};
    const float spanLength = length(span);
    const Vector2 u = normalised(span);
    m_bridgeBase->setPosition(Vector2{entrance.x + u.x * spanLength * 0.5f, entrance.y + u.y * spanLength * 0.5f});
    m_bridgeBase->setSize(Vector2{spanLength, m_bridgeBase->getSize().y});
    m_bridgeBase->setAngle(Engine::getAngleDegrees(u.x, u.y));
}

void cBridge::showBridge(bool show)
{
    m_tiles.show(show, *m_bridgeBase);
}

// Picks the picture of the cargo by how much of the price has arrived. With a price of 100 and 4
// cargo levels a step is 25, so 60 delivered gives floor(2.4) = 2 and the look "cargo_2". The
// early exit for zero values also keeps the division below from dividing by zero.
void cBridge::updateGoods()
{
    if (getLevel() != 0)
        return;
    const float delivered = static_cast<float>(getDeliveredCargo().getTotal(true));
    const float price = static_cast<float>(getUpgradePrice().getTotal(true));
    if (delivered == 0.0f || m_cargoLevels == 0 || price == 0.0f) {
        m_goods->hide();
        return;
    }
    const int32_t n = static_cast<int32_t>(std::floor(delivered / (price / static_cast<float>(m_cargoLevels))));
    // A full delivery gives n equal to m_cargoLevels, 100 / 25 = 4 in the example above, one past
    // the last look. The picture then stays as it is.
    if (n >= m_cargoLevels)
        return;
    const Engine::cState* state = findState("cargo_" + std::to_string(n));
    if (!state) {
        m_goods->hide();
        return;
    }
    // The look is assigned only when it differs from the present one, but the animation restarts
    // in either case.
    if (*state != static_cast<const Engine::cState&>(*m_goods))
        m_goods->Engine::cState::operator=(*state);
    m_goods->setAnimTime(0.0f);
    m_goods->show();
}

// ---- Clicks ----

void cBridge::clickToLoad(Engine::cButtonPrototype* button)
{
    if (auto* bridge = dynamic_cast<cBridge*>(button))
        bridge->onClickToLoad();
}

void cBridge::clickToSend(Engine::cButtonPrototype* button)
{
    if (auto* bridge = dynamic_cast<cBridge*>(button))
        bridge->onClickToSend();
}

// The pieces the player clicks to leave the level are the bridge's look on
// the map: under a tip only the tip's target is clicked, and the refusal is
// silent, as on the map's objects.
void cBridge::onLeaveClick(Engine::cButtonPrototype* button)
{
    clickForOwner<cBridge, &cBridge::tryGoNextLevel, isTutorialTargetAllowed>(button);
}

void cBridge::onBridgeTileEnter(Engine::cButtonPrototype* button)
{
    if (auto* bridge = dynamic_cast<cBridge*>(button->getParent()))
        bridge->setBridgeTilesState(button->getButtonState());
}

void cBridge::onBridgeTileLeave(Engine::cButtonPrototype* button)
{
    if (auto* bridge = dynamic_cast<cBridge*>(button->getParent()))
        bridge->setBridgeTilesState(button->getButtonState());
}

// Entering or leaving one piece changes all the tiles, so the bridge reacts as a single object.
// While the exit is blocked the state is replaced by Disabled, whatever the mouse does.
void cBridge::setBridgeTilesState(Engine::eButtonState state)
{
    if (isExitBlocked())
        state = Engine::eButtonState::Disabled;
    for (tTile* tile : m_tiles.getTiles())
        tile->applyButtonState(state);
}

void cBridge::onClickToLoad()
{
    // At level 2 there is nothing left to build and the click means leaving. Otherwise it is an
    // ordinary build click, followed by a hint if the player has no way to the bridge.
    if (getLevel() == 2) {
        tryGoNextLevel();
        return;
    }
    onBuildClick();
    if (!isPlayerConnected())
        if (iTutorialManager* tutorial = getTutorialManager())
            tutorial->tryStep({.step = eTutorialStep::BridgeNotConnectedLate, .kind = eTipKind::Arrow,
                               .target = this});
}

void cBridge::onClickToSend()
{
    // The caravan closes over its first load: the click does nothing then.
    if (m_closing)
        return;
    const int32_t level = getLevel();
    if (isPlayerConnected() && isIdle() && level != 2) {
        if (canUpgrade()) {
            // canUpgrade() alone is not enough here: the exit must be open too. A refusal on the
            // guarded exit gives just the sound, while in other cases the shops pulse as well.
            if (!isExitBlocked()) {
                onMouseLeave();
                startUpgrade();
            } else {
                playGameSound("wrong_action");
                if (!isGuardedExit(m_nextLevel))
                    pulseShops();
            }
        } else if (level < static_cast<int32_t>(getLevels().size()) - 1) {
            showLack();
        }
    } else if (!isPlayerConnected() && level == 0) {
        // The hint about the missing connection is asked for from the second refused click on; the
        // first is just counted.
        ++m_refusedClicks;
        if (m_refusedClicks >= 2)
            if (iTutorialManager* tutorial = getTutorialManager())
                tutorial->tryStep({.step = eTutorialStep::BridgeNotConnected, .kind = eTipKind::Arrow,
                                   .target = this});
    }
    // The level is asked for again because a step may have run above, and `level` still holds the
    // value from before it.
    if (isPlayerConnected() && isIdle() && getLevel() == 2)
        tryGoNextLevel();
}

// ---- The steps ----

bool cBridge::createUpgradeGoals()
{
    const cLevel* level = activeLevel();
    const int32_t men = getMenNeeded(kUpgradeGoalType);
    if (!level || level->getMenCount() < men)
        throw std::string(kNotEnoughMen);
    if (!hasBuildingGoalMakers())
        throw std::string("cUpgradableBuilding::createUpgradeGoals(): the program makes no upgrade goals");
    const sResources price = getUpgradePrice();
    // While this is set, setUpgrading() does not complete the step, so the level cannot rise
    // through it in the middle of placing the order. It has to be cleared on the exception path
    // too, or later deliveries would never complete a step.
    m_placingOrder = true;
    try {
        placeUpgradeOrder(this, [] { return static_cast<iGoal*>(nullptr); }, kNotEnoughResources);
    } catch (...) {
        m_placingOrder = false;
        throw;
    }
    m_placingOrder = false;
    showSpent(price);
    if (isDelivering())
        getUpgradeTick()->show();
    else if (isUpgrading())
        onWorkerArrived();
    return true;
}

void cBridge::setUpgrading()
{
    cUpgradableUnit::setUpgrading();
    // Inside the bridge's own order the step completes once the order
    // stands; a last delivery completes it now.
    if (!m_placingOrder)
        onWorkerArrived();
}

void cBridge::finishUpgradeNow()
{
    // The base version is called by name because cBridge::setUpgrading() would call
    // onWorkerArrived() itself, ahead of the call below. With three records a bridge at level 2 is
    // at its last level and is not started again.
    if (isIdle() && getLevel() < static_cast<int32_t>(getLevels().size()) - 1)
        cUpgradableUnit::setUpgrading();
    if (isUpgrading() || isDelivering())
        onWorkerArrived();
}

iGoal* cBridge::createDeliveryGoal()
{
    writeDiagnostic("cBridge::getNewDeliveryGoal()");
    iGoal* goal = makeDeliveryGoal();
    // The line ends in the goal it announces, so that the log reads whole.
    std::string line = "cBridge::getNewDeliveryGoal(): new delivery goal was created:";
    if (goal)
        line += " goal type = " + std::to_string(goal->getType()) + ", goal transaction id = "
            + std::to_string(goal->getTransactionId()) + ", goal src point = " + std::to_string(goal->getSrcPoint())
            + ", goal dst point = " + std::to_string(goal->getDstPoint());
    else
        line += " none";
    writeDiagnostic(line);
    return goal;
}

int32_t cBridge::addDelivered(int32_t kind, int32_t amount)
{
    // The level is read after this call, since a last delivery can complete the step inside it.
    // The bridge is then past level 0, and the goods and the sound are skipped. The result is the
    // amount the base class took, which may concern the caller.
    const int32_t taken = cUpgradableUnit::addDelivered(kind, amount);
    if (getLevel() == 0) {
        updateGoods();
        playGameSound("new_resource");
    }
    return taken;
}

void cBridge::onWorkerArrived()
{
    // The level rises first because finishUpgrade() and the calls after it read it:
    // caravanUsable(), for one, applies the exit rule at level 1 but not at level 0.
    setLevel(getLevel() + 1);
    finishUpgrade();
    applyLevelMask();
    if (getLevel() == 1) {
        onMouseLeave();
        playGameSound("caravan_load");
        m_caravan->show();
        m_caravan->enable();
        m_leftPiece->disable();
        playCaravanClosing();
        setOnClick(&cBridge::clickToSend);
    } else if (getLevel() == 2) {
        onCaravanLoaded();
        onMouseLeave();
        grantAwards();
    }
}

// An open exit is required only for sending. At level 0 the caravan can be loaded while plans are
// still in the shops; at level 1 the same plans hold it back.
bool cBridge::caravanUsable()
{
    return canUpgrade() && isIdle() && !(getLevel() == 1 && isExitBlocked());
}

void cBridge::finishUpgrade()
{
    cUpgradableUnit::finishUpgrade();
    // During closing the caravan wears the look set by playCaravanClosing(), so the state image is
    // not refreshed over it.
    if (!m_closing)
        updateStateImage();
    setPrevAvailable(true);
    getUpgradeTick()->hide();
    m_caravan->setFlag(caravanUsable());
    m_caravan->applyButtonState(m_caravan->getButtonState());
}

void cBridge::playCaravanClosing()
{
    // Without its own look the caravan still closes, for what is left of
    // the last closing: the next frame ends it on the look it has.
    m_closing = true;
    const Engine::cState* state = findState(getStateImageName() + "_closing");
    if (!state)
        return;
    m_caravan->Engine::cState::operator=(*state);
    m_caravan->setAnimTime(0.0f);
    m_closingTimeLeft = state->getAnimLength();
}

void cBridge::setVisualState(const Engine::cState& state)
{
    cUpgradableBuilding::setVisualState(state);
    updateLeftPiece();
}

void cBridge::changeVisualState(const Engine::cState& state)
{
    cUpgradableBuilding::changeVisualState(state);
    updateLeftPiece();
}

// Called after both kinds of look change so that the left piece follows the level: open at 2,
// closed before. If the look is not defined, the piece keeps the one it has.
void cBridge::updateLeftPiece()
{
    if (const Engine::cState* state = findState(getLevel() == 2 ? "bridge_left_open" : "bridge_left_closed"))
        m_leftPiece->Engine::cState::operator=(*state);
}

// ---- The ride ----

void cBridge::sendCaravan()
{
    const Vector2 from = m_caravan->getPosition();
    const Vector2 to = m_tiles.getTiles().empty() ? from : m_tiles.getTiles().back()->getPosition();
    const Vector2 way{to.x - from.x, to.y - from.y};
    const float distance = length(way);
    // A standing caravan (no speed, or already at the far end) arrives in
    // the next frame.
    m_rideTime = m_speed > 0.0f ? distance / m_speed : 0.0f;
    m_rideTimeLeft = m_rideTime;
    m_caravanVelocity = m_rideTime > 0.0f ? Vector2{way.x / m_rideTime, way.y / m_rideTime} : Vector2{0.0f, 0.0f};
    m_cometsShown = 0;
    m_cometsLeft = m_flag == eFlagKind::Silver ? 1 : m_flag == eFlagKind::Gold ? 3 : 0;
    // Set before the view is refreshed: at level 2 updateView() disables the caravan unless it is
    // being sent.
    m_sending = true;
    openBridge();
    m_caravan->setFlag(false);
    m_caravan->applyButtonState(m_caravan->getButtonState());
    updateStateImage();
}

// Both sendCaravan() and updateView() call this, the latter again and again at level 2, so it may
// only set states and must stay harmless when repeated. From here on a click on the caravan also
// means leaving.
void cBridge::openBridge()
{
    m_leftPiece->enable();
    m_caravan->setOnClick(&cBridge::onLeaveClick);
    for (tTile* tile : m_tiles.getTiles())
        tile->enable();
    m_bridgeBase->setFlag(true);
    m_bridgeBase->applyButtonState(m_bridgeBase->getButtonState());
}

void cBridge::ride(float dt)
{
    m_caravan->addAnimationTime(dt);
    if (m_rideTimeLeft > 0.0f) {
        if (m_cometsLeft != 0) {
            // Comets are spaced a quarter of the ride apart, the first at the start. For a ride of
            // 8 the quarter is 2, so a gold flag shows them at about 0, 2 and 4. The counters move
            // on even when no effect can be created.
            const float along = m_rideTime - m_rideTimeLeft;
            const float quarter = m_rideTime / 4.0f;
            if (static_cast<float>(m_cometsShown) * quarter <= along
                && along < static_cast<float>(m_cometsShown + 1) * quarter) {
                if (Engine::getResourceManager())
                    new cAwardEffect(nullptr, m_caravan->getPosition());
                --m_cometsLeft;
                ++m_cometsShown;
            }
        }
        const Vector2 at = m_caravan->getPosition();
        m_caravan->setPosition(Vector2{at.x + m_caravanVelocity.x * dt, at.y + m_caravanVelocity.y * dt});
    } else {
        // Arrival is handled in the frame after the time has run out, and clearing m_sending makes
        // it happen once.
        m_sending = false;
        onCaravanArrived();
    }
    m_rideTimeLeft -= dt;
}

void cBridge::onCaravanArrived()
{
    m_caravan->hideTipWidgets();
    m_caravan->disable();
    m_caravan->setFlag(false);
    m_caravan->applyButtonState(m_caravan->getButtonState());
    onMouseLeave();
}

// ---- Leaving ----

bool cBridge::isExitBlocked() const
{
    const cLevel* level = activeLevel();
    if (level && level->hasShopPlans())
        return true;
    return isGuardedExit(m_nextLevel)
        && !(level && level->getProductCount(kGuardPlan) > 0);
}

// Throws when the exit is blocked, so clicks go through tryGoNextLevel(), which tests first and
// answers with a sound. The level is marked completed before the screen is told to exit, and the
// price of the second upgrade record goes along with the next level's number.
void cBridge::goNextLevel()
{
    if (isExitBlocked())
        throw std::string(kPlansInShop);
    cLevel* level = activeLevel();
    if (!level)
        return;
    level->setLevelCompleted(true);
    if (iLevelView* screen = getLevelView())
        screen->exitLevel(m_nextLevel, getLevels()[1]->getPrice());
}

void cBridge::tryGoNextLevel()
{
    if (isExitBlocked()) {
        playGameSound("wrong_action");
        pulseShops();
        return;
    }
    goNextLevel();
}

// ---- Per frame, view and tip ----

void cBridge::update()
{
    cUpgradableBuilding::update();
    const Engine::cTimer* timer = Engine::getTimer();
    // The clock and the ride run on raw frame time, the closing animation on scaled time, so a
    // change of game speed affects just the closing. Without a timer the raw step is zero.
    const float dt = timer ? timer->getRawFrameTime() : 0.0f;
    requestTutorialSteps();
    if (!m_captured)
        runClock(dt);
    if (m_closing) {
        m_caravan->addAnimationTime(Engine::scaledFrameTime());
        m_closingTimeLeft -= Engine::scaledFrameTime();
        if (m_closingTimeLeft <= 0.0f) {
            m_closing = false;
            m_caravan->setAnimTime(m_caravan->getAnimLength() - 0.01f);
        }
    }
    if (m_sending)
        ride(dt);
}

// Offers the bridge's tutorial steps in order and stops as soon as a tip is open, whoever opened
// it. The arrows point at the middle of the bridge: pieces at (100, 200) and (500, 400) give (300,
// 300). The step for sending's upgrade is offered only while the caravan is flagged as usable.
void cBridge::requestTutorialSteps()
{
    iTutorialManager* tutorial = getTutorialManager();
    if (!tutorial)
        return;
    const Vector2 left = m_leftPiece->getPosition();
    const Vector2 right = m_rightPiece->getPosition();
    const Vector2 middle{(left.x + right.x) * 0.5f, (left.y + right.y) * 0.5f};
    bool shown = false;
    for (eTutorialStep step : {eTutorialStep::BridgeArrowFirstLevel, eTutorialStep::BridgeArrowSecondLevel,
                               eTutorialStep::BridgeArrowThirdLevel}) {
        tutorial->tryStep({.step = step, .kind = eTipKind::Arrow, .target = m_leftPiece, .point = middle});
        if ((shown = tutorial->getCurrentTipTarget() != nullptr))
            break;
    }
    if (!shown) {
        tutorial->tryStep({.step = eTutorialStep::BridgeFirstUpgrade, .kind = eTipKind::Action,
                           .target = this});
        if (!tutorial->getCurrentTipTarget()) {
            if (m_caravan->getFlag())
                tutorial->tryStep({.step = eTutorialStep::BridgeSecondUpgrade, .kind = eTipKind::Action,
                                   .target = this});
            if (!tutorial->getCurrentTipTarget())
                tutorial->tryStep({.step = eTutorialStep::BridgeSendCaravan, .kind = eTipKind::Action,
                                   .target = this});
        }
    }
}

void cBridge::updateView(bool hide)
{
    // The bridge never offers its upgrade button: only the caravan tells
    // that a step can start, so the building's own availability sparkle
    // and the button's records are left out.
    cBuilding::updateView(hide);
    aTarget::updateView(hide);
    if (cTips<cBuyButton>* button = getUpgradeButton()) {
        button->hideTipWidgets();
        button->disable();
    }
    if (hide) {
        m_caravan->hideTipWidgets();
        m_clock->hide();
        m_flagView->hideTipWidgets();
        m_goods->hide();
        m_timeBar->hide();
        showBridge(false);
        return;
    }
    const bool available = caravanUsable();
    const int32_t level = getLevel();
    if (level == 0 || level == 1) {
        m_caravan->enable();
        m_caravan->show();
        // The building itself stops taking clicks at these levels, leaving them to the caravan,
        // which was enabled just above.
        setClickable(false);
        // The sparkle marks the change from unusable to usable. It compares with the flag of the
        // previous pass, so setFlag() has to come after it, or the effect would not appear.
        if (available && !m_caravan->getFlag() && m_caravan->isVisible() && Engine::getResourceManager())
            new cNewControlEffect(m_caravan, m_caravan->getBoundingRect(), m_caravan->getDeep() + 1.0f,
                                  kUpAvailEffect);
        m_caravan->setFlag(available);
    } else if (level == 2 && !m_sending) {
        m_caravan->disable();
        m_caravan->hideTipWidgets();
        m_caravan->setFlag(false);
        openBridge();
    }
    if (!m_flagView->isVisible())
        m_flagView->show();
    if (!isClockShown()) {
        m_timeBar->hide();
        m_clock->hide();
    } else {
        m_timeBar->show();
        m_clock->show();
    }
    showBridge(true);
    m_caravan->applyButtonState(m_caravan->getButtonState());
}

void cBridge::getCargoInfo(sTipInfo& info)
{
    cUpgradableBuilding::getCargoInfo(info);
    const int32_t level = getLevel();
    // While a step is under way its price is already settled, so the amounts are cleared and the
    // text says what is happening. The return also skips m_compareWithLevel, which is set for an
    // idle bridge.
    if (isDelivering() || isUpgrading()) {
        info.m_amounts = sResources{};
        info.m_extraAmount = 0;
        info.m_text = gameString(level == 0 ? "loading" : "sending");
        return;
    }
    const int32_t men = getMenNeeded(kUpgradeGoalType);
    if (level == 0) {
        info.m_amounts = getUpgradePrice();
        // A negative number of men is shown as 0.
        info.m_extraAmount = men < 0 ? 0 : men;
        info.m_text = gameString("load_caravan");
        if (isPlayerConnected())
            info.m_base = m_cargoTipOffset;
    } else if (level == 1) {
        info.m_amounts = getUpgradePrice();
        info.m_extraAmount = men < 0 ? 0 : men;
        info.m_text = gameString("send_caravan");
        if (isPlayerConnected() && !isExitBlocked())
            info.m_base = Vector2{0.0f, 20.0f};
    } else {
        info.m_amounts = sResources{};
        info.m_extraAmount = 0;
        info.m_text = gameString("caravan_ready");
    }
    info.m_compareWithLevel = true;
}

// Fills one entry per plan id, 1 for a plan that still holds the exit back and 0 otherwise. On the
// guarded exit the guard's plan is marked until it is held, even if no shop offers it at the
// moment.
void cBridge::listShopPlans(sTipInfo& info) const
{
    info.m_extAmounts.assign(kPlanCount, 0);
    if (const cLevel* level = activeLevel()) {
        for (int32_t plan = 0; plan < kPlanCount; ++plan)
            if (level->getMarketTaskByProduct(plan))
                info.m_extAmounts[static_cast<std::size_t>(plan)] = 1;
        if (isGuardedExit(m_nextLevel) && level->getProductCount(kGuardPlan) <= 0)
            info.m_extAmounts[kGuardPlan] = 1;
    }
    info.m_hasExtAmounts = true;
}

void cBridge::getPriceInfo(sTipInfo& info)
{
    cBuilding::getPriceInfo(info);
    if (isDelivering() || isUpgrading()) {
        info = sTipInfo{};
        info.m_text = L" ";
        return;
    }
    // The list appears only where it explains a refusal: the bridge is connected and loaded, and
    // the exit is what keeps the caravan from being sent.
    if (isPlayerConnected() && getLevel() == 1 && isExitBlocked())
        listShopPlans(info);
}
