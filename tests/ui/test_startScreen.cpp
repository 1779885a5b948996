// The sample start screen as the program shows it: its layout and art from
// the built data set, faded in by the core tick on a real OpenGL context.
#include "engine/core/core.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/alphaBack.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "tests/media/test_renderGlFixture.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using rwtest::near;

class StartScreen : public rwtest::GlRenderFixture {
protected:
    rwtest::Picture screenPixels()
    {
        rwtest::Picture picture{800, 600, {}};
        EXPECT_TRUE(m_device->getGraphics().readPixels(0, 0, 800, 600, picture.rows));
        return picture;
    }
};

TEST_F(StartScreen, TheSampleScreenLoadsItsPicturesAndFadesIn)
{
    fs::copy(fs::path(RW_GAME_DATA) / "UI", dataDir() / "UI", fs::copy_options::recursive);
    startGl(R"(back_color="0xff000000")", R"(width="800" height="600")");
    Engine::cTimer timer(clock());
    Engine::cCore core;

    auto* screen = new Engine::cAlphaBack(nullptr);
    screen->load(*Engine::getResourceManager()->getXml("UI/Start/startScreen.xml"));
    ASSERT_EQ(screen->getDecorations().size(), 5u);
    for (const auto& [serial, view] : screen->getDecorations()) {
        auto* picture = dynamic_cast<Engine::cPicture*>(view);
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->getTexture(), nullptr);
    }
    EXPECT_FALSE(screen->isVisible()) << "hidden until it appears";
    screen->appear();
    for (const auto& [serial, view] : screen->getDecorations())
        EXPECT_TRUE(view->isVisible());

    // The top bar and the sky of the backdrop, from black to their colours.
    const uint32_t bar = 0x22303C, sky = 0x9CC9E8;
    core.tick();
    rwtest::Picture shown = screenPixels();
    EXPECT_TRUE(near(shown.at(20, 120), 0x000000, 24));
    for (int i = 0; i < 15; ++i) {
        clock().advance(50);
        core.tick();
    }
    shown = screenPixels();
    EXPECT_TRUE(near(shown.at(20, 120), 0x4E6474, 24)) << "about half-way";
    for (int i = 0; i < 20; ++i) {
        clock().advance(50);
        core.tick();
    }
    shown = screenPixels();
    EXPECT_TRUE(near(shown.at(20, 20), bar));
    EXPECT_TRUE(near(shown.at(20, 120), sky));
    EXPECT_EQ(screen->getState(), Engine::eAlphaBackState::Idle);

    Engine::cViewManager::queueDestroy(screen);
    core.tick();
    EXPECT_FALSE(Engine::cView::isAlive(screen));
}

} // namespace
