#include "game/level/taskDealer.h"

#include "engine/media/soundChannel.h"

#include <array>
#include <new>
#include <utility>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

// Kept blocks by size in steps of 16 bytes. A few per size suffice: a leg
// that ends makes the next leg's task before the ended one is freed, so a
// walking man needs one spare at a time. The level lives on one thread.
// Under the address sanitizer a kept block is poisoned, so a task used
// after its deletion is still caught.
constexpr std::size_t kSizeStep = 16;
constexpr std::size_t kSizeClasses = 48;
constexpr std::size_t kKeptPerSize = 32;

struct sKeptBlocks {
    std::array<void*, kKeptPerSize> blocks;
    std::size_t count;
};

constinit std::array<sKeptBlocks, kSizeClasses> g_kept{};

std::size_t sizeClass(std::size_t size)
{
    return (size + kSizeStep - 1) / kSizeStep;
}

} // namespace

void* cTaskDealer::cTask::operator new(std::size_t size)
{
    const std::size_t kind = sizeClass(size);
    if (kind >= kSizeClasses)
        return ::operator new(size);
    sKeptBlocks& kept = g_kept[kind];
    if (kept.count == 0)
        return ::operator new(kind * kSizeStep);
    void* block = kept.blocks[--kept.count];
    ASAN_UNPOISON_MEMORY_REGION(block, kind * kSizeStep);
    return block;
}

void cTaskDealer::cTask::operator delete(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    const std::size_t kind = sizeClass(size);
    if (kind < kSizeClasses && g_kept[kind].count < kKeptPerSize) {
        sKeptBlocks& kept = g_kept[kind];
        ASAN_POISON_MEMORY_REGION(block, kind * kSizeStep);
        kept.blocks[kept.count++] = block;
        return;
    }
    ::operator delete(block);
}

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
    onTaskChanged();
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
    onTaskChanged();
    ended->onEnd();
}
