// The engine stack that tests of the game stand on: scripted input reaches
// the widgets through the input manager and the core's ticks, ticks move
// the clock by exactly what they are asked, and screenshots read back what
// the last tick drew.
#include "engine/core/constants.h"
#include "engine/core/core.h"
#include "engine/core/fileSystem.h"
#include "engine/core/timer.h"
#include "engine/media/inputManager.h"
#include "engine/ui/button.h"
#include "tests/support/engineStack.h"
#include "tests/support/testFiles.h"
#include "tests/ui/viewTestSupport.h"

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
    EXPECT_NE(Engine::getFileSystem()->findEntry("fonts/main.fnt"), nullptr);
    advance(100);
    EXPECT_EQ(screenshot().width, 800);
}

} // namespace
