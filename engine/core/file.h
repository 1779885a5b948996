// An open file stream owned by whoever asked for it: a file on disk or one
// member of a zip archive. Sizes and positions are 32-bit as in every file
// format the engine reads; no data file comes near 2 GiB.
#pragma once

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

} // namespace Engine
