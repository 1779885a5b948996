/*
 * Turns a mesh record into one draw call in two steps. prepare() gathers the mesh's stores and
 * material and builds the matrices in m_matrices, and draw() binds the texture and issues the
 * call. The caller fills in the light state between the two, because prepare() starts by resetting
 * the whole draw.
 */
#include "engine/media/meshRenderer.h"

#include "engine/media/animation.h"
#include "engine/media/deviceTexture.h"
#include "engine/media/mesh.h"
#include "engine/media/meshMath.h"
#include "engine/media/meshRecord.h"

namespace Engine {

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
        // sample() has to come before getPose(), which hands out the pose for this record's time.
        record.animation->sample(record.animationTime, binds);
        const std::vector<Matrix4>& pose = record.animation->getPose();
        const float f = record.poseBlend;
        for (size_t k = 0; k < pose.size(); ++k) {
            Matrix4 m = pose[k];
            // With f = 0.25 the bone is 0.75 of the new pose plus 0.25 of the previous one. The
            // fade comes before the placement, as the previous pose holds no placement either.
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
    // Reached without an animation, without bones or with an empty pose; the draw then has one
    // matrix and skinned stays false.
    if (m_matrices.empty())
        m_matrices.push_back(placement);
    // Taken only after the last push_back, since growth of the vector would move the matrices and
    // leave the pointer dangling.
    draw.matrices = m_matrices.front().m;
    draw.matrixCount = static_cast<uint32_t>(m_matrices.size());

    return true;
}

uint32_t cMeshRenderer::draw(platform::iGraphics& graphics, const sMeshRecord& record,
                             const platform::sMeshDraw& draw) const
{
    platform::iMeshGraphics* meshes = graphics.getMeshGraphics();
    if (!meshes)
        return 0;
    const cDeviceTexture* texture = record.texture ? record.texture->deviceTexture.get() : nullptr;
    // Id 0 is set for an untextured mesh so that the texture of an earlier run does not carry
    // over.
    graphics.setTexture(texture ? texture->getId() : 0);
    meshes->drawMesh(draw);
    return draw.triangleCount;
}

} // namespace Engine
