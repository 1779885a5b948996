// The engine stack that tests of the game stand on: scripted input reaches
// the widgets through the input manager and the core's ticks, ticks move
// the clock by exactly what they are asked, screenshots read back what
// the last tick drew, and a start finds the OpenGL device that the test
// program's starts share as a new one.
#include "engine/core/constants.h"
#include "engine/core/core.h"
#include "engine/core/fileSystem.h"
#include "engine/core/timer.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/platform/graphics.h"
#include "engine/ui/button.h"
#include "tests/support/engineStack.h"
#include "tests/support/testFiles.h"
#include "tests/ui/viewTestSupport.h"

#include <GL/glcorearb.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::near;

int g_clicks = 0;
void countClick(Engine::cButtonPrototype*)
{
    ++g_clicks;
}

class EngineStackTest : public rwtest::EngineStack {
protected:
    void SetUp() override
    {
        EngineStack::SetUp();
        g_clicks = 0;
        writeFile(dataDir() / "pics/normal.tga", rwtest::solidTga(0xFF808080));
        writeFile(dataDir() / "pics/hover.tga", rwtest::solidTga(0xFF00FF00));
        startEngine();
    }

    // A button of 100 x 50 pixels centred on (200, 150).
    std::unique_ptr<Engine::cButton> makeButton()
    {
        auto button = std::make_unique<Engine::cButton>(nullptr);
        button->load(*rwtest::parseXml(R"(<b Visible="1" Enable="1" position="200,150" size="100,50" )"
                                       R"(Picture="pics/normal.tga" texture_hover="pics/hover.tga"/>)"));
        button->setOnClick(countClick);
        return button;
    }
};

TEST_F(EngineStackTest, AButtonLightsUnderTheCursorAndFiresOnAClick)
{
    moveMouse(500, 400);
    tick();
    auto button = makeButton();
    tick();
    EXPECT_TRUE(near(screenshot().at(200, 150), 0x808080)) << "drawn in its normal texture";
    EXPECT_TRUE(near(screenshot().at(400, 300), 0x000000)) << "the back colour beside it";

    moveMouse(210, 160);
    tick();
    EXPECT_FLOAT_EQ(Engine::getCore()->getCursorPosition()->x, 210.0f);
    EXPECT_FLOAT_EQ(Engine::getCore()->getCursorPosition()->y, 160.0f);
    EXPECT_EQ(button->getPictureName(), "pics/hover.tga");
    EXPECT_TRUE(near(screenshot().at(200, 150), 0x00FF00)) << "lit while hovered";

    mouseDown();
    tick();
    EXPECT_EQ(g_clicks, 0) << "a click is a release";
    mouseUp();
    tick();
    EXPECT_EQ(g_clicks, 1);

    moveMouse(500, 400);
    tick();
    EXPECT_EQ(button->getPictureName(), "pics/normal.tga");
    EXPECT_TRUE(near(screenshot().at(200, 150), 0x808080)) << "dark again once the cursor left";
}

// The waits draw one tick in kWaitDrawEvery and leave the screen showing the
// state they reached, whether their last tick was drawn or not.
TEST_F(EngineStackTest, WaitsDrawOneTickInEightAndEndWithTheirStateOnScreen)
{
    moveMouse(500, 400);
    tick();
    auto button = makeButton();
    tick();
    ASSERT_TRUE(near(screenshot().at(200, 150), 0x808080));

    struct sCase {
        int ticks;          // of the wait
        int pointerOverAt;  // the tick before which the pointer comes
        uint64_t frames;    // drawn by the wait
    };
    // The pointer comes in a tick left undrawn, in the wait's last tick
    // left undrawn, and in a drawn tick that is its last.
    for (const sCase& c : {sCase{5, 3, 1}, sCase{12, 11, 2}, sCase{16, 10, 2}}) {
        moveMouse(500, 400);
        tick();
        ASSERT_TRUE(near(screenshot().at(200, 150), 0x808080)) << c.ticks;
        const uint64_t before = framesDrawn();
        int looks = 0;
        ASSERT_TRUE(tickUntil([&] {
            if (looks == c.pointerOverAt)
                moveMouse(210, 160);
            return looks++ == c.ticks;
        })) << c.ticks;
        EXPECT_EQ(framesDrawn() - before, c.frames) << c.ticks;
        EXPECT_EQ(button->getPictureName(), "pics/hover.tga") << c.ticks;
        EXPECT_TRUE(near(screenshot().at(200, 150), 0x00FF00)) << c.ticks << " ticks: lit on the screen";
    }

    // So does a wait for a time: the pointer leaves and the last tick shows it.
    moveMouse(500, 400);
    const uint64_t before = framesDrawn();
    advance(9 * kFrameMs + 5);
    EXPECT_EQ(framesDrawn() - before, 2u) << "the eighth tick and the last";
    EXPECT_TRUE(near(screenshot().at(200, 150), 0x808080)) << "dark again";
}

TEST_F(EngineStackTest, TicksMoveTheClockByExactlyTheirFrames)
{
    // 33 ms is a frame of 20 and one of 13; none is short enough for the
    // timer to wait.
    for (uint32_t ms : {20u, 33u, 100u, 7u}) {
        const uint32_t before = clock().nowMs();
        const float timeBefore = Engine::getTimer()->getTime();
        advance(ms);
        EXPECT_EQ(clock().nowMs() - before, ms);
        EXPECT_EQ(clock().sleeps(), 0u) << "nothing waited";
        EXPECT_NEAR(Engine::getTimer()->getTime() - timeBefore, ms / 1000.0, 1e-4) << ms;
    }
}

// Keys by scan code reach the event listeners, characters the character
// listeners, in one tick each.
std::vector<std::string> g_heard;
void onKey(void* context)
{
    g_heard.push_back(static_cast<const char*>(context));
}
void onChar(uint32_t character, void*)
{
    g_heard.push_back(std::string("char ") + std::to_string(character));
}

TEST_F(EngineStackTest, KeysAndCharactersReachTheListeners)
{
    g_heard.clear();
    Engine::cInputManager& input = *Engine::getInputManager();
    char down[] = "A down", up[] = "A up";
    input.addEventListener(Engine::inputKeyPressed + 0x1E, onKey, down);
    input.addEventListener(Engine::inputKeyReleased + 0x1E, onKey, up);
    input.addCharListener(onChar, nullptr);
    keyDown(0x1E);
    typeText(L"a\r");
    tick();
    EXPECT_TRUE(input.isKeyDown(0x1E));
    keyUp(0x1E);
    tick();
    EXPECT_FALSE(input.isKeyDown(0x1E));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"char 97", "char 13", "A down", "A up"}));
    input.removeEventListener(Engine::inputKeyPressed + 0x1E, onKey, down);
    input.removeEventListener(Engine::inputKeyReleased + 0x1E, onKey, up);
    input.removeCharListener(onChar, nullptr);
}

// What drawing depends on in the current OpenGL context, read back from it.
std::vector<GLint> drawingState()
{
    const auto isEnabled = reinterpret_cast<PFNGLISENABLEDPROC>(SDL_GL_GetProcAddress("glIsEnabled"));
    const auto getInteger = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
    const auto getSampler =
        reinterpret_cast<PFNGLGETSAMPLERPARAMETERIVPROC>(SDL_GL_GetProcAddress("glGetSamplerParameteriv"));
    std::vector<GLint> state;
    for (GLenum capability : {GL_BLEND, GL_STENCIL_TEST, GL_DEPTH_TEST, GL_CULL_FACE})
        state.push_back(isEnabled(capability));
    for (GLenum name : {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_STENCIL_FUNC, GL_STENCIL_REF,
                        GL_STENCIL_PASS_DEPTH_PASS, GL_POLYGON_MODE, GL_TEXTURE_BINDING_2D, GL_CURRENT_PROGRAM}) {
        GLint values[4] = {-1, -1, -1, -1};
        getInteger(name, values);
        state.insert(state.end(), values, values + 4);
    }
    GLint sampler = 0;
    getInteger(GL_SAMPLER_BINDING, &sampler);
    for (GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        GLint value = -1;
        getSampler(static_cast<GLuint>(sampler), name, &value);
        state.push_back(value);
    }
    return state;
}

// The starts of a test program share one OpenGL context; what one start
// did to it (states, textures it never gave back, its last frame) is gone
// at the next.
TEST_F(EngineStackTest, ANewStartFindsTheGraphicsAsANewContextLeavesThem)
{
    using Engine::platform::eRenderState;
    const std::vector<GLint> fresh = drawingState();
    Engine::platform::iGraphics& graphics = renderDevice()->getGraphics();
    const uint8_t red[4] = {0, 0, 0xFF, 0xFF};
    const Engine::platform::tTextureId left = graphics.createTexture(1, 1, red);
    ASSERT_NE(left, 0u);
    graphics.setTexture(left);
    graphics.setRenderState(eRenderState::alphaBlendEnable, 0);
    graphics.setRenderState(eRenderState::srcBlend, static_cast<uint32_t>(Engine::platform::eBlend::destColor));
    graphics.setRenderState(eRenderState::stencilEnable, 1);
    graphics.setRenderState(eRenderState::stencilFunc, static_cast<uint32_t>(Engine::platform::eStencilFunc::equal));
    graphics.setRenderState(eRenderState::stencilRef, 7);
    graphics.setRenderState(eRenderState::stencilPass, static_cast<uint32_t>(Engine::platform::eStencilOp::replace));
    graphics.setRenderState(eRenderState::fillMode, static_cast<uint32_t>(Engine::platform::eFillMode::wireframe));
    graphics.setRenderState(eRenderState::minFilter, static_cast<uint32_t>(Engine::platform::eFilter::linear));
    graphics.setRenderState(eRenderState::magFilter, static_cast<uint32_t>(Engine::platform::eFilter::linear));
    graphics.setRenderState(eRenderState::addressU, static_cast<uint32_t>(Engine::platform::eAddress::mirror));
    graphics.clear(0xFFFF0000, 1.0f, 0);
    ASSERT_TRUE(near(screenshot().at(400, 300), 0xFF0000));
    ASSERT_NE(drawingState(), fresh);

    stopEngine();
    startEngine();
    EXPECT_EQ(drawingState(), fresh);
    const auto isTexture = reinterpret_cast<PFNGLISTEXTUREPROC>(SDL_GL_GetProcAddress("glIsTexture"));
    EXPECT_FALSE(isTexture(left)) << "the texture the first start left is deleted";
    const rwtest::Picture shown = screenshot();
    for (int y = 0; y < shown.height; y += 50)
        for (int x = 0; x < shown.width; x += 50)
            ASSERT_TRUE(near(shown.at(x, y), 0x000000)) << x << "," << y << ": the earlier frame shows";
}

// The stack over a copy of the sample data the build makes: its own
// constants hold, and what the data build generates is served.
class EngineStackOnSampleData : public rwtest::EngineStack {};

TEST_F(EngineStackOnSampleData, TheBuiltDataIsServedAsItIs)
{
    rwtest::StackOptions options;
    options.dataFrom = RW_GAME_DATA;
    startEngine(options);
    std::wstring profiles;
    EXPECT_TRUE(Engine::getConstants()->getWString("game", "profiles", profiles));
    EXPECT_EQ(profiles, L"profiles");
    EXPECT_TRUE(Engine::getFileSystem()->findEntry("fonts/main.fnt"));
    advance(100);
    EXPECT_EQ(screenshot().width, 800);
}

} // namespace
