// The render device's drawing of mesh runs: the light tables it lights them
// with, and for each record the matrices and material of one draw of the
// graphics layer's mesh program.
//
// A record with an animation on a skinned mesh is posed at its animation
// time, each bone's pose faded from the record's previous pose by the pose
// blend (element by element, bones the previous pose lacks unfaded), and
// drawn with one matrix per bone: pose x world x screen transform.
// Otherwise the mesh is drawn with world x screen transform alone.
#pragma once

#include "engine/core/vectorMath.h"
#include "engine/media/meshLights.h"
#include "engine/platform/graphics.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct sMeshRecord;

class cMeshRenderer {
public:
    void setLightTables(std::vector<sLightTable> tables) { m_tables = std::move(tables); }
    const std::vector<sLightTable>& getLightTables() const { return m_tables; }

    // The draw of a record, without its device stores and its light state
    // (cRenderDevice::setupMeshLighting); false when there is nothing to draw
    // (no mesh). The matrices stay valid until the next call.
    bool prepare(sMeshRecord& record, const Matrix4& screenTransform, platform::sMeshDraw& draw);
    // Draws a prepared record with the graphics layer's mesh program (a
    // layer without one draws nothing); returns the triangles drawn.
    uint32_t draw(platform::iGraphics& graphics, const sMeshRecord& record, const platform::sMeshDraw& draw) const;

private:
    std::vector<sLightTable> m_tables;
    std::vector<Matrix4> m_matrices;
};

} // namespace Engine
