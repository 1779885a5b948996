/*
 * Checks what the draw walk puts into a sprite batch and what a whole core tick sends to the
 * render device. The first test hands its own batch to the walk through a global pointer and reads
 * vertices and runs once the batch is closed; the second lets the core draw and reads the device's
 * batch and the recorded log. In both, controls are created out of depth order, so the expected
 * positions prove the sorting.
 */
#include "engine/core/core.h"
#include "tests/media/test_renderFixture.h"
#include "tests/ui/viewTestSupport.h"

#include <algorithm>

namespace {

using Engine::cControl;
using Engine::cSpriteBatch;
using Engine::cView;
using Engine::cViewManager;
using rwtest::parseXml;

// The walk takes a plain function whose one argument is the control, so the batch reaches submit
// through this pointer. It must be set before drawViews runs, because submit dereferences it.
cSpriteBatch* g_batch = nullptr;

void submit(cControl* control)
{
    Engine::submitControl(*control, *g_batch);
}

class ControlDraw : public rwtest::ViewTest {};

TEST_F(ControlDraw, TheDrawWalkSubmitsTheVisibleControlsLowestDepthFirst)
{
    cView screen(nullptr);
    screen.show();
    auto make = [&screen](const char* xml) {
        auto* control = new cControl(&screen);
        control->load(*parseXml(xml));
        return control;
    };
    make(R"(<c Visible="1" deep="2" position="300,300" size="10,10"/>)");
    make(R"(<c Visible="1" deep="1" position="100,100" size="10,10"/>)");
    make(R"(<c Visible="1" deep="3" position="500,100" size="10,10" DoubleAnimRender="1" RenderType="0x20"/>)");
    make(R"(<c Visible="1" deep="4" position="700,100" size="10,10" MultiSprites="1"/>)");
    make(R"(<c deep="0" position="900,100" size="10,10"/>)");

    cSpriteBatch batch;
    g_batch = &batch;
    batch.open();
    cViewManager::drawViews(submit);
    batch.close();

    // Five sprites: the two plain ones, the double one twice, the vector's
    // one; the hidden control is not drawn.
    const auto& vertices = batch.getVertices();
    ASSERT_EQ(vertices.size(), 20u);
    // Left edges are the position less half the width: 100 - 5 = 95. The hidden control has the
    // lowest depth, so if drawn it would come first, at 895.
    const float firstX[] = {95, 295, 495, 495, 695};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(vertices[4 * i].x, firstX[i]) << "sprite " << i;
    // Runs break where the render type changes.
    const auto& runs = batch.getRuns();
    // Two plain sprites of two triangles each make the first run's 4. The last sprite is back at
    // type 0 yet starts a third run, since a run joins neighbours only.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].primitiveCount, 4u);
    EXPECT_EQ(runs[1].renderType, 0x20u);
    EXPECT_EQ(runs[1].primitiveCount, 4u);
    EXPECT_EQ(runs[2].renderType, 0u);
}

class CoreDraw : public rwtest::RenderFixture {};

TEST_F(CoreDraw, TheCoreTickDrawsTheVisibleControlsThroughTheRenderDevice)
{
    startServices();
    Engine::cRenderDevice& device = startRecordingDevice();
    Engine::cTimer timer(clock());
    Engine::cCore core;
    cControl front(nullptr);
    front.load(*parseXml(R"(<c Visible="1" deep="1" position="10,10" size="4,4"/>)"));
    cControl back(nullptr);
    back.load(*parseXml(R"(<c Visible="1" deep="0" position="50,10" size="4,4"/>)"));
    cControl hidden(nullptr);
    hidden.load(*parseXml(R"(<c deep="2" position="90,10" size="4,4"/>)"));

    // Remembering the log's length keeps start-up lines out of the comparison below.
    const size_t before = m_recording->log.size();
    core.tick();
    const auto& vertices = device.getBatch().getVertices();
    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_FLOAT_EQ(vertices[0].x, 48.0f - 0.5f) << "the deeper control first, in the device's pixel placement";
    EXPECT_FLOAT_EQ(vertices[4].x, 8.0f - 0.5f);
    const std::vector<std::string> draws = m_recording->linesFrom(before, {"draw"});
    EXPECT_EQ(draws, std::vector<std::string>{"draw 0 0 4"});
}

} // namespace
