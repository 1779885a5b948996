// Zip64 packs as Info-ZIP's zip writes them with -fz, built byte by byte
// (minizip's own writer keeps sizes below 4 GiB in the classic fields, so it
// cannot make one): every local header gives both sizes as 0xFFFFFFFF and
// the true ones in a zip64 extra field; every directory record gives the
// uncompressed size as 0xFFFFFFFF and keeps it in a zip64 extra field
// behind a time field (zip -X leaves that out); zip64 end records come
// before the classic one.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rwtest {

struct Zip64Member {
    std::string name;
    std::string data;
    bool deflated = false;
    // Bytes of the directory record's zip64 field: 8 holds the size, fewer
    // cut it short.
    uint16_t zip64FieldLength = 8;
};

namespace zip64Detail {

inline void put(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// Raw deflate, as zip members hold it.
inline std::string deflateRaw(const std::string& data)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

} // namespace zip64Detail

inline std::string zip64Pack(const std::vector<Zip64Member>& members)
{
    using zip64Detail::put;
    constexpr uint32_t kMarker = 0xFFFFFFFFu;
    constexpr uint16_t kNeeded = 45; // 4.5: zip64
    constexpr uint16_t kMadeBy = 0x031E;
    constexpr uint32_t kDosTime = 0x5D8F7880u; // a day in 2026, as time and date words
    std::string out;
    std::string directory;
    for (const Zip64Member& m : members) {
        const std::string stored = m.deflated ? zip64Detail::deflateRaw(m.data) : m.data;
        const auto crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
        const uint16_t method = m.deflated ? 8 : 0;
        const uint64_t offset = out.size();

        put(out, 0x04034B50u, 4);
        put(out, kNeeded, 2);
        put(out, 0, 2); // flags
        put(out, method, 2);
        put(out, kDosTime, 4);
        put(out, crc, 4);
        put(out, kMarker, 4);
        put(out, kMarker, 4);
        put(out, m.name.size(), 2);
        put(out, 20, 2);
        out += m.name;
        put(out, 0x0001, 2);
        put(out, 16, 2);
        put(out, m.data.size(), 8);
        put(out, stored.size(), 8);
        out += stored;

        put(directory, 0x02014B50u, 4);
        put(directory, kMadeBy, 2);
        put(directory, kNeeded, 2);
        put(directory, 0, 2);
        put(directory, method, 2);
        put(directory, kDosTime, 4);
        put(directory, crc, 4);
        put(directory, stored.size(), 4);
        put(directory, kMarker, 4);
        put(directory, m.name.size(), 2);
        put(directory, 9 + 4 + m.zip64FieldLength, 2);
        put(directory, 0, 2); // comment
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0x81A40000u, 4);
        put(directory, offset, 4);
        directory += m.name;
        // The time field Info-ZIP writes first: flags and the change time.
        put(directory, 0x5455, 2);
        put(directory, 5, 2);
        put(directory, 3, 1);
        put(directory, 0x6B2156E0u, 4);
        put(directory, 0x0001, 2);
        put(directory, m.zip64FieldLength, 2);
        put(directory, m.data.size(), m.zip64FieldLength >= 8 ? 8 : 0);
        directory.append(m.zip64FieldLength >= 8 ? m.zip64FieldLength - 8u : m.zip64FieldLength, '\0');
    }
    const uint64_t directoryAt = out.size();
    out += directory;
    const uint64_t endAt = out.size();
    put(out, 0x06064B50u, 4);
    put(out, 44, 8);
    put(out, kMadeBy, 2);
    put(out, kNeeded, 2);
    put(out, 0, 4);
    put(out, 0, 4);
    put(out, members.size(), 8);
    put(out, members.size(), 8);
    put(out, directory.size(), 8);
    put(out, directoryAt, 8);
    put(out, 0x07064B50u, 4);
    put(out, 0, 4);
    put(out, endAt, 8);
    put(out, 1, 4);
    put(out, 0x06054B50u, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, members.size(), 2);
    put(out, members.size(), 2);
    put(out, directory.size(), 4);
    put(out, kMarker, 4);
    put(out, 0, 2);
    return out;
}

} // namespace rwtest
