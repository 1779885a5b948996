// Archives over a connection: the writer collects a request's bytes and
// sends them; the reader takes one answer packet at a time and serves its
// bytes to the archive operators.
//
// A packet on the wire is a 2-byte little-endian length and that many
// bytes. The reader's buffer holds 1,024 bytes; a packet announcing more is
// refused before any of its bytes are received, so whatever a peer sends can
// never be written past the buffer. Reads past the end of the packet throw
// an engine error, and the reader reports its position and size, so string
// lengths are checked against what is left of the packet.
#pragma once

#include "engine/core/arch.h"
#include "engine/core/netSocket.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

class cSocketWriter : public iArch {
public:
    static constexpr uint32_t InitialCapacity = 1024;
    // Added on top of what a write needs whenever the buffer grows.
    static constexpr uint32_t GrowthSlack = 256;

    enum class eSend { Done, Waiting, Failed };

    cSocketWriter();

    void transfer(void* data, uint32_t size) override;
    int32_t getPosition() const override { return static_cast<int32_t>(m_position); }
    int32_t getSize() const override { return static_cast<int32_t>(m_end); }
    // Within [0, size]; beyond the end it stops at the end.
    void setPosition(int32_t position) override;

    void setConnection(cSocket* connection) { m_connection = connection; }
    // Sends what has not been sent yet, without blocking. Failed leaves the
    // error code on the connection.
    eSend send();
    // Sends everything again from the first byte (on a new connection).
    void rewind() { m_sent = 0; }

    const uint8_t* getData() const { return m_buffer.data(); }
    uint32_t getCapacity() const { return static_cast<uint32_t>(m_buffer.size()); }
    uint32_t getSent() const { return m_sent; }

private:
    std::vector<uint8_t> m_buffer;
    uint32_t m_position = 0;
    uint32_t m_end = 0;
    uint32_t m_sent = 0;
    cSocket* m_connection = nullptr;
};

class cSocketReader : public iArch {
public:
    static constexpr uint32_t BufferSize = 1024;

    enum class eReceive {
        // The packet is not complete yet.
        Waiting,
        // A whole packet is in the buffer; read it, then call nextPacket().
        Packet,
        // The peer sent a length of 0: it wants the connection closed.
        ZeroSize,
        // The length is larger than the buffer; nothing of it was taken.
        Oversized,
        // The peer closed the connection (a receive returned 0).
        Closed,
        // A receive failed; the code is on the connection.
        Failed,
    };

    cSocketReader();

    // Reading only; needs a complete packet, and throws an engine error
    // instead of reading past its end.
    void transfer(void* data, uint32_t size) override;
    // Within the packet's bytes, after the length.
    int32_t getPosition() const override { return static_cast<int32_t>(m_position); }
    int32_t getSize() const override { return static_cast<int32_t>(m_phase == ePhase::Complete ? m_length : 0); }
    void setPosition(int32_t position) override;

    void setConnection(cSocket* connection) { m_connection = connection; }
    // Receives what the current packet still lacks, without blocking and
    // never more than that, so the next packet stays on the connection.
    eReceive receive();
    // Takes bytes as if they had come from the connection; returns how many
    // it took (never more than the current packet lacks) and the state in
    // `result`.
    uint32_t feed(const uint8_t* data, uint32_t size, eReceive& result);
    // Forgets the packet (or the refused length) and waits for the next one.
    void nextPacket();

    // The length the current packet announced; 0 before it is known.
    uint32_t getPacketLength() const { return m_length; }
    const uint8_t* getData() const { return m_buffer.data(); }

private:
    enum class ePhase { Header, Payload, Complete, ZeroSize, Oversized };

    // Where the next bytes go and how many the packet still lacks; 0 once
    // the packet is complete or refused.
    uint32_t wanted(uint8_t*& destination);
    // Accounts for `count` bytes that arrived at the place wanted() gave.
    void commit(uint32_t count);
    eReceive state() const;

    std::array<uint8_t, BufferSize> m_buffer{};
    std::array<uint8_t, 2> m_header{};
    uint32_t m_headerFilled = 0;
    uint32_t m_length = 0;
    uint32_t m_filled = 0;
    uint32_t m_position = 0;
    ePhase m_phase = ePhase::Header;
    cSocket* m_connection = nullptr;
};

} // namespace Engine
