// The player's save file: any bytes are refused with a reason or taken, and
// what is taken writes back as the same bytes (the award slots aside, which
// mean nothing and are written 0) and reads back equal. What is given back
// of a refused file writes as a file that is taken whole.
#include "game/shell/saveFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sProfileSaveFile save;
    std::string why;
    if (!decodeSaveFile(bytes, save, why)) {
        check(!why.empty());
        check(save == sProfileSaveFile{});
        sProfileSaveFile sound;
        std::vector<std::string> dropped;
        if (salvageSaveFile(bytes, sound, dropped)) {
            check(!dropped.empty());
            sProfileSaveFile again;
            check(decodeSaveFile(encodeSaveFile(sound), again, why));
            check(again == sound);
        } else {
            check(sound == sProfileSaveFile{} && dropped.empty());
        }
        return 0;
    }
    std::string expected(bytes);
    for (size_t i = 0; i < save.awards.size(); ++i)
        expected.replace(4 + i * kAwardRecordBytes + 4, 4, 4, '\0');
    const std::string written = encodeSaveFile(save);
    check(written == expected);
    sProfileSaveFile back;
    check(decodeSaveFile(written, back, why));
    check(back == save);
    return 0;
}
