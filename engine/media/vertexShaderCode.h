// Vertex-shader code (the function tokens of vs.1.0 and vs.1.1) turned into
// the graphics layer's vertex stage (graphics.h, createVertexProgram), so
// that a sprite that names a shader runs it.
//
// The code is a stream of little-endian 32-bit tokens: the version token
// 0xFFFE0100 or 0xFFFE0101, instructions (the opcode in the low 16 bits,
// followed by one destination and one to three source parameter tokens),
// comments (0xFFFE with their length in the upper half, skipped) and the
// end token 0x0000FFFF; what follows the end token is not read. Registers:
// inputs v0..v15 (the sprite vertex feeds v0 position, v5 colour, v7
// texture coordinate; the rest read 0, 0, 0, 1), temporaries r0..r11 (0 at
// the start), constants c0..c95 (device state, graphics.h), the address
// register a0.x, and the outputs oPos, oD0, oD1, oT0..oT7, oFog, oPts, of
// which the sprite's drawing uses oPos, oD0 and oT0.
//
// A stream that is cut off, holds an instruction or a register this
// version does not have, or is not vs.1.0 or vs.1.1 is refused whole with
// the reason; nothing is read past `size` bytes.
#pragma once

#include <cstddef>
#include <string>

namespace Engine {

// The vertex stage for `size` bytes of code, or false with a reason that
// names the faulty token ("instruction 3 (m4x4): register c94 ...").
bool translateVertexShader(const void* code, size_t size, std::string& source, std::string& reason);

} // namespace Engine
