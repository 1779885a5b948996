// The bytes of a file kept in memory by the resource that read it (a vertex
// shader, a mesh's vertices and indices), so that the device object can be
// made again from them without reading the file again.
#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

struct sMemoryBlock {
    sMemoryBlock() = default;
    // A copy of the byte range.
    sMemoryBlock(const uint8_t* first, uint32_t count) : bytes(first, first + count) {}

    const uint8_t* data() const { return bytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }

    std::vector<uint8_t> bytes;
};

} // namespace Engine
