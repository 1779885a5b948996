// The head of a saved level that the strategic map reads: any bytes are
// refused with a reason and leave the head as it was, or give a head whose
// flag and grades are in range and whose size fits in the bytes.
#include "game/shell/levelRecordHead.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    sLevelRecordHead head;
    head.previousLevel = 12345;
    std::string why;
    if (!readLevelRecordHead(bytes, head, why)) {
        check(!why.empty());
        check(head.completed == 0 && head.grades.empty() && head.previousLevel == 12345);
        return 0;
    }
    check(head.completed <= 1);
    check(10 + head.grades.size() * 4 <= size);
    for (const int32_t grade : head.grades)
        check(grade >= 0 && grade <= 3);
    return 0;
}
