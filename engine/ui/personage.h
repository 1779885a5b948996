// The personage: runs one action at a time. An action has a start function,
// a finish condition polled at every update and a finish function called
// once the condition holds; the finish function may set the next action.
// The personage owns its action; an action marked keep is given up, not
// deleted, when it finishes, for whoever holds it to reuse.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

class cPersonage {
public:
    class cAction {
    public:
        using tFunction = void (*)(uintptr_t argument);
        using tCondition = bool (*)(uintptr_t argument);

        cAction(tCondition condition, uintptr_t argument, tFunction start, tFunction finish, uintptr_t extra);
        virtual ~cAction() = default;

        tFunction start;
        tCondition condition;
        tFunction finish;
        // Handed to the three functions.
        uintptr_t argument;
        // Kept for the user.
        uintptr_t extra;
        // When set, the personage does not delete the action as it
        // finishes: its holder keeps it.
        bool keep = false;
    };

    cPersonage() = default;
    cPersonage(const cPersonage&) = delete;
    cPersonage& operator=(const cPersonage&) = delete;
    // Deletes the current action, kept or not.
    virtual ~cPersonage();

    // Finishes the action when its condition holds.
    virtual void update();
    // Deletes the current action (kept or not), takes the new one (null:
    // none) and calls its start. Setting the current action again only
    // starts it again.
    virtual void setAction(cAction* action);

    cAction* getAction() const { return m_action.get(); }

private:
    std::unique_ptr<cAction> m_action;
};

} // namespace Engine
