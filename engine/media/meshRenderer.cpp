#include "engine/media/meshRenderer.h"

#include "engine/core/keyValueStore.h"
#include "engine/media/animation.h"
#include "engine/media/deviceTexture.h"
#include "engine/media/mesh.h"
#include "engine/media/meshMath.h"
#include "engine/media/meshRecord.h"

namespace Engine {

namespace {

// The colour as the 32-bit render state keeps it.
void quantize(const DXColor& color, float out[4])
{
    const uint32_t packed = packColor(color);
    out[0] = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(packed & 0xFF) / 255.0f;
    out[3] = static_cast<float>(packed >> 24) / 255.0f;
}

} // namespace

bool cMeshRenderer::prepare(sMeshRecord& record, const Matrix4& screenTransform, platform::sMeshDraw& draw)
{
    const cMesh* mesh = record.mesh;
    if (!mesh)
        return false;
    draw = {};
    draw.vertexFormat = mesh->getVertexFormat();
    draw.vertexCount = mesh->getVertexCount();
    draw.triangleCount = mesh->getTriangleCount();
    if (const cMeshBuffer* vertices = mesh->getVertexBuffer())
        draw.vertices = vertices->getId();
    if (const cMeshBuffer* indices = mesh->getIndexBuffer())
        draw.indices = indices->getId();
    draw.material = record.material;

    Matrix4 placement;
    record.world.multiply(placement, screenTransform);
    m_matrices.clear();
    const std::vector<Matrix4>* binds = mesh->getBoneMatrices();
    if (record.animation && binds) {
        record.animation->sample(record.animationTime, binds);
        const std::vector<Matrix4>& pose = record.animation->getPose();
        const float f = record.poseBlend;
        for (size_t k = 0; k < pose.size(); ++k) {
            Matrix4 m = pose[k];
            if (f > 0.0f && k < record.previousPose.size()) {
                Matrix4 previous = record.previousPose[k];
                m.scaleInPlace(1.0f - f);
                previous.scaleInPlace(f);
                m.addInPlace(previous);
            }
            m.multiplyInPlace(placement);
            m_matrices.push_back(m);
        }
        draw.skinned = !m_matrices.empty();
    }
    if (m_matrices.empty())
        m_matrices.push_back(placement);
    draw.matrices = m_matrices.front().m;
    draw.matrixCount = static_cast<uint32_t>(m_matrices.size());

    setupMeshLighting(record, draw);
    return true;
}

void cMeshRenderer::setupMeshLighting(const sMeshRecord& record, platform::sMeshDraw& draw) const
{
    draw.lighting = record.lighting;
    draw.lights = nullptr;
    draw.lightCount = 0;
    if (record.lighting && record.lightTable < m_tables.size()) {
        const sLightTable& table = m_tables[record.lightTable];
        quantize(table.ambient, draw.ambient);
        draw.lights = table.lights.data();
        draw.lightCount = static_cast<uint32_t>(table.lights.size());
    }
}

uint32_t cMeshRenderer::draw(platform::iGraphics& graphics, sMeshRecord& record, const Matrix4& screenTransform)
{
    platform::iMeshGraphics* meshes = graphics.getMeshGraphics();
    platform::sMeshDraw draw;
    if (!meshes || !prepare(record, screenTransform, draw))
        return 0;
    const cDeviceTexture* texture = record.texture ? record.texture->deviceTexture.get() : nullptr;
    graphics.setTexture(texture ? texture->getId() : 0);
    meshes->drawMesh(draw);
    return draw.triangleCount;
}

} // namespace Engine
