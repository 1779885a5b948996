// An open file stream owned by whoever asked for it: a file on disk or one
// member of a zip archive. Sizes and positions are 32-bit as in every file
// format the engine reads; no data file comes near 2 GiB.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Engine {

class iFile {
public:
    enum eOrigin : int { SeekSet = 0, SeekCur = 1, SeekEnd = 2 };

    virtual ~iFile() = default;
    virtual uint32_t getSize() = 0;
    // Returns the new position.
    virtual int32_t seek(int32_t offset, int origin) = 0;
    // Return the number of bytes moved; fewer than asked at the end.
    virtual uint32_t read(void* buffer, uint32_t count) = 0;
    virtual uint32_t write(const void* buffer, uint32_t count) = 0;
    virtual void close() = 0;
};

// The rest of the stream into `bytes` (resized to what was read); returns
// the count. The size a stream reports is only a hint: a zip directory can
// claim gigabytes for a member that holds a few bytes, so the buffer grows
// with the bytes that actually arrive, a chunk at a time.
template <class tBytes>
uint32_t readRest(iFile& file, tBytes& bytes)
{
    constexpr uint32_t chunk = 1u << 20;
    const uint32_t expected = file.getSize();
    uint32_t total = 0;
    bytes.clear();
    while (total < expected) {
        const uint32_t want = std::min(chunk, expected - total);
        bytes.resize(size_t(total) + want);
        const uint32_t got = file.read(bytes.data() + total, want);
        total += got;
        if (got < want)
            break;
    }
    bytes.resize(total);
    return total;
}

} // namespace Engine
