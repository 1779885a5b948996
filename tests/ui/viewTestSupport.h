// What the view tests share: views and controls that write what happens to
// them into one journal and can run a test's code inside their hooks, a
// fixture with a frame timer on the manual clock, and a tick that runs the
// view manager's walks in the core's order.
#pragma once

#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/control.h"
#include "engine/ui/viewManager.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rwtest {

using tJournal = std::vector<std::string>;

// Writes "<name>.<event>" for the hooks a test watches.
template <class tBase>
class Spy : public tBase {
public:
    Spy(Engine::cView* parent, std::string name, tJournal* journal)
        : tBase(parent), m_name(std::move(name)), m_journal(journal)
    {
    }
    ~Spy() override { note("deleted"); }

    void update() override
    {
        note("update");
        if (onUpdate)
            onUpdate();
        tBase::update();
    }
    void absoluteUpdate() override
    {
        note("absoluteUpdate");
        if (onAbsoluteUpdate)
            onAbsoluteUpdate();
    }
    void onShow() override
    {
        note("onShow");
        tBase::onShow();
    }
    void onHide() override
    {
        note("onHide");
        tBase::onHide();
    }

    std::function<void()> onUpdate;
    std::function<void()> onAbsoluteUpdate;
    const std::string& name() const { return m_name; }

private:
    void note(const char* event)
    {
        if (m_journal)
            m_journal->push_back(m_name + "." + event);
    }

    std::string m_name;
    tJournal* m_journal;
};

using SpyView = Spy<Engine::cView>;
using SpyControl = Spy<Engine::cControl>;

// An element parsed from XML text.
inline std::unique_ptr<Engine::cXmlNode> parseXml(const std::string& text)
{
    auto node = std::make_unique<Engine::cXmlNode>();
    std::string error;
    if (!node->parseText(text.data(), text.size(), error))
        ADD_FAILURE() << "bad fixture XML: " << error << "\n" << text;
    return node;
}

class ViewTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_timer = std::make_unique<Engine::cTimer>(clock());
    }
    void TearDown() override
    {
        // Nothing a test queued outlives it.
        manager().destroyPendingViews();
        m_timer.reset();
        EngineTest::TearDown();
    }

    static Engine::cViewManager& manager() { return Engine::cViewManager::instance(); }

    // One tick as the core runs it, with a frame of `ms` milliseconds;
    // drawing goes to the draw function when one is given.
    void tick(uint32_t ms = 20, Engine::cViewManager::tDrawFunction draw = nullptr)
    {
        clock().advance(ms);
        m_timer->step();
        if (!manager().isFading()) {
            manager().runAbsoluteUpdates();
            manager().runUpdates();
        }
        manager().stepFades();
        if (draw)
            Engine::cViewManager::drawViews(draw);
        manager().destroyPendingViews();
    }

    // What the journal holds, and then an empty journal.
    tJournal take()
    {
        tJournal taken;
        taken.swap(journal);
        return taken;
    }

    tJournal journal;
    std::unique_ptr<Engine::cTimer> m_timer;
};

} // namespace rwtest
