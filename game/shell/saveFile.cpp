#include "game/shell/saveFile.h"

#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"

#include <algorithm>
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

    // What is left, and a step over what another reader took of it.
    std::string_view rest() const { return m_bytes.substr(m_pos); }
    void skip(size_t size) { m_pos += std::min(size, left()); }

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

// The level records from the one after the first `kept` on: the file ends
// inside the next one or, with nothing left, where it should begin.
std::string cutLevels(int32_t kept, size_t left)
{
    const std::string where = left == 0 ? "before" : "inside";
    if (kept == 0)
        return "the saved levels (the file ends " + where + " the first level record)";
    return "the saved levels after the first " + std::to_string(kept) + " (the file ends " + where +
           " a level record)";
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
        std::vector<uint8_t> field;
        cBufferWriter arch(field);
        record.save(arch);
        out.append(reinterpret_cast<const char*>(field.data()), field.size());
    }
    return out;
}

namespace {

// More faulty fields than this say that the file's layout itself is off
// (a count that still fits, but shifted everything after it): nothing of
// such a file is trusted.
constexpr size_t kMostSalvagedFaults = 8;

// Reads the file's layout: every count and length against the bytes left,
// every field read whole. False, with `why`, when the layout does not hold;
// nothing is allocated beyond what the bytes left can fill. Fields the
// writer never produces are left out of `save` (an award record) or taken
// as new (a tutorial step), and each is named in `faults`.
bool parseSaveFile(std::string_view bytes, sProfileSaveFile& save, std::vector<std::string>& faults,
                   std::string& why)
{
    cSaveReader in(bytes);

    // Each count is checked against the bytes left once, right before the
    // room it asks for is taken: that check is all that stands between a
    // damaged count and gigabytes.
    int32_t awards = 0;
    if (!in.count(awards, kAwardRecordBytes))
        return refuse(why, "the award count is cut off or larger than the file");
    save.awards.reserve(size_t(awards));
    bool outOfOrder = false;
    for (int32_t i = 0; i < awards; ++i) {
        sSavedAward award;
        uint32_t slot = 0;
        int32_t given = 0, shown = 0;
        if (!in.i32(award.id) || !in.u32(slot) || !in.i32(given) || !in.i32(shown) || !in.i32(award.value) ||
            !in.i32(award.target))
            return refuse(why, "an award record is cut off");
        if (award.id < 0 || award.id >= kAwardCount) {
            faults.push_back("a record of award " + std::to_string(award.id) + ", which does not exist");
            continue;
        }
        const bool repeated = std::any_of(save.awards.begin(), save.awards.end(),
                                          [&](const sSavedAward& kept) { return kept.id == award.id; });
        if (repeated) {
            faults.push_back("a second record of award " + std::to_string(award.id));
            continue;
        }
        if (!save.awards.empty() && award.id < save.awards.back().id && !outOfOrder) {
            outOfOrder = true;
            faults.push_back("the order of the award records (each of them kept)");
        }
        if (!isFlag(given) || !isFlag(shown)) {
            faults.push_back("award " + std::to_string(award.id) + ", whose flags are not 0 or 1");
            continue;
        }
        award.given = given == 1;
        award.shown = shown == 1;
        save.awards.push_back(award);
    }
    std::sort(save.awards.begin(), save.awards.end(),
              [](const sSavedAward& a, const sSavedAward& b) { return a.id < b.id; });

    if (in.left() < kTutorialBlockBytes)
        return refuse(why, "the tutorial block is cut off");
    for (int32_t step = 0; step < kTutorialSavedSteps; ++step) {
        int32_t& state = save.tutorial[size_t(step)];
        in.i32(state);
        if (state != 0 && state != 2) {
            faults.push_back("tutorial step " + std::to_string(step) + ", whose state is " + std::to_string(state) +
                             " (the step is taken as not done)");
            state = 0;
        }
    }

    int32_t products = 0;
    if (!in.count(products, 4))
        return refuse(why, "the product count is cut off or larger than the file");
    save.products.reserve(size_t(products));
    for (int32_t i = 0; i < products; ++i) {
        int32_t product = 0;
        if (!in.i32(product))
            return refuse(why, "the product counters are cut off");
        save.products.push_back(product);
    }

    // The level records come last, and a save cut short (a full disk, a
    // crash while writing) ends inside them. What came before the damage
    // reads soundly and is kept; of the records, those read whole, each
    // with every byte its length names. The rest is named in `faults`:
    // nothing half-read is ever given back.
    const size_t faultsBefore = faults.size();
    int32_t levels = 0;
    const size_t leftForCount = in.left();
    if (!in.i32(levels)) {
        faults.push_back(std::string("the saved levels (the file ends ") + (leftForCount == 0 ? "before" : "inside") +
                         " their count)");
    } else if (levels < 0) {
        faults.push_back("the saved levels (their count is " + std::to_string(levels) + ")");
    } else {
        // A level record is at least its number and its length: no more
        // room than the bytes left could fill, whatever the count says.
        save.levels.reserve(std::min(size_t(levels), in.left() / 8));
        const std::string_view rest = in.rest();
        const std::vector<uint8_t> restBytes(rest.begin(), rest.end());
        cBufferReader arch(restBytes);
        for (int32_t i = 0; i < levels; ++i) {
            sLevelRecord record;
            const auto left = static_cast<size_t>(arch.getRemaining());
            if (left < 8) {
                faults.push_back(cutLevels(i, left));
                break;
            }
            try {
                record.load(arch);
            } catch (const std::string&) {
                faults.push_back("the saved state of level " + levelNumberText(record.level) +
                                 (i + 1 < levels ? " and the level records after it" : "") +
                                 " (it is longer than the rest of the file)");
                break;
            }
            save.levels.push_back(std::move(record));
        }
        in.skip(static_cast<size_t>(arch.getPosition()));
    }

    // After damage in the records, what is left is part of it.
    const bool levelsWhole = faults.size() == faultsBefore;
    if (levelsWhole && in.left() != 0)
        faults.push_back(std::to_string(in.left()) + " bytes after the last level record");
    if (faults.size() > kMostSalvagedFaults)
        return refuse(why, std::to_string(faults.size()) + " fields hold what the game never writes (" +
                               faults.front() + ", ...)");
    return true;
}

} // namespace

bool decodeSaveFile(std::string_view bytes, sProfileSaveFile& out, std::string& why)
{
    sProfileSaveFile save;
    std::vector<std::string> faults;
    if (!parseSaveFile(bytes, save, faults, why))
        return false;
    if (!faults.empty())
        return refuse(why, faults.front());
    out = std::move(save);
    return true;
}

bool salvageSaveFile(std::string_view bytes, sProfileSaveFile& out, std::vector<std::string>& dropped)
{
    sProfileSaveFile save;
    std::vector<std::string> faults;
    std::string why;
    if (!parseSaveFile(bytes, save, faults, why))
        return false;
    out = std::move(save);
    dropped = std::move(faults);
    return true;
}
