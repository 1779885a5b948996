// A level for the idol's and the catapults' tests: five points in a line
// (x = 100 i, y = 50), the start point on 1 (a test storage), a test
// warehouse on 3, and the buildings the test asks for, made by the real
// makers from type settings the test writes. Its way points keep the idol
// and the catapult standing on them and take them off as the way point
// does ("0.removeIdol destroy force" in the journal).
//
// Stand-ins: a target (an enemy road's place) that counts its hits, an
// enemy fence that leaves the level when hit (unless the test asks for the
// game's fences, m_realFences), and men that are level objects: an enemy
// that the idol can draw, and the worker the idol makes. A test may have the
// game's enemy men instead (m_realEnemies).
#pragma once

#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/enemyCatapult.h"
#include "game/buildings/idol.h"
#include "game/buildings/playerCatapult.h"
#include "game/level/idolSeam.h"
#include "game/level/shellSeam.h"
#include "game/level/target.h"
#include "game/units/roadPlan.h"
#include "game/units/enemyMan.h"
#include "tests/buildings/millFixture.h"
#include "tests/support/manMoves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace rwtest {

inline void note(const std::string& line)
{
    goalJournal().push_back(line);
}

class SlotWayPoint final : public cPlainWayPoint<cFieldObject<cLevelObject>>,
                           public aTarget,
                           public iWayPointSlots,
                           public iRoadPlanner {
public:
    explicit SlotWayPoint(Engine::cView* parent) : cPlainWayPoint(parent) { aTarget::load(); }

    // aTarget: its point; a hit is counted.
    Vector2 getTargetPoint(const Vector2&, float, bool onScreen) override { return getTargetPosition(onScreen); }
    Vector2 getTargetPosition(bool onScreen) override
    {
        const cLevel* level = activeLevel();
        return toTargetSpace(level && m_point >= 0 ? level->getPoints()[static_cast<std::size_t>(m_point)].position
                                                   : Vector2{0.0f, 0.0f},
                             onScreen);
    }
    bool isHostile() const override { return false; }
    void onTargetHook() override {}
    void destroy() override
    {
        aTarget::destroy();
        ++hits;
    }
    bool isInDamageArea(const Vector2&, float) override { return false; }
    void updateView(bool hide) override
    {
        cPlainWayPoint::updateView(hide);
        aTarget::updateView(hide);
    }

    void setIdol(cLevelObject* idol) override { m_idol = idol; }
    void setCatapult(cLevelObject* catapult) override { m_catapult = catapult; }
    cLevelObject* getIdol() const override { return m_idol; }
    cLevelObject* getCatapult() const override { return m_catapult; }
    bool hasFenceArc(bool player, bool) const override { return player && playerFence; }
    bool removeIdol(bool destroy, bool force) override
    {
        note(std::to_string(m_point) + ".removeIdol " + (destroy ? "destroy " : "keep ") + (force ? "force" : "ask"));
        auto* idol = dynamic_cast<cIdol*>(m_idol);
        m_idol = nullptr;
        if (!idol)
            return false;
        // As the game's way point: destroyed, by its own removal; else
        // quietly.
        if (destroy)
            idol->removeFromLevel();
        else
            idol->removeQuietly();
        return true;
    }
    bool removeCatapult(bool destroy, bool force) override
    {
        note(std::to_string(m_point) + ".removeCatapult " + (destroy ? "destroy " : "keep ")
             + (force ? "force" : "ask"));
        auto* catapult = dynamic_cast<cCatapult*>(m_catapult);
        m_catapult = nullptr;
        if (!catapult)
            return false;
        if (destroy)
            catapult->removeFromLevel();
        else
            catapult->removeQuietly();
        return true;
    }
    bool startRoadPlan(int32_t) override { return false; }
    void hideRoadCursor() override {}
    bool getRoadPlanPrice(sResources&) const override { return false; }

    bool playerFence = false;
    int32_t hits = 0;

private:
    cLevelObject* m_idol = nullptr;
    cLevelObject* m_catapult = nullptr;
};

// Something to aim at, standing where the test puts it.
class StandInTarget : public TestLevelObject<eLevelObjectType::RoadEnemy>, public aTarget {
public:
    explicit StandInTarget(Engine::cView* parent) : TestLevelObject(parent) { aTarget::load(); }
    Vector2 getTargetPoint(const Vector2&, float, bool onScreen) override { return getTargetPosition(onScreen); }
    Vector2 getTargetPosition(bool onScreen) override { return toTargetSpace(at, onScreen); }
    bool isHostile() const override { return true; }
    void onTargetHook() override {}
    void destroy() override
    {
        aTarget::destroy();
        ++hits;
    }
    bool isInDamageArea(const Vector2& point, float radius) override
    {
        return std::hypot(at.x - point.x, at.y - point.y) <= radius;
    }
    void updateView(bool hide) override
    {
        TestLevelObject::updateView(hide);
        aTarget::updateView(hide);
    }

    Vector2 at{0.0f, 0.0f};
    int32_t hits = 0;
};

// An enemy fence (built, arc type 4) that a hit takes off the level: its
// arcs become road beds again and the men find their ways anew.
class StandInEnemyFence final : public StandInTarget, public iFence {
public:
    explicit StandInEnemyFence(Engine::cView* parent) : StandInTarget(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::EnemyFence; }
    int32_t getPoint1() const override { return m_p1; }
    int32_t getPoint2() const override { return m_p2; }
    void setPoints(int32_t p1, int32_t p2) override
    {
        m_p1 = p1;
        m_p2 = p2;
        if (cLevel* level = activeLevel(); level && p1 >= 0 && p2 >= 0) {
            const Vector2 a = level->getPoint(p1).position;
            const Vector2 b = level->getPoint(p2).position;
            at = {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
        }
    }
    void setUpgradeLevel(int32_t) override {}
    void onDelivered(sResources) override {}
    void setTilesBuilt(bool) override {}
    void destroy() override
    {
        StandInTarget::destroy();
        note("fence " + std::to_string(m_p1) + "-" + std::to_string(m_p2) + " hit");
        cLevel* level = activeLevel();
        if (!level)
            return;
        const int32_t bed = static_cast<int32_t>(eArcType::DamagedRoad);
        level->getPoint(m_p1).setArcType(m_p2, bed);
        level->getPoint(m_p2).setArcType(m_p1, bed);
        if (iLevelScreen* screen = getLevelScreen())
            screen->removeScrolledView(this);
        hide();
        Engine::cViewManager::queueDestroy(this);
        level->onBarriersChanged();
    }

private:
    int32_t m_p1 = -1;
    int32_t m_p2 = -1;
};

// A player road between two points, hit where its middle is.
class StandInRoad final : public StandInTarget, public iRoad {
public:
    explicit StandInRoad(Engine::cView* parent) : StandInTarget(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Road; }
    bool isHostile() const override { return false; }
    int32_t getP1() const override { return m_p1; }
    int32_t getP2() const override { return m_p2; }
    void setPoints(int32_t p1, int32_t p2) override
    {
        m_p1 = p1;
        m_p2 = p2;
        if (cLevel* level = activeLevel(); level && p1 >= 0 && p2 >= 0) {
            const Vector2 a = level->getPoint(p1).position;
            const Vector2 b = level->getPoint(p2).position;
            at = {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
        }
    }
    void clearTiles() override {}
    void removeFromLevel() override
    {
        hide();
        Engine::cViewManager::queueDestroy(this);
    }

private:
    int32_t m_p1 = -1;
    int32_t m_p2 = -1;
};

inline uint64_t& menMade()
{
    static uint64_t made = 0;
    return made;
}

// A man who is a level object: the worker the idol makes (FriendMan) or an
// enemy it may draw (EnemyMan), who writes what the idol asks of him.
template <eLevelObjectType Type>
class StandInMan final : public TestLevelObject<Type>, public iMan, public iIdolEnemy {
public:
    explicit StandInMan(Engine::cView* parent) : TestLevelObject<Type>(parent)
    {
        name = (Type == eLevelObjectType::FriendMan ? "w" : "e") + std::to_string(++menMade());
    }
    ~StandInMan() override { delete m_goal; }

    // iMan.
    // His view's, as a man's: the level knows a gone man by it.
    uint64_t getSerial() const override { return TestLevelObject<Type>::getSerial(); }
    Vector2 getPosition() const override { return Engine::cControl::getPosition(); }
    iManWalkTask* getWalkTask() override { return nullptr; }
    bool isFriend() const override { return Type == eLevelObjectType::FriendMan; }
    bool isIdle() const override { return !m_goal; }
    bool isWalking() const override { return false; }
    int32_t getPointIndex() const override { return m_point; }
    void setPointIndex(int32_t value) override
    {
        m_point = value;
        tellMoved(*this);
    }
    int32_t getWaitPoint() const override { return m_point; }
    float getCrossCountrySpeed() const override { return 1.0f; }
    float getSortDistance() const override { return m_sortDistance; }
    void setSortDistance(float distance) override { m_sortDistance = distance; }
    iGoal* getGlobalGoal() const override { return m_goal; }
    void setGlobalGoal(iGoal* goal) override { m_goal = goal; }
    sResources& getCargo() override { return cargo; }
    void setAngleRadians(float value) override { angle = value; }
    bool canReach(int32_t) const override { return true; }
    void waitTask(bool) override {}
    void fall(float) override {}
    void exchangeGoals(iMan*, bool) override {}
    void recalcWalkPath() override {}
    void deleteGoal() override { m_goal = nullptr; }
    void removeFromLevel() override
    {
        note(name + ".leaves");
        if (cLevel* level = activeLevel())
            level->removeMan(this);
        this->hide();
        Engine::cViewManager::queueDestroy(this);
    }
    bool canCollide() const override { return true; }
    void showIAmFree() override {}
    void deliveryTo(int32_t, iGoal*) override {}
    void startUpgradeTask(cUpgradableUnit*) override {}
    void walkByEllipse(float) override {}

    // iIdolEnemy.
    bool isAttractedToIdol() const override { return attracted; }
    void setAttractedToIdol(bool value) override { attracted = value; }
    bool isCarryingIdol() const override { return carrying; }
    void setCarryingIdol(bool value) override
    {
        carrying = value;
        note(name + ".carrying " + (value ? "1" : "0"));
    }
    void setCarriedIdol(iCarriedIdol* idol) override
    {
        carried = idol;
        carrying = idol != nullptr;
        note(name + ".carries");
    }
    bool hasGoal() const override { return m_goal || hasOwnGoal; }
    bool isGoingToSrc() const override { return goingHome; }
    bool isDestroyingRoad() const override { return destroyingRoad; }
    void setGoalType(const int32_t& type) override { goalType = type; }
    void setGoalDst(const int32_t& point) override { goalDst = point; }
    bool createGoal() override
    {
        note(name + ".pray " + std::to_string(goalType) + " at " + std::to_string(goalDst));
        delete m_goal;
        m_goal = new RecordingGoal(goalJournal(), name + "pray", goalDst, cIdol::kPrayGoalType);
        return true;
    }
    void stopPraying() override { note(name + ".stopPraying"); }
    void playPrayAnimation() override {}
    void goHome() override { note(name + ".goHome"); }
    int32_t getHomePoint() const override { return home; }
    void setHomeFrom(iIdolEnemy* other) override { home = other->getHomePoint(); }
    void clearTask() override {}
    void startProcession(float delay, int32_t index) override
    {
        char text[64];
        std::snprintf(text, sizeof text, ".procession %g #%d", delay, index);
        note(name + text);
    }
    float getFacingAngle() const override { return angle; }
    float getFacingOffset() const override { return 0.25f; }
    float getAnimationTime() const override { return 0.0f; }

    std::string name;
    float angle = 0.0f;
    sResources cargo;
    bool attracted = false;
    bool carrying = false;
    iCarriedIdol* carried = nullptr;
    bool hasOwnGoal = true;
    bool goingHome = false;
    bool destroyingRoad = false;
    int32_t goalType = -1;
    int32_t goalDst = -1;
    int32_t home = -1;

private:
    // Changed through setPointIndex alone, which tells of it.
    int32_t m_point = -1;
    iGoal* m_goal = nullptr;
    float m_sortDistance = 0.0f;
};

using StandInEnemy = StandInMan<eLevelObjectType::EnemyMan>;
using StandInWorker = StandInMan<eLevelObjectType::FriendMan>;

// On either stand, as the buildings' level (tBuildingLevel).
template <class Stand>
class tIdolCatapultLevel : public tBuildingLevel<Stand> {
protected:
    using Building = tBuildingLevel<Stand>;
    using Building::buildLevel;
    using Building::clearLevel;
    using Building::dataDir;
    using Building::installLevelMakers;
    using Building::level;
    using Building::levelFile;
    using Building::m_start;
    using Building::m_warehouse;
    using Building::root;
    using Building::useRecordedGoals;
    using Building::writeBuildingEffects;
    using Building::writeFile;
    using typename Building::tWarehouse;

    void TearDown() override
    {
        if (m_built)
            clearLevel();
        m_built = false;
        if (m_realFences) {
            setRoadGoalMakers(nullptr, nullptr);
            setMineGoalMaker(nullptr);
            setLoadGoalMaker(nullptr);
            setMoveInsideMillStarter(nullptr);
        }
        Building::TearDown();
    }

    // The type settings of the type (the root's attributes and children).
    void settings(eLevelObjectType type, const std::string& attributes, const std::string& children)
    {
        const std::string file = findLevelObjectType(static_cast<int32_t>(type))->settingsFile;
        writeFile(dataDir() / file, "<Settings " + attributes + ">" + children + "</Settings>");
    }

    // The level: the roads (arcs) and the buildings' elements.
    void buildWith(const std::string& buildings, const std::string& arcs = "")
    {
        writeBuildingEffects(R"(<Target><TargetButton size="20,20"/><AttackIcon size="8,8" position="0,-20"/></Target>)");
        writeFile(dataDir() / "GameLogic/Bullet.xml", R"(<Bullet size="4,4"/>)");
        installLevelMakers();
        if (m_realFences)
            registerGameMakers();
        else
            registerBuildingMakers();
        const tLevelObjectMaker warehouseMaker = getLevelObjectMaker(eLevelObjectType::Warehouse);
        installStorageMakers();
        if (m_realWarehouse)
            setLevelObjectMaker(eLevelObjectType::Warehouse, warehouseMaker);
        setLevelObjectMaker(eLevelObjectType::WayPoint,
                            [](Engine::cView* parent) -> cLevelObject* { return new SlotWayPoint(parent); });
        if (!m_realFences)
            setLevelObjectMaker(eLevelObjectType::EnemyFence,
                                [](Engine::cView* parent) -> cLevelObject* { return new StandInEnemyFence(parent); });
        setLevelObjectMaker(eLevelObjectType::Road,
                            [](Engine::cView* parent) -> cLevelObject* { return new StandInRoad(parent); });
        setLevelObjectMaker(eLevelObjectType::FriendMan,
                            [](Engine::cView* parent) -> cLevelObject* { return new StandInWorker(parent); });
        if (m_realEnemies)
            setLevelObjectMaker(eLevelObjectType::EnemyMan,
                                [](Engine::cView* parent) -> cLevelObject* { return new cEnemyMan(parent); });
        useRecordedGoals();

        std::string text = rwtest::pointsInARow(5) + "<Arcs>";
        text += arcs.empty() ? R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/><Arc p1="2" p2="3" Type="1"/>)"
                               R"(<Arc p1="3" p2="4" Type="0"/>)"
                             : arcs;
        text += R"(</Arcs><Buildings><Building Type="8"/>)";
        // A real warehouse comes with the test's buildings.
        if (!m_realWarehouse)
            text += R"(<Building Type="9"/>)";
        text += buildings + "</Buildings>";
        buildLevel(levelFile(text));
        m_built = true;
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* start = dynamic_cast<TestStartPoint*>(object))
                m_start = start;
            else if (auto* warehouse = dynamic_cast<tWarehouse*>(object))
                m_warehouse = warehouse;
        }
        m_start->place(1, true, goods(0, 0, 0, 0, 0));
        if (m_warehouse)
            m_warehouse->place(3, true, goods(0, 0, 0, 0, 0));
        if constexpr (std::is_base_of_v<TacticMapTest, Stand>)
            if (this->screen().isPaused())
                this->screen().resume();
    }

    template <class T>
    T* find()
    {
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<T*>(object))
                return found;
        return nullptr;
    }

    SlotWayPoint& slot(int32_t point) { return *dynamic_cast<SlotWayPoint*>(level().getWayPointObject(point)); }

    // A planned building's base and shadow, moved off their depths, go back
    // to the depths they were loaded with at its next view update.
    static void expectPicturesGoBackToTheirDepths(cBuilding& planned)
    {
        const float baseDepth = planned.getBasePicture()->getDeep();
        const float shadowDepth = planned.getShadowPicture()->getDeep();
        planned.getBasePicture()->setDeep(baseDepth + 7.0f);
        planned.getShadowPicture()->setDeep(shadowDepth + 7.0f);
        planned.updateView(false);
        EXPECT_FLOAT_EQ(planned.getBasePicture()->getDeep(), baseDepth);
        EXPECT_FLOAT_EQ(planned.getShadowPicture()->getDeep(), shadowDepth);
    }

    StandInTarget& target(const Vector2& at)
    {
        auto* made = new StandInTarget(&root());
        made->at = at;
        made->setPosition(aTarget::toTargetSpace(at, true));
        return *made;
    }

    bool m_built = false;
    // The level's warehouse is the game's (its settings the test's).
    bool m_realWarehouse = false;
    // The enemy fences and the road beds are the game's, made by the
    // game's makers (the fence's settings the test's).
    bool m_realFences = false;
    // The level's enemy men (a bunker's) are the game's.
    bool m_realEnemies = false;
};

class IdolCatapultTest : public tIdolCatapultLevel<TacticMapTest> {};
class IdolCatapultModelTest : public tIdolCatapultLevel<LevelModelTest> {};

} // namespace rwtest
