// A read-only stream on one member of a zip archive.
//
// Members of zip64 archives read as any other, their size taken from the
// zip64 extra field where the directory record defers to it.
//
// The member is inflated on the fly as it is read, straight into the
// caller's buffer. Seeking forward reads and drops the bytes in between;
// seeking back reopens the member and reads forward again (zip data cannot
// be entered in the middle). Reaching the member's end checks its CRC.
//
// A damaged member (compressed data that does not inflate, data that ends
// before its recorded size, a CRC that does not match) raises an engine
// error naming the member and the archive from the read or seek that meets
// the damage, and closes the stream; it never reads as a short or empty
// file.
#pragma once

#include "engine/core/file.h"

#include <cstdint>
#include <string>

namespace Engine {

// Where a member's record lies in its archive's directory, as enumerating
// the archive found it (unzGetFilePos64): opening a member by it costs
// the same in an archive of twenty thousand members as in one of ten,
// where a search by name reads the whole directory every time.
struct sPackMemberAt {
    uint64_t record = 0; // offset of the directory record
    uint64_t number = 0; // the member's place in directory order
    bool known = false;
};

class cPackFile final : public iFile {
public:
    // Member names are compared without regard to ASCII case. Failures set
    // the global error text and throw it as an engine string:
    //   "Cant't open pack file '<archive>'"
    //   "Cant't find file '<member>' in the '<archive>' pack."
    //   "Cant't open file '<member>' in the '<archive>' pack." (also for
    //     members that are neither stored nor deflated, or are encrypted)
    //   "The file '<member>' in the '<archive>' pack is damaged: <reason>."
    cPackFile(const std::wstring& archive, const std::string& member);
    // The same with a UTF-8 archive path.
    cPackFile(const std::string& archive, const std::string& member);
    // The same, going straight to the member's record. A record that no
    // longer holds that member (the archive was replaced since it was
    // enumerated) is not trusted: the member is then searched by name.
    cPackFile(const std::string& archive, const std::string& member, const sPackMemberAt& at);
    ~cPackFile() override;

    cPackFile(const cPackFile&) = delete;
    cPackFile& operator=(const cPackFile&) = delete;

    // The uncompressed size, also after close.
    uint32_t getSize() override;
    // 0 when closed. Positions outside the member are clamped to it.
    int32_t seek(int32_t offset, int origin) override;
    // 0 when closed.
    uint32_t read(void* buffer, uint32_t count) override;
    // Nothing is written: always 0.
    uint32_t write(const void* buffer, uint32_t count) override;
    // Closes the member, then the archive.
    void close() override;

private:
    void open(const std::string& archive, const std::string& member, const sPackMemberAt& at);
    // Inflates exactly `count` bytes (not beyond the size) to `buffer`, or
    // raises the damage error. Checks the CRC at the member's end.
    void inflate(unsigned char* buffer, uint32_t count);
    // Opens the member again at position 0.
    void rewind();
    [[noreturn]] void damaged(const char* reason);

    void* m_archive = nullptr; // minizip's handle; null when closed
    bool m_memberOpen = false; // false once the end was reached and checked
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    // A member whose size only its zip64 field holds is one minizip never
    // checks: its checksum is then summed here as it is read.
    bool m_ownCrc = false;
    uint32_t m_crc = 0;     // the member's recorded checksum
    uint32_t m_readCrc = 0; // the checksum of the bytes read so far
    std::string m_inPack; // "'<member>' in the '<archive>' pack", for errors
};

} // namespace Engine
