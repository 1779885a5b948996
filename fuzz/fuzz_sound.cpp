// A sample file from the data folder: decoding must end in samples that
// agree with their own description, or in a refusal, never in a crash, a
// hang or an allocation the file's size cannot justify.
#include "engine/platform/audio.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::platform::sDecodedSound sound;
    std::string error;
    if (!Engine::platform::decodeSound(data, size, sound, error)) {
        if (error.empty() || !sound.samples.empty())
            std::abort();
        return 0;
    }
    if ((sound.channels != 1 && sound.channels != 2) || sound.frequency <= 0 || sound.samples.empty() ||
        sound.samples.size() % static_cast<size_t>(sound.channels) != 0)
        std::abort();
    return 0;
}
