// Plain value records shared by every layer: vectors of floats and the
// float RGBA colour. Layout matters to callers that read them from files
// field by field, so each is exactly its floats in declaration order.
#pragma once

#include <cstdint>

struct Vector2 {
    float x = 0;
    float y = 0;
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    // x = y = z = value.
    void fill(float value);
    // Through the fast square root (vectorMath.h): close to the exact
    // length, and the same value everywhere the game measures a length.
    float length() const;
};

struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

// A colour as four floats in 0..1; packs to and from 0xAARRGGBB.
struct DXColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

namespace Engine {

// Two signed 32-bit integers, as the point converters give them.
struct sPoint {
    int32_t x = 0;
    int32_t y = 0;
};

} // namespace Engine
