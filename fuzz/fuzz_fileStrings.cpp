// Length-prefixed strings read from outside files: readString and
// readWString over a memory stream of the fuzz bytes. Bad lengths must end
// in an engine error that leaves the target as it was, never in a crash or
// a huge allocation.
#include "engine/core/engineString.h"
#include "engine/core/fileStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A read-only stream over the fuzz bytes.
class cMemoryFile final : public Engine::iFile {
public:
    cMemoryFile(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}

    uint32_t getSize() override { return m_size; }
    int32_t seek(int32_t offset, int origin) override
    {
        const int64_t base = origin == SeekSet ? 0 : origin == SeekCur ? m_pos : int64_t(m_size);
        m_pos = static_cast<uint32_t>(std::clamp<int64_t>(base + offset, 0, m_size));
        return static_cast<int32_t>(m_pos);
    }
    uint32_t read(void* buffer, uint32_t count) override
    {
        const uint32_t n = std::min(count, m_size - m_pos);
        if (n)
            std::memcpy(buffer, m_data + m_pos, n);
        m_pos += n;
        return n;
    }
    uint32_t write(const void*, uint32_t) override { return 0; }
    void close() override {}

    uint32_t position() const { return m_pos; }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1u << 20)
        return 0;
    // The first byte chooses, bit by bit, which reader takes each string.
    const uint8_t plan = data[0];
    cMemoryFile file(data + 1, static_cast<uint32_t>(size - 1));
    for (int step = 0; step < 8; ++step) {
        const bool wideString = plan & (1u << step);
        const uint32_t before = file.position();
        std::string narrow = "kept";
        std::wstring wide = L"kept";
        try {
            const uint32_t moved = wideString ? Engine::readWString(file, wide) : Engine::readString(file, narrow);
            check(moved >= 4 && moved == file.position() - before);
            if (wideString)
                check(wide.size() <= (moved - 4) / 2);
            else
                check(moved == 4 ? narrow == "kept" : narrow.size() == moved - 4);
        } catch (const Engine::cStringA&) {
            check(narrow == "kept" && wide == L"kept");
            break;
        }
        if (file.position() >= size - 1)
            break;
    }
    return 0;
}
