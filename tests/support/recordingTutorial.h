// A tutorial that records what the level's objects ask of it, each step by
// its fixed number: every step request with its tip kind, target, in-level flag, point and follow flag,
// every step finished, every reminder shown and every click it refused aloud.
// It shows nothing by itself; a test sets the tip that shows (with or
// without a target), the delays it answers and whether it is on. While it
// lives it is the game's tutorial.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/tutorialGate.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <vector>

namespace rwtest {

struct sStepRequest {
    int32_t step = -1;
    eTipKind kind = eTipKind::Common;
    const Engine::cView* target = nullptr;
    bool inLevel = true;
    Vector2 point{0.0f, 0.0f};
    bool follow = false;

    bool operator==(const sStepRequest& other) const
    {
        return step == other.step && kind == other.kind && target == other.target && inLevel == other.inLevel
               && std::fabs(point.x - other.point.x) < 1e-3f && std::fabs(point.y - other.point.y) < 1e-3f
               && follow == other.follow;
    }
};

inline std::ostream& operator<<(std::ostream& out, const sStepRequest& r)
{
    return out << "{step " << r.step << " kind " << static_cast<int>(r.kind) << " target " << r.target
               << (r.inLevel ? " in level" : " outside") << " at (" << r.point.x << ", " << r.point.y << ")"
               << (r.follow ? " follow" : "") << "}";
}

class RecordingTutorial final : public iTutorialManager {
public:
    void tryStep(const sTutorialRequest& request) override
    {
        requests.push_back(sStepRequest{stepId(request.step), request.kind, request.target, request.inLevel,
                                        request.point, request.follow});
    }
    bool isAllowedTarget(const Engine::cView* view) const override { return !tipTarget || view == tipTarget; }
    bool isCurrentTipTarget(const Engine::cView* view) const override { return tipTarget && view == tipTarget; }
    Engine::cView* getCurrentTipTarget() const override { return tipTarget; }
    void closeCurrentTip() override
    {
        tipTarget = nullptr;
        tipShown = false;
        ++closed;
    }
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on) override { enabled = on; }
    void finishStep(eTutorialStep step) override
    {
        finished.push_back(stepId(step));
        done.insert(stepId(step));
    }
    bool isStepDone(eTutorialStep step) const override { return done.count(stepId(step)) > 0; }
    bool hasCurrentTip() const override { return tipShown || tipTarget; }
    float getStepDelay(eTutorialStep step) const override
    {
        const auto found = delays.find(stepId(step));
        return found == delays.end() ? 0.0f : found->second;
    }
    bool showArrowTip(eTutorialStep step, Engine::cView* target, const Vector2& point, bool follow) override
    {
        shown.push_back(sStepRequest{stepId(step), eTipKind::Arrow, target, true, point, follow});
        tipTarget = target;
        tipShown = true;
        return true;
    }

    // The requests for one step, in order.
    std::vector<sStepRequest> requestsFor(int32_t step) const
    {
        std::vector<sStepRequest> found;
        for (const sStepRequest& r : requests)
            if (r.step == step)
                found.push_back(r);
        return found;
    }
    void forget()
    {
        requests.clear();
        finished.clear();
        shown.clear();
    }

    std::vector<sStepRequest> requests;
    std::vector<int32_t> finished;
    std::vector<sStepRequest> shown;
    std::set<int32_t> done;
    std::map<int32_t, float> delays;
    Engine::cView* tipTarget = nullptr;
    bool tipShown = false;
    bool enabled = true;
    int32_t closed = 0;
};

} // namespace rwtest
