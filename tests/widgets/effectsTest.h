// The effects' tests stand on the headless engine stack: effect files are
// written into the test's data folder before the engine starts, the clock
// moves by exactly the frame each tick asks for (the effects read only the
// timer's scaled frame time) and the game's one generator is seeded, so a
// run plays the same way every time.
//
// What lives is asked of the view manager: the controls its draw walk hands
// over (every visible control) and whether a view is still alive. An effect
// that ended leaves nothing in either.
#pragma once

#include "engine/core/timer.h"
#include "engine/ui/control.h"
#include "engine/ui/viewManager.h"
#include "game/common/random.h"
#include "game/widgets/particleBatch.h"
#include "tests/support/engineStack.h"
#include "tests/support/testFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rwtest {

// The controls of the last draw walk, in draw order.
inline std::vector<Engine::cControl*>& drawnControls()
{
    static std::vector<Engine::cControl*> controls;
    return controls;
}

inline void noteDrawn(Engine::cControl* control)
{
    drawnControls().push_back(control);
}

class EffectsTest : public EngineStack {
protected:
    void SetUp() override
    {
        EngineStack::SetUp();
        writeData("Effects/spark.tga", solidTga(0xFFFFFFFF));
        seedRandom(7);
    }

    void TearDown() override
    {
        if (engineStarted()) {
            // Whatever a test left running goes before the engine does: the
            // effects it made, and every particle and glow flying on its own.
            for (int pass = 0; pass < 4; ++pass) {
                for (Engine::cView* view : m_roots)
                    if (Engine::cView::isAlive(view))
                        Engine::cViewManager::queueDestroy(view);
                for (Engine::cControl* control : visibleControls())
                    if (!control->getParent())
                        Engine::cViewManager::queueDestroy(control);
                Engine::cViewManager::instance().destroyPendingViews();
            }
        }
        EngineStack::TearDown();
    }

    void writeData(const std::string& relative, std::string_view bytes) { writeFile(dataDir() / relative, bytes); }

    // Remembered, so that the test's end removes it if it is still there.
    template <class T>
    T* keep(T* view)
    {
        m_roots.push_back(view);
        return view;
    }

    // Every visible control as the view manager's draw walk finds it now.
    static std::vector<Engine::cControl*> visibleControls()
    {
        drawnControls().clear();
        Engine::cViewManager::drawViews(noteDrawn);
        return drawnControls();
    }

    // The visible controls of one class.
    template <class T>
    static std::vector<T*> visible()
    {
        std::vector<T*> found;
        for (Engine::cControl* control : visibleControls())
            if (auto* typed = dynamic_cast<T*>(control))
                found.push_back(typed);
        return found;
    }

    // The particles every visible batch draws.
    static size_t visibleParticles()
    {
        size_t count = 0;
        for (cParticleBatch* batch : visible<cParticleBatch>())
            count += batch->getSprites().size();
        return count;
    }

    static float frameTime() { return Engine::getTimer()->getFrameTime(); }

    std::vector<Engine::cView*> m_roots;
};

} // namespace rwtest
