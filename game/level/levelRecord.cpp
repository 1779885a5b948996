#include "game/level/levelRecord.h"

#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"

#include <string>

void sLevelRecord::save(Engine::iArch& arch)
{
    int32_t count = static_cast<int32_t>(bytes.size());
    arch & level & count;
    if (count > 0)
        arch.transfer(bytes.data(), static_cast<uint32_t>(count));
}

void sLevelRecord::load(Engine::iArch& arch)
{
    int32_t number = 0;
    int32_t count = 0;
    arch & number & count;
    const int64_t remaining = arch.getRemaining();
    if (count < 0 || (remaining >= 0 && count > remaining))
        throw std::string("sLevelRecord::load(): the record of level ") + std::to_string(number) + " claims "
            + std::to_string(count) + " bytes, but "
            + (remaining >= 0 ? std::to_string(remaining) + " are left" : std::string("that cannot be"));
    std::vector<uint8_t> read(static_cast<std::size_t>(count));
    if (count > 0)
        arch.transfer(read.data(), static_cast<uint32_t>(count));
    level = number;
    bytes = std::move(read);
}

std::unique_ptr<Engine::iArch> sLevelRecord::createWriter()
{
    bytes.clear();
    return std::make_unique<cBufferWriter>(bytes);
}

std::unique_ptr<Engine::iArch> sLevelRecord::createReader() const
{
    return std::make_unique<cBufferReader>(bytes);
}
