// Not a test of its own: a program that the leak-suppression check runs.
// It uses every system library whose leaks the suppressions hide (the
// window and OpenGL through SDL and Mesa, the sound device through
// OpenAL, a face found through fontconfig and drawn by FreeType), ends all
// of it as the program does, and loses one block of its own. Under the
// suppressions, the leak check at exit must report that block and nothing
// else: a rule that hid a leak of ours, or a library leak no rule covers,
// shows up there.
#include "engine/platform/glyphRaster.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The only reference to the lost block, dropped at once.
void* volatile g_lost = nullptr;

// Its size is the mark the check looks for.
__attribute__((noinline)) void loseOneBlock()
{
    g_lost = std::malloc(4242);
    g_lost = nullptr;
}

class LeakCanary : public rwtest::EngineStack {};

TEST_F(LeakCanary, UsesTheSystemLibrariesAndLosesOneBlock)
{
    startEngine();
    tick();
    tick();
    Engine::platform::sFontRequest request;
    request.face = "Sans";
    Engine::platform::sTextImage image;
    std::string error;
    ASSERT_TRUE(Engine::platform::rasterText(request, U"Roadwright", image, error)) << error;
    EXPECT_GT(image.width, 0u);
    stopEngine();
    loseOneBlock();
}

} // namespace
