// Zip archives ("pack" files): opening them and walking their members.
//
// Archives are read with minizip. Paths travel as UTF-8, which on Linux is
// already the file system's own form. minizip's file access goes through
// our own callbacks instead of its stdio set: minizip probes the last 64 KB
// of an archive backwards a kilobyte at a time and reads record headers a
// byte at a time, each behind a seek, which through stdio costs a hundred
// system calls for every member opened. Ours keep the archive's tail in
// memory (the end records and, for data packs, the whole directory) and
// read elsewhere through a small read-ahead window with pread.
//
// The pack finder walks the member names in directory order for the file
// system's index.
#pragma once

#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

// The file under an open archive.
struct sPackStream;

// Opens the archive at a UTF-8 path; null when it cannot be opened or is not
// a zip archive (errno then tells why the file did not open). Close it with
// unzClose. When `stream` is given it receives the file under the archive,
// valid until unzClose.
unzFile openPackArchive(const std::string& utf8Path, sPackStream** stream = nullptr);

// Reads bytes of the archive file at an offset without disturbing minizip;
// returns how many were read (fewer at the end of the file).
std::size_t readPackStream(sPackStream& stream, uint64_t offset, void* buffer, std::size_t size);
uint64_t packStreamSize(const sPackStream& stream);

// Opens the archive for enumeration. On failure shows two message boxes, the
// first with "<path> cannot be opened." as text and caption, the second with
// the system's error number, and throws the first text as a plain
// std::wstring; its narrow form also becomes the global error text, which is
// what the program entry shows for that kind of exception.
unzFile packFinderOpen(const std::wstring& path);

// Goes to the first member and stores its name: false for an empty archive.
// Errors throw plain narrow texts (std::string): "Pack finder raise error
// during begin of search." and the same followed by " (File name can't be
// obtained.)". Names of 256 bytes or more cannot be obtained.
bool packFinderFirst(unzFile archive, std::string& name);

// The same for the next member: false after the last one. Errors: "Pack
// finder raise error during search." and " (File name can't be obtained.)".
bool packFinderNext(unzFile archive, std::string& name);

// Closes the archive; failure throws "Error has occurred while closing zip
// find." as an engine error.
void packFinderClose(unzFile archive);

// Throws "<path> is cannot be opened." (a plain narrow text) when the archive
// cannot be opened; closes it again otherwise.
void packFinderCheck(const std::wstring& path);

} // namespace Engine
