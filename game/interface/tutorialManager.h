// The tutorial manager: holds the script's 63 steps (tutorialScript.h),
// their progress and the one tip that may show at a time. It never decides
// by itself when a step is due: the step's owner asks every frame
// (tryStep), and the manager refuses until everything the step needs
// holds, then shows the step's tip. A plain or pointing tip pauses the
// level until a step is finished; a waiting (action) tip leaves it running.
// A finished step stays finished.
//
// Progress: 0 new, 2 done. Steps 0 to 60 are the save file's tutorial
// block (readState/writeState); 61 and 62 have states of their own that
// are never saved, so the catapult's reminder (62) can finish when its tip
// closes and show again when it is next due.
//
// While it lives it is the game's tutorial (iTutorialManager) and the one
// cTutorialManager ("Object already exist." for a second). It is a view
// without a parent: its update, which counts the steps' delays down and
// asks for the two steps it owns, runs once the view keys of its file make
// it visible and enabled.
//
// File ("Tutorial/Tutorial.xml"): the root's view keys, and "Tips" whose
// children, all of one element name, are the records of steps 0 to 60 in
// order; the last child is read once more as the record of step 62. A
// record: the child "Text" and the attributes "Center", "TextMult",
// "TextInterlinear" and "Timer" (seconds). The switch is the key "enable"
// of section "Tutorial" in the constants ("sys/constants.xml").
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/singleton.h"
#include "engine/ui/view.h"
#include "game/interface/tutorialScript.h"
#include "game/level/tutorialGate.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class cCommonHelpTip;

struct sTutorialStep {
    int32_t id = -1;
    std::wstring text;
    Vector2 centre{0.0f, 0.0f};
    float textMultiplier = -1.0f;
    float textInterlinear = -1.0f;
    tutorialStepCallback condition = nullptr;
    tutorialStepCallback exclusion = nullptr;
    // Every check before the delay has passed once: the delay runs.
    bool triggered = false;
    float delay = 0.0f;
    float remainingDelay = 0.0f;
    std::vector<int32_t> after;
    int32_t level = kAnyLevel;

    // The record's text and attributes; what the record lacks stays.
    void load(int32_t stepId, const Engine::iXmlNode& node);
};

class cTutorialManager final : public Engine::cView,
                               public Engine::cSingleton<cTutorialManager>,
                               public iTutorialManager {
public:
    static constexpr const char* kFile = "Tutorial/Tutorial.xml";
    static constexpr int32_t kStateNew = 0;
    static constexpr int32_t kStateDone = 2;
    using tSavedBlock = std::array<int32_t, kTutorialSavedSteps>;

    // Loads the tutorial file through the resource manager (its errors pass
    // on), then fills the script.
    cTutorialManager();
    // The same from a file's root that the caller has read.
    explicit cTutorialManager(const Engine::iXmlNode& root);
    ~cTutorialManager() override;

    void update() override;
    void load(const Engine::iXmlNode& root) override;

    // iTutorialManager.
    void tryStep(const sTutorialRequest& request) override;
    bool isAllowedTarget(const Engine::cView* view) const override;
    // The pointer rests on the shown tip's OK button.
    bool isPointerOnTip() const;
    bool isCurrentTipTarget(const Engine::cView* view) const override;
    Engine::cView* getCurrentTipTarget() const override;
    void closeCurrentTip() override;
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    void finishStep(eTutorialStep step) override;
    float getStepDelay(eTutorialStep step) const override;
    bool showArrowTip(eTutorialStep step, Engine::cView* target, const Vector2& point, bool follow) override;
    bool hasCurrentTip() const override { return m_currentTip != nullptr; }
    bool isStepDone(eTutorialStep step) const override;

    // The request; true when the step's tip is now shown.
    bool requestStep(const sTutorialRequest& request);
    void showCommonTip(eTutorialStep step);
    void showActionTip(eTutorialStep step, Engine::cView* target, const Vector2& point, bool follow);
    // A tip closing tells this; with the flag set, the current tip's step
    // is finished and the tip forgotten.
    void onTipClosed(cCommonHelpTip* tip, bool finished);

    // By the step's number, as a tip and the save file hold it: new for a
    // number that is no step.
    int32_t getStepState(int32_t stepId) const;
    // The step of the tip now showing; -1 when none shows.
    int32_t getCurrentStep() const;
    cCommonHelpTip* getCurrentTip() const { return m_currentTip; }
    const sTutorialStep& getStep(eTutorialStep step) const;
    bool isPausedByTutorial() const { return m_pausedByTutorial; }

    // Every step new again, except the step whose tip shows now.
    void resetProgress();
    // The save file's block: the states of steps 0 to 60, as they are.
    void readState(const tSavedBlock& block);
    tSavedBlock writeState() const;

private:
    void fillScript();
    int32_t& state(int32_t stepId);
    // The step by its number: what a tip or the script holds.
    void finish(int32_t stepId);
    bool isDone(int32_t stepId) const;
    void pauseLevel();
    // The shared end of showing: the tip becomes the current one.
    void prepare(cCommonHelpTip& tip, int32_t stepId);

    bool m_enabled = true;
    std::array<sTutorialStep, kTutorialStepTotal> m_steps;
    // All steps, 61 and 62 included; only 0 to 60 are saved.
    std::array<int32_t, kTutorialStepTotal> m_states{};
    cCommonHelpTip* m_currentTip = nullptr;
    bool m_pausedByTutorial = false;
};
