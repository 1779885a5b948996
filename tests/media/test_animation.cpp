// Animation files and posing: damaged files, the key blend, parents before
// children, the bind inverse, the wrap of time; and the matrix routines
// that posing and lighting share.
#include "engine/media/animation.h"
#include "engine/media/meshMath.h"
#include "tools/meshGen/meshWriter.h"
#include "tools/meshGen/sampleMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using meshgen::sBone;

constexpr uint32_t root = 0xFFFFFFFF;

std::string loadError(const std::string& file)
{
    try {
        Engine::cAnimation animation("a.anim", reinterpret_cast<const uint8_t*>(file.data()), file.size());
    } catch (const std::string& text) {
        return text;
    }
    return "";
}

Engine::cAnimation load(const std::string& file)
{
    return Engine::cAnimation("a.anim", reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

Engine::Matrix4 toMatrix(const meshgen::tMatrix& m)
{
    Engine::Matrix4 out;
    std::copy(m.begin(), m.end(), out.m);
    return out;
}

void expectNear(const Engine::Matrix4& actual, const meshgen::tMatrix& expected, const char* what,
                float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected[i], tolerance) << what << " element " << i;
}

meshgen::tMatrix scaled(float s)
{
    meshgen::tMatrix m = meshgen::identity();
    m[0] = m[5] = m[10] = s;
    return m;
}

TEST(AnimationFile, ReadsBonesKeysAndLength)
{
    const Engine::cAnimation animation = load(meshgen::benderAnimation());
    EXPECT_EQ(animation.getLength(), 1.0f);
    ASSERT_EQ(animation.getBoneCount(), 2u);
    EXPECT_EQ(animation.getBones()[0].parent, root);
    EXPECT_EQ(animation.getBones()[1].parent, 0u);
    ASSERT_EQ(animation.getBones()[1].keys.size(), 3u);
    EXPECT_EQ(animation.getBones()[1].keys[1].time, 0.5f);
    EXPECT_EQ(animation.getCurrentTime(), -1.0f);
}

TEST(AnimationFile, DamagedFilesAreRefused)
{
    std::string badSignature = meshgen::animationFile(1, {{root, {}}});
    badSignature.back() = 'x';
    meshgen::cWriter hugeBones;
    hugeBones.sig().u32(0x10000000).f32(1);
    meshgen::cWriter hugeKeys;
    hugeKeys.sig().u32(1).f32(1).u32(0x10000000).u32(root);
    struct Case {
        const char* name;
        std::string file;
        std::string error;
    };
    const std::vector<Case> cases{
        {"no keys still needs its signature", meshgen::animationFile(1, {{root, {}}}).substr(0, 20),
         "Unexpected end of source"},
        {"wrong first signature", "xxxx" + meshgen::animationFile(1, {}).substr(4), "Invalid resource format"},
        {"wrong bone signature", badSignature, "Invalid resource format"},
        {"shorter than 8 bytes", meshgen::animationFile(1, {}).substr(0, 6), "Unexpected end of source"},
        {"bone count the file cannot hold", hugeBones.bytes(), "Unexpected end of source"},
        {"key count the file cannot hold", hugeKeys.bytes(), "Unexpected end of source"},
        {"parent past the bones", meshgen::animationFile(1, {{root, {}}, {2, {}}}), "Invalid resource format"},
        {"own parent", meshgen::animationFile(1, {{0, {}}}), "Invalid resource format"},
        {"parents in a ring", meshgen::animationFile(1, {{root, {}}, {2, {}}, {3, {}}, {1, {}}}),
         "Invalid resource format"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError(c.file), c.error) << c.name;
    EXPECT_EQ(loadError(meshgen::animationFile(1, {{root, {}}})), "");

    const std::string whole = meshgen::benderAnimation();
    for (size_t size = 4; size < whole.size(); ++size)
        ASSERT_EQ(loadError(whole.substr(0, size)), "Unexpected end of source") << size;
}

// Posing walks the parents without recursion: a chain of many bones, each
// the child of the one after it, poses as deep as it is long.
TEST(AnimationPose, LongChainOfParentsPosesEveryBone)
{
    std::vector<sBone> bones;
    const uint32_t count = 100000;
    for (uint32_t i = 0; i < count; ++i)
        bones.push_back({i + 1 < count ? i + 1 : root, {{meshgen::translation(1, 0, 0), 0}}});
    Engine::cAnimation animation = load(meshgen::animationFile(1, bones));
    const std::vector<Engine::Matrix4> binds;
    animation.sample(0.5f, &binds);
    EXPECT_EQ(animation.getBoneMatrix(0).m[12], float(count));
    EXPECT_EQ(animation.getBoneMatrix(count - 1).m[12], 1.0f);
}

TEST(AnimationPose, KeysAroundTheTimeAreBlended)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    Engine::cAnimation animation = load(meshgen::animationFile(
        2, {
               // No keys: the identity.
               {root, {}},
               // Before the first key and after the last, those keys.
               {root, {{meshgen::translation(1, 0, 0), 0.5f}, {meshgen::translation(3, 0, 0), 1.0f}}},
               // Halfway between two turns: the turn halfway, at full length.
               {root, {{meshgen::turnZ(0), 0.0f}, {meshgen::turnZ(quarter), 1.0f}}},
               // Halfway between two sizes: the size halfway.
               {root, {{scaled(1), 0.0f}, {scaled(3), 1.0f}}},
           }));
    const std::vector<Engine::Matrix4> binds;
    struct Case {
        float time;
        uint32_t bone;
        meshgen::tMatrix expected;
    };
    const std::vector<Case> cases{
        {0.5f, 0, meshgen::identity()},
        {0.25f, 1, meshgen::translation(1, 0, 0)},
        {0.75f, 1, meshgen::translation(2, 0, 0)},
        {1.5f, 1, meshgen::translation(3, 0, 0)},
        {0.5f, 2, meshgen::turnZ(quarter / 2)},
        {0.5f, 3, scaled(2)},
        // Times wrap into the length, from either side.
        {2.5f, 2, meshgen::turnZ(quarter / 2)},
        {-1.5f, 2, meshgen::turnZ(quarter / 2)},
    };
    for (const Case& c : cases) {
        animation.sample(c.time, &binds);
        expectNear(animation.getBoneMatrix(c.bone), c.expected, ("time " + std::to_string(c.time)).c_str());
    }
}

// A length of 0 (or a time that is no number) gives no time within the
// length: no key lies after it, so every bone holds its last key, and the
// next sampling poses again.
TEST(AnimationPose, WithoutALengthToWrapIntoEveryBoneHoldsItsLastKey)
{
    Engine::cAnimation animation = load(meshgen::animationFile(
        0, {{root, {{meshgen::translation(1, 0, 0), 0.0f}, {meshgen::translation(3, 0, 0), 1.0f}}}}));
    const std::vector<Engine::Matrix4> binds;
    for (float time : {0.0f, 0.5f, 0.5f, std::numeric_limits<float>::infinity()}) {
        animation.sample(time, &binds);
        expectNear(animation.getBoneMatrix(0), meshgen::translation(3, 0, 0), ("time " + std::to_string(time)).c_str());
        EXPECT_TRUE(std::isnan(animation.getCurrentTime()));
    }
}

// Bone 1 hangs off bone 0; skinning space is reached through the bind
// inverse, which bones without keys do not get.
TEST(AnimationPose, ParentsFirstThenTheBindInverse)
{
    Engine::cAnimation animation = load(meshgen::animationFile(
        1, {
               {1, {{meshgen::translation(0, 5, 0), 0}}},
               {root, {{meshgen::turnZ(std::numbers::pi_v<float> / 2), 0}}},
               {1, {}},
           }));
    const std::vector<Engine::Matrix4> binds{toMatrix(meshgen::translation(0, 5, 0)), toMatrix(meshgen::identity()),
                                             toMatrix(meshgen::translation(7, 7, 7))};
    animation.sample(0.0f, &binds);
    // Bone 0: inverse(bind) x (up 5, then turned) = turned.
    expectNear(animation.getBoneMatrix(0), meshgen::turnZ(std::numbers::pi_v<float> / 2), "bone 0");
    expectNear(animation.getBoneMatrix(2), meshgen::turnZ(std::numbers::pi_v<float> / 2), "bone 2");
    expectNear(animation.getBoneMatrix(9), meshgen::identity(), "past the bones");
}

// A bone is made absolute once per sampling: its parents first, however
// the bones are ordered in the file, and a second call finds it done.
TEST(AnimationPose, ABoneIsMadeAbsoluteOnceAfterItsParents)
{
    // Bone 0 hangs off bone 2, which hangs off bone 1.
    Engine::cAnimation animation = load(meshgen::animationFile(
        1, {
               {2, {{meshgen::translation(1, 0, 0), 0}}},
               {root, {{meshgen::translation(0, 0, 5), 0}}},
               {1, {{meshgen::translation(0, 3, 0), 0}}},
           }));
    const std::vector<Engine::Matrix4> binds;
    animation.sample(0.0f, &binds);
    expectNear(animation.getBoneMatrix(0), meshgen::translation(1, 3, 5), "bone 0 after its parents");
    expectNear(animation.getBoneMatrix(2), meshgen::translation(0, 3, 5), "bone 2 after its parent");
    for (uint32_t bone : {0u, 2u, 1u, 7u})
        animation.makeBoneAbsolute(bone);
    expectNear(animation.getBoneMatrix(0), meshgen::translation(1, 3, 5), "bone 0 done");
    expectNear(animation.getBoneMatrix(2), meshgen::translation(0, 3, 5), "bone 2 done");
    expectNear(animation.getBoneMatrix(1), meshgen::translation(0, 0, 5), "bone 1 done");
}

TEST(AnimationPose, SampledOnlyWithBindMatricesAndANewTime)
{
    Engine::cAnimation animation = load(meshgen::benderAnimation());
    animation.sample(0.5f, nullptr);
    EXPECT_EQ(animation.getCurrentTime(), -1.0f);
    const std::vector<Engine::Matrix4> binds{toMatrix(meshgen::translation(0, -1, 0)), toMatrix(meshgen::identity())};
    animation.sample(1.5f, &binds);
    EXPECT_EQ(animation.getCurrentTime(), 0.5f);
    const Engine::Matrix4 pose = animation.getBoneMatrix(1);
    // Another mesh at the same time gets the pose as it stands.
    const std::vector<Engine::Matrix4> other{toMatrix(meshgen::identity()), toMatrix(meshgen::translation(9, 9, 9))};
    animation.sample(0.5f, &other);
    EXPECT_EQ(std::vector<float>(pose.m, pose.m + 16),
              std::vector<float>(animation.getBoneMatrix(1).m, animation.getBoneMatrix(1).m + 16));
}

TEST(MeshMath, FastNormalizeIsCloseToUnitLengthNotExact)
{
    Vector3 v{3, 0, 4};
    Engine::fastNormalize(v);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    EXPECT_NEAR(length, 1.0f, 0.01f);
    EXPECT_NE(length, 1.0f);
    EXPECT_FLOAT_EQ(v.z / v.x, 4.0f / 3.0f);
    Vector3 zero;
    Engine::fastNormalize(zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

TEST(MeshMath, AxisLengthsAreSetRowByRow)
{
    Engine::Matrix4 m = toMatrix(meshgen::turnZ(0.3f));
    m.m[8] = m.m[9] = m.m[10] = 0.0f;
    Engine::setAxisLengths(m, {2.0f, 3.0f, 4.0f});
    const Vector3 lengths = Engine::getAxisLengths(m);
    EXPECT_NEAR(lengths.x, 2.0f, 1e-3f);
    EXPECT_NEAR(lengths.y, 3.0f, 1e-3f);
    // A row of zeros stays zero.
    EXPECT_EQ(lengths.z, 0.0f);
}

TEST(MeshMath, AffineInverseUndoesTheMatrix)
{
    meshgen::tMatrix a = meshgen::turnZ(0.7f, 3, -2, 5);
    a[0] *= 2.0f;
    a[1] *= 2.0f;
    Engine::Matrix4 m = toMatrix(a);
    Engine::Matrix4 inverse = m;
    EXPECT_TRUE(Engine::invertMatrix(inverse));
    Engine::Matrix4 product;
    m.multiply(product, inverse);
    expectNear(product, meshgen::identity(), "m x inverse");

    // Nothing to invert: the identity, not a matrix of infinities.
    Engine::Matrix4 singular = toMatrix(scaled(0));
    EXPECT_FALSE(Engine::invertMatrix(singular));
    expectNear(singular, meshgen::identity(), "singular");
}

} // namespace
