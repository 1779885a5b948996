#include "engine/core/fileStrings.h"

#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/utf.h"

#include <algorithm>
#include <string_view>

namespace Engine {

namespace {

// Bytes between the stream's position and its end.
uint32_t bytesLeft(iFile& file)
{
    const int32_t position = file.seek(0, iFile::SeekCur);
    const uint32_t size = file.getSize();
    if (position < 0 || static_cast<uint32_t>(position) >= size)
        return 0;
    return size - static_cast<uint32_t>(position);
}

uint32_t readLength(iFile& file, const char* function)
{
    unsigned char b[4];
    const uint32_t got = file.read(b, 4);
    if (got != 4)
        throwError(std::string(function) + ": the stream ends inside the 4-byte length of a string (" +
                   std::to_string(got) + " of 4 bytes read); the file is truncated or not of this format.");
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Reads `size` bytes that the length promised into `bytes`, after checking
// that the stream holds them; throws otherwise.
void readPromised(iFile& file, const char* function, const std::string& lengthText, uint64_t size, std::string& bytes)
{
    const uint32_t left = bytesLeft(file);
    if (size > left)
        throwError(std::string(function) + ": a string of " + lengthText + " is announced, but only " +
                   std::to_string(left) + " bytes are left in the stream; the file is damaged or not of this format.");
    bytes.resize(static_cast<std::size_t>(size));
    const uint32_t got = file.read(bytes.data(), static_cast<uint32_t>(size));
    if (got != size)
        throwError(std::string(function) + ": the stream gave " + std::to_string(got) + " of the " +
                   std::to_string(size) + " bytes of a string that it said it held.");
}

uint32_t checkedLength(std::size_t length, const char* function)
{
    if (length > UINT32_MAX)
        throwError(std::string(function) + ": a string of " + std::to_string(length) +
                   " units does not fit a 32-bit length.");
    return static_cast<uint32_t>(length);
}

void putLength(std::string& bytes, uint32_t length)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((length >> shift) & 0xFF));
}

} // namespace

uint32_t writeBytes(iFile& file, const void* data, uint32_t size)
{
    return file.write(data, size);
}

uint32_t readBytes(iFile& file, void* data, uint32_t size)
{
    return file.read(data, size);
}

uint32_t writeWideChars(iFile& file, const wchar_t* text, uint32_t count)
{
    std::string bytes;
    appendUtf16Le(std::wstring_view(text, count), bytes);
    return file.write(bytes.data(), checkedLength(bytes.size(), "writeWideChars"));
}

uint32_t readWideChars(iFile& file, wchar_t* text, uint32_t count)
{
    std::string bytes(std::size_t(count) * 2, '\0');
    const uint32_t got = file.read(bytes.data(), checkedLength(bytes.size(), "readWideChars"));
    const std::wstring wide = wideFromUtf16Le(bytes.data(), got);
    std::fill(std::copy(wide.begin(), wide.end(), text), text + count, L'\0');
    return got;
}

uint32_t writeString(iFile& file, const std::string& text)
{
    const uint32_t length = checkedLength(text.size(), "writeString");
    std::string bytes;
    bytes.reserve(4 + text.size());
    putLength(bytes, length);
    bytes += text;
    return file.write(bytes.data(), checkedLength(bytes.size(), "writeString"));
}

uint32_t writeWString(iFile& file, const std::wstring& text)
{
    std::string bytes(4, '\0');
    appendUtf16Le(text, bytes);
    const uint32_t units = checkedLength((bytes.size() - 4) / 2, "writeWString");
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((units >> (8 * i)) & 0xFF);
    return file.write(bytes.data(), checkedLength(bytes.size(), "writeWString"));
}

uint32_t readString(iFile& file, std::string& text)
{
    const uint32_t length = readLength(file, "readString");
    if (length == 0)
        return 4;
    std::string bytes;
    readPromised(file, "readString", std::to_string(length) + " bytes", length, bytes);
    text = std::move(bytes);
    return 4 + length;
}

uint32_t readWString(iFile& file, std::wstring& text)
{
    const uint32_t units = readLength(file, "readWString");
    std::string bytes;
    readPromised(file, "readWString", std::to_string(units) + " UTF-16 units (" + std::to_string(uint64_t(units) * 2) + " bytes)",
                 uint64_t(units) * 2, bytes);
    std::size_t end = 0;
    while (end < units && (bytes[2 * end] != 0 || bytes[2 * end + 1] != 0))
        ++end;
    text = wideFromUtf16Le(bytes.data(), end * 2);
    return static_cast<uint32_t>(4 + uint64_t(units) * 2);
}

void writeTextFile(const std::string& path, const std::wstring& text)
{
    cFileSystem* fileSystem = getFileSystem();
    if (!fileSystem)
        throwError("\"" + path + "\" cannot be written before the file system exists.");
    std::string bytes = "\xFF\xFE";
    appendUtf16Le(text, bytes);
    const uint32_t size = checkedLength(bytes.size(), "writeTextFile");
    std::unique_ptr<iFile> file = fileSystem->createFile(path, true);
    // A short write makes close() throw and keep the old file.
    file->write(bytes.data(), size);
    file->close();
}

} // namespace Engine
