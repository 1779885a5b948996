/*
 * Moves raw bytes between a caller's memory and a borrowed vector, which must outlive the archive.
 * Each constructor sets the mode, and each transfer copies at m_position and then advances it.
 * Both transfers check their range before copying and throw a std::string when it fails, leaving
 * buffer and position as they were.
 */
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"

#include <cstring>
#include <string>

cBufferWriter::cBufferWriter(std::vector<uint8_t>& buffer) : m_buffer(&buffer)
{
    m_mode = ModeWrite;
}

void cBufferWriter::transfer(void* data, uint32_t size)
{
    if (size == 0)
        return;
    // Summed in 64 bits because a 32-bit sum could wrap past the check; the limit also keeps
    // positions within the int32_t that getPosition returns.
    const uint64_t end = uint64_t(m_position) + size;
    if (end > INT32_MAX)
        throw std::string("cBufferWriter::transfer(): a record cannot grow beyond 2 GiB");
    // With 12 bytes held, 4 bytes written at 10 grow the buffer to 14; written at 2 they overwrite
    // in place.
    if (end > m_buffer->size())
        m_buffer->resize(static_cast<std::size_t>(end), 0);
    std::memcpy(m_buffer->data() + m_position, data, size);
    m_position = static_cast<uint32_t>(end);
}

int32_t cBufferWriter::getPosition() const
{
    return static_cast<int32_t>(m_position);
}

int32_t cBufferWriter::getSize() const
{
    return static_cast<int32_t>(m_buffer->size());
}

void cBufferWriter::setPosition(int32_t position)
{
    // Past the end the buffer grows with the next transfer.
    m_position = position < 0 ? 0u : static_cast<uint32_t>(position);
}

cBufferReader::cBufferReader(const std::vector<uint8_t>& buffer) : m_buffer(&buffer)
{
    m_mode = ModeRead;
}

void cBufferReader::transfer(void* data, uint32_t size)
{
    if (size == 0)
        return;
    const std::size_t length = m_buffer->size();
    // A position past the end counts as nothing left, since the unsigned subtraction would wrap to
    // a huge number.
    const std::size_t left = m_position >= length ? 0 : length - m_position;
    if (size > left)
        throw std::string("cBufferReader::transfer(): the record ends at byte ") + std::to_string(length)
            + ", but " + std::to_string(size) + " bytes are read at byte " + std::to_string(m_position);
    std::memcpy(data, m_buffer->data() + m_position, size);
    m_position += size;
}

int32_t cBufferReader::getPosition() const
{
    return static_cast<int32_t>(m_position);
}

int32_t cBufferReader::getSize() const
{
    return static_cast<int32_t>(m_buffer->size());
}

bool cBufferReader::isEnd() const
{
    return m_position >= m_buffer->size();
}

void cBufferReader::setPosition(int32_t position)
{
    m_position = position < 0 ? 0u : static_cast<uint32_t>(position);
}
