// A level for the game's tests, built by code over the game's engine stack
// (tests/game/gameTestSupport.h): a level screen that scrolls and keeps the
// level's statistics and start point, level objects of every type made by
// the real object factory, and a tutorial to gate clicks with. The level
// file will add a way to build the level from a few lines of it.
//
// The classes of the object types do not exist in the level layer itself;
// the fixture's makers stand in for the layers that build them, with
// classes that answer their type id and nothing more, made in the form the
// factory's table names (registered through Engine::cStorage or not).
#pragma once

#include "engine/core/arch.h"
#include "engine/core/mathTypes.h"
#include "game/common/centeredScrollBack.h"
#include "game/level/fieldObject.h"
#include "game/level/levelObject.h"
#include "game/level/levelObjectType.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/level/viewHandle.h"
#include "tests/game/gameTestSupport.h"
#include "tests/support/memoryArch.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

// A level object of one type: the base, answering the type id. The gated
// listeners are reachable, as the input manager would call them.
template <eLevelObjectType Type>
class TestLevelObject : public cLevelObject {
public:
    explicit TestLevelObject(Engine::cView* parent) : cLevelObject(parent) {}
    eLevelObjectType getTypeId() const override { return Type; }
    void press() { pressListener(static_cast<Engine::cButtonPrototype*>(this)); }
    void release() { releaseListener(static_cast<Engine::cButtonPrototype*>(this)); }
};

// The same standing on the ground.
template <eLevelObjectType Type>
class TestFieldObject : public cFieldObject<cLevelObject> {
public:
    explicit TestFieldObject(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return Type; }
};

// The level screen as the level objects see it.
class TestLevelScreen final : public cCenteredScrollBack, public iLevelScreen {
public:
    TestLevelScreen() : cCenteredScrollBack(nullptr) {}

    void addScrolledView(Engine::cView* view) override { cCenteredScrollBack::addScrolledView(view); }
    void removeScrolledView(Engine::cView* view) override { cCenteredScrollBack::removeScrolledView(view); }
    void setStartPoint(cLevelObject* startPoint) override { m_startPoint.reset(startPoint); }
    cLevelObject* getStartPoint() const override { return m_startPoint.get(); }
    sLevelStatistics& getLevelStatistics() override { return m_statistics; }

private:
    cViewHandle<cLevelObject> m_startPoint;
    sLevelStatistics m_statistics;
};

// A tutorial whose tip points at one view (or none).
class TestTutorial final : public iTutorialManager {
public:
    void tryStep(int32_t, eTutorialTipKind, Engine::cView*, bool, const Vector2&, bool) override {}
    bool isAllowedTarget(const Engine::cView* view) const override { return !m_target || view == m_target; }
    bool isCurrentTipTarget(const Engine::cView* view) const override { return m_target && view == m_target; }
    Engine::cView* getCurrentTipTarget() const override { return m_target; }
    void closeCurrentTip() override
    {
        m_target = nullptr;
        ++m_closed;
    }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}

    void setTarget(Engine::cView* target) { m_target = target; }
    int32_t closedTips() const { return m_closed; }

private:
    Engine::cView* m_target = nullptr;
    int32_t m_closed = 0;
};

class LevelTest : public GameTest {
protected:
    void TearDown() override;

    // The engine and an empty level screen, shown and enabled.
    void startLevel();
    // A settings file for every type that objects are made of: the root
    // element with these attributes and children.
    void writeTypeSettings(const std::string& attributes = "", const std::string& children = "");
    void writeTypeSettings(eLevelObjectType type, const std::string& attributes, const std::string& children = "");
    // Every type that objects are made of gets a maker of the fixture.
    static void installTestMakers();

    // Through the object factory, onto the level screen.
    cLevelObject* make(eLevelObjectType type);
    // Deletes the views queued for destruction, as the end of a tick does,
    // and expects no registry to hold a view that is gone or queued.
    static void endTick();

    TestLevelScreen& level() { return *m_level; }
    // The live views that the level screen scrolls, in creation order.
    std::vector<Engine::cView*> scrolledViews() const;

private:
    TestLevelScreen* m_level = nullptr;
};

} // namespace rwtest
