#include "engine/core/coreCountdown.h"

#include "engine/core/timer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Engine {

namespace {

std::vector<std::unique_ptr<cCountdown>>& running()
{
    static std::vector<std::unique_ptr<cCountdown>> countdowns;
    return countdowns;
}

// While the set is walked, removed and finished countdowns are only marked,
// so that a callback can remove any countdown (itself too) or start a new one.
bool g_walking = false;

void dropFinished()
{
    auto& all = running();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& c) { return c == nullptr; }), all.end());
}

} // namespace

cCountdown* cCountdown::start(float duration, tCallback callback, void* context)
{
    running().push_back(std::unique_ptr<cCountdown>(new cCountdown(duration, callback, context)));
    return running().back().get();
}

void cCountdown::remove()
{
    auto& all = running();
    const auto it = std::find_if(all.begin(), all.end(), [this](const auto& c) { return c.get() == this; });
    if (it == all.end())
        return;
    if (g_walking) {
        m_finished = true;
        return;
    }
    all.erase(it);
}

bool cCountdown::advance(float frameTime)
{
    m_elapsed += frameTime;
    if (m_elapsed < m_duration)
        return false;
    m_finished = true;
    if (m_callback)
        m_callback(m_context);
    return true;
}

void cCountdown::advanceAll()
{
    const float frameTime = getTimer() ? getTimer()->getFrameTime() : 0.0f;
    auto& all = running();
    g_walking = true;
    // Countdowns started by a callback wait for the next tick.
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i)
        if (!all[i]->m_finished)
            all[i]->advance(frameTime);
    g_walking = false;
    for (auto& c : all)
        if (c->m_finished)
            c.reset();
    dropFinished();
}

std::size_t cCountdown::runningCount()
{
    return running().size();
}

} // namespace Engine
