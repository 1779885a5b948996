#include "game/level/levelRecord.h"

#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"

std::unique_ptr<Engine::iArch> sLevelRecord::createWriter()
{
    bytes.clear();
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
