// Mesh files: the four vertex formats, the skinned form's bind matrices,
// and every way a damaged file is refused; mesh resources through the
// resource manager, and their device stores rebuilt from the kept bytes.
#include "engine/core/engineString.h"
#include "engine/media/animation.h"
#include "engine/media/mesh.h"
#include "tests/media/test_meshRecording.h"
#include "tests/media/test_renderFixture.h"
#include "tools/meshGen/meshWriter.h"
#include "tools/meshGen/sampleMesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using meshgen::cWriter;

// Composes mesh files in memory, then either parses them directly or writes them to disk and loads
// them through the resource manager on a recording device. The parse tests compare the fields
// read, or the error text that parseError() catches. The resource tests write their files, start
// the services and the device, and then compare the recorded buffers with byte ranges of the file.
// Both kinds rely on the same layout: a 20-byte head, the vertices, 4 bytes, the indices and a
// closing signature.
const uint8_t* bytesOf(const std::string& s)
{
    // The pointer leads into the string itself, so the string must outlive every use of it.
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The text a parse throws, or "" when it parses.
std::string parseError(const std::string& file, const std::string& path = "m.mesh")
{
    // Only a thrown string is turned into a result; an exception of another type escapes and fails
    // the test.
    try {
        Engine::parseMeshFile(bytesOf(file), file.size(), path);
    } catch (const std::string& text) {
        return text;
    }
    return "";
}

// A 0x102 mesh of four vertices, a quad of two triangles.
std::string quad(uint32_t indexCount = 6, std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3})
{
    cWriter v;
    // The low bit of i gives x and the next bit gives y, so the corners are (0,0), (1,0), (0,1)
    // and (1,1), with texture coordinates equal to the position.
    for (int i = 0; i < 4; ++i)
        meshgen::posTex(v, float(i & 1), float(i >> 1), 0, float(i & 1), float(i >> 1));
    // The count in the head is passed apart from the list, so a test can make the two disagree.
    return meshgen::meshFile(0x102, 4, v.bytes(), indices, indexCount);
}

TEST(MeshFile, FormatsGiveTheirVertexSizesAndTriangles)
{
    struct Case {
        uint32_t format;
        uint32_t vertexSize;
    };
    for (const Case& c : std::vector<Case>{{0x112, 32}, {0x102, 20}, {0x012, 24}, {0x111C, 48}}) {
        // Filler bytes are enough here, since only the sizes and counts are compared.
        const std::string vertices(3 * c.vertexSize, '\x01');
        const std::vector<meshgen::tMatrix> bones{meshgen::identity()};
        const std::string file =
            meshgen::meshFile(c.format, 3, vertices, {0, 1, 2}, 3, c.format == 0x111C ? &bones : nullptr);
        const Engine::sMeshData mesh = Engine::parseMeshFile(bytesOf(file), file.size(), "m.mesh");
        EXPECT_EQ(mesh.format, c.format);
        EXPECT_EQ(mesh.vertexCount, 3u);
        EXPECT_EQ(mesh.triangleCount, 1u);
        EXPECT_EQ(mesh.vertices.size(), 3 * c.vertexSize) << std::hex << c.format;
        // Three indices of two bytes each.
        EXPECT_EQ(mesh.indices.size(), 6u);
        // Only the 0x111C file was given a matrix; the other formats must come out with none.
        EXPECT_EQ(mesh.boneMatrices.size(), c.format == 0x111C ? 1u : 0u);
    }
}

TEST(MeshFile, QuadOfFourVerticesAndSixIndicesIs120BytesOfTwoTriangles)
{
    const std::string file = quad();
    // 20 bytes of head, 4 x 20 of vertices, 4 between, 6 x 2 of indices and 4 of closing signature
    // make 120.
    ASSERT_EQ(file.size(), 120u);
    const Engine::sMeshData mesh = Engine::parseMeshFile(bytesOf(file), file.size(), "m.mesh");
    EXPECT_EQ(mesh.triangleCount, 2u);
    // The length 12 is given because the text begins with a zero byte and would otherwise end
    // there. Each index is two bytes, low byte first.
    EXPECT_EQ(std::string(mesh.indices.bytes.begin(), mesh.indices.bytes.end()),
              std::string("\0\0\1\0\2\0\0\0\2\0\3\0", 12));
}

// Seven indices are two triangles; the signature follows the sixth.
TEST(MeshFile, IndexCountIsRoundedDownToWholeTriangles)
{
    // The head says 7 but only six indices are written. A parser that read all seven would take
    // two bytes of the closing signature as an index.
    const std::string file = quad(7);
    const Engine::sMeshData mesh = Engine::parseMeshFile(bytesOf(file), file.size(), "m.mesh");
    EXPECT_EQ(mesh.triangleCount, 2u);
}

TEST(MeshFile, SkinnedMeshKeepsItsBindMatrices)
{
    const std::string file = meshgen::benderMesh();
    const Engine::sMeshData mesh = Engine::parseMeshFile(bytesOf(file), file.size(), "b.mesh");
    ASSERT_EQ(mesh.boneMatrices.size(), 2u);
    // Elements 12 to 14 of a matrix hold its translation, so bone 0 is moved by -1 in y.
    EXPECT_EQ(mesh.boneMatrices[0].m[13], -1.0f);
    EXPECT_EQ(mesh.boneMatrices[1].m[0], 1.0f);
    EXPECT_EQ(mesh.vertexCount, 8u);
    EXPECT_EQ(mesh.triangleCount, 4u);
}

TEST(MeshFile, DamagedFilesAreRefusedWithTheirTexts)
{
    // The three signatures are damaged one at a time: byte 0 lies in the first, byte 16 in the one
    // that ends the 20-byte head, and the last byte in the closing one.
    std::string badFirst = quad();
    badFirst[0] = 'x';
    std::string badInner = quad();
    badInner[16] = 'x';
    std::string badLast = quad();
    badLast.back() = 'x';
    cWriter hugeCount;
    // 0x40000000 vertices of 32 bytes are 2^35 bytes, which is 0 in 32-bit arithmetic. The size
    // must be worked out in a wider type or checked by division, or the count would seem to fit.
    hugeCount.sig().u32(0x112).u32(0x40000000).u32(0xFFFFFFFF).sig();
    cWriter hugeBones;
    // The file is built without matrices, so the appended number stands where the bone count is
    // read.
    hugeBones.raw(meshgen::meshFile(0x111C, 0, "", {}, 0)).u32(0xFFFFFFFF);
    struct Case {
        const char* name;
        std::string file;
        std::string error;
    };
    // Index 4 is the smallest one out of range for four vertices. Only the first signature and the
    // format are reported with the path; the later checks give a bare text.
    const std::vector<Case> cases{
        {"wrong first signature", badFirst, "Invalid mesh format. File:data/m.mesh"},
        {"shorter than a signature", "ale", "Invalid mesh format. File:data/m.mesh"},
        {"format 0x002", meshgen::meshFile(0x002, 0, "", {}, 0), "Undefined vertex format. Resource:data/m.mesh"},
        {"wrong head signature", badInner, "Invalid resource format"},
        {"wrong closing signature", badLast, "Invalid resource format"},
        {"index past the vertices", quad(6, {0, 1, 2, 0, 2, 4}), "Invalid resource format"},
        {"counts the file cannot hold", hugeCount.bytes(), "Unexpected end of source"},
        {"bone count the file cannot hold", hugeBones.bytes(), "Unexpected end of source"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseError(c.file, "data/m.mesh"), c.error) << c.name;
}

// Every cut of a whole skinned file ends before some field.
TEST(MeshFile, EveryTruncationIsAnUnexpectedEnd)
{
    const std::string file = meshgen::benderMesh();
    // The whole file must parse first, so that each error below can only come from the cut.
    ASSERT_EQ(parseError(file), "");
    // Starts at 4 because a file shorter than the first signature gets the "Invalid mesh format"
    // text instead.
    for (size_t size = 4; size < file.size(); ++size)
        ASSERT_EQ(parseError(file.substr(0, size)), "Unexpected end of source") << size;
}

class MeshResourceTest : public rwtest::RenderFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the mesh recorder then takes its place in m_recording before
        // a test starts the device.
        RenderFixture::SetUp();
        m_recording = m_meshes;
    }
    // Kept under its own type so that tests can read the buffers and switch on refusal.
    std::shared_ptr<rwtest::RecordingMeshGraphics> m_meshes = std::make_shared<rwtest::RecordingMeshGraphics>();
};

TEST_F(MeshResourceTest, ResourceManagerMakesTheClassOfTheFormat)
{
    cWriter v;
    meshgen::posNorm(v, 0, 0, 0, 0, 0, 1);
    writeFile(dataDir() / "a.mesh", meshgen::meshFile(0x012, 1, v.bytes(), {}, 0));
    writeFile(dataDir() / "b.mesh", meshgen::benderMesh());
    writeFile(dataDir() / "c.mesh", quad());
    startServices();
    startRecordingDevice();

    // The file was written as a.mesh, so this lookup also passes through the folding of letter
    // case.
    Engine::cResource* a = m_resources->get("A.mesh", Engine::eResourceType::Mesh);
    Engine::cResource* b = m_resources->getResource("b.mesh");
    Engine::cResource* c = m_resources->getResource("c.mesh");
    // The casts are checked at run time here; the static casts below rely on these classes.
    EXPECT_NE(dynamic_cast<Engine::cMeshPosNorm*>(a), nullptr);
    EXPECT_NE(dynamic_cast<Engine::cSkinnedMesh*>(b), nullptr);
    EXPECT_NE(dynamic_cast<Engine::cMeshPosTex*>(c), nullptr);
    EXPECT_EQ(static_cast<Engine::cMesh*>(a)->getBoneMatrices(), nullptr);
    ASSERT_NE(static_cast<Engine::cMesh*>(b)->getBoneMatrices(), nullptr);
    EXPECT_EQ(static_cast<Engine::cMesh*>(b)->getBoneMatrices()->size(), 2u);
    EXPECT_EQ(static_cast<Engine::cMesh*>(c)->getVertexSize(), 20u);
    EXPECT_EQ(static_cast<Engine::cMesh*>(c)->getTriangleCount(), 2u);
}

// The typed gets of kinds 5 and 6 name a mesh or an animation by its path in
// any letter case, hand out one more reference each time, and refuse a path
// the other kind holds.
TEST_F(MeshResourceTest, TheTypedGetsHandOutAMeshAndAnAnimationOfAPathWithAReference)
{
    writeFile(dataDir() / "Men/Walker.mesh", meshgen::benderMesh());
    writeFile(dataDir() / "Men/Walker.anim", meshgen::benderAnimation());
    startServices();
    startRecordingDevice();

    Engine::cMesh* mesh = Engine::getMesh(*m_resources, "Men/Walker.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getType(), Engine::eResourceType::Mesh);
    EXPECT_EQ(mesh->getRefCount(), 1);
    // The same pointer comes back with the count raised from 1 to 2, so no second copy is loaded.
    EXPECT_EQ(m_resources->getMesh("MEN/walker.MESH"), mesh) << "the manager's own typed get";
    EXPECT_EQ(mesh->getRefCount(), 2);

    Engine::cAnimation* animation = Engine::getAnimation(*m_resources, "men/walker.anim");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getType(), Engine::eResourceType::Animation);
    EXPECT_EQ(animation->getRefCount(), 1);
    EXPECT_EQ(m_resources->getAnimation("Men/Walker.anim"), animation) << "the manager's own typed get";
    EXPECT_EQ(animation->getRefCount(), 2);

    EXPECT_THROW(Engine::getAnimation(*m_resources, "Men/Walker.mesh"), std::string) << "a mesh is no animation";
    EXPECT_THROW(Engine::getMesh(*m_resources, "Men/Walker.anim"), std::string) << "an animation is no mesh";
    // Two releases each, matching the two references taken of the mesh and of the animation above.
    for (Engine::cResource* resource : {static_cast<Engine::cResource*>(mesh), static_cast<Engine::cResource*>(animation)}) {
        resource->release();
        resource->release();
    }
}

// The file is gone before the reload: the stores come from the kept bytes.
TEST_F(MeshResourceTest, UnloadAndLoadRebuildIdenticalStoresWithoutTheFile)
{
    const std::string file = quad();
    writeFile(dataDir() / "q.mesh", file);
    startServices();
    startRecordingDevice();
    auto* mesh = static_cast<Engine::cMesh*>(m_resources->get("q.mesh", Engine::eResourceType::Mesh));
    // These are copies, since unload() empties the recorded buffers they come from.
    const std::string vertices = m_meshes->buffers.at(mesh->getVertexBuffer()->getId());
    const std::string indices = m_meshes->buffers.at(mesh->getIndexBuffer()->getId());
    // The vertices start after the 20-byte head and take 80 bytes; 4 bytes follow, so the indices
    // start at 104.
    EXPECT_EQ(vertices, file.substr(20, 80));
    EXPECT_EQ(indices, file.substr(104, 12));

    std::filesystem::remove(dataDir() / "q.mesh");
    mesh->unload();
    EXPECT_EQ(mesh->getVertexBuffer(), nullptr);
    EXPECT_TRUE(m_meshes->buffers.empty());
    mesh->load();
    ASSERT_NE(mesh->getVertexBuffer(), nullptr);
    // The buffers are looked up by their present ids, so the test does not depend on the ids
    // staying the same after a reload.
    EXPECT_EQ(m_meshes->buffers.at(mesh->getVertexBuffer()->getId()), vertices);
    EXPECT_EQ(m_meshes->buffers.at(mesh->getIndexBuffer()->getId()), indices);
}

TEST_F(MeshResourceTest, BadFileLeavesNoResourceBehind)
{
    // Index 9 is past the four vertices, so the parse refuses the file.
    writeFile(dataDir() / "bad.mesh", quad(6, {0, 1, 9, 0, 2, 3}));
    startServices();
    startRecordingDevice();
    EXPECT_THROW(m_resources->get("bad.mesh", Engine::eResourceType::Mesh), std::string);
    std::set<std::string> names;
    m_resources->getLoadedNames(names);
    EXPECT_FALSE(names.contains("bad.mesh"));
    // A refused file must not leave a device buffer behind either.
    EXPECT_TRUE(m_meshes->buffers.empty());
}

// A device that refuses the store is reported, not drawn as nothing.
TEST_F(MeshResourceTest, RefusedStoreIsReported)
{
    writeFile(dataDir() / "q.mesh", quad());
    startServices();
    // Set before the load, which is when the buffers are asked for.
    m_meshes->refuseBuffers = true;
    startRecordingDevice();
    try {
        m_resources->get("q.mesh", Engine::eResourceType::Mesh);
        // Reached only if the load succeeds. FAIL() normally records the failure and returns, so
        // the handler below does not catch it.
        FAIL() << "no error";
    } catch (const Engine::cString<std::string>& text) {
        EXPECT_EQ(std::string(text), "Direct3D function call failed\nCreateIndexBuffer(...)\nD3DERR_OUTOFVIDEOMEMORY");
    }
}

} // namespace
