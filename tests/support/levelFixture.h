// Levels for the game's tests, two ways.
//
// LevelTest builds one by code over the engine stack as the game helpers'
// tests use it (tests/support/gameTest.h: a recording sound device, frames
// that step the timer alone): a level screen that scrolls, level objects of
// every type made by the real object factory, and a tutorial to gate clicks
// with.
//
// TacticMapTest builds one with the real level screen from a few lines of
// level file, over the whole engine stack (tests/support/engineStack.h:
// the offscreen device draws, so a screenshot shows the level): for what
// the screen adds, its scrolling, input, ground and transitions.
//
// LevelModelTest has the level read the same lines without a screen (a code
// level, tests/support/codeLevel.h), over the same stack: for what the
// level itself does with its graph, objects, men, goods and state.
//
// The classes of the object types do not exist in the level layer itself; the
// fixture's makers take the place of the layers that build them, with classes
// that answer their type id and record what the level screen gave them, made
// in the form the factory's table names (registered through Engine::cStorage
// or not).
#pragma once

#include "engine/core/arch.h"
#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/core/mathTypes.h"
#include "game/common/centeredScrollBack.h"
#include "game/level/buildingsSeam.h"
#include "game/level/fieldObject.h"
#include "game/level/levelObject.h"
#include "game/level/levelObjectType.h"
#include "game/level/levelScreen.h"
#include "game/level/storage.h"
#include "game/screen/tacticMap.h"
#include "game/level/tutorialGate.h"
#include "game/level/unitsSeam.h"
#include "game/level/viewHandle.h"
#include "tests/support/codeLevel.h"
#include "tests/support/gameTest.h"
#include "tests/support/engineStack.h"
#include "tests/support/memoryArch.h"
#include "tests/support/plainObjects.h"

#include <cstdint>
#include <cstring>
#include <memory>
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

// The same standing on the points its element lists ("Points", each entry's
// "index"), as the game's buildings do: the start point and the bunker, from
// which the level's connection map spreads when the level starts.
template <eLevelObjectType Type>
class TestPointBuilding : public TestFieldObject<Type> {
public:
    explicit TestPointBuilding(Engine::cView* parent) : TestFieldObject<Type>(parent) {}
    void loadLevelNode(const Engine::iXmlNode& node) override
    {
        cLevel* level = activeLevel();
        Engine::iXmlNode* list = nullptr;
        if (!level || !node.getChild("Points", list) || !list)
            return;
        for (uint32_t i = 0; i < list->getChildCount(); ++i) {
            Engine::iXmlNode* entry = nullptr;
            std::wstring text;
            int32_t index = -1;
            if (list->getChildAt(i, entry) && entry)
                Engine::parseInt(index, entry->getAttribute(text, L"index"));
            if (index >= 0 && index < level->getPointCount())
                level->getPoint(index).object = this;
        }
    }
    // The points it stands on go with the level's state, as a building's do,
    // so that a continued level spreads its connection map from them too.
    void save(Engine::iArch& arch) override
    {
        std::vector<int32_t> points;
        if (const cLevel* level = activeLevel())
            points = level->getBuildingPoints(this);
        auto count = static_cast<int32_t>(points.size());
        arch & count;
        for (int32_t& point : points)
            arch & point;
    }
    void restore(Engine::iArch& arch) override
    {
        int32_t count = 0;
        arch & count;
        cLevel* level = activeLevel();
        for (int32_t i = 0; i < count; ++i) {
            int32_t point = -1;
            arch & point;
            if (level && point >= 0 && point < level->getPointCount())
                level->getPoint(point).object = this;
        }
    }
};

// A way point: what the level screen gives it.
class TestWayPoint : public cPlainWayPoint<cFieldObject<cLevelObject>> {
public:
    using cPlainWayPoint::cPlainWayPoint;

    void setPoint(int32_t point) override
    {
        cPlainWayPoint::setPoint(point);
        ++m_inits;
    }
    bool isIdolAllowed() const override { return m_idol; }
    bool isCatapultAllowed() const override { return m_catapult; }
    void setIdolAllowed(bool allowed) override { m_idol = allowed; }
    void setCatapultAllowed(bool allowed) override { m_catapult = allowed; }

    int32_t inits() const { return m_inits; }

private:
    int32_t m_inits = 0;
    bool m_idol = false;
    bool m_catapult = false;
};

// A road of any kind: its ends.
template <eLevelObjectType Type>
using TestRoad = cPlainRoad<TestLevelObject<Type>>;

// A fence or bridge road: its ends, upgrade level, price and inits.
template <eLevelObjectType Type>
class TestFence : public TestLevelObject<Type>, public iFence {
public:
    explicit TestFence(Engine::cView* parent) : TestLevelObject<Type>(parent) {}
    int32_t getPoint1() const override { return m_p1; }
    int32_t getPoint2() const override { return m_p2; }
    void setPoints(int32_t p1, int32_t p2) override
    {
        m_p1 = p1;
        m_p2 = p2;
    }
    void setUpgradeLevel(int32_t level) override { m_upgradeLevel = level; }
    void onDelivered(sResources price) override { m_price = price; }
    void setTilesBuilt(bool) override {}
    void init() override
    {
        TestLevelObject<Type>::init();
        ++m_inits;
    }

    int32_t upgradeLevel() const { return m_upgradeLevel; }
    const sResources& price() const { return m_price; }
    int32_t inits() const { return m_inits; }

private:
    int32_t m_p1 = -1;
    int32_t m_p2 = -1;
    int32_t m_upgradeLevel = -1;
    sResources m_price;
    int32_t m_inits = 0;
};

// The level screen as the level objects see it.
class TestLevelScreen final : public cCenteredScrollBack, public iLevelScreen {
public:
    TestLevelScreen() : cCenteredScrollBack(nullptr) {}

    void addScrolledView(Engine::cView* view) override { cCenteredScrollBack::addScrolledView(view); }
    void removeScrolledView(Engine::cView* view) override { cCenteredScrollBack::removeScrolledView(view); }
};

// A tutorial whose tip points at one view (or none).
class TestTutorial final : public iTutorialManager {
public:
    void tryStep(const sTutorialRequest&) override {}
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
public:
    // Every type that objects are made of gets a maker of the fixture.
    static void installTestMakers();
    // Deletes the views queued for destruction, as the end of a tick does,
    // and expects no registry to hold a view that is gone or queued.
    static void endTick();

protected:

    // Through the object factory, onto the level screen.
    cLevelObject* make(eLevelObjectType type);

    TestLevelScreen& screen() { return *m_screen; }
    // The live views that the level screen scrolls, in creation order.
    std::vector<Engine::cView*> scrolledViews() const;

private:
    TestLevelScreen* m_screen = nullptr;
};

// The live objects of a registered test class, in creation order.
template <class T>
std::vector<T*> registeredObjects()
{
    std::vector<T*> objects;
    for (const auto& [serial, object] : Engine::cStorage<T, 0>::getInstances())
        objects.push_back(object);
    return objects;
}

// The real level screen over the whole engine.
class TacticMapTest : public EngineStack {
protected:
    void TearDown() override;

    // A layout of the level screen with these attributes and children on
    // its root, written to GameUI/TacticMap.xml before the engine starts.
    void writeLayout(const std::string& attributes = "", const std::string& children = "");
    // A settings file for every type that objects are made of, and a maker
    // of the fixture for every type: the way points, roads, fences and
    // bridge roads take what the level screen gives them.
    void installLevelMakers();
public:
    // The same into another data folder, for fixtures of their own.
    static void installLevelMakers(const std::filesystem::path& data);

protected:
    // The engine (unless it runs) and the level screen.
    cTacticMap& startScreen(const StackOptions& options = {});

    // A level file of one level: its "Size" and the lines inside it.
    static std::string levelFile(const std::string& lines, const std::string& size = "800,600");
    // The level of that index built from a level file's text (the level
    // screen is made first when there is none), which numbers the level by
    // it; its errors pass on.
    void buildLevel(const std::string& fileText, int32_t level = 0);
    // Deletes the views queued for destruction, as the end of a tick does,
    // and expects no registry to hold a view that is gone or queued.
    static void endTick();

    cTacticMap& screen() { return *m_screen; }
    // The screen's level.
    cLevel& level() const { return m_screen->getLevelModel(); }
    // The view the level's objects are made on: the screen, which scrolls
    // them.
    Engine::cView& root() { return *m_screen; }
    // The level cleared as the screen clears it, its objects gone.
    void clearLevel() { m_screen->clearLevel(); }

    // The live objects of a registered test class, in creation order.
    template <class T>
    static std::vector<T*> registered()
    {
        return registeredObjects<T>();
    }

private:
    cTacticMap* m_screen = nullptr;
};

// The level alone over the whole engine: read from a few lines of level
// file by the level itself, its objects made by the fixture's makers (as
// TacticMapTest installs them) on the code level's root view. Without a
// screen there is no layout: the level's tuning (road price and speed, the
// pass-by distance...) is the level's own unless the test sets it.
class LevelModelTest : public EngineStack {
protected:
    void TearDown() override;

    // A settings file for every type that objects are made of, and the
    // fixture's maker for every type, as TacticMapTest::installLevelMakers.
    void installLevelMakers();
    // The engine (unless it runs) and the code level (unless there is one).
    CodeLevel& startLevel(const StackOptions& options = {});

    // A level file of one level: its "Size" and the lines inside it.
    static std::string levelFile(const std::string& lines, const std::string& size = "800,600")
    {
        return "<Levels><Level Size=\"" + size + "\">" + lines + "</Level></Levels>";
    }
    // The level of that index read from a level file's text and numbered by
    // it (the engine and the code level are started first when they are
    // not); its errors pass on, nothing of the refused level left
    // (CodeLevel::read).
    void buildLevel(const std::string& fileText, int32_t index = 0);
    // The level rebuilt from a saved state, checked against the level of
    // that index of a level file's text; its errors pass on.
    void restoreLevel(const std::vector<uint8_t>& bytes, const std::string& fileText, int32_t index = 0);
    // Deletes the views queued for destruction, as the end of a tick does,
    // and expects no registry to hold a view that is gone or queued.
    static void endTick();

    CodeLevel& codeLevel() { return *m_code; }
    cLevel& level() const { return m_code->level(); }
    // The view the level's objects are made on, where the screen would be.
    Engine::cView& root() { return m_code->root(); }
    // The level cleared as the screen would clear it, its objects gone.
    void clearLevel() { m_code->clearLevel(); }

    template <class T>
    static std::vector<T*> registered()
    {
        return registeredObjects<T>();
    }

private:
    std::unique_ptr<CodeLevel> m_code;
};

} // namespace rwtest
