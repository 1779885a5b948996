/*
 * Runs an enemy bunker that sends out raiders on a timed schedule. The raiders read from the level
 * or a save are templates kept in a registry by id; init turns them into a schedule, and update
 * releases a clone of each one whose time has come and whose dependency is done. When a clone
 * comes back, takeBackEnemy copies its result to the template, which frees the raiders waiting for
 * it. The same schedule drives the progress bar and the attack icons on the coming targets.
 */
#include "game/buildings/bunker.h"

#include "engine/core/arch.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/media/soundChannel.h"
#include "game/buildings/xmlValues.h"
#include "game/common/gameSounds.h"
#include "game/common/random.h"
#include "game/common/vector2.h"
#include "game/level/levelQueries.h"
#include "game/level/progressFloatExt.h"
#include "game/level/savedRecord.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/level/upgradableUnit.h"
#include "game/units/enemyMan.h"
#include "game/units/unitLevel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

// The least a template's saved record takes: the man's point, two empty
// strings, four ints, two floats and two flags.
constexpr int64_t kTemplateRecordBytes = 4 + 4 + 4 + 16 + 8 + 4;

} // namespace

// The bar has an empty range and stays hidden until sortSchedule has a release to count down to.
cBunker::cBunker(Engine::cView* parent) : cBuilding(parent)
{
    m_progress = new cProgressFloatExt(this);
    m_progress->setMaxValue(0.0f);
    m_progress->setValue(0.0f);
    m_progress->hide();
    // The building's record, then at least the count and the flag.
    setRecordTail(4 + 2);
}

cBunker::~cBunker()
{
    m_schedule.clear();
    m_runSound.reset();
}

void cBunker::load(const Engine::iXmlNode& node)
{
    cBuilding::load(node);
    buildingXml::readFloat(node, L"random_start", m_randomStart);
    buildingXml::readFloat(node, L"random_delay", m_randomDelay);
    // How many of the next releases have their targets marked: 0 marks none, -1 marks them all.
    buildingXml::readInt(node, L"visible_targets_amount", m_visibleTargets);
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("Progress", child) && child) {
        m_progress->load(*child);
        m_progress->hide();
    }
}

// The bunker and its point are set before init, so the man already has them when it runs. The
// building must have its points by now, or getPoint gives -1. A second raider with the same id
// takes the first one's place in the registry and is then the only one scheduled and saved.
void cBunker::registerTemplate(cEnemyMan* enemy)
{
    enemy->setBunker(this);
    enemy->setPointIndex(getPoint());
    enemy->init();
    m_registry[enemy->getId()] = enemy;
}

// Null without an active level, or when the level makes no cEnemyMan for the type; a level file's
// raider is then skipped, while restore refuses the record.
cEnemyMan* cBunker::makeTemplate()
{
    cLevel* level = activeLevel();
    return level ? dynamic_cast<cEnemyMan*>(level->makePart(static_cast<int32_t>(eLevelObjectType::EnemyMan), *this))
               : nullptr;
}

void cBunker::loadLevelNode(const Engine::iXmlNode& node)
{
    // The base goes first because it attaches the points, and registerTemplate gives each raider
    // the bunker's point.
    cBuilding::loadLevelNode(node);
    m_registry.clear();
    Engine::iXmlNode* tasks = nullptr;
    if (!node.getChild("Tasks", tasks) || !tasks)
        return;
    const uint32_t count = tasks->getChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        Engine::iXmlNode* definition = nullptr;
        if (!tasks->getChildAt(i, definition) || !definition)
            continue;
        cEnemyMan* enemy = makeTemplate();
        if (!enemy)
            continue;
        enemy->loadLevelNode(*definition);
        registerTemplate(enemy);
    }
}

namespace {

// The bunker's own part, after the building's: the raiders it sends out (a
// count, then each raider's record, in the order of their ids) and whether
// it was destroyed.
struct sBunkerRecord {
    std::vector<cEnemyMan*> enemies;
    int16_t destroyed = 0;
};

// One function for both directions, so the order of the fields cannot differ between save and
// restore. The maker is called only when reading, which is why save can pass an empty one.
void transfer(Engine::iArch& arch, sBunkerRecord& record, const std::function<cEnemyMan*()>& makeEnemy)
{
    auto count = static_cast<int32_t>(record.enemies.size());
    arch & count;
    if (arch.isReading()) {
        // The count is checked before any man is made, so a damaged one cannot start a huge loop.
        // A raider takes at least 4 + 4 + 4 + 16 + 8 + 4 = 40 bytes and the flag after them 2, so
        // a count of 3 needs at least 3 * 40 + 2 = 122 bytes.
        if (!savedRecord::countFits(arch, count, kTemplateRecordBytes, 2))
            throw "cBunker::restore(): a count of " + std::to_string(count) + " enemies cannot fit in the "
                + std::to_string(arch.getRemaining()) + " bytes left";
        for (int32_t i = 0; i < count; ++i)
            record.enemies.push_back(makeEnemy());
    }
    for (cEnemyMan* enemy : record.enemies)
        savedRecord::transferObject(arch, *enemy);
    arch & record.destroyed;
}

} // namespace

void cBunker::save(Engine::iArch& arch)
{
    cBuilding::save(arch);
    sBunkerRecord record;
    for (const auto& [id, enemy] : m_registry)
        record.enemies.push_back(enemy);
    record.destroyed = m_destroyed ? 1 : 0;
    transfer(arch, record, {});
}

void cBunker::restore(Engine::iArch& arch)
{
    cBuilding::restore(arch);
    // The raiders come out at the bunker's point and their roads are known
    // from it: a bunker on no point is refused here, as a level file's is
    // when the level starts, before any enemy is made at no point.
    sBunkerRecord record;
    try {
        if (getPoints().empty())
            throw std::string("cBunker::restore(): there is no point under the bunker");
        transfer(arch, record, [this] {
            cEnemyMan* enemy = makeTemplate();
            if (!enemy)
                throw std::string("cBunker::restore(): the enemy man is not part of the program");
            return enemy;
        });
    } catch (...) {
        // Refused as the building's own part refuses.
        forgetBuildingRecord();
        throw;
    }
    // The registry is replaced only after the whole record has been read, so a refused record
    // leaves the old entries alone.
    m_registry.clear();
    for (cEnemyMan* enemy : record.enemies)
        registerTemplate(enemy);
    m_destroyed = record.destroyed != 0;
}

// Rebuilds the schedule from the registry, so it must run after the raiders are loaded or
// restored. A raider whose goal is done is left out unless he repeats. A start time of -1 asks for
// a random one, drawn with m_randomStart.
void cBunker::init()
{
    cBuilding::init();
    m_schedule.clear();
    for (auto& [id, enemy] : m_registry) {
        if (enemy->getGoalDone() && !enemy->getRepeat())
            continue;
        sRelease release;
        release.enemy = enemy;
        release.time = enemy->getStartTime() == -1.0f ? randFloat(0.0f, m_randomStart, 0.0f) : enemy->getStartTime();
        m_schedule.push_back(release);
    }
    sortSchedule();
}

// Puts two releases in order and also keeps them apart: when they are closer than the level's
// delay d, the later one is moved back by d. With d = 0.5, times 10.0 and 10.2 become 10.0 and
// 10.7. On equal times `a` keeps its place and `b` is moved. Without a level d is 0 and nothing
// moves.
bool cBunker::compareReleases(sRelease& a, sRelease& b)
{
    const cLevel* level = activeLevel();
    const float d = level ? level->getTasksProcessDelay() : 0.0f;
    if (std::fabs(a.time - b.time) < d) {
        if (a.time <= b.time)
            b.time += d;
        if (b.time < a.time)
            a.time += d;
    }
    return a.time < b.time;
}

namespace {

// A stable merge sort: an element of the second half goes first only when
// the comparison puts it before the first half's element. The comparison
// may move the times it compares, so each pair is compared once, in the
// order the merge meets it.
void mergeSort(std::vector<cBunker::sRelease>& items, std::size_t begin, std::size_t end)
{
    // The range is half open, [begin, end); an empty range or a single item is already sorted.
    if (end - begin < 2)
        return;
    const std::size_t middle = begin + (end - begin) / 2;
    mergeSort(items, begin, middle);
    mergeSort(items, middle, end);
    std::vector<cBunker::sRelease> merged;
    merged.reserve(end - begin);
    std::size_t left = begin;
    std::size_t right = middle;
    while (left < middle && right < end) {
        // The comparison changes the times inside items, so it must run before the chosen element
        // is copied to merged, which then carries the moved time. The right element is passed as
        // `a`, so on equal times with a delay above 0 the left one is moved back.
        if (cBunker::compareReleases(items[right], items[left]))
            merged.push_back(items[right++]);
        else
            merged.push_back(items[left++]);
    }
    // One of the two halves is used up here, so only one of these inserts adds anything.
    merged.insert(merged.end(), items.begin() + static_cast<std::ptrdiff_t>(left),
                  items.begin() + static_cast<std::ptrdiff_t>(middle));
    merged.insert(merged.end(), items.begin() + static_cast<std::ptrdiff_t>(right),
                  items.begin() + static_cast<std::ptrdiff_t>(end));
    std::copy(merged.begin(), merged.end(), items.begin() + static_cast<std::ptrdiff_t>(begin));
}

} // namespace

// Orders the schedule, then sets the bar to the time left until its front entry: with the front at
// 12 and the clock at 4.5 the bar starts at 7.5. It must run after every change of the schedule,
// since update looks for due raiders only once m_nextRelease is reached.
void cBunker::sortSchedule()
{
    std::vector<sRelease> items(m_schedule.begin(), m_schedule.end());
    mergeSort(items, 0, items.size());
    m_schedule.assign(items.begin(), items.end());
    if (m_schedule.empty()) {
        m_progress->hide();
        return;
    }
    m_nextRelease = m_schedule.front().time;
    m_progress->setMaxValue(m_nextRelease - m_clock);
    m_progress->setValue(m_nextRelease - m_clock);
    m_progress->show();
}

// An empty name or "no" means no dependency. An id missing from the registry gives null too, so
// that raider is not held back.
cEnemyMan* cBunker::findDependency(cEnemyMan* enemy)
{
    const std::string& depends = enemy->getDepends();
    if (depends.empty() || depends == "no")
        return nullptr;
    const auto it = m_registry.find(depends);
    return it != m_registry.end() ? it->second : nullptr;
}

bool cBunker::canRelease(cEnemyMan* enemy)
{
    const cEnemyMan* dependency = findDependency(enemy);
    // Asks the template, not the clone on the level; takeBackEnemy is what carries the result
    // over.
    return !dependency || dependency->getGoalDone();
}

// Sends out a copy, so the template stays in the registry for repeats, dependencies and saving.
// The clone joins the level's enemies before startEnemyRunSound, which searches that list for a
// walking man. A clone that finds no goal is removed at once, and the caller still reschedules or
// drops the raider.
void cBunker::releaseEnemy(cEnemyMan* enemy)
{
    cEnemyMan* clone = enemy->clone();
    if (!clone)
        return;
    clone->setBunker(this);
    clone->setPointIndex(getPoint());
    cLevel* level = activeLevel();
    if (level)
        level->addEnemy(clone);
    clone->init();
    if (clone->createGoal()) {
        clone->show();
        startEnemyRunSound();
    } else {
        clone->removeFromLevel();
    }
}

void cBunker::update()
{
    cLevelObject::update();
    if (isLevelPaused())
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = eTutorialStep::EnemyBunker, .kind = eTipKind::Arrow, .target = this});
    const cLevel* level = activeLevel();
    const bool blocked = level && level->isEnemyReleaseBlocked();
    // The clock advances only past this point, so the countdown stands still while releases are
    // blocked or the bunker is cut off, and goes on from the same value later.
    if (blocked || m_schedule.empty() || !isEnemyConnected() || m_destroyed) {
        m_progress->hide();
        return;
    }
    if (m_nextRelease <= m_clock) {
        for (auto it = m_schedule.begin(); it != m_schedule.end();) {
            cEnemyMan* enemy = it->enemy;
            // A raider held by his dependency keeps his entry and is tried again on later passes,
            // while others that are due can go ahead of him.
            if (it->time > m_clock || !canRelease(enemy)) {
                ++it;
                continue;
            }
            releaseEnemy(enemy);
            if (enemy->getRepeat()) {
                // A repeat is counted from now, not from the planned time: at clock 30 a delay of
                // 12 gives 42. A delay of -1 asks for a random one.
                it->time = m_clock
                         + (enemy->getDelay() == -1.0f ? randFloat(0.0f, m_randomDelay, 0.0f) : enemy->getDelay());
                ++it;
            } else {
                // The icon has to go off before the entry is erased, because showNextTargets
                // visits only scheduled raiders. If another scheduled raider has the same target,
                // the call at the end of update can mark it again.
                markEnemyTarget(enemy, false);
                it = m_schedule.erase(it);
            }
        }
        sortSchedule();
    }
    const float dt = Engine::scaledFrameTime();
    m_clock += dt;
    // Bar and clock take the same step, so the bar keeps showing m_nextRelease - m_clock.
    m_progress->setValue(m_progress->getValue() - dt);
    showNextTargets();
}

void cBunker::updateView(bool hide)
{
    cBuilding::updateView(hide);
    aTarget::updateView(hide);
    showNextTargets();
}

// Marks the targets of the first m_visibleTargets entries, so it relies on the sorted order.
// Repeated on each running update, it lets the icons follow roads that open or close. An entry
// uses up one of the count even when its icon stays off.
void cBunker::showNextTargets()
{
    int32_t n = m_visibleTargets;
    for (auto it = m_schedule.begin(); it != m_schedule.end() && n != 0; ++it) {
        markEnemyTarget(it->enemy, true);
        if (n != -1)
            --n;
    }
}

// Sets the attack icon on the target of one raider. `show` alone is not enough: the icon also
// needs a path from the raider's point and no upgraded building on it. With `show` false it goes
// off in either case.
void cBunker::markEnemyTarget(cEnemyMan* enemy, bool show)
{
    cLevel* level = activeLevel();
    if (!level || !enemy)
        return;
    const int32_t count = level->getPointCount();
    const int32_t from = enemy->getPointIndex();
    // Every failure, a point out of range or no path, leaves the vector empty, so the callers need
    // only test for that.
    auto pathTo = [&](int32_t to, std::vector<int32_t>& path) {
        path.clear();
        if (from < 0 || from >= count || to < 0 || to >= count
            || !level->findPathFor(enemy, from, to, path, false, true, false))
            path.clear();
    };
    std::vector<int32_t> path;
    switch (static_cast<eEnemyGoalType>(enemy->getGoalType())) {
    case eEnemyGoalType::DestroyBuilding:
    case eEnemyGoalType::StealResources: {
        const int32_t dst = enemy->getGoalDst();
        if (dst < 0 || dst >= count)
            return;
        cLevelObject* wayPoint = nullptr;
        auto* target = dynamic_cast<aTarget*>(level->getPointObjects(dst, wayPoint));
        if (!target)
            return;
        pathTo(dst, path);
        target->showAttackIcon(!path.empty() && !hasUpgradedBuildingAt(path) && show);
        return;
    }
    case eEnemyGoalType::DestroyRoad: {
        cLevelObject* road = level->getRoadBetween(enemy->getGoalSrc(), enemy->getGoalDst(), false);
        auto* target = dynamic_cast<aTarget*>(road);
        if (!target)
            return;
        // A road has two ends, so the path is sought to the one getCloserPoint picks; -1 means
        // there is none to go to, and the icon goes off.
        const int32_t end = getCloserPoint(enemy, enemy->getGoalSrc(), enemy->getGoalDst());
        if (end == -1) {
            target->showAttackIcon(false);
            return;
        }
        pathTo(end, path);
        target->showAttackIcon(!path.empty() && !hasUpgradedBuildingAt(path) && show);
        return;
    }
    default:
        return;
    }
}

// Ends a raider's trip. His result goes to the template with his id before he is removed;
// canRelease and init read it there. A carried idol is destroyed with him. The sound is checked
// last, so that he no longer keeps it playing.
void cBunker::takeBackEnemy(cEnemyMan* enemy)
{
    if (!enemy)
        return;
    if (const auto it = m_registry.find(enemy->getId()); it != m_registry.end())
        it->second->setGoalDone(enemy->getGoalDone());
    if (enemy->isCarryingIdol())
        if (iCarriedIdol* idol = enemy->getCarriedIdol())
            idol->destroyCarried();
    enemy->removeFromLevel();
    stopEnemyRunSound();
}

namespace {

// Looks at all the level's enemies, not just this bunker's, so the running sound lasts while a
// raider of another bunker still walks.
bool anyEnemyWalking(const cLevel* level)
{
    if (!level)
        return false;
    for (const iMan* enemy : level->getEnemies())
        if (enemy->isWalking())
            return true;
    return false;
}

} // namespace

void cBunker::startEnemyRunSound()
{
    // A channel already held is kept, so several raiders on the move share one sound.
    if (m_runSound || !anyEnemyWalking(activeLevel()))
        return;
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        m_runSound = sounds->playChannel("enemy_run");
}

void cBunker::stopEnemyRunSound()
{
    if (m_runSound && !anyEnemyWalking(activeLevel()))
        m_runSound.reset();
}

void cBunker::removeFromLevel()
{
    if (cLevel* level = activeLevel()) {
        // A copy of the list, so the loop stays valid if killing a man changes the level's own.
        const std::vector<iMan*> enemies = level->getEnemies();
        for (iMan* man : enemies)
            if (auto* enemy = dynamic_cast<cEnemyMan*>(man); enemy && enemy->getBunker() == this)
                enemy->kill();
    }
    stopEnemyRunSound();
    cBuilding::removeFromLevel();
    // Connections are worked out again only after the base has taken the bunker off its points.
    if (cLevel* level = activeLevel())
        level->updateConnections(false);
}

void cBunker::destroy()
{
    aTarget::destroy();
    removeFromLevel();
}

Vector2 cBunker::getTargetPosition(bool onScreen)
{
    return toTargetSpace(getLevelPosition(), onScreen);
}

Vector2 cBunker::getTargetPoint(const Vector2&, float, bool onScreen)
{
    // The bunker stands still, so the first two arguments do not matter and the aim is its
    // position.
    return getTargetPosition(onScreen);
}

bool cBunker::isInDamageArea(const Vector2& point, float radius)
{
    const float dx = point.x - getLevelPosition().x;
    const float dy = point.y - getLevelPosition().y;
    // Compares squares, which needs no root, and counts the edge as inside: an offset of (3, 4)
    // with radius 5 gives 25 <= 25, a hit. Only the bunker's centre is tested, not its ellipse.
    return dx * dx + dy * dy <= radius * radius;
}
