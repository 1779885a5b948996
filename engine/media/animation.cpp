#include "engine/media/animation.h"

#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/media/meshFormat.h"
#include "engine/media/meshMath.h"

#include <cmath>
#include <memory>

namespace Engine {

namespace {

// Key count, parent and signature.
constexpr uint64_t boneBlockMinimum = 12;
// 16 floats and the time.
constexpr uint64_t keySize = 68;

const Matrix4& identity()
{
    static const Matrix4 matrix = identityMatrix();
    return matrix;
}

} // namespace

cAnimation::cAnimation(const std::string& path) : cResource(path)
{
    cFileSystem* files = getFileSystem();
    if (!files)
        throwError("The animation \"" + path + "\" cannot be loaded before the file system exists.");
    std::vector<uint8_t> bytes;
    files->readFile(path, bytes);
    parse(bytes.data(), bytes.size());
}

cAnimation::cAnimation(const std::string& name, const uint8_t* data, size_t size) : cResource(name)
{
    parse(data, size);
}

void cAnimation::parse(const uint8_t* data, size_t size)
{
    cMeshReader reader(data, size);
    reader.signature();
    const uint32_t count = reader.u32();
    m_length = reader.f32();
    // Every bone takes at least its fixed fields: a count the file cannot
    // hold is known before anything is allocated for it.
    if (uint64_t{count} * boneBlockMinimum > reader.left())
        throwUnexpectedEnd();
    m_bones.resize(count);
    m_pose.assign(count, identity());
    m_done.assign(count, 0);
    for (sBone& bone : m_bones) {
        const uint32_t keys = reader.u32();
        bone.parent = reader.u32();
        if (uint64_t{keys} * keySize > reader.left())
            throwUnexpectedEnd();
        bone.keys.resize(keys);
        for (sKey& key : bone.keys) {
            key.matrix = reader.matrix();
            key.time = reader.f32();
        }
        reader.signature();
    }
    checkParents();
}

void cAnimation::checkParents() const
{
    const size_t count = m_bones.size();
    enum eMark : uint8_t { unseen, onPath, checked };
    std::vector<uint8_t> marks(count, unseen);
    std::vector<uint32_t> path;
    for (uint32_t first = 0; first < count; ++first) {
        // Up the parents until a checked bone or a root. No recursion: a
        // chain may be long.
        for (uint32_t bone = first; bone != noParent && marks[bone] != checked;) {
            if (marks[bone] == onPath)
                throwInvalidFormat();
            marks[bone] = onPath;
            path.push_back(bone);
            bone = m_bones[bone].parent;
            if (bone != noParent && bone >= count)
                throwInvalidFormat();
        }
        for (uint32_t bone : path)
            marks[bone] = checked;
        path.clear();
    }
}

// Before the first key the first key holds: there is no key to blend from.
Matrix4 cAnimation::localMatrix(const sBone& bone, float time) const
{
    if (bone.keys.empty())
        return identity();
    size_t next = 0;
    while (next < bone.keys.size() && !(bone.keys[next].time > time))
        ++next;
    if (next == bone.keys.size())
        return bone.keys.back().matrix;
    if (next == 0)
        return bone.keys.front().matrix;
    const sKey& a = bone.keys[next - 1];
    const sKey& b = bone.keys[next];
    // b's time is above the time and a's is not, so the span is positive.
    const float f = (time - a.time) / (b.time - a.time);
    Matrix4 from = a.matrix;
    Matrix4 to = b.matrix;
    const Vector3 fromLengths = getAxisLengths(from);
    const Vector3 toLengths = getAxisLengths(to);
    from.scaleInPlace(1.0f - f);
    to.scaleInPlace(f);
    from.addInPlace(to);
    setAxisLengths(from, {fromLengths.x * (1.0f - f) + toLengths.x * f, fromLengths.y * (1.0f - f) + toLengths.y * f,
                          fromLengths.z * (1.0f - f) + toLengths.z * f});
    return from;
}

void cAnimation::sample(float time, const std::vector<Matrix4>* boneMatrices)
{
    if (!boneMatrices || time == m_currentTime)
        return;
    // A length of 0 or a time that is no number gives no number here: no
    // key lies after it, so each bone takes its last key.
    float t = std::fmod(time, m_length);
    if (t < 0.0f)
        t += m_length;
    m_currentTime = t;

    m_done.assign(m_bones.size(), 0);
    for (size_t i = 0; i < m_bones.size(); ++i)
        m_pose[i] = localMatrix(m_bones[i], t);
    for (uint32_t bone = 0; bone < m_bones.size(); ++bone)
        makeBoneAbsolute(bone);
    const size_t bound = std::min(m_bones.size(), boneMatrices->size());
    for (size_t i = 0; i < bound; ++i) {
        if (m_bones[i].keys.empty())
            continue;
        Matrix4 inverse = (*boneMatrices)[i];
        invertMatrix(inverse);
        inverse.multiply(m_pose[i], m_pose[i]);
    }
}

void cAnimation::makeBoneAbsolute(uint32_t bone)
{
    if (bone >= m_done.size())
        return;
    // The bone and its ancestors not yet done, then each made absolute from
    // the top down, so that every parent is absolute before its child. No
    // recursion: a chain may be long. The parents were checked at load, so
    // the walk ends.
    m_chain.clear();
    for (uint32_t b = bone; b != noParent && !m_done[b]; b = m_bones[b].parent)
        m_chain.push_back(b);
    for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it) {
        const uint32_t parent = m_bones[*it].parent;
        if (parent != noParent)
            m_pose[*it].multiplyInPlace(m_pose[parent]);
        m_done[*it] = 1;
    }
}

const Matrix4& cAnimation::getBoneMatrix(uint32_t bone) const
{
    return bone < m_pose.size() ? m_pose[bone] : identity();
}

std::unique_ptr<cResource> loadAnimationResource(const std::string& name)
{
    return std::make_unique<cAnimation>(name);
}

cAnimation* getAnimation(cResourceManager& resources, const std::string& path)
{
    return static_cast<cAnimation*>(resources.get(path, eResourceType::Animation));
}

cAnimation* cResourceManager::getAnimation(const std::string& path)
{
    return Engine::getAnimation(*this, path);
}

} // namespace Engine
