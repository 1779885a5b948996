#include "game/shell/saveFile.h"

#include <utility>

namespace {

void putU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xffu));
}

void putI32(std::string& out, int32_t value)
{
    putU32(out, static_cast<uint32_t>(value));
}

// Takes fields from the front of the bytes; every take checks what is left
// first, so nothing is read past the end and no count is trusted.
class cSaveReader {
public:
    explicit cSaveReader(std::string_view bytes) : m_bytes(bytes) {}

    size_t left() const { return m_bytes.size() - m_pos; }

    bool u32(uint32_t& value)
    {
        if (left() < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(uint8_t(m_bytes[m_pos + i])) << (8 * i);
        m_pos += 4;
        return true;
    }

    bool i32(int32_t& value)
    {
        uint32_t raw = 0;
        if (!u32(raw))
            return false;
        value = static_cast<int32_t>(raw);
        return true;
    }

    // A count of records of `recordBytes` each (at least 1) that must fit
    // in what is left.
    bool count(int32_t& value, size_t recordBytes)
    {
        return i32(value) && value >= 0 && size_t(value) <= left() / recordBytes;
    }

    void take(std::vector<uint8_t>& out, size_t size)
    {
        out.assign(m_bytes.begin() + m_pos, m_bytes.begin() + m_pos + size);
        m_pos += size;
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

bool isFlag(int32_t value)
{
    return value == 0 || value == 1;
}

bool refuse(std::string& why, std::string text)
{
    why = std::move(text);
    return false;
}

} // namespace

std::string encodeSaveFile(const sProfileSaveFile& save)
{
    std::string out;
    putI32(out, static_cast<int32_t>(save.awards.size()));
    for (const sSavedAward& award : save.awards) {
        putI32(out, award.id);
        // The slot held a pointer in memory; in the file it means nothing.
        putU32(out, 0);
        putI32(out, award.given ? 1 : 0);
        putI32(out, award.shown ? 1 : 0);
        putI32(out, award.value);
        putI32(out, award.target);
    }
    for (int32_t state : save.tutorial)
        putI32(out, state);
    putI32(out, static_cast<int32_t>(save.products.size()));
    for (int32_t product : save.products)
        putI32(out, product);
    putI32(out, static_cast<int32_t>(save.levels.size()));
    for (const sLevelRecord& record : save.levels) {
        putI32(out, record.level);
        putU32(out, static_cast<uint32_t>(record.bytes.size()));
        out.append(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
    }
    return out;
}

bool decodeSaveFile(std::string_view bytes, sProfileSaveFile& out, std::string& why)
{
    cSaveReader in(bytes);
    sProfileSaveFile save;

    int32_t awards = 0;
    if (!in.count(awards, kAwardRecordBytes))
        return refuse(why, "the award count is cut off or larger than the file");
    for (int32_t i = 0; i < awards; ++i) {
        sSavedAward award;
        uint32_t slot = 0;
        int32_t given = 0, shown = 0;
        in.i32(award.id);
        in.u32(slot);
        in.i32(given);
        in.i32(shown);
        in.i32(award.value);
        in.i32(award.target);
        if (award.id < 0 || award.id >= kAwardCount)
            return refuse(why, "an award record names award " + std::to_string(award.id));
        if (!save.awards.empty() && award.id <= save.awards.back().id)
            return refuse(why, "the award records are out of order");
        if (!isFlag(given) || !isFlag(shown))
            return refuse(why, "award " + std::to_string(award.id) + " has a flag other than 0 or 1");
        award.given = given == 1;
        award.shown = shown == 1;
        save.awards.push_back(award);
    }

    if (in.left() < kTutorialBlockBytes)
        return refuse(why, "the tutorial block is cut off");
    for (int32_t step = 0; step < kTutorialStepCount; ++step) {
        int32_t& state = save.tutorial[size_t(step)];
        in.i32(state);
        if (state != 0 && state != 2)
            return refuse(why, "tutorial step " + std::to_string(step) + " has the state " + std::to_string(state));
    }

    int32_t products = 0;
    if (!in.count(products, 4))
        return refuse(why, "the product count is cut off or larger than the file");
    save.products.resize(size_t(products));
    for (int32_t& product : save.products)
        in.i32(product);

    // A level record is at least its number and its length.
    int32_t levels = 0;
    if (!in.count(levels, 8))
        return refuse(why, "the level count is cut off or larger than the file");
    save.levels.resize(size_t(levels));
    for (sLevelRecord& record : save.levels) {
        uint32_t length = 0;
        if (!in.i32(record.level) || !in.u32(length))
            return refuse(why, "a level record is cut off");
        if (length > in.left())
            return refuse(why, "the saved state of level " + std::to_string(record.level) +
                                   " is longer than the rest of the file");
        in.take(record.bytes, length);
    }

    if (in.left() != 0)
        return refuse(why, std::to_string(in.left()) + " bytes follow the last level record");
    out = std::move(save);
    return true;
}
