// The one interface through which objects save and restore their state.
//
// A class writes a single function over the operators below; run on a
// reading archive it fills the variables, on a writing one it stores them,
// so the two directions cannot drift apart. Fields are little-endian with
// the widths listed; wide text travels as UTF-16 units. Use fixed-width
// types: `long` is 8 bytes on this platform and moves 8 bytes.
//
// Strings carry a 32-bit length. A reading archive that knows its size
// refuses a length larger than what is left, with an engine error, before
// it allocates anything.
#pragma once

#include "engine/core/mathTypes.h"

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Engine {

static_assert(std::endian::native == std::endian::little, "archives move the memory image of little-endian values");

class iArch {
public:
    enum eMode : uint32_t { ModeRead = 1, ModeWrite = 2, Mode4 = 4 };

    virtual ~iArch() = default;

    // Moves `size` bytes between `data` and the archive in the archive's
    // direction. The base moves nothing.
    virtual void transfer(void* data, uint32_t size) {}
    // -1 when the archive has no notion of position or size.
    virtual int32_t getPosition() const { return -1; }
    virtual int32_t getSize() const { return -1; }
    virtual bool isEnd() const
    {
        const int32_t pos = getPosition();
        return pos != -1 && pos >= getSize();
    }
    virtual void setPosition(int32_t position) {}
    virtual bool isMode4() const { return (m_mode & Mode4) != 0; }

    bool isReading() const { return (m_mode & ModeRead) != 0; }
    bool isWriting() const { return (m_mode & ModeWrite) != 0; }

    // Bytes left to read, or -1 when the archive cannot tell.
    int64_t getRemaining() const;

protected:
    uint32_t m_mode = 0;
};

// Scalars: bool and char 1 byte, short 2, int and float 4, double and
// 64-bit integers 8. A bool reads any non-zero byte as true.
template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
iArch& operator&(iArch& arch, T& value)
{
    arch.transfer(&value, sizeof(T));
    return arch;
}
iArch& operator&(iArch& arch, bool& value);

iArch& operator&(iArch& arch, Vector2& value);
iArch& operator&(iArch& arch, sPoint& value);

// C strings: the characters without terminator or length. Only meaningful
// when writing; a reading archive throws an engine error.
iArch& operator&(iArch& arch, const char* text);
iArch& operator&(iArch& arch, const wchar_t* text);

// A 32-bit length (UTF-16 units for wide text), then the characters.
iArch& operator&(iArch& arch, std::string& text);
iArch& operator&(iArch& arch, std::wstring& text);

} // namespace Engine
