// The enemies' tests: the enemy's settings with every look his work shows,
// a home that writes what its enemies ask of it, and a level of four points
// in a row joined by the player's roads, with enemies made by the factory.
#pragma once

#include "engine/core/xmlNode.h"
#include "game/units/enemyMan.h"
#include "game/units/enemySeam.h"
#include "tests/units/unitsTestSupport.h"

#include <string>
#include <vector>

namespace rwtest {

inline constexpr const char* kEnemySettings =
    R"(<EnemyMan speed_by_road="100" cross_country_speed="0.5" speed_with_cargo="0.5" default_capacity="5" )"
    R"(destroy_road_speed="100" walk_and_pray_anim_amount="1"><States>)"
    R"(<State id="walk_no_cargo"/><State id="walk_with_bag"/><State id="wait_no_cargo" anim_length="2"/>)"
    R"(<State id="destroy_road"/><State id="destroy_road_tool"/><State id="build_fence"/>)"
    R"(<State id="build_fence_tool"/><State id="steal_res"/><State id="steal_res_tool"/>)"
    R"(<State id="walk_with_bomb"/><State id="walk_with_bomb_tool"/><State id="plant_bomb" anim_length="0.5"/>)"
    R"(<State id="plant_bomb_tool"/><State id="pray_idol" anim_length="1"/><State id="walk_and_pray_0"/>)"
    R"(</States></EnemyMan>)";

// The bunker as its enemies see it: its point, and a journal of the enemies
// it takes back and the targets it marks.
class TestHome final : public cFieldObject<cLevelObject>, public iEnemyHome {
public:
    explicit TestHome(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Bunker; }

    int32_t getHomePoint() const override { return point; }
    void takeBackEnemy(cEnemyMan* enemy) override
    {
        journal.push_back("back " + enemy->getId() + (enemy->getGoalDone() ? " done" : ""));
        enemy->removeFromLevel();
    }
    void markEnemyTarget(cEnemyMan*, bool show) override { journal.push_back(show ? "mark" : "unmark"); }
    void stopEnemyRunSound() override {}

    int32_t point = 0;
    std::vector<std::string> journal;
};

// The enemies' level on either units fixture: the level alone
// (EnemyModelTest), or the real level screen where the screen's frame
// matters (EnemyTest).
template <class Units>
class tEnemyLevel : public Units {
protected:
    using Units::build;
    using Units::dataDir;
    using Units::frame;
    using Units::level;
    using Units::root;
    using Units::writeFile;

    void SetUp() override
    {
        Units::SetUp();
        writeFile(dataDir() / "GameLogic/EnemyMan.xml", kEnemySettings);
        writeFile(dataDir() / "Effects/DestroyRoadEffect.xml", "<DestroyRoadEffect/>");
        writeFile(dataDir() / "Effects/KillEnemyEffect.xml", "<KillEnemyEffect/>");
        writeFile(dataDir() / "Effects/FlyingNumber.xml", "<FlyingNumber/>");
    }

    // Four points in a row, 100 apart, joined by the player's roads.
    void buildRow(const std::string& more = "")
    {
        build({{100, 100}, {200, 100}, {300, 100}, {400, 100}}, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}, more);
    }

    // An enemy of the factory on the point, one of the level's enemies, with
    // the definition's attributes.
    cEnemyMan& enemy(int32_t point, const std::string& definition = "")
    {
        auto* made = dynamic_cast<cEnemyMan*>(
            level().makeObject(static_cast<int32_t>(eLevelObjectType::EnemyMan)));
        EXPECT_NE(made, nullptr);
        if (!definition.empty()) {
            const std::string text = "<Task " + definition + "/>";
            Engine::cXmlNode document(text.c_str(), static_cast<uint32_t>(text.size()));
            Engine::iXmlNode* node = &document;
            Engine::iXmlNode* task = nullptr;
            if (document.getChild("Task", task) && task)
                node = task;
            made->loadLevelNode(*node);
        }
        made->setPointIndex(point);
        level().addEnemy(made);
        made->init();
        made->show();
        return *made;
    }

    TestHome& home(int32_t point)
    {
        auto* made = new TestHome(&root());
        made->point = point;
        return *made;
    }

    // Frames until the condition holds; false when it never does.
    template <class F>
    bool runUntil(F done, int frames = 2000)
    {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }

    bool isEnemy(const cEnemyMan* enemy) const
    {
        for (const iMan* man : level().getEnemies())
            if (man == enemy)
                return true;
        return false;
    }
};

class EnemyTest : public tEnemyLevel<UnitsTest> {};
class EnemyModelTest : public tEnemyLevel<UnitsModelTest> {};

} // namespace rwtest
