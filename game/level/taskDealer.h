// The holder of the one thing a man or a ship is doing now: its current
// task, and the base class of every task.
//
// A task lives through: made (not current) -> current (onStart ran) ->
// finished (update returned true) -> ended (onEnd ran) -> deleted. onStart
// runs once for every task that becomes current; onEnd at most once, and
// only for a task that finishes by itself: a task replaced by setTask, or
// deleted with its holder, is deleted without it, so end-of-task effects
// (freeing the man, finishing a unit) never run for an interrupted task.
//
// The finished task is detached before its onEnd runs, so onEnd may hand the
// holder its successor with setTask (the next leg of a walk); the successor
// stays current.
//
// A task may also be replaced while its own update runs (its frame cancels
// the man's goal, and the man is given a wait): it is then parked and
// deleted only after its update has returned, never under its own feet,
// and it does not end by itself any more, whatever that update answers.
//
// The task classes of the men, the ships and the mills live with them; this
// base sits with the level because the level's move task derives from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Engine {
class cSoundChannel;
}

// The kinds that other code tests; every other task is Other.
enum class eTaskKind : int32_t {
    Other = 0,
    ManWalk = 1,
    EnemyWalk = 2,
    EnemyDestroyRoad = 3,
    ManBuildRoad = 4,
};

class cTaskDealer {
public:
    class cTask {
    public:
        explicit cTask(eTaskKind kind = eTaskKind::Other);
        // Stops the task's sound when it holds one.
        virtual ~cTask();
        cTask(const cTask&) = delete;
        cTask& operator=(const cTask&) = delete;

        // Tasks come and go all the time (a walk makes one for every leg of
        // every man): a freed task's block is kept for the next task of its
        // size instead of going back to the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* block, std::size_t size) noexcept;

        // When the task becomes current.
        virtual void onStart() {}
        // One frame of work; true once finished. The base is done at once.
        virtual bool update() { return true; }
        // After update reported the end: stops the task's sound. Overrides
        // that end a sound call this first.
        virtual void onEnd() { releaseSound(); }

        eTaskKind getKind() const { return m_kind; }
        // The looping sound of the task ("build_road", ...): stopped when
        // the task ends or goes.
        void setSound(std::unique_ptr<Engine::cSoundChannel> sound);
        Engine::cSoundChannel* getSound() const { return m_sound.get(); }
        void releaseSound();

    private:
        std::unique_ptr<Engine::cSoundChannel> m_sound;
        eTaskKind m_kind;
    };

    cTaskDealer();
    // Deletes the current task without its onEnd.
    ~cTaskDealer();
    cTaskDealer(const cTaskDealer&) = delete;
    cTaskDealer& operator=(const cTaskDealer&) = delete;

    // Null while idle.
    cTask* getTask() const { return m_task.get(); }
    // Deletes the current task without its onEnd, then makes the new one
    // current and starts it; null only ends the current one.
    void setTask(std::unique_ptr<cTask> task);
    // One frame of the current task; see the header's comment for the end.
    void update();

protected:
    // After the current task changed: another made current, or none left
    // (replaced by null, or finished and detached before its onEnd). Not
    // while the holder is destroyed.
    virtual void onTaskChanged() {}

private:
    std::unique_ptr<cTask> m_task;
    // The task whose update runs now, and the tasks replaced meanwhile.
    cTask* m_updating = nullptr;
    std::unique_ptr<cTask> m_replaced;
};
