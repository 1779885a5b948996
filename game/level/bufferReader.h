// An archive that reads a byte buffer it does not own, from position 0.
// The bytes are outside data (a player's save file): a transfer that asks
// for more than is left throws before it changes anything, so a record
// that ends early is refused instead of read half.
#pragma once

#include "engine/core/arch.h"

#include <cstdint>
#include <vector>

class cBufferReader : public Engine::iArch {
public:
    explicit cBufferReader(const std::vector<uint8_t>& buffer);

    void transfer(void* data, uint32_t size) override;
    int32_t getPosition() const override;
    int32_t getSize() const override;
    bool isEnd() const override;
    void setPosition(int32_t position) override;

private:
    const std::vector<uint8_t>* m_buffer;
    uint32_t m_position = 0;
};
