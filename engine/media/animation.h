// Skeletal animations (resource kind 6, extension "anim"): a hierarchy of
// bones, each with key matrices at times, and the pose computed from them.
//
// File: signature, bone count N, length in seconds (float), then per bone
// its key count K, its parent's number (0xFFFFFFFF for a root), K keys of
// 16 floats and a time, and a signature (meshFormat.h has the texts).
// Parents must be earlier or later bones of the same file without a cycle:
// a parent past the bones, or bones that are their own ancestors, make the
// file invalid, since posing walks up the parents.
//
// Posing (sample) at time t with a skinned mesh's bind matrices: t wrapped
// into [0, length) (with a length of 0 there is no such time, and each bone
// takes its last key); each bone's local matrix blended between the keys
// around it (their lengths of axis blended alike, so a blend of two turns
// does not shrink the bone), made absolute by its parents' (parents first),
// and, for the bones that have keys, preceded by the inverse of the bone's
// bind matrix. Matrices are row-major and transform row vectors.
#pragma once

#include "engine/core/resource.h"
#include "engine/core/vectorMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class cResourceManager;

class cAnimation : public cResource {
public:
    static constexpr uint32_t noParent = 0xFFFFFFFF;

    struct sKey {
        Matrix4 matrix;
        float time = 0;
    };
    struct sBone {
        std::vector<sKey> keys;
        uint32_t parent = noParent;
    };

    // Reads the file through the file system.
    explicit cAnimation(const std::string& path);
    // Parses file bytes held in memory.
    cAnimation(const std::string& name, const uint8_t* data, size_t size);

    eResourceType getType() const override { return eResourceType::Animation; }

    // Poses the bones at the time (see above). Nothing happens without bind
    // matrices or at the (wrapped) time posed last: the pose is kept for
    // whoever asks at that time next, whatever mesh it draws.
    void sample(float time, const std::vector<Matrix4>* boneMatrices);
    // Makes the bone's posed matrix absolute, once per sampling: unless it
    // is done already, its parent is made absolute first and the bone's
    // matrix is multiplied by the parent's; then it is done. A number past
    // the bones does nothing.
    void makeBoneAbsolute(uint32_t bone);
    // The pose of a bone; the identity for a number past the bones.
    const Matrix4& getBoneMatrix(uint32_t bone) const;
    const std::vector<Matrix4>& getPose() const { return m_pose; }

    float getLength() const { return m_length; }
    // The wrapped time of the pose; -1 until the first pose.
    float getCurrentTime() const { return m_currentTime; }
    uint32_t getBoneCount() const { return static_cast<uint32_t>(m_bones.size()); }
    const std::vector<sBone>& getBones() const { return m_bones; }

private:
    void parse(const uint8_t* data, size_t size);
    // Fails on a parent past the bones or a cycle, so that walking up the
    // parents always ends.
    void checkParents() const;
    Matrix4 localMatrix(const sBone& bone, float time) const;

    float m_currentTime = -1.0f;
    std::vector<Matrix4> m_pose;
    std::vector<sBone> m_bones;
    // Per bone: made absolute in the current sampling.
    std::vector<uint8_t> m_done;
    // makeBoneAbsolute's walk up the parents, kept to spare an allocation
    // per bone and sampling.
    std::vector<uint32_t> m_chain;
    float m_length = 1.0f;
};

// The resource manager's loader of kind 6.
std::unique_ptr<cResource> loadAnimationResource(const std::string& name);

// The resource manager's typed get of kind 6: the animation of that path,
// loaded on first use, with one more reference for the caller.
cAnimation* getAnimation(cResourceManager& resources, const std::string& path);

} // namespace Engine
