// The one reader of the numbers that steer play: the type settings of the
// level objects (GameLogic/), the level file's instance values and the
// prices and amounts in either. A data pack or an edited file may hold
// anything there; a zero speed makes a man who never arrives, a zero
// capacity a division by zero, a number beyond int32 an overflow. So each
// key has a range here, and a value outside it (or one that is no number
// at all) is clamped into it and the player told once, with the file, the
// key and the value, while the game goes on.
//
// The loaders do not know which file they read; the code that opens the
// file names it with a cNumberSource for as long as the loaders run.
#pragma once

#include "engine/core/xml.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sResources;

namespace dataNumbers {

enum class eNumberKind { Whole, Real };

struct sNumberRange {
    eNumberKind kind;
    double low;
    double high;
};

// The range of a key, or null when no loader reads it as a number.
const sNumberRange* findRange(std::wstring_view key);

// Names the file (and the place in it) whose numbers are read while it
// lives. Sources nest: the innermost names the file.
class cNumberSource {
public:
    explicit cNumberSource(std::string name);
    ~cNumberSource();
    cNumberSource(const cNumberSource&) = delete;
    cNumberSource& operator=(const cNumberSource&) = delete;

private:
    std::string m_name;
    const cNumberSource* m_outer;

    friend std::string currentSource();
};

// The innermost source's name; "the game's data" when none is named.
std::string currentSource();

// What a value outside its range does: clamped into it, the player told
// and the game going on; or the whole record refused with a std::string
// naming the key and the value (a trade whose price or yield cannot be
// made whole is not one to trade at a clamped price).
enum class eBadNumber { Clamp, Refuse };

// Reads the key into `out`, clamped into its range. An absent key leaves
// `out` as it was and answers false. A value that is no number leaves the
// one `out` held, clamped into the range. A key without a range is a
// fault of the program and throws.
bool readNumber(const Engine::iXmlNode& node, const wchar_t* key, float& out,
                eBadNumber bad = eBadNumber::Clamp);
bool readNumber(const Engine::iXmlNode& node, const wchar_t* key, int32_t& out,
                eBadNumber bad = eBadNumber::Clamp);

// The five amounts of a price or a stock ("Money", "Stone", "Wood",
// "Iron", "Food"), each from 0; absent ones are 0.
void readAmounts(const Engine::iXmlNode& node, sResources& out, eBadNumber bad = eBadNumber::Clamp);

// Each bad value is told once a run; a test that loads the same file again
// wants to hear it again, and so is shown the notices again.
void forgetTold();

} // namespace dataNumbers
