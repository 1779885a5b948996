// A bitmap font file from the data folder: it must load into tables whose
// every lookup stays inside them, or be refused with a message, never crash
// or read past its bytes.
#include "engine/media/bitmapFont.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const Engine::cBitmapFont font("fuzz.fnt", data, size);
        // Both ends of every range, and the characters just outside them.
        Engine::sGlyph glyph;
        for (const auto& [last, range] : font.getRanges())
            for (uint32_t c : {uint32_t(range.first) - 1, uint32_t(range.first), uint32_t(range.last),
                               uint32_t(range.last) + 1})
                (void)font.findGlyph(uint16_t(c), glyph);
    } catch (const std::string& message) {
        // Engine errors derive from the narrow string too.
        if (message.empty())
            std::abort();
    }
    return 0;
}
