// The game widgets' tests: the button test's engine stack, and widgets
// made from a line of layout that live until the test ends, before the
// engine stops.
#pragma once

#include "engine/ui/view.h"
#include "tests/ui/buttonTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace rwtest {

class WidgetTest : public ButtonTest {
protected:
    void TearDown() override
    {
        m_views.clear();
        ButtonTest::TearDown();
    }

    // A parentless widget loaded from `xml`.
    template <class tView>
    tView& make(const std::string& xml)
    {
        auto* view = new tView(nullptr);
        m_views.emplace_back(view);
        view->load(*parseXml(xml));
        return *view;
    }

    std::vector<std::unique_ptr<Engine::cView>> m_views;
};

} // namespace rwtest
