/*
 * Keeps a level's state as a plain byte buffer that is stored in an archive behind its level
 * number and byte count, and that buffer writers and readers work on directly.
 */
#include "game/level/levelRecord.h"

#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"

void sLevelRecord::save(Engine::iArch& arch) const
{
    int32_t number = level;
    auto count = static_cast<int32_t>(bytes.size());
    arch & number & count;
    // The archive calls are the same for saving and loading and take writable data, so this const
    // method hands over copies.
    std::vector<uint8_t> copy = bytes;
    if (!copy.empty())
        arch.transfer(copy.data(), static_cast<uint32_t>(copy.size()));
}

void sLevelRecord::load(Engine::iArch& arch)
{
    arch & level;
    uint32_t count = 0;
    arch & count;
    // With 8 bytes left, a count of 12 throws; a negative answer skips the check.
    const int64_t left = arch.getRemaining();
    if (left >= 0 && count > left)
        throw "the saved state of level " + levelNumberText(level) + " holds " + std::to_string(count)
            + " bytes, but only " + std::to_string(left) + " are left";
    bytes.resize(count);
    if (count > 0)
        arch.transfer(bytes.data(), count);
}

std::unique_ptr<Engine::iArch> sLevelRecord::createWriter()
{
    return std::make_unique<cBufferWriter>(bytes);
}

std::unique_ptr<Engine::iArch> sLevelRecord::createReader() const
{
    return std::make_unique<cBufferReader>(bytes);
}

std::string levelNumberText(int32_t level)
{
    return std::to_string(int64_t{level} + 1);
}
