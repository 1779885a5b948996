#include "engine/core/netArchive.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

namespace Engine {

cSocketWriter::cSocketWriter() : m_buffer(InitialCapacity)
{
    m_mode = ModeWrite;
}

void cSocketWriter::transfer(void* data, uint32_t size)
{
    if (size == 0)
        return;
    const uint64_t needed = uint64_t(m_position) + size;
    if (needed > uint64_t(std::numeric_limits<int32_t>::max()) - GrowthSlack)
        throwError(format("Network: a request of more than %d bytes cannot be sent.",
                          std::numeric_limits<int32_t>::max() - int32_t(GrowthSlack)));
    if (needed > m_buffer.size())
        m_buffer.resize(size_t(needed) + GrowthSlack);
    std::memcpy(m_buffer.data() + m_position, data, size);
    m_position = static_cast<uint32_t>(needed);
    m_end = std::max(m_end, m_position);
}

void cSocketWriter::setPosition(int32_t position)
{
    m_position = static_cast<uint32_t>(std::clamp<int32_t>(position, 0, static_cast<int32_t>(m_end)));
}

cSocketWriter::eSend cSocketWriter::send()
{
    assert(m_connection && "the manager attaches the connection before sending");
    while (m_sent < m_end) {
        const int32_t sent = m_connection->send(m_buffer.data() + m_sent, static_cast<int32_t>(m_end - m_sent));
        if (sent > 0) {
            m_sent += static_cast<uint32_t>(sent);
            continue;
        }
        return classifySocketError(m_connection->getError()) == eSocketErrorKind::WouldBlock ? eSend::Waiting
                                                                                          : eSend::Failed;
    }
    return eSend::Done;
}

cSocketReader::cSocketReader()
{
    m_mode = ModeRead;
}

void cSocketReader::transfer(void* data, uint32_t size)
{
    if (m_phase != ePhase::Complete)
        throwError("Network: there is no complete packet to read from.");
    if (size > m_length - m_position)
        throwError(format("Network: reading %u bytes at position %u runs past the end of a %u-byte packet.", size,
                          m_position, m_length));
    if (size)
        std::memcpy(data, m_buffer.data() + m_position, size);
    m_position += size;
}

void cSocketReader::setPosition(int32_t position)
{
    m_position = static_cast<uint32_t>(std::clamp<int32_t>(position, 0, getSize()));
}

uint32_t cSocketReader::wanted(uint8_t*& destination)
{
    switch (m_phase) {
    case ePhase::Header:
        destination = m_header.data() + m_headerFilled;
        return uint32_t(m_header.size()) - m_headerFilled;
    case ePhase::Payload:
        // The length was checked against the buffer when the header arrived.
        assert(m_length <= m_buffer.size() && m_filled < m_length);
        destination = m_buffer.data() + m_filled;
        return m_length - m_filled;
    default:
        destination = nullptr;
        return 0;
    }
}

void cSocketReader::commit(uint32_t count)
{
    if (m_phase == ePhase::Header) {
        m_headerFilled += count;
        if (m_headerFilled < m_header.size())
            return;
        m_length = uint32_t(m_header[0]) | uint32_t(m_header[1]) << 8;
        if (m_length == 0)
            m_phase = ePhase::ZeroSize;
        else if (m_length > m_buffer.size())
            m_phase = ePhase::Oversized;
        else
            m_phase = ePhase::Payload;
        return;
    }
    m_filled += count;
    if (m_filled == m_length) {
        m_phase = ePhase::Complete;
        m_position = 0;
    }
}

cSocketReader::eReceive cSocketReader::state() const
{
    switch (m_phase) {
    case ePhase::Complete: return eReceive::Packet;
    case ePhase::ZeroSize: return eReceive::ZeroSize;
    case ePhase::Oversized: return eReceive::Oversized;
    default: return eReceive::Waiting;
    }
}

cSocketReader::eReceive cSocketReader::receive()
{
    assert(m_connection && "the manager attaches the connection before receiving");
    uint8_t* destination = nullptr;
    // Each pass either takes bytes towards the end of the packet or returns,
    // so a packet of at most 1,026 bytes ends the loop.
    while (const uint32_t count = wanted(destination)) {
        const int32_t received = m_connection->receive(destination, static_cast<int32_t>(count));
        if (received == 0)
            return eReceive::Closed;
        if (received < 0)
            return classifySocketError(m_connection->getError()) == eSocketErrorKind::WouldBlock ? eReceive::Waiting
                                                                                              : eReceive::Failed;
        assert(uint32_t(received) <= count);
        commit(static_cast<uint32_t>(received));
    }
    return state();
}

uint32_t cSocketReader::feed(const uint8_t* data, uint32_t size, eReceive& result)
{
    uint32_t taken = 0;
    uint8_t* destination = nullptr;
    while (taken < size) {
        const uint32_t count = std::min(wanted(destination), size - taken);
        if (count == 0)
            break;
        std::memcpy(destination, data + taken, count);
        commit(count);
        taken += count;
    }
    result = state();
    return taken;
}

void cSocketReader::nextPacket()
{
    m_headerFilled = 0;
    m_length = 0;
    m_filled = 0;
    m_position = 0;
    m_phase = ePhase::Header;
}

} // namespace Engine
