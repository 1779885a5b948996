// Animation file bytes as the animation reader takes them: a damaged file
// must end in one of the reader's texts; a file it accepts poses at any
// time without walking out of its bones or round a ring of parents.
#include "engine/media/animation.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        Engine::cAnimation animation("fuzz.anim", data, size);
        std::vector<Engine::Matrix4> binds(animation.getBoneCount() / 2 + 1);
        for (Engine::Matrix4& m : binds)
            m.fromScale({1, 1, 1});
        for (float time : {0.0f, 0.37f, -2.5f, 1e9f})
            animation.sample(time, &binds);
    } catch (const std::string&) {
    }
    return 0;
}
