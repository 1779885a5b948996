// A level for the tutorial's tests: the real level screen over the whole
// engine with the shipped data (tip layouts, fonts, art), a tutorial file
// of the test's own whose delays are known, a start point whose men are
// out, three way points joined to the player's roads, and the real
// tutorial manager.
#pragma once

#include "engine/core/profileManager.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/interface/actionTip.h"
#include "game/interface/tutorialManager.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelInputDoubles.h"
#include "tests/support/testStorage.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace rwtest {

template <class T>
cLevelObject* makeTutorialObject(Engine::cView* parent)
{
    return new T(parent);
}

class TutorialTest : public TacticMapTest {
protected:
    static constexpr float kDelayedStepTimer = 2.0f;
    static constexpr eTutorialStep kDelayedStep = eTutorialStep::FoodMillArrow;

    void SetUp() override
    {
        TacticMapTest::SetUp();
        const std::string error = thrownText([&] { setUpLevel(); });
        ASSERT_EQ(error, "(nothing thrown)");
    }

    void TearDown() override
    {
        if (engineStarted()) {
            for (Engine::cView* view : m_views)
                if (Engine::cView::isAlive(view))
                    Engine::cViewManager::queueDestroy(view);
            if (m_tutorial)
                Engine::cViewManager::queueDestroy(m_tutorial);
            screen().clearLevel();
            endTick();
        }
        TacticMapTest::TearDown();
    }

    // The tutorial file: every step waits no time but the delayed one and
    // the reminder; the summary (53) stands at 300, 200.
    static std::string tutorialFile()
    {
        std::string text = R"(<Tutorial Visible="1" Enable="1"><Tips>)";
        for (int32_t i = 0; i <= kTutorialSavedSteps; ++i) {
            const int32_t step = i == kTutorialSavedSteps ? stepId(eTutorialStep::CatapultReminder) : i;
            const bool reminder = step == stepId(eTutorialStep::CatapultReminder);
            const float timer = step == stepId(kDelayedStep) ? kDelayedStepTimer : reminder ? 5.0f : 0.0f;
            text += R"(<Tip Timer=")" + std::to_string(timer) + R"(")";
            if (step == stepId(eTutorialStep::Summary))
                text += R"( Center="300,200")";
            if (step == stepId(eTutorialStep::FenceArrow))
                text += R"( TextMult="0.5")";
            text += "><Text>Step " + std::to_string(step) + "</Text></Tip>";
        }
        return text + "</Tips></Tutorial>";
    }

    // The tests of what the shipped tips say keep the shipped file.
    virtual bool usesShippedTips() const { return false; }

    void setUpLevel()
    {
        std::filesystem::copy(RW_GAME_DATA, dataDir(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        if (!usesShippedTips())
            writeFile(dataDir() / "Tutorial/Tutorial.xml", tutorialFile());
        installLevelMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, makeTutorialObject<Engine::cStorage<CursorWayPoint, 0>>);
        setLevelObjectMaker(eLevelObjectType::DraggedRoad, makeTutorialObject<RecordingDraggedRoad>);
        // A road is priced as on the game's own level screen.
        writeLayout("", R"(<RoadCost Money="0" Food="0" Wood="2" Stone="1" Iron="0"/>)");
        startScreen();
        installStorageMakers();
        buildLevel(levelFile(R"(<Points><Point Pos="100,300" Opt="0"/><Point Pos="300,300" Opt="0"/>)"
                             R"(<Point Pos="500,300" Opt="0"/></Points>)"
                             R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points></Building>)"
                             R"(</Buildings>)",
                             "1600,600"));
        for (int32_t i = 0; i < level().getPointCount(); ++i)
            level().getPoint(i).isPlayerConnected() = true;
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* start = dynamic_cast<TestStartPoint*>(object))
                start->menCreated = true;
        Engine::cProfileManager::setInt("CurrentLevel", 0);
        screen().show();
        screen().startPlay();
        tick();
        m_tutorial = new cTutorialManager();
    }

    cTutorialManager& tutorial() { return *m_tutorial; }

    // Frames of the test clock that make up this many seconds, at least.
    static int framesFor(float seconds)
    {
        return static_cast<int>(seconds * 1000.0f / static_cast<float>(kFrameMs)) + 1;
    }

    // A control of this size at this place on the screen, removed with
    // the test.
    Engine::cPicture* targetAt(float x, float y, float width = 40.0f, float height = 40.0f)
    {
        auto* target = new Engine::cPicture(nullptr);
        target->setPosition({x, y});
        target->setSize({width, height});
        m_views.push_back(target);
        return target;
    }

    PlannedIdol* unitAt(float x, float y)
    {
        auto* unit = new PlannedIdol(&screen());
        unit->setPosition({x, y});
        unit->setSize({40.0f, 40.0f});
        unit->setPlayerConnected(true);
        m_views.push_back(unit);
        return unit;
    }

    // Every step but these new, these done.
    void markDone(std::initializer_list<int32_t> steps)
    {
        cTutorialManager::tSavedBlock block = tutorial().writeState();
        for (int32_t step : steps)
            block[static_cast<std::size_t>(step)] = cTutorialManager::kStateDone;
        tutorial().readState(block);
    }

    // While a view fades no view is updated: ticks until the shown tip has
    // faded in.
    void letTipAppear()
    {
        cCommonHelpTip* tip = tutorial().getCurrentTip();
        ASSERT_NE(tip, nullptr);
        ASSERT_TRUE(tickUntil([&] { return tip->getFadeState() == Engine::eFadeState::None; }));
    }

    // Presses the shown tip's OK button as its click does.
    void pressOk()
    {
        cCommonHelpTip* tip = tutorial().getCurrentTip();
        ASSERT_NE(tip, nullptr);
        Engine::cTextAnimButton* ok = tip->getOkButton();
        ok->getOnClick()(ok);
    }

    void request(eTutorialStep step, eTipKind kind, Engine::cView* target, bool inLevel = true)
    {
        tutorial().tryStep({.step = step, .kind = kind, .target = target, .inLevel = inLevel});
    }

private:
    cTutorialManager* m_tutorial = nullptr;
    std::vector<Engine::cView*> m_views;
};

} // namespace rwtest
