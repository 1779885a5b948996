/*
 * Checks the two archives that carry values over a socket. cSocketWriter collects values in a
 * growing buffer and sends them; cSocketReader gathers bytes until a packet is complete and then
 * lets values be read from it, both through the & operator. A packet starts with its length in two
 * bytes, low byte first, not counting those two. The reader works in a cycle: feed() or receive()
 * until the result is Packet, read the values, then nextPacket() before it takes more. The framing
 * tests feed bytes by hand, and the last test uses a loopback connection.
 */
#include "engine/core/netArchive.h"

#include "engine/core/engineString.h"
#include "tests/core/test_netPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Engine::cSocketReader;
using Engine::cSocketWriter;
using eReceive = cSocketReader::eReceive;

// The result points into the string, so it is good only while that string lives and stays
// unchanged.
const uint8_t* bytesOf(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Feeds all of `bytes`; returns how many the reader took.
uint32_t feedAll(cSocketReader& reader, const std::string& bytes, eReceive& result)
{
    // The reader may take fewer bytes than it is offered. The caller has to drop exactly the
    // number returned and offer the rest again.
    return reader.feed(bytesOf(bytes), uint32_t(bytes.size()), result);
}

// Answers the text of the cStringA that the action throws. If nothing is thrown it answers a text
// that matches no expected message, so the caller's comparison fails and shows why. Exceptions of
// other types pass through.
std::string expectEngineError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Engine::cStringA& error) {
        return error;
    }
    return "(nothing thrown)";
}

TEST(SocketWriter, GrowsByWhatIsNeededPlus256)
{
    struct Case {
        std::vector<uint32_t> writes;
        uint32_t capacity;
    };
    // The buffer starts at 1024 bytes and grows only when a write does not fit, to the size then
    // needed plus 256. After 1000 and 100 bytes it holds 1356, so another 100 (1200 in all) fits
    // without growth, while another 300 (1400 in all) leads to 1656.
    const Case cases[] = {
        {{}, 1024},
        {{1024}, 1024},
        {{1025}, 1025 + 256},
        {{1000, 100}, 1100 + 256},
        {{1000, 100, 100}, 1356},
        {{1000, 100, 300}, 1400 + 256},
    };
    for (const Case& c : cases) {
        cSocketWriter writer;
        uint32_t total = 0;
        for (uint32_t size : c.writes) {
            std::string bytes(size, char('a' + total % 26));
            writer.transfer(bytes.data(), size);
            total += size;
        }
        EXPECT_EQ(writer.getCapacity(), c.capacity) << c.writes.size() << " writes";
        EXPECT_EQ(writer.getSize(), int32_t(total));
        EXPECT_EQ(writer.getPosition(), int32_t(total));
    }
}

TEST(SocketWriter, RewritingInsideKeepsTheEnd)
{
    cSocketWriter writer;
    int32_t a = 0x11111111, b = 0x22222222, c = 0x33;
    writer & a & b;
    // Two bytes into a, so the four bytes of c replace the upper half of a and the lower half of
    // b.
    writer.setPosition(2);
    writer & c;
    EXPECT_EQ(writer.getPosition(), 6);
    EXPECT_EQ(writer.getSize(), 8);
    // A position past the end is cut back to the size, so a later write cannot leave a gap of
    // unwritten bytes.
    writer.setPosition(100);
    EXPECT_EQ(writer.getPosition(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.getData()), 8),
              std::string("\x11\x11\x33\x00\x00\x00\x22\x22", 8));
}

TEST(SocketReader, FramesPacketsFedInPieces)
{
    // The first byte of each packet is a flag that tells the loop below what follows: 1 for a
    // string, 0 for a 32-bit number, here 0x2A or 42.
    const std::string first = rwtest::netPacket(std::string("\x01", 1) + rwtest::netString("hello"));
    const std::string second = rwtest::netPacket(std::string("\x00\x2A\x00\x00\x00", 5));
    const std::string stream = first + second;

    // Every way of cutting the stream in two gives the same two packets.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        cSocketReader reader;
        std::string pending = stream.substr(0, cut);
        std::string later = stream.substr(cut);
        std::vector<std::string> texts;
        std::vector<int32_t> numbers;
        // Two packets cut in one place need three rounds at the most. The limit of eight ends the
        // loop if the reader stops taking bytes.
        for (int round = 0; round < 8 && (!pending.empty() || !later.empty()); ++round) {
            if (pending.empty())
                pending.swap(later);
            eReceive result;
            const uint32_t taken = feedAll(reader, pending, result);
            // The reader stops at the end of a packet, so what is left here starts the next one
            // and has to stay at the front.
            pending.erase(0, taken);
            if (result != eReceive::Packet)
                continue;
            bool flag = false;
            reader & flag;
            if (flag) {
                std::string text;
                reader & text;
                texts.push_back(text);
            } else {
                int32_t number = 0;
                reader & number;
                numbers.push_back(number);
            }
            EXPECT_TRUE(reader.isEnd());
            // Until this call the finished packet stays in the reader, and feed() would take
            // nothing more.
            reader.nextPacket();
        }
        EXPECT_EQ(texts, std::vector<std::string>{"hello"}) << "cut at " << cut;
        EXPECT_EQ(numbers, std::vector<int32_t>{42}) << "cut at " << cut;
    }
}

TEST(SocketReader, TakesNoByteBeyondTheCurrentPacket)
{
    cSocketReader reader;
    eReceive result;
    const std::string stream = rwtest::netPacket("ab") + rwtest::netPacket("cd");
    // Two bytes of length and two of content: half of the eight bytes offered.
    EXPECT_EQ(feedAll(reader, stream, result), 4u);
    EXPECT_EQ(result, eReceive::Packet);
    EXPECT_EQ(feedAll(reader, stream.substr(4), result), 0u) << "a complete packet waits to be read";
    reader.nextPacket();
    EXPECT_EQ(feedAll(reader, stream.substr(4), result), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.getData()), 2), "cd");
}

TEST(SocketReader, LengthsAreCheckedAgainstTheBuffer)
{
    struct Case {
        uint32_t length;
        eReceive result;
        uint32_t taken;
    };
    // 1024 is the largest length accepted. A length of zero or above that limit is refused as soon
    // as its two bytes are read, so only those two count as taken.
    const Case cases[] = {
        {1, eReceive::Packet, 3},
        {1024, eReceive::Packet, 1026},
        {0, eReceive::ZeroSize, 2},
        {1025, eReceive::Oversized, 2},
        {0xFFFF, eReceive::Oversized, 2},
    };
    for (const Case& c : cases) {
        cSocketReader reader;
        std::string bytes;
        bytes.push_back(char(c.length & 0xFF));
        bytes.push_back(char(c.length >> 8));
        // Ten bytes more than announced, so that the number taken shows where the reader stops.
        bytes.append(c.length + 10, 'z');
        eReceive result;
        EXPECT_EQ(feedAll(reader, bytes, result), c.taken) << "length " << c.length;
        EXPECT_EQ(result, c.result) << "length " << c.length;
        EXPECT_EQ(reader.getPacketLength(), c.length);
        // A refused packet stays refused: more bytes are not taken.
        EXPECT_EQ(feedAll(reader, bytes, result), 0u) << "length " << c.length;
    }
}

TEST(SocketReader, ReadsStopAtTheEndOfThePacket)
{
    cSocketReader reader;
    int32_t number = 0;
    // Nothing has been fed yet, so the read is refused for want of a packet, before any size
    // matters.
    EXPECT_EQ(expectEngineError([&] { reader & number; }), "Network: there is no complete packet to read from.");

    eReceive result;
    // Three bytes of content: the flag and only two of the four bytes that an int32_t needs.
    feedAll(reader, rwtest::netPacket(std::string("\x00\x07\x00", 3)), result);
    ASSERT_EQ(result, eReceive::Packet);
    EXPECT_EQ(reader.getSize(), 3);
    bool flag = true;
    reader & flag;
    EXPECT_FALSE(flag);
    EXPECT_EQ(expectEngineError([&] { reader & number; }),
              "Network: reading 4 bytes at position 1 runs past the end of a 3-byte packet.");
    EXPECT_EQ(reader.getPosition(), 1) << "a refused read moves nothing";

    // A string length that the packet cannot hold is refused before anything is allocated.
    reader.nextPacket();
    feedAll(reader, rwtest::netPacket(std::string("\x00\xFF\xFF\xFF\x7F", 5)), result);
    // The flag is byte 0 and the string length is bytes 1 to 4, which read low byte first as
    // 0x7FFFFFFF or 2147483647. That leaves the position at 5, the end of the packet.
    reader & flag;
    std::string text = "kept";
    EXPECT_EQ(expectEngineError([&] { reader & text; }),
              "Archive: string length 2147483647 at position 5 needs 2147483647 bytes, only 0 are left.");
}

TEST(SocketArchives, AWriterSendsAndAReaderReceivesOverTheConnection)
{
    rwtest::NetPeer peer;
    Engine::cSocket connection;
    ASSERT_TRUE(connection.create());
    // The system completes the connection for a listening socket, so connect() can return before
    // the peer accepts, all in one thread.
    ASSERT_TRUE(connection.connect(cNetAddrIn("127.0.0.1", peer.port())));
    // The check for Waiting below needs this: on a blocking socket a receive with nothing to read
    // would not return.
    ASSERT_TRUE(connection.setNonBlocking(true));
    ASSERT_TRUE(peer.accept());

    cSocketWriter writer;
    writer.setConnection(&connection);
    std::string text = "request";
    int16_t number = -2;
    writer & text & number;
    EXPECT_EQ(writer.send(), cSocketWriter::eSend::Done);
    // Four bytes of string length, seven of text and two of number. The writer puts no packet
    // length in front of its data.
    EXPECT_EQ(writer.getSent(), 13u);
    EXPECT_EQ(peer.receive(13), rwtest::netString("request") + "\xFE\xFF");

    cSocketReader reader;
    reader.setConnection(&connection);
    EXPECT_EQ(reader.receive(), eReceive::Waiting);
    peer.send(rwtest::netPacket("one") + rwtest::netPacket("two"));
    // Sent bytes need a moment to arrive even on loopback, and a receive that came too early would
    // answer Waiting.
    ASSERT_TRUE(rwtest::waitReadable(connection.getHandle()));
    ASSERT_EQ(reader.receive(), eReceive::Packet);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.getData()), 3), "one");
    reader.nextPacket();
    ASSERT_EQ(reader.receive(), eReceive::Packet) << "the second packet stayed on the connection";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.getData()), 3), "two");
    reader.nextPacket();

    // Announces five bytes but sends two, so the connection closes in the middle of a packet and
    // the reader must not report one.
    peer.send(std::string("\x05\x00" "ab", 4));
    peer.closeConnection();
    ASSERT_TRUE(rwtest::waitReadable(connection.getHandle()));
    EXPECT_EQ(reader.receive(), eReceive::Closed);
}

} // namespace
