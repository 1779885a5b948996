// What a control hands the render device to draw a mesh: the mesh with its
// texture and material, where it stands, which lights shine on it, and the
// animation that bends a skinned mesh, with the pose it fades from after
// the animation changed.
#pragma once

#include "engine/core/vectorMath.h"
#include "engine/platform/graphics.h"

#include <cstdint>
#include <vector>

namespace Engine {

class cAnimation;
class cMesh;
struct sSpriteTexture;

struct sMeshRecord {
    cMesh* mesh = nullptr;
    // Null draws the mesh as it is stored.
    cAnimation* animation = nullptr;
    const sSpriteTexture* texture = nullptr;
    // Seconds into the animation.
    float animationTime = 0.0f;
    // The placement in design space.
    Matrix4 world;
    platform::sMeshMaterial material;
    bool lighting = false;
    // Which of the device's light tables lights it; one past the tables
    // lights it with none.
    uint32_t lightTable = 0;
    // The pose to fade from (one matrix per bone) and its weight; 0 shows
    // the animation alone.
    std::vector<Matrix4> previousPose;
    float poseBlend = 0.0f;
};

} // namespace Engine
