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
    m_task.reset();
    m_task = std::move(task);
    if (m_task)
        m_task->onStart();
}

void cTaskDealer::update()
{
    if (!m_task || !m_task->update())
        return;
    const std::unique_ptr<cTask> finished = std::move(m_task);
    finished->onEnd();
}
