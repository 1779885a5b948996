#include "game/level/taskDealer.h"

#include "engine/media/soundChannel.h"

#include <utility>

cTaskDealer::cTask::cTask(eTaskKind kind) : m_kind(kind) {}

cTaskDealer::cTask::~cTask() = default;

void cTaskDealer::cTask::setSound(std::unique_ptr<Engine::cSoundChannel> sound)
{
    m_sound = std::move(sound);
}

void cTaskDealer::cTask::releaseSound()
{
    m_sound.reset();
}

cTaskDealer::cTaskDealer() = default;

cTaskDealer::~cTaskDealer() = default;

void cTaskDealer::setTask(std::unique_ptr<cTask> task)
{
    // Detached first: the old task's destructor may reach back here.
    std::unique_ptr<cTask> old = std::move(m_task);
    if (old && old.get() == m_updating)
        m_replaced = std::move(old);
    old.reset();
    m_task = std::move(task);
    if (m_task)
        m_task->onStart();
}

void cTaskDealer::update()
{
    if (!m_task)
        return;
    cTask* const task = m_task.get();
    m_updating = task;
    const bool finished = task->update();
    m_updating = nullptr;
    if (m_replaced) {
        // Replaced during its frame: it does not end, it goes.
        m_replaced.reset();
        return;
    }
    if (!finished)
        return;
    const std::unique_ptr<cTask> ended = std::move(m_task);
    ended->onEnd();
}
