// An archive over memory for tests of what saves and restores itself:
// writes append, reads consume, a read past the end throws a text (as game
// code throws its errors).
#pragma once

#include "engine/core/arch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace rwtest {

class MemoryArch final : public Engine::iArch {
public:
    explicit MemoryArch(bool reading, std::string bytes = {}) : m_bytes(std::move(bytes))
    {
        m_mode = reading ? ModeRead : ModeWrite;
    }
    void transfer(void* data, uint32_t size) override
    {
        if (isReading()) {
            if (m_pos + size > m_bytes.size())
                throw std::string("read past the end");
            std::memcpy(data, m_bytes.data() + m_pos, size);
            m_pos += size;
        } else {
            m_bytes.append(static_cast<const char*>(data), size);
        }
    }
    int32_t getPosition() const override { return static_cast<int32_t>(isReading() ? m_pos : m_bytes.size()); }
    int32_t getSize() const override { return static_cast<int32_t>(m_bytes.size()); }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    size_t m_pos = 0;
};

// A value written over the saved bytes at an offset: a record spoiled on
// purpose, field by field.
template <class T>
void putAt(std::string& bytes, std::size_t offset, T value)
{
    ASSERT_LE(offset + sizeof value, bytes.size());
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace rwtest
