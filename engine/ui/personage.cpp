/*
 * Holds one action and drives it from start to finish, emptying the slot before the finish
 * function runs so that this function can set a successor.
 */
#include "engine/ui/personage.h"

namespace Engine {

cPersonage::cAction::cAction(tCondition condition_, uintptr_t argument_, tFunction start_, tFunction finish_,
                             uintptr_t extra_)
    : start(start_), condition(condition_), finish(finish_), argument(argument_), extra(extra_)
{
}

cPersonage::~cPersonage() = default;

void cPersonage::setAction(cAction* action)
{
    // Deleting the action that is being set again would leave the
    // personage running a deleted one.
    if (action != m_action.get())
        m_action.reset(action);
    if (m_action && m_action->start)
        m_action->start(m_action->argument);
}

void cPersonage::update()
{
    if (!m_action || !m_action->condition || !m_action->condition(m_action->argument))
        return;
    // Copied out first: the action may be deleted below, before its finish function is called.
    const cAction::tFunction finish = m_action->finish;
    const uintptr_t argument = m_action->argument;
    std::unique_ptr<cAction> done = std::move(m_action);
    // Releasing a kept action makes the reset below do nothing.
    if (done->keep)
        static_cast<void>(done.release());
    done.reset();
    if (finish)
        finish(argument);
}

} // namespace Engine
