// The mesh state of cControl: its mesh record and the cross-fade between
// mesh animations.
#include "engine/ui/control.h"

#include "engine/media/animation.h"
#include "engine/media/mesh.h"

namespace Engine {

namespace {

constexpr float kFadeFromAhead = 0.01f;

void copyColor(const DXColor& color, float alphaScale, float out[4])
{
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a * alphaScale;
}

} // namespace

void cControl::setMesh(cResource* mesh)
{
    // Compared before the base stores the new mesh, as getMesh() would match afterwards. Setting
    // the same mesh again lets a running fade go on.
    if (mesh != getMesh()) {
        m_animBlendLeft = 0.0f;
        m_meshRecord.poseBlend = 0.0f;
    }
    cState::setMesh(mesh);
    flagGeometry();
}

void cControl::setAnimation(cResource* animation)
{
    auto* current = dynamic_cast<cAnimation*>(getAnimation());
    const auto* mesh = dynamic_cast<const cMesh*>(getMesh());
    const std::vector<Matrix4>* binds = mesh ? mesh->getBoneMatrices() : nullptr;
    if (!m_isAniblend || !current || !mesh || !isVisible()) {
        m_animBlendLeft = 0.0f;
        m_meshRecord.poseBlend = 0.0f;
    } else {
        // The old pose can only blend in bone by bone when the counts match. A weight of 1 shows
        // the old pose alone, and update() lowers it to time left / blend time: with 0.15 s set
        // and 0.05 s gone, 0.1 / 0.15 = 0.67.
        if (binds && binds->size() == current->getBoneCount()) {
            m_animBlendLeft = m_animBlendTime;
            m_meshRecord.poseBlend = 1.0f;
        } else {
            m_animBlendLeft = 0.0f;
            m_meshRecord.poseBlend = 0.0f;
        }
        // Must come before cState::setAnimation below, while the outgoing animation is still the
        // current one.
        current->sample(current->getCurrentTime() + kFadeFromAhead, binds);
        m_meshRecord.previousPose = current->getPose();
    }
    cState::setAnimation(animation);
    flagGeometry();
}

void cControl::fillMesh(sMeshRecord& record)
{
    auto* animation = dynamic_cast<cAnimation*>(getAnimation());
    record.mesh = dynamic_cast<cMesh*>(getMesh());
    record.animation = animation;
    record.texture = getTexture();
    const float length = getAnimLength();
    // Maps the control's time onto the animation's own length: 0.5 s of a 2 s control length in a
    // 4 s animation gives 1 s.
    if (animation)
        record.animationTime = length > 0.0f ? animation->getLength() * m_animTime / length : 0.0f;

    Matrix4 flip, scale, yaw, pitch, move;
    flip.fromScale({1.0f, -1.0f, -1.0f});
    scale.fromScale(m_scale);
    yaw.rotationAxis({0.0f, 1.0f, 0.0f}, -m_yaw);
    pitch.rotationAxis({1.0f, 0.0f, 0.0f}, -m_pitch);
    move.fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {m_position.x, m_position.y, m_deep});
    // Each product becomes the left side of the next, so the order of these lines matters: with
    // the move last, the position is neither scaled nor turned.
    flip.multiply(record.world, scale);
    record.world.multiply(record.world, yaw);
    record.world.multiply(record.world, pitch);
    record.world.multiply(record.world, move);

    record.lighting = m_lightingEnable;
    record.lightTable = static_cast<uint32_t>(m_lightTable);
    const float rootAlpha = getRootAlpha();
    copyColor(m_color, rootAlpha, record.material.diffuse);
    copyColor(m_ambientColor, rootAlpha, record.material.ambient);
    copyColor(m_specularColor, rootAlpha, record.material.specular);
    copyColor(m_emissiveColor, rootAlpha, record.material.emissive);
    record.material.power = m_power;
}

sMeshRecord& cControl::getMeshRecord()
{
    // Without a mesh the update fills sprites instead, and the record returned is as it was last
    // left.
    updateGeometry();
    return m_meshRecord;
}

} // namespace Engine
