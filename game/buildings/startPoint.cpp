/*
 * Lays a tiled bridge outwards from the entrance, brings a caravan in along it and makes its men
 * on arrival; the same tiles serve as the button back to the previous level. layoutBridge, run by
 * init, works out the caravan's start, velocity and time left. showCaravanComing sets it going,
 * update moves it through moveCaravan, and caravanArrives ends the trip. The tile handlers are
 * static and find their start point through the tile's parent. The record keeps the level's values
 * and whether the men were made, but not how far the caravan has come.
 */
#include "game/buildings/startPoint.h"

#include "engine/core/arch.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/picture.h"
#include "engine/core/core.h"
#include "engine/core/vectorMath.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/bridgeLayout.h"
#include "game/buildings/bridgeTiles.h"
#include "game/buildings/xmlValues.h"
#include "game/level/interfaceSeam.h"
#include "game/tips/tutuorialButtons.h"
#include "game/common/gameSounds.h"
#include "game/level/levelStatistics.h"
#include "game/level/savedRecord.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/level/tutorialSteps.h"
#include "game/level/unitsSeam.h"
#include "game/widgets/timedEffect.h"
#include "game/widgets/tipInfo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

cStartPoint::cStartPoint(Engine::cView* parent)
    : cBuilding(parent), m_caravan(new cFieldObject<cTips<Engine::cPicture>>(this)),
      m_bridgeBase(new cTips<cTileButton>(this)),
      m_tilePrototype(new cFieldObject<cTileButton>(this)), m_backTile(new cTutuorialBackButton(this)),
      m_tiles({.click = tileClick, .enter = tileEnterOrLeave, .leave = tileEnterOrLeave, .enabled = true})
{
    // The building's restore relies on this to check that the part written here follows its own,
    // so a change to the fields of sStartPointRecord has to be matched.
    setRecordTail(kRecordTail);
    m_caravan->hide();
    m_bridgeBase->hide();
    m_tilePrototype->hide();
    // A pattern only: layoutBridge measures it and creates the bridge's tiles from it.
    m_tilePrototype->disable();
    m_backTile->hide();
    // m_tiles was given these handlers for the tiles it creates; the back tile is made separately
    // and gets them by hand.
    m_backTile->setOnClick(tileClick);
    m_backTile->setOnEnter(tileEnterOrLeave);
    m_backTile->setOnLeave(tileEnterOrLeave);
}

cStartPoint::~cStartPoint() = default;

void cStartPoint::load(const Engine::iXmlNode& node)
{
    cBuilding::load(node);
    buildingXml::readFloat(node, L"speed", m_speed);
    // Converted only after a successful read, so a missing key does not scale the present value a
    // second time.
    if (buildingXml::readFloat(node, L"caravan_angle", m_caravanAngle))
        m_caravanAngle *= kDegreesToRadians;
    buildingXml::readFloat(node, L"screen_margin", m_screenMargin);
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("Caravan", child))
        m_caravan->load(*child);
    if (node.getChild("BridgeBase", child))
        m_bridgeBase->load(*child);
    if (node.getChild("BridgeTile", child))
        m_tilePrototype->load(*child);
    if (node.getChild("BridgeRight", child))
        m_backTile->load(*child);
    // The caravan and its panel stay hidden until it sets out; the base
    // under the bridge is a picture, never an action.
    m_caravan->hideTipWidgets();
    m_caravan->disable();
    m_bridgeBase->hide();
    m_bridgeBase->setFlag(false);
    m_tilePrototype->hide();
    m_tilePrototype->disable();
    m_backTile->hide();
}

void cStartPoint::loadLevelNode(const Engine::iXmlNode& node)
{
    cBuilding::loadLevelNode(node);
    int32_t capacity = 0;
    if (buildingXml::readInt(node, L"Capacity", capacity))
        setCapacity(capacity);
    buildingXml::readInt(node, L"PrevLevel", m_prevLevel);
    buildingXml::readInt(node, L"MenAmount", m_menAmount);
    buildingXml::readInt(node, L"MaxAmount", m_maxAmount);
    if (buildingXml::readFloat(node, L"Angle", m_angle))
        m_angle *= kDegreesToRadians;
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("ManCost", child))
        dataNumbers::readAmounts(*child, m_manCost);
    m_initCount = 0;
}

void cStartPoint::init()
{
    ++m_initCount;
    // Needs the angle and the previous level, so the level's node or the record has to be read
    // before init.
    layoutBridge();
    cBuilding::init();
    // The statistic takes the most men allowed, not the number the caravan brings.
    if (cLevel* level = activeLevel())
        level->getLevelStatistics()[eLevelStatistic::StartPointValue] = m_maxAmount;
    // Hidden until updateView shows it again.
    hide();
}

void cStartPoint::layoutBridge()
{
    // Tiles of an earlier layout go first, so a repeated init does not lay a second bridge over
    // the first.
    m_tiles.drop();
    // A unit vector from the entrance outwards, against the caravan's way: angle 0 gives (1, 0), a
    // bridge to the right that the caravan crosses to the left.
    m_direction = Vector2{std::cos(m_angle), std::sin(m_angle)};
    const Vector2 d = m_direction;
    const float pitch = m_caravan->getPitch();
    const float heading = bridgeHeading(d, pitch);
    m_caravan->setYaw(heading + m_caravanAngle);
    // A tile turned to the heading and seen at the pitch covers less of the screen than its own
    // width, so the projected lengths set the spacing; the plain widths would leave gaps.
    const float tileLength = Engine::projectLength(m_tilePrototype->getSize().x, heading, pitch, 1.0f);
    const float backLength = Engine::projectLength(m_backTile->getSize().x, heading, pitch, 1.0f);
    const Vector2 entrance = getPositionAt(m_angle);
    const float backwards = heading + std::numbers::pi_v<float>;
    // The area used while no level is active.
    Vector2 size{800.0f, 600.0f};
    if (const cLevel* level = activeLevel())
        size = level->getSize();
    const sBridgeTileLayout layout =
        m_tiles.lay(*m_backTile, entrance, d, backLength, tileLength, backwards, makeBridgeArea(size, m_screenMargin),
                    [this] { return m_tiles.createTile(*m_tilePrototype); });
    const Vector2 start = bridgeCaravanStart(layout, d, tileLength);
    m_caravan->setPosition(start);
    const Vector2 delta{entrance.x - start.x, entrance.y - start.y};
    const float length = std::hypot(delta.x, delta.y);
    // A speed of 0 or a bridge of no length: the caravan is there at once.
    m_caravanTimeLeft = m_speed > 0.0f ? length / m_speed : 0.0f;
    // The velocity is the way divided by the time, so both end together: a start 300 to the right
    // of the entrance at speed 50 gives 6 seconds and an x velocity of -50. The test keeps a time
    // of 0 out of the division.
    m_caravanVelocity = m_caravanTimeLeft > 0.0f ? Vector2{delta.x / m_caravanTimeLeft, delta.y / m_caravanTimeLeft}
                                                 : Vector2{0.0f, 0.0f};
    // The base is placed by its middle: with the entrance at x 100, angle 0 and length 300 it goes
    // to 250 and spans 100 to 400. Only its length is fitted; the height stays as loaded.
    m_bridgeBase->setPosition(Vector2{entrance.x + d.x * length * 0.5f, entrance.y + d.y * length * 0.5f});
    m_bridgeBase->setSize(Vector2{length, m_bridgeBase->getSize().y});
    const float degrees = Engine::getAngleDegrees(d.x, d.y);
    m_bridgeBase->setAngle(degrees);
    for (cFieldObject<cTileButton>* tile : m_tiles.getTiles())
        tile->setAngle(degrees);
    setTilesState(Engine::eButtonState::Disabled);
}

// Gives the tiles one common state, so pointing at one changes the whole bridge. With a previous
// level of -1 there is nowhere to go back to, and the flag is off.
void cStartPoint::setTilesState(Engine::eButtonState state)
{
    for (cFieldObject<cTileButton>* tile : m_tiles.getTiles()) {
        tile->setFlag(m_prevLevel != -1);
        tile->applyButtonState(state);
    }
}

// Guards the tile handlers, since a tile can lie under the control panel. A pointer on the top row
// (y of 0) or above it does not count as free, nor does one without a core to ask.
bool cStartPoint::pointerFree()
{
    const Engine::cCore* core = Engine::cCore::getInstance();
    if (!core)
        return false;
    const Vector2 cursor = *core->getCursorPosition();
    const iControlPanel* panel = getControlPanel();
    return !(panel && panel->isPointOver(cursor)) && cursor.y > 0.0f;
}

void cStartPoint::tileClick(Engine::cButtonPrototype* tile)
{
    if (!pointerFree() || !dynamic_cast<cStartPoint*>(tile->getParent()) || !isTutorialTargetAllowed(tile))
        return;
    // This only asks. The answer arrives in onGoBackYes or onGoBackNo, which are handed no object
    // and therefore look up the level again.
    if (iLevelView* screen = activeLevel() ? getLevelView() : nullptr)
        screen->askGoBack(onGoBackYes, onGoBackNo);
}

void cStartPoint::tileEnterOrLeave(Engine::cButtonPrototype* tile)
{
    if (!pointerFree())
        return;
    // The tile's own state already tells entering from leaving, so one handler serves both.
    if (auto* start = dynamic_cast<cStartPoint*>(tile->getParent()))
        start->setTilesState(tile->getButtonState());
}

void cStartPoint::onGoBackYes()
{
    cLevel* level = activeLevel();
    iLevelView* screen = getLevelView();
    if (!level || !screen)
        return;
    // Either answer resumes the screen; on yes that happens before the level is left.
    screen->resume();
    const auto* start = dynamic_cast<const iStartPoint*>(level->getStartPoint());
    // Level 0 is a valid level to return to; negative numbers mean there is none.
    if (start && start->getPrevLevel() >= 0)
        screen->exitLevel(start->getPrevLevel(), sResources{});
}

void cStartPoint::onGoBackNo()
{
    if (iLevelView* screen = activeLevel() ? getLevelView() : nullptr)
        screen->resume();
}

namespace {

// The start point's own part, after the building's: the level it was
// entered from, its caravan (men, most men, men at first, angle), the price
// of a man and whether the caravan's men were made.
struct sStartPointRecord {
    int32_t prevLevel = -1;
    int32_t menAmount = 0;
    int32_t maxAmount = 0;
    int32_t initCount = 0;
    float angle = 0.0f;
    sResources manCost;
    int32_t menCreated = 0;
};

// Saving and restoring share this function, so its order is the format: moving a field makes
// existing records unreadable.
void transfer(Engine::iArch& arch, sStartPointRecord& record)
{
    arch & record.prevLevel & record.menAmount & record.maxAmount & record.initCount & record.angle;
    savedRecord::transfer(arch, record.manCost);
    arch & record.menCreated;
}

// A damaged record: a man whose price pays the player, men created neither
// yes nor no, a caravan that comes from no direction.
void check(const sStartPointRecord& record)
{
    for (const int32_t amount : record.manCost.amounts)
        if (amount < 0)
            throw "cStartPoint::restore(): a man costs " + std::to_string(amount);
    if (!savedRecord::isFlag(record.menCreated))
        throw "cStartPoint::restore(): the men created flag is " + std::to_string(record.menCreated)
            + ", not 0 or 1";
    if (record.menAmount < 0)
        throw "cStartPoint::restore(): the caravan brings " + std::to_string(record.menAmount) + " men";
    // The caravan makes each of its men when it arrives: a count no level
    // allows would make them by the million.
    if (record.maxAmount < 0)
        throw "cStartPoint::restore(): the level allows " + std::to_string(record.maxAmount) + " men";
    // A maximum of 0 sets no bound here: 5 men against 4 are refused, 5 against 0 pass.
    if (record.maxAmount > 0 && record.menAmount > record.maxAmount)
        throw "cStartPoint::restore(): the caravan brings " + std::to_string(record.menAmount) + " men, more than the "
            + std::to_string(record.maxAmount) + " the level allows";
    // An infinite angle or NaN would spread through the cosine and sine into each position of the
    // bridge. The explicit std::string keeps the thrown type equal to that of the refusals above;
    // a bare literal would be thrown as a const char*.
    if (!std::isfinite(record.angle))
        throw std::string("cStartPoint::restore(): the caravan's angle is not a number");
}

} // namespace

void cStartPoint::save(Engine::iArch& arch)
{
    cBuilding::save(arch);
    sStartPointRecord record{m_prevLevel, m_menAmount, m_maxAmount, m_initCount, m_angle, m_manCost, m_menCreated};
    transfer(arch, record);
}

void cStartPoint::restore(Engine::iArch& arch)
{
    // The building's part checks that the whole record follows.
    cBuilding::restore(arch);
    // Read into a local record and checked first, so a refused one leaves this class's own fields
    // as they were.
    sStartPointRecord record;
    try {
        transfer(arch, record);
        check(record);
    } catch (...) {
        // Refused as the building's own part refuses: off the level's points.
        detachFromPoints();
        clearPoints();
        throw;
    }
    m_prevLevel = record.prevLevel;
    m_menAmount = record.menAmount;
    m_maxAmount = record.maxAmount;
    m_initCount = record.initCount;
    // The bridge does not follow by itself; the new angle shows once layoutBridge runs.
    m_angle = record.angle;
    m_manCost = record.manCost;
    m_menCreated = record.menCreated;
}

void cStartPoint::update()
{
    cBuilding::update();
    // The scrolling step points from the caravan to the screen's right
    // edge, where the rest of the level lies.
    if (iTutorialManager* tutorial = getTutorialManager()) {
        const Engine::iRenderDevice* device = Engine::getRenderDevice();
        // Ten pixels inside the right edge at half height: (1014, 384) on a screen of 1024 by 768.
        const Vector2 edge = device ? Vector2{float(device->getWidth()) - 10.0f, float(device->getHeight()) * 0.5f}
                                    : Vector2{0.0f, 0.0f};
        tutorial->tryStep({.step = eTutorialStep::ScrollLevel, .kind = eTipKind::Action, .target = m_caravan,
                           .point = edge});
    }
    moveCaravan(Engine::scaledFrameTime());
}

void cStartPoint::setPosition(const Vector2& position)
{
    cBuilding::setPosition(position);
    // Moved on a running level: the player scrolls it, which is what the
    // scrolling step asks.
    const cLevel* level = activeLevel();
    if (level && !isLevelPaused())
        closeTutorialTipOn(m_caravan);
}

// While no caravan is under way, the time goes to the building's own animation instead.
void cStartPoint::moveCaravan(float dt)
{
    if (!m_caravanComing) {
        addAnimationTime(dt);
        return;
    }
    m_caravan->addAnimationTime(dt);
    // The time is tested before this step is taken off, so arrival comes one update after it runs
    // out. With 0.03 left and steps of 0.02 the caravan moves at 0.03 and at 0.01, and arrives at
    // -0.01.
    if (m_caravanTimeLeft > 0.0f) {
        const Vector2 at = m_caravan->getPosition();
        m_caravan->setPosition(Vector2{at.x + m_caravanVelocity.x * dt, at.y + m_caravanVelocity.y * dt});
    } else {
        caravanArrives();
    }
    m_caravanTimeLeft -= dt;
}

void cStartPoint::caravanArrives()
{
    // Cleared first, so that later updates take the idle branch and the men are made once per
    // trip.
    m_caravanComing = false;
    m_caravan->disable();
    m_caravan->hideTipWidgets();
    updateStateImage();
    cLevel* level = activeLevel();
    iLevelView* screen = level ? getLevelView() : nullptr;
    // A level that makes no objects (no host) gets no men either.
    if (level && level->getHost())
        for (int32_t i = 0; i < m_menAmount; ++i)
            if (auto* man = dynamic_cast<cLevelObject*>(level->createMan(getPoint())))
                man->updateView(false);
    // Set even when no man could be made: it records that the arrival has happened, and it is
    // saved.
    m_menCreated = 1;
    if (level) {
        level->updateGlobalResources(true);
        if (screen)
            screen->showControlPanel();
    }
}

// The trip itself goes on: m_caravanComing is left alone, so a caravan under way still arrives.
void cStartPoint::hideCaravan()
{
    m_caravan->disable();
    m_caravan->hideTipWidgets();
}

// Needs a layoutBridge before it, which sets the start and the time left. Without a new layout
// after an arrival the time is already used up, and the next update would bring the caravan in at
// once.
void cStartPoint::showCaravanComing()
{
    m_caravan->enable();
    m_caravan->show();
    m_caravanComing = true;
    updateStateImage();
    playGameSound("caravan_coming");
}

void cStartPoint::showBridge(bool show)
{
    m_tiles.show(show, *m_bridgeBase);
}

void cStartPoint::updateView(bool hide)
{
    bool notClickable = false;
    // The building itself takes no clicks; its bridge tiles do.
    setClickable(notClickable);
    // Undoes the hide at the end of init. The argument governs the bridge and the building's own
    // view, not whether this object is visible.
    if (!isVisible())
        show();
    showBridge(!hide);
    updateTip();
    cBuilding::updateView(hide);
}

// The capacity is not consulted: with 10 in store, a capacity of 12 and 5 more coming, the store
// holds 15 and the call returns 5. An amount of 0 or less, or a kind out of range, adds nothing,
// though the effect still plays when there is a screen.
int32_t cStartPoint::addCargo(int32_t kind, int32_t n)
{
    if (Engine::cView* screen = activeLevel() ? levelEffectParent() : nullptr) {
        auto* effect = new cTimedEffect(screen, "Effects/NewProductEffect.xml");
        effect->setPosition(getPosition());
        effect->show();
    }
    if (n > 0 && kind >= 0 && kind < kCargoTypeCount) {
        getCargo().amounts[static_cast<std::size_t>(kind)] += n;
        updateView(false);
    }
    updateProgress();
    return n;
}

void cStartPoint::getCargoInfo(sTipInfo& info)
{
    info.m_amounts = getCargo();
    // Set to 0 so that no amount from an earlier use of the same info remains.
    info.m_extraAmount = 0;
}

void cStartPoint::getPriceInfo(sTipInfo& info)
{
    // With 30 goods in store and a capacity of 100 the text reads 30/100.
    info.m_text = std::to_wstring(getCargo().getTotal(false)) + L"/" + std::to_wstring(getCapacity());
}
