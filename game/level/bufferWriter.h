// An archive that writes into a byte buffer it does not own: each transfer
// lands at the position and moves it on; the buffer grows with zeros when
// the position is set past its end, and never shrinks: a caller may go back
// and patch a field it wrote, and a shorter record written over a longer
// one leaves the longer one's tail in place.
#pragma once

#include "engine/core/arch.h"

#include <cstdint>
#include <vector>

class cBufferWriter : public Engine::iArch {
public:
    explicit cBufferWriter(std::vector<uint8_t>& buffer);

    void transfer(void* data, uint32_t size) override;
    int32_t getPosition() const override;
    int32_t getSize() const override;
    void setPosition(int32_t position) override;

private:
    std::vector<uint8_t>* m_buffer;
    uint32_t m_position = 0;
};
