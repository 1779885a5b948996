#include "engine/core/packFile.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/packFinder.h"
#include "engine/core/paths.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace Engine {

namespace {

// minizip's comparison for "letter case ignored"; 0 would mean its default,
// which is case-sensitive on this platform.
constexpr int kCaseInsensitive = 2;
// minizip refuses longer names; so do we.
constexpr std::size_t kMaxName = 255;
// A directory larger than this is left to minizip's own search.
constexpr uint64_t kMaxDirectory = 16u << 20;
constexpr unsigned long kEncrypted = 1; // general-purpose flag bit 0

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint64_t le64(const unsigned char* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// What a directory record holds in place of a size kept in its zip64
// extra field.
constexpr uint64_t kZip64Marker = 0xFFFFFFFFu;
constexpr uint16_t kZip64Extra = 0x0001;

enum class eZip64Size { Read, Absent, CutShort };

// The size that the member's zip64 extra field keeps. minizip 1.1 reports
// the marker as the size of such a member (Info-ZIP's zip gives every
// member one with -fz), and the member would be refused as 4 GiB large.
// The field's sizes come first and in order, each only where the record
// holds the marker, so the uncompressed size, which does, is its first
// eight bytes.
eZip64Size zip64Size(unzFile archive, uint64_t& size)
{
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || info.size_file_extra == 0)
        return eZip64Size::Absent;
    std::vector<unsigned char> extra(info.size_file_extra);
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, extra.data(), static_cast<uLong>(extra.size()), nullptr, 0)
        != UNZ_OK)
        return eZip64Size::Absent;
    for (std::size_t at = 0; extra.size() - at >= 4;) {
        const uint16_t id = le16(&extra[at]);
        const std::size_t length = le16(&extra[at + 2]);
        at += 4;
        if (id == kZip64Extra) {
            if (length < 8 || extra.size() - at < 8)
                return eZip64Size::CutShort;
            size = le64(&extra[at]);
            return eZip64Size::Read;
        }
        if (length > extra.size() - at)
            break;
        at += length;
    }
    return eZip64Size::Absent;
}

// ASCII letters folded, as minizip's case-insensitive comparison does.
bool sameName(const unsigned char* a, const char* b, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (lowerAsciiChar(a[i]) != lowerAsciiChar(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

enum class eLookup { Found, Missing, Unknown };

// unzLocateFile reads every directory record before the member twice, a
// few bytes and a seek at a time, which makes opening every member of a
// large archive quadratic in system calls. This reads the directory in one
// piece and scans it in memory. Anything unexpected answers Unknown and the
// caller asks minizip after all; a hit is confirmed through minizip too.
eLookup locateMember(unzFile archive, sPackStream* stream, const std::string& member)
{
    const std::size_t length = std::strlen(member.c_str());
    unz_global_info64 global;
    unz64_file_pos first;
    if (!stream || length > kMaxName || unzGoToFirstFile(archive) != UNZ_OK
        || unzGetGlobalInfo64(archive, &global) != UNZ_OK || unzGetFilePos64(archive, &first) != UNZ_OK)
        return eLookup::Unknown;
    // The directory runs from its first record to the end records.
    const uint64_t end = packStreamSize(*stream);
    if (first.pos_in_zip_directory >= end || end - first.pos_in_zip_directory > kMaxDirectory)
        return eLookup::Unknown;
    const auto size = static_cast<std::size_t>(end - first.pos_in_zip_directory);
    auto directory = std::make_unique_for_overwrite<unsigned char[]>(size);
    if (readPackStream(*stream, first.pos_in_zip_directory, directory.get(), size) != size)
        return eLookup::Unknown;

    std::size_t at = 0;
    for (ZPOS64_T index = 0; index < global.number_entry; ++index) {
        const unsigned char* record = directory.get() + at;
        if (size - at < 46 || std::memcmp(record, "PK\x01\x02", 4) != 0)
            return eLookup::Unknown;
        const std::size_t nameLength = le16(record + 28);
        const std::size_t recordLength = 46 + nameLength + le16(record + 30) + le16(record + 32);
        if (size - at < recordLength)
            return eLookup::Unknown;
        if (nameLength == length && sameName(record + 46, member.c_str(), length)) {
            unz64_file_pos position{first.pos_in_zip_directory + at, index};
            unz_file_info64 info;
            char name[kMaxName + 1];
            if (unzGoToFilePos64(archive, &position) != UNZ_OK
                || unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
                || info.size_filename != length || !sameName(record + 46, name, length))
                return eLookup::Unknown;
            return eLookup::Found;
        }
        at += recordLength;
    }
    return eLookup::Missing;
}

// Whether the record at `at` is the member's.
bool goToMember(unzFile archive, const sPackMemberAt& at, const std::string& member)
{
    const std::size_t length = std::strlen(member.c_str());
    if (!at.known || length > kMaxName)
        return false;
    unz64_file_pos position{at.record, at.number};
    unz_file_info64 info;
    char name[kMaxName + 1];
    return unzGoToFilePos64(archive, &position) == UNZ_OK
        && unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK
        && info.size_filename == length && sameName(reinterpret_cast<const unsigned char*>(name), member.c_str(), length);
}

} // namespace

cPackFile::cPackFile(const std::wstring& archive, const std::string& member)
{
    open(cStringW(archive).toNarrow(), member, {});
}

cPackFile::cPackFile(const std::string& archive, const std::string& member)
{
    open(archive, member, {});
}

cPackFile::cPackFile(const std::string& archive, const std::string& member, const sPackMemberAt& at)
{
    open(archive, member, at);
}

cPackFile::~cPackFile()
{
    close();
}

void cPackFile::open(const std::string& archivePath, const std::string& member, const sPackMemberAt& at)
{
    m_inPack = "'" + member + "' in the '" + archivePath + "' pack";
    sPackStream* stream = nullptr;
    m_archive = openPackArchive(archivePath, &stream);
    if (!m_archive)
        throwError("Cant't open pack file '" + archivePath + "'");
    // From here on a failure must not leak the archive.
    auto fail = [&](const std::string& text) {
        close();
        throwError(text);
    };
    eLookup found = goToMember(m_archive, at, member) ? eLookup::Found : locateMember(m_archive, stream, member);
    if (found == eLookup::Unknown)
        found = unzLocateFile(m_archive, member.c_str(), kCaseInsensitive) == UNZ_OK ? eLookup::Found
                                                                                     : eLookup::Missing;
    if (found != eLookup::Found)
        fail("Cant't find file " + m_inPack + ".");

    // Only stored and deflated members can be read: minizip would hand out
    // a bzip2 member's compressed bytes unchecked, and an encrypted one's
    // scrambled bytes, as if they were the data.
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(m_archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || (info.compression_method != 0 && info.compression_method != Z_DEFLATED) || (info.flag & kEncrypted) != 0
        || unzOpenCurrentFile(m_archive) != UNZ_OK)
        fail("Cant't open file " + m_inPack + ".");
    m_memberOpen = true;
    uint64_t size = info.uncompressed_size;
    // Without a zip64 field the marker is a true size of 4 GiB less a byte.
    m_ownCrc = false;
    if (size == kZip64Marker) {
        const eZip64Size found = zip64Size(m_archive, size);
        if (found == eZip64Size::CutShort)
            damaged("its size is kept in a zip64 field that is cut short");
        m_ownCrc = found == eZip64Size::Read;
    }
    if (size > UINT32_MAX)
        damaged("its recorded size is above 4 GiB");
    m_size = static_cast<uint32_t>(size);
    m_crc = static_cast<uint32_t>(info.crc);
    m_position = 0;
    m_readCrc = 0;
    if (m_size == 0)
        inflate(nullptr, 0);
}

void cPackFile::damaged(const char* reason)
{
    const std::string text = "The file " + m_inPack + " is damaged: " + reason + ".";
    close();
    throwError(text);
}

void cPackFile::inflate(unsigned char* buffer, uint32_t count)
{
    uint32_t done = 0;
    while (done < count) {
        const int n = unzReadCurrentFile(m_archive, buffer + done, std::min<uint32_t>(count - done, INT_MAX));
        if (n < 0)
            damaged("its compressed data cannot be read");
        if (n == 0)
            damaged("its data ends before its recorded size");
        if (m_ownCrc)
            m_readCrc = static_cast<uint32_t>(crc32(m_readCrc, buffer + done, static_cast<uInt>(n)));
        done += static_cast<uint32_t>(n);
    }
    m_position += count;
    if (m_position == m_size && m_memberOpen) {
        // minizip checks the CRC on closing, but only once it has read the
        // size it knows: for a member whose size it missed (zip64) it
        // never would, so those bytes are checked here.
        m_memberOpen = false;
        const int result = unzCloseCurrentFile(m_archive);
        if (result == UNZ_CRCERROR || (m_ownCrc && m_readCrc != m_crc))
            damaged("its checksum does not match");
        if (result != UNZ_OK)
            damaged("its compressed data cannot be read");
    }
}

void cPackFile::rewind()
{
    if (m_memberOpen)
        unzCloseCurrentFile(m_archive);
    m_memberOpen = false;
    if (unzOpenCurrentFile(m_archive) != UNZ_OK)
        damaged("it cannot be opened again");
    m_memberOpen = true;
    m_position = 0;
    m_readCrc = 0;
}

uint32_t cPackFile::getSize()
{
    return m_size;
}

int32_t cPackFile::seek(int32_t offset, int origin)
{
    if (!m_archive)
        return 0;
    int64_t base = 0;
    if (origin == SeekCur)
        base = m_position;
    else if (origin == SeekEnd)
        base = m_size;
    const auto target = static_cast<uint32_t>(std::clamp<int64_t>(base + offset, 0, m_size));
    if (target < m_position)
        rewind();
    unsigned char scratch[16384];
    while (m_position < target)
        inflate(scratch, std::min<uint32_t>(target - m_position, sizeof scratch));
    return static_cast<int32_t>(m_position);
}

uint32_t cPackFile::read(void* buffer, uint32_t count)
{
    if (!m_archive)
        return 0;
    const uint32_t n = std::min(count, m_size - m_position);
    if (n > 0)
        inflate(static_cast<unsigned char*>(buffer), n);
    return n;
}

uint32_t cPackFile::write(const void*, uint32_t)
{
    return 0;
}

void cPackFile::close()
{
    if (!m_archive)
        return;
    if (m_memberOpen)
        unzCloseCurrentFile(m_archive);
    m_memberOpen = false;
    unzClose(m_archive);
    m_archive = nullptr;
}

} // namespace Engine
