// A reference from a man's task to the upgradable unit it works for, which
// the level may remove and delete while the man still works or waits there
// (an idol or a catapult taken away by a fence line, a road segment whose
// order was cancelled). A unit that is a view is reached through its view's
// handle, so a removed unit answers null instead of a dangling pointer.
#pragma once

#include "game/level/upgradableUnit.h"
#include "game/level/viewHandle.h"

class cUnitHandle {
public:
    explicit cUnitHandle(cUpgradableUnit* unit) : m_unit(unit), m_view(dynamic_cast<Engine::cView*>(unit)) {}

    // The unit while it lives; null once its view is gone.
    cUpgradableUnit* get() const
    {
        if (!m_hasView)
            return m_unit;
        return m_view.get() ? m_unit : nullptr;
    }

private:
    cUpgradableUnit* m_unit;
    cViewHandle<Engine::cView> m_view;
    bool m_hasView = m_view.get() != nullptr;
};
