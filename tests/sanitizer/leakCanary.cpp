// Not a test of its own: a program that the leak-suppression check runs.
// It uses the system libraries the engine does (the window and OpenGL
// through SDL and Mesa, the sound device through OpenAL, a face found
// through fontconfig and drawn by FreeType, a damaged Ogg Vorbis stream
// refused by libsndfile), ends all of it as the program does, and loses
// one block of its own. Under the suppressions, the leak check at exit
// must report that block and nothing else: a rule that hid a leak of ours,
// or a library leak no rule covers, shows up there.
#include "engine/platform/audio.h"
#include "engine/platform/glyphRaster.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// An Ogg page holding a Vorbis identification header cut short: libsndfile
// refuses it and loses the codec set-up it had made (a suppressed leak).
const unsigned char kDamagedVorbis[] = {
    0x4f, 0x67, 0x67, 0x53, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x64, 0x6d, 0x7a, 0x7e, 0x00, 0x00, 0x00, 0x00, 0xe9, 0x09,
    0x3a, 0x15, 0x01, 0x1e, 0x01, 0x76, 0x6f, 0x72, 0x62, 0x69, 0x73, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x22, 0x56, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xc0, 0x5d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xaa, 0x01,
};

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
    Engine::platform::sDecodedSound sound;
    EXPECT_FALSE(Engine::platform::decodeSound(kDamagedVorbis, sizeof kDamagedVorbis, sound, error));
    stopEngine();
    loseOneBlock();
}

} // namespace
