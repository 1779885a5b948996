/*
 * Moves bools, vectors, points and text through an archive and works out how many bytes are left.
 * Each operator hands its bytes to the archive's virtual transfer(), which fills or stores them,
 * so one body mostly serves both directions. Where they differ, the code asks isReading(): a
 * length that was read is checked against getRemaining() before a string is sized by it.
 */
#include "engine/core/arch.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/utf.h"

#include <cstring>
#include <vector>

namespace Engine {

int64_t iArch::getRemaining() const
{
    const int32_t pos = getPosition();
    const int32_t size = getSize();
    // A negative position or size means the archive cannot tell. With size 10 and position 4 the
    // result is 6; at or past the end it is 0.
    if (pos < 0 || size < 0)
        return -1;
    return pos >= size ? 0 : int64_t(size) - pos;
}

iArch& operator&(iArch& arch, bool& value)
{
    // The value travels through a separate byte, so that a stored 2 never lands in the bool's own
    // memory.
    uint8_t byte = value ? 1 : 0;
    arch.transfer(&byte, 1);
    if (arch.isReading())
        value = byte != 0;
    return arch;
}

iArch& operator&(iArch& arch, Vector2& value)
{
    arch.transfer(&value.x, 4);
    arch.transfer(&value.y, 4);
    return arch;
}

iArch& operator&(iArch& arch, sPoint& value)
{
    arch.transfer(&value.x, 4);
    arch.transfer(&value.y, 4);
    return arch;
}

namespace {

void refuseRead(const iArch& arch, const char* what)
{
    if (arch.isReading())
        throwError(format("Archive: a %s can only be written, not read.", what));
}

// Throws before anything is allocated when the archive knows that fewer
// than `bytes` bytes are left.
void checkLength(const iArch& arch, uint32_t length, uint64_t bytes)
{
    const int64_t remaining = arch.getRemaining();
    // An unknown remainder (-1) passes. With 10 bytes left, a wide length of 6 needs 12 and
    // throws.
    if (remaining >= 0 && bytes > uint64_t(remaining))
        throwError(format("Archive: string length %u at position %d needs %llu bytes, only %lld are left.",
                          length, arch.getPosition(), bytes, remaining));
}

} // namespace

iArch& operator&(iArch& arch, const char* text)
{
    refuseRead(arch, "C string");
    // The cast only fits transfer()'s signature: refuseRead() has already thrown for an archive
    // that would fill the constant text.
    arch.transfer(const_cast<char*>(text), static_cast<uint32_t>(std::strlen(text)));
    return arch;
}

iArch& operator&(iArch& arch, const wchar_t* text)
{
    refuseRead(arch, "wide C string");
    std::string bytes;
    appendUtf16Le(text, bytes);
    arch.transfer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return arch;
}

iArch& operator&(iArch& arch, std::string& text)
{
    // On reading, transfer() replaces this length with the stored one.
    uint32_t length = static_cast<uint32_t>(text.size());
    arch.transfer(&length, 4);
    if (arch.isReading()) {
        checkLength(arch, length, length);
        text.assign(length, '\0');
    }
    if (length)
        arch.transfer(text.data(), length);
    return arch;
}

iArch& operator&(iArch& arch, std::wstring& text)
{
    if (arch.isReading()) {
        uint32_t length = 0;
        arch.transfer(&length, 4);
        checkLength(arch, length, uint64_t(length) * 2);
        std::vector<unsigned char> bytes(size_t(length) * 2);
        if (length)
            arch.transfer(bytes.data(), length * 2);
        text = wideFromUtf16Le(bytes.data(), bytes.size());
        return arch;
    }
    std::string bytes;
    appendUtf16Le(text, bytes);
    // Two bytes make one unit, so "ab" gives 4 bytes and a length of 2.
    uint32_t length = static_cast<uint32_t>(bytes.size() / 2);
    arch.transfer(&length, 4);
    if (length)
        arch.transfer(bytes.data(), length * 2);
    return arch;
}

} // namespace Engine
