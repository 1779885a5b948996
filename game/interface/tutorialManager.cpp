/*
 * Decides whether a requested tutorial tip may show now, shows it and records its step as done. A
 * request runs through the checks of requestStep; the first time it gets past the exclusion it
 * starts the step's delay, which update counts down, and a request that finds the delay at zero
 * builds the tip. Showing goes through prepare, which stores the tip in m_currentTip, and while
 * that is set requestStep refuses everything else. closeCurrentTip and onTipClosed clear it again,
 * after finish has marked the step done and resumed a level that the tutorial had paused.
 */
#include "game/interface/tutorialManager.h"

#include "engine/core/constants.h"
#include "engine/core/converters.h"
#include "engine/core/core.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/control.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/interface/actionTip.h"
#include "game/interface/arrowHelpTip.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/shellSeam.h"
#include "game/screen/tacticMap.h"

#include <algorithm>
#include <cmath>

namespace {

bool isNoPoint(const Vector2& point)
{
    // The origin stands for "no point given", so a caller cannot ask for a tip at exactly (0, 0):
    // showActionTip then takes the record's centre.
    return point.x == 0.0f && point.y == 0.0f;
}

bool validStep(int32_t stepId)
{
    return stepId >= 0 && stepId < kTutorialStepTotal;
}

// The level is ready for tips: shown, not between levels, and its first
// men are out.
bool levelTakesTips(const cTacticMap* screen)
{
    if (!screen || !screen->isEnabled() || screen->isLevelEffectRunning())
        return false;
    // A missing start point gives null from the cast, and tips then wait.
    const auto* startPoint = dynamic_cast<const iStartPoint*>(screen->getLevelModel().getStartPoint());
    return startPoint && startPoint->areMenCreated();
}

bool comicsShowing()
{
    const iComicsManager* comics = iComicsManager::get();
    return comics && comics->isShowing();
}

// Strictly inside the screen with its whole size.
bool liesOnScreen(const Engine::cView* target)
{
    const auto* control = dynamic_cast<const Engine::cControl*>(target);
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    // What cannot be measured passes: a null target, a view that is no control, or no render
    // device.
    if (!control || !device)
        return true;
    const Vector2 at = control->getPosition();
    // The position is read as the control's centre, so half the size must fit on either side: a
    // control 100 wide on a screen 1024 wide needs an x above 50 and below 974.
    const float w = control->getSize().x * 0.5f;
    const float h = control->getSize().y * 0.5f;
    const auto width = static_cast<float>(device->getWidth());
    const auto height = static_cast<float>(device->getHeight());
    return w < at.x && at.x < width - w && h < at.y && at.y < height - h;
}

// The placement and aiming modes keep every tip away except the one of the
// mode itself.
bool modeAllows(const cTacticMap& screen, int32_t id)
{
    if (screen.isIdolPlacementMode() && id != stepId(eTutorialStep::IdolBuild))
        return false;
    if (screen.isCatapultPlacementMode() && id != stepId(eTutorialStep::CatapultBuild))
        return false;
    if (screen.isCatapultAiming() && id != stepId(eTutorialStep::CatapultTarget))
        return false;
    return true;
}

bool isAncestorOf(const Engine::cView* view, const Engine::cView* target)
{
    // The walk starts at the parent, so a view is not its own ancestor, and a null target has
    // none.
    for (const Engine::cView* up = target ? target->getParent() : nullptr; up; up = up->getParent())
        if (up == view)
            return true;
    return false;
}

} // namespace

// ---- Step records ----

void sTutorialStep::load(int32_t stepId, const Engine::iXmlNode& node)
{
    id = stepId;
    std::wstring value;
    node.getChildText("Text", text);
    if (!node.getAttribute(value, L"Center").empty())
        Engine::parseVector2(centre, value);
    if (!node.getAttribute(value, L"TextMult").empty())
        Engine::parseFloat(textMultiplier, value);
    if (!node.getAttribute(value, L"TextInterlinear").empty())
        Engine::parseFloat(textInterlinear, value);
    if (!node.getAttribute(value, L"Timer").empty())
        Engine::parseFloat(delay, value);
    // The whole delay is still to run; update takes from this copy, and delay itself keeps the
    // full length for resetProgress and getStepDelay.
    remainingDelay = delay;
}

// ---- Life ----

cTutorialManager::cTutorialManager() : cView(nullptr)
{
    const auto root = Engine::getResourceManager()->holdXml(kFile);
    load(*root);
    m_states.fill(kStateNew);
    fillScript();
}

cTutorialManager::cTutorialManager(const Engine::iXmlNode& root) : cView(nullptr)
{
    load(root);
    m_states.fill(kStateNew);
    fillScript();
}

cTutorialManager::~cTutorialManager()
{
    // The tip may have been destroyed before the manager, so the stored pointer is checked before
    // the tip is queued.
    if (m_currentTip && isAlive(m_currentTip))
        Engine::cViewManager::queueDestroy(m_currentTip);
}

void cTutorialManager::load(const Engine::iXmlNode& root)
{
    cView::load(root);
    if (Engine::cConstants* constants = Engine::getConstants())
        constants->getBool("Tutorial", "enable", m_enabled);
    Engine::iXmlNode* tips = nullptr;
    if (!root.getChild("Tips", tips))
        return;
    const uint32_t count = tips->getChildCount();
    // Child i is the record of step i, so the records must keep the order of the step ids. A step
    // without a record keeps its defaults: no text and no delay.
    for (int32_t i = 0; i < kTutorialSavedSteps; ++i) {
        Engine::iXmlNode* record = nullptr;
        if (tips->getChildAt(static_cast<uint32_t>(i), record))
            m_steps[static_cast<std::size_t>(i)].load(i, *record);
    }
    // The reminder's record is the file's last.
    Engine::iXmlNode* last = nullptr;
    // The count is tested first because count - 1 would wrap to the largest unsigned number on an
    // empty list.
    if (count > 0 && tips->getChildAt(count - 1, last)) {
        constexpr int32_t reminder = stepId(eTutorialStep::CatapultReminder);
        m_steps[reminder].load(reminder, *last);
    }
}

void cTutorialManager::fillScript()
{
    const auto& script = getTutorialScript();
    for (int32_t i = 0; i < kTutorialStepTotal; ++i) {
        const sStepScript& row = script[static_cast<std::size_t>(i)];
        sTutorialStep& step = m_steps[static_cast<std::size_t>(i)];
        // Set here as well as in load, since step 61 gets no record from the file and would keep
        // the id -1.
        step.id = i;
        step.level = row.level;
        step.condition = row.condition;
        step.exclusion = row.exclusion;
        // Cleared first, so that a second fill does not double the list. The kNoStep padding is
        // left out below, so requestStep meets real step ids only.
        step.after.clear();
        for (int32_t before : row.after)
            if (before != kNoStep)
                step.after.push_back(before);
    }
}

// ---- Per frame ----

void cTutorialManager::update()
{
    cLevel* level = activeLevel();
    if (!level)
        return;
    // A tip that points somewhere holds the clocks: the player is busy
    // with it. A plain tip does not.
    if (!m_currentTip || !m_currentTip->getTarget()) {
        // Only triggered steps among 0 to 60 count down. The clamp ends at exactly zero, which is
        // what requestStep compares with: a delay of 2 at 0.5 a frame is used up after four
        // frames.
        const float dt = Engine::scaledFrameTime();
        for (int32_t i = 0; i < kTutorialSavedSteps; ++i) {
            sTutorialStep& step = m_steps[static_cast<std::size_t>(i)];
            if (step.triggered)
                step.remainingDelay = std::max(step.remainingDelay - dt, 0.0f);
        }
    }
    // Both requests are repeated every frame; once their step is done, the state check in
    // requestStep turns them away.
    if (cLevelObject* bridge = level->findBridge())
        tryStep({.step = eTutorialStep::RoadToBridge, .kind = eTipKind::Action, .target = bridge});
    tryStep({.step = eTutorialStep::Summary, .kind = eTipKind::Common});
}

// ---- Requests ----

void cTutorialManager::tryStep(const sTutorialRequest& request)
{
    requestStep(request);
}

// Each refusal returns false and the owner simply asks again later. Two things outlast a refusal:
// an exclusion that holds finishes the step, and getting past the exclusion sets triggered, which
// starts the delay.
bool cTutorialManager::requestStep(const sTutorialRequest& request)
{
    const int32_t id = stepId(request.step);
    const bool inLevel = request.inLevel;
    Engine::cView* target = request.target;
    if (!m_enabled || !validStep(id))
        return false;
    cTacticMap* screen = getTacticMap();
    if (inLevel && !levelTakesTips(screen))
        return false;
    if (comicsShowing())
        return false;
    if (state(id) != kStateNew || m_currentTip)
        return false;
    sTutorialStep& step = m_steps[static_cast<std::size_t>(id)];
    // Every step listed must be done, not just shown: Summary waits for IdolCarriedAway,
    // FenceBuild, CatapultTarget and IdolBuild together.
    for (int32_t before : step.after)
        if (!isDone(before))
            return false;
    const cLevel* level = activeLevel();
    // The step's level number binds only requests made in a level; kAnyLevel lifts it there too.
    if (inLevel && step.level != kAnyLevel && (!level || level->getNumber() != step.level))
        return false;
    if (step.condition && !step.condition(target))
        return false;
    // The tip has lost its point, so the step is marked done without ever showing. This comes
    // after the condition: a step whose condition fails stays new, even if its exclusion would
    // hold.
    if (step.exclusion && step.exclusion(target)) {
        finish(id);
        return false;
    }
    // From here the clock runs on even if later requests fail a check. With a delay of 3 seconds
    // this request is refused, as are those of the next 3 seconds; the first one after that shows
    // the tip, provided all the checks hold again at that moment.
    step.triggered = true;
    if (step.remainingDelay != 0.0f)
        return false;
    if (screen) {
        if (screen->isDragging())
            return false;
        if (target) {
            // Only a target that stands in the level waits for the pause to end; a button of a
            // menu may get its tip while the level is paused.
            if (dynamic_cast<cLevelObject*>(target) && screen->isPaused())
                return false;
            if (!liesOnScreen(target))
                return false;
        }
        if (!modeAllows(*screen, id))
            return false;
        // Only now that the tip will show: a step that stays refused (its
        // target off the screen, a placement under way) would otherwise
        // take every road the player drags out of his hand, frame after
        // frame, and no road could be dragged until it showed.
        screen->cancelDraggedRoad();
    }
    switch (request.kind) {
    case eTipKind::Common:
        showCommonTip(request.step);
        return true;
    case eTipKind::Arrow:
        showArrowTip(request.step, target, request.point, request.follow);
        return true;
    case eTipKind::Action:
        // request.follow is not read for this kind: the tip is asked to follow, and showActionTip
        // drops that when a point is given.
        showActionTip(request.step, target, request.point, true);
        return true;
    }
    return false;
}

// ---- Showing ----

void cTutorialManager::pauseLevel()
{
    cTacticMap* screen = getTacticMap();
    // Only a running level is paused and noted. A level that was already paused leaves the flag
    // down, so finish does not resume a pause that the tutorial did not make.
    if (screen && !screen->isPaused()) {
        screen->pause();
        m_pausedByTutorial = true;
    }
}

void cTutorialManager::prepare(cCommonHelpTip& tip, int32_t stepId)
{
    const sTutorialStep& step = m_steps[static_cast<std::size_t>(stepId)];
    // Loaded before the setters, so that nothing from the tip's file can replace the step's own
    // text values.
    tip.loadFromFile();
    tip.setTextMultiplier(step.textMultiplier);
    tip.setTextInterlinear(step.textInterlinear);
    tip.setStep(stepId);
    // A plain pointer that closeCurrentTip and onTipClosed alone set back to null.
    m_currentTip = &tip;
}

void cTutorialManager::showCommonTip(eTutorialStep step)
{
    const int32_t id = stepId(step);
    if (!validStep(id))
        return;
    pauseLevel();
    auto* tip = new cCommonHelpTip(nullptr);
    prepare(*tip, id);
    tip->setup(m_steps[static_cast<std::size_t>(id)].centre, m_steps[static_cast<std::size_t>(id)].text);
}

// Also called directly through iTutorialManager, and then none of the checks in requestStep apply,
// neither the delay nor the switch m_enabled.
bool cTutorialManager::showArrowTip(eTutorialStep step, Engine::cView* target, const Vector2& point, bool follow)
{
    const int32_t id = stepId(step);
    if (!validStep(id))
        return false;
    // The reminder comes again and again: a done state from its last
    // showing would close the new tip in its first frame.
    state(id) = kStateNew;
    pauseLevel();
    auto* tip = new cArrowHelpTip(nullptr);
    prepare(*tip, id);
    tip->setup(m_steps[static_cast<std::size_t>(id)].text, target, point, follow);
    return true;
}

void cTutorialManager::showActionTip(eTutorialStep shown, Engine::cView* target, const Vector2& point, bool follow)
{
    const int32_t id = stepId(shown);
    if (!validStep(id))
        return;
    const sTutorialStep& step = m_steps[static_cast<std::size_t>(id)];
    auto* tip = new cActionTip(nullptr);
    prepare(*tip, id);
    // Without a point the tip gets the record's centre and the caller's follow; a given point is
    // passed on with follow off.
    if (isNoPoint(point))
        tip->setup(step.text, target, step.exclusion, step.centre, follow);
    else
        tip->setup(step.text, target, step.exclusion, point, false);
}

// ---- Finishing ----

void cTutorialManager::finishStep(eTutorialStep step)
{
    finish(stepId(step));
}

// Ends a step whether or not its tip ever showed, since excluded steps and finishStep come here
// too. It leaves m_currentTip alone; forgetting the tip is up to the callers that close it.
void cTutorialManager::finish(int32_t stepId)
{
    if (!validStep(stepId))
        return;
    state(stepId) = kStateDone;
    m_steps[static_cast<std::size_t>(stepId)].triggered = false;
    if (m_pausedByTutorial) {
        // Lowered before resume, and also when there is no screen any more, so that the flag
        // cannot carry over and resume a later pause.
        m_pausedByTutorial = false;
        if (cTacticMap* screen = getTacticMap())
            screen->resume();
    }
}

void cTutorialManager::closeCurrentTip()
{
    cCommonHelpTip* tip = m_currentTip;
    if (!tip)
        return;
    // If close reports back through onTipClosed, the step is finished a second time without
    // effect: the state is already done and the pause flag is down.
    finish(tip->getStep());
    tip->close();
    m_currentTip = nullptr;
}

void cTutorialManager::onTipClosed(cCommonHelpTip* tip, bool finished)
{
    // Compared by step number, so a tip of another step that closes late does not end the one now
    // showing. With finished false nothing changes and the tip stays the current one.
    if (!finished || !tip || !m_currentTip || tip->getStep() != m_currentTip->getStep())
        return;
    finish(tip->getStep());
    m_currentTip = nullptr;
}

// ---- Queries ----

int32_t& cTutorialManager::state(int32_t stepId)
{
    // at throws on a number outside the table, so callers test validStep first.
    return m_states.at(static_cast<std::size_t>(stepId));
}

int32_t cTutorialManager::getStepState(int32_t stepId) const
{
    return validStep(stepId) ? m_states[static_cast<std::size_t>(stepId)] : kStateNew;
}

bool cTutorialManager::isStepDone(eTutorialStep step) const
{
    return isDone(stepId(step));
}

bool cTutorialManager::isDone(int32_t stepId) const
{
    return getStepState(stepId) == kStateDone;
}

int32_t cTutorialManager::getCurrentStep() const
{
    return m_currentTip ? m_currentTip->getStep() : -1;
}

Engine::cView* cTutorialManager::getCurrentTipTarget() const
{
    return m_currentTip ? m_currentTip->getTarget() : nullptr;
}

bool cTutorialManager::isCurrentTipTarget(const Engine::cView* view) const
{
    // A null view matches a tip that has no target; with no tip at all the answer is false.
    return m_currentTip && m_currentTip->getTarget() == view;
}

bool cTutorialManager::isAllowedTarget(const Engine::cView* view) const
{
    // A press on the tip's OK button is the tip's own: what lies beneath
    // it, the tip's own target too, must not take it as well.
    if (isPointerOnTip() && !(view && (view == m_currentTip || isAncestorOf(m_currentTip, view))))
        return false;
    const Engine::cView* target = getCurrentTipTarget();
    if (!target || view == target)
        return true;
    // A waiting tip asks for something done on the level itself (a road
    // dragged to its target, the level scrolled): the level's own mouse
    // stays free while it shows. Nothing else but the target is.
    return dynamic_cast<const cActionTip*>(m_currentTip) && isAncestorOf(view, target);
}

bool cTutorialManager::isPointerOnTip() const
{
    // A tip that is closing or hidden no longer keeps presses from what lies beneath it.
    if (!m_currentTip || m_currentTip->isClosing() || !m_currentTip->isVisible())
        return false;
    // Only the OK button: a waiting tip's panel may stand over the level
    // the player works on, and the level's own mouse stays free there.
    const Engine::cControl* ok = m_currentTip->getOkButton();
    const Engine::cCore* core = Engine::getCore();
    return ok && core && ok->isVisible() && ok->isPointInside(*core->getCursorPosition());
}

float cTutorialManager::getStepDelay(eTutorialStep step) const
{
    const int32_t id = stepId(step);
    return validStep(id) ? m_steps[static_cast<std::size_t>(id)].delay : 0.0f;
}

const sTutorialStep& cTutorialManager::getStep(eTutorialStep step) const
{
    // Throws for a step outside the table, where getStepDelay answers 0.
    return m_steps.at(static_cast<std::size_t>(stepId(step)));
}

// ---- Progress ----

void cTutorialManager::resetProgress()
{
    // Is -1 when no tip shows, which matches no index, so all the saved steps are then reset.
    // Steps 61 and 62 keep their states either way.
    const int32_t shown = getCurrentStep();
    for (int32_t i = 0; i < kTutorialSavedSteps; ++i) {
        if (i == shown)
            continue;
        sTutorialStep& step = m_steps[static_cast<std::size_t>(i)];
        m_states[static_cast<std::size_t>(i)] = kStateNew;
        step.triggered = false;
        step.remainingDelay = step.delay;
    }
}

void cTutorialManager::readState(const tSavedBlock& block)
{
    // Replaces the states of steps 0 to 60 and leaves the two behind them. Values are not checked:
    // any value but 0 makes requestStep refuse the step, yet only 2 counts as done for the steps
    // that wait on it.
    std::copy(block.begin(), block.end(), m_states.begin());
}

cTutorialManager::tSavedBlock cTutorialManager::writeState() const
{
    tSavedBlock block{};
    std::copy_n(m_states.begin(), kTutorialSavedSteps, block.begin());
    return block;
}
