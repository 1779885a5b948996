#include "game/shell/levelRecordHead.h"

#include <cstring>

namespace {

class cHeadReader {
public:
    explicit cHeadReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    template <class T>
    bool read(T& value)
    {
        if (m_bytes.size() - m_at < sizeof(T))
            return false;
        // The bytes are little-endian, as is every machine the game runs on.
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    size_t left() const { return m_bytes.size() - m_at; }
    size_t at() const { return m_at; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

} // namespace

bool readLevelRecordHead(const std::vector<uint8_t>& bytes, sLevelRecordHead& head, std::string& why)
{
    cHeadReader reader(bytes);
    sLevelRecordHead read;
    int32_t count = 0;
    if (!reader.read(read.completed) || !reader.read(count)) {
        why = "the saved level ends within its first 6 bytes";
        return false;
    }
    if (read.completed > 1) {
        why = "the completed flag is " + std::to_string(read.completed);
        return false;
    }
    // The grades and the previous level must fit in what is left.
    if (count < 0 || uint64_t(count) * 4 + 4 > reader.left()) {
        why = "a count of " + std::to_string(count) + " bridges cannot fit in the " + std::to_string(reader.left()) +
              " bytes left";
        return false;
    }
    read.grades.resize(size_t(count));
    for (int32_t& grade : read.grades) {
        reader.read(grade);
        if (grade < 0 || grade > 3) {
            why = "a flag grade is " + std::to_string(grade) + " at byte " + std::to_string(reader.at() - 4);
            return false;
        }
    }
    reader.read(read.previousLevel);
    head = std::move(read);
    return true;
}
