// The sample data set's mesh: a bar one unit wide and two high, standing on
// the origin's row y = -1, bent at y = 0 by a two-bone animation. The lower
// half follows bone 0 (bound at (0, -1, 0)), the upper half bone 1 (bound at
// the joint, a child of bone 0). Over the animation's one second the upper
// half turns 90 degrees about z towards -x by half time and back.
//
// Faces look towards +z (which the control's placement turns towards the
// viewer) and run clockwise as seen, the side that is drawn.
#pragma once

#include "tools/meshGen/meshWriter.h"

#include <numbers>

namespace meshgen {

inline constexpr const char* benderMeshName = "Meshes/bender.mesh";
inline constexpr const char* benderAnimationName = "Meshes/bender.anim";

inline std::string benderMesh()
{
    cWriter v;
    // Lower half: bone 0 alone; upper half: bone 1 alone.
    const float rows[2][2] = {{-1.0f, 0.0f}, {0.0f, 1.0f}};
    for (uint8_t bone = 0; bone < 2; ++bone) {
        const float bottom = rows[bone][0], top = rows[bone][1];
        const float corners[4][2] = {{-0.5f, bottom}, {-0.5f, top}, {0.5f, top}, {0.5f, bottom}};
        for (const auto& c : corners)
            skinned(v, c[0], c[1], 0.0f, {1.0f, 0.0f, 0.0f}, {bone, bone, bone, bone}, 0.0f, 0.0f, 1.0f,
                    c[0] + 0.5f, (1.0f - c[1]) / 2.0f);
    }
    // Bottom left, top left, top right, bottom right: clockwise.
    const std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    const std::vector<tMatrix> bones{translation(0, -1, 0), identity()};
    return meshFile(0x111C, 8, v.bytes(), indices, 12, &bones);
}

inline std::string benderAnimation()
{
    constexpr float quarter = std::numbers::pi_v<float> / 2.0f;
    const std::vector<sBone> bones{
        {0xFFFFFFFF, {{translation(0, -1, 0), 0.0f}}},
        // Local to bone 0, whose origin is one unit below the joint.
        {0, {{turnZ(0, 0, 1, 0), 0.0f}, {turnZ(quarter, 0, 1, 0), 0.5f}, {turnZ(0, 0, 1, 0), 1.0f}}},
    };
    return animationFile(1.0f, bones);
}

} // namespace meshgen
