// The bytes a server sends to the network client: the packet reader frames
// them and the archive operators read each packet the way an answer callback
// would. Whatever arrives, the reader keeps within its buffer and within the
// packet, and a bad packet ends in a refusal or an engine error, never in a
// crash.
#include "engine/core/engineString.h"
#include "engine/core/netArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Engine::cSocketReader;
using eReceive = cSocketReader::eReceive;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Reads the flag, then values chosen by the flag byte's bits, until the
// packet ends or a read is refused.
void readPacket(cSocketReader& reader)
{
    check(reader.getPacketLength() >= 1 && reader.getPacketLength() <= cSocketReader::BufferSize);
    check(reader.getPosition() == 0 && reader.getSize() == int32_t(reader.getPacketLength()));
    const uint8_t plan = reader.getData()[0];
    bool flag = false;
    reader & flag;
    check(flag == (plan != 0));
    for (int step = 0; step < 16 && !reader.isEnd(); ++step) {
        const int32_t before = reader.getPosition();
        try {
            switch ((plan >> (2 * (step % 4))) & 3) {
            case 0: {
                int32_t number = 0;
                reader & number;
                check(reader.getPosition() == before + 4);
                break;
            }
            case 1: {
                std::string text;
                reader & text;
                check(reader.getPosition() == before + 4 + int32_t(text.size()));
                break;
            }
            case 2: {
                std::wstring text;
                reader & text;
                check(reader.getPosition() > before);
                break;
            }
            default: {
                uint16_t small = 0;
                reader & small;
                check(reader.getPosition() == before + 2);
                break;
            }
            }
        } catch (const Engine::cStringA&) {
            // A refused value moves nothing past its length field.
            check(reader.getPosition() == before || reader.getPosition() == before + 4);
            break;
        }
        check(reader.getPosition() <= reader.getSize());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1u << 20)
        return 0;
    // The first byte chooses the size of the pieces the stream arrives in,
    // as a socket might hand them over.
    const size_t piece = size_t(data[0]) + 1;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    cSocketReader reader;
    size_t offset = 0;
    while (offset < length) {
        const uint32_t chunk = static_cast<uint32_t>(std::min(piece, length - offset));
        eReceive result;
        const uint32_t taken = reader.feed(stream + offset, chunk, result);
        check(taken <= chunk);
        offset += taken;
        switch (result) {
        case eReceive::Waiting:
            check(taken == chunk);
            break;
        case eReceive::Packet:
            readPacket(reader);
            reader.nextPacket();
            break;
        case eReceive::ZeroSize:
            // The client closes and connects again; the reader starts afresh.
            check(reader.getPacketLength() == 0);
            reader.nextPacket();
            break;
        case eReceive::Oversized:
            // The client closes the connection: nothing more is read.
            check(reader.getPacketLength() > cSocketReader::BufferSize);
            return 0;
        default:
            check(false);
        }
    }
    return 0;
}
