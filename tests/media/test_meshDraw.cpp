// What the render device hands the graphics layer for a mesh run, on the
// recording layer: the light tables of the constants, the bone matrices
// with the faded pose, lighting per record; and the vertex-shader resource.
#include "engine/media/animation.h"
#include "engine/media/mesh.h"
#include "engine/media/meshRecord.h"
#include "engine/media/vertexShaderResource.h"
#include "tests/media/test_meshRecording.h"
#include "tests/media/test_renderFixture.h"
#include "tools/meshGen/sampleMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class MeshDrawTest : public rwtest::RenderFixture {
protected:
    Engine::cRenderDevice& start(const std::string& constants = "")
    {
        startServices(constants);
        m_recording = m_meshes;
        return startRecordingDevice();
    }
    std::shared_ptr<rwtest::RecordingMeshGraphics> m_meshes = std::make_shared<rwtest::RecordingMeshGraphics>();
};

TEST_F(MeshDrawTest, LightTablesComeFromTheConstants)
{
    start("/><lightConfig count=\"2\"/><lights0 count=\"2\" ambient=\"80102030\" light_0_type=\"3\""
          " light_0_direction=\"0,1,0\" light_0_diffuse=\"ff804020\" light_1_type=\"1\" light_1_position=\"1,2,3\""
          " light_1_range=\"50\" light_1_attenuation1=\"0.5\" light_1_theta=\"0.25\" light_1_phi=\"0.75\""
          " light_1_falloff=\"2\"/><lights1 ambient=\"ffffffff\"");
    const std::vector<Engine::sLightTable>& tables = m_device->getMeshRenderer().getLightTables();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].lights.size(), 2u);
    EXPECT_NEAR(tables[0].ambient.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(tables[0].ambient.r, 16.0f / 255.0f, 1e-6f);
    const Engine::platform::sMeshLight& sun = tables[0].lights[0];
    EXPECT_EQ(sun.type, 3u);
    // Up in the constants is down on the screen.
    EXPECT_EQ(sun.direction[0], 0.0f);
    EXPECT_NEAR(sun.direction[1], -1.0f, 0.01f);
    EXPECT_EQ(sun.direction[2], 0.0f);
    EXPECT_NEAR(sun.diffuse[0], 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(sun.specular[0], 0.0f);
    const Engine::platform::sMeshLight& lamp = tables[0].lights[1];
    EXPECT_EQ(lamp.type, 1u);
    EXPECT_EQ(lamp.position[2], 3.0f);
    EXPECT_EQ(lamp.range, 50.0f);
    EXPECT_EQ(lamp.attenuation0, 0.0f);
    EXPECT_EQ(lamp.attenuation1, 0.5f);
    EXPECT_EQ(lamp.theta, 0.25f);
    EXPECT_EQ(lamp.phi, 0.75f);
    EXPECT_EQ(lamp.falloff, 2.0f);
    // A table without a count has no lights.
    EXPECT_TRUE(tables[1].lights.empty());
}

TEST_F(MeshDrawTest, NoLightConfigurationGivesNoTables)
{
    start();
    EXPECT_TRUE(m_device->getMeshRenderer().getLightTables().empty());
}

// Bone k = pose k x (1 - f) + previous k x f, then x world; a previous pose
// with fewer matrices fades only those, and f = 0 ignores it.
TEST_F(MeshDrawTest, PoseFadesFromThePreviousPoseBoneByBone)
{
    start();
    const std::string meshFile = meshgen::benderMesh();
    const std::unique_ptr<Engine::cMesh> mesh =
        Engine::createMesh("b.mesh", reinterpret_cast<const uint8_t*>(meshFile.data()), meshFile.size());
    const std::string animFile = meshgen::benderAnimation();
    Engine::cAnimation animation("b.anim", reinterpret_cast<const uint8_t*>(animFile.data()), animFile.size());

    Engine::Matrix4 shifted;
    shifted.fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {8, 0, 0});
    struct Case {
        float blend;
        size_t previous;
        float bone0x, bone1x;
    };
    // At time 0 both poses are the identity; the previous pose is moved by
    // 8 in x; the world moves by 100.
    const std::vector<Case> cases{{0.0f, 2, 100, 100}, {0.25f, 2, 102, 102}, {0.5f, 1, 104, 100}};
    for (const Case& c : cases) {
        Engine::sMeshRecord record;
        record.mesh = mesh.get();
        record.animation = &animation;
        record.world.fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {100, 0, 0});
        record.previousPose.assign(c.previous, shifted);
        record.poseBlend = c.blend;
        m_meshes->meshDraws.clear();
        m_device->beginFrame();
        m_device->drawMesh(&record, 0);
        m_device->endFrame();
        ASSERT_EQ(m_meshes->meshDraws.size(), 1u);
        const rwtest::RecordedMeshDraw& draw = m_meshes->meshDraws[0];
        EXPECT_TRUE(draw.draw.skinned);
        ASSERT_EQ(draw.draw.matrixCount, 2u);
        EXPECT_NEAR(draw.matrices[12], c.bone0x, 1e-4f) << c.blend;
        EXPECT_NEAR(draw.matrices[16 + 12], c.bone1x, 1e-4f) << c.blend;
        EXPECT_EQ(draw.draw.triangleCount, 4u);
        EXPECT_EQ(draw.draw.vertexFormat, 0x111Cu);
    }
}

// A mesh whose vertices carry no bone weights has no bind matrices, so an
// animation is never posed for it: the matrices the animation holds are
// those of the last skinned mesh posed with it (here bone 1 turned at half
// time). Blending with them would place the mesh where that other mesh's
// bones stand; the mesh is drawn with its placement alone.
TEST_F(MeshDrawTest, AMeshWithoutBindMatricesIsDrawnWithItsPlacementAlone)
{
    start();
    const std::string skinnedFile = meshgen::benderMesh();
    const std::unique_ptr<Engine::cMesh> skinned =
        Engine::createMesh("b.mesh", reinterpret_cast<const uint8_t*>(skinnedFile.data()), skinnedFile.size());
    meshgen::cWriter vertices;
    for (const float x : {0.0f, 0.0f, 1.0f})
        meshgen::posNormTex(vertices, x, x == 0.0f ? 0.0f : 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    const std::string plainFile = meshgen::meshFile(Engine::formatPosNormTex, 3, vertices.bytes(), {0, 1, 2}, 3);
    const std::unique_ptr<Engine::cMesh> plain =
        Engine::createMesh("p.mesh", reinterpret_cast<const uint8_t*>(plainFile.data()), plainFile.size());
    ASSERT_EQ(plain->getBoneMatrices(), nullptr);
    const std::string animFile = meshgen::benderAnimation();
    Engine::cAnimation animation("b.anim", reinterpret_cast<const uint8_t*>(animFile.data()), animFile.size());

    Engine::sMeshRecord posed, unposed, still;
    posed.mesh = skinned.get();
    unposed.mesh = still.mesh = plain.get();
    for (Engine::sMeshRecord* r : {&posed, &unposed, &still}) {
        r->animationTime = 0.5f;
        r->world.fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {100, 0, 0});
    }
    posed.animation = unposed.animation = &animation;
    unposed.animationTime = 0.25f;
    m_device->beginFrame();
    for (Engine::sMeshRecord* r : {&posed, &unposed, &still})
        m_device->drawMesh(r, 0);
    m_device->endFrame();
    ASSERT_EQ(m_meshes->meshDraws.size(), 3u);
    ASSERT_TRUE(m_meshes->meshDraws[0].draw.skinned);
    // The animation still holds the skinned mesh's half-time pose.
    EXPECT_NEAR(animation.getBoneMatrix(1).m[0], 0.0f, 1e-4f);
    const rwtest::RecordedMeshDraw& draw = m_meshes->meshDraws[1];
    EXPECT_FALSE(draw.draw.skinned);
    ASSERT_EQ(draw.draw.matrixCount, 1u);
    // The same matrix as the mesh without an animation: the placement.
    EXPECT_EQ(draw.matrices, m_meshes->meshDraws[2].matrices);
    EXPECT_NEAR(draw.matrices[12], 100.0f, 1e-4f);
    EXPECT_EQ(draw.draw.triangleCount, 1u);
}

// Each record says whether it is lit; a light table past the last one
// lights with nothing. The triangles count towards the frame's.
TEST_F(MeshDrawTest, LightingFollowsEachRecord)
{
    start("/><lightConfig count=\"1\"/><lights0 count=\"1\" ambient=\"ff00ff00\" light_0_type=\"3\"");
    const std::string file = meshgen::benderMesh();
    const std::unique_ptr<Engine::cMesh> mesh =
        Engine::createMesh("b.mesh", reinterpret_cast<const uint8_t*>(file.data()), file.size());
    Engine::sMeshRecord lit, unlit, pastTables;
    for (Engine::sMeshRecord* r : {&lit, &unlit, &pastTables})
        r->mesh = mesh.get();
    lit.lighting = pastTables.lighting = true;
    pastTables.lightTable = 1;
    m_device->beginFrame();
    for (Engine::sMeshRecord* r : {&lit, &unlit, &pastTables})
        m_device->drawMesh(r, 0x20);
    m_device->endFrame();
    ASSERT_EQ(m_meshes->meshDraws.size(), 3u);
    EXPECT_TRUE(m_meshes->meshDraws[0].draw.lighting);
    EXPECT_EQ(m_meshes->meshDraws[0].lights.size(), 1u);
    EXPECT_EQ(m_meshes->meshDraws[0].draw.ambient[1], 1.0f);
    EXPECT_EQ(m_meshes->meshDraws[0].draw.ambient[0], 0.0f);
    EXPECT_FALSE(m_meshes->meshDraws[1].draw.lighting);
    EXPECT_TRUE(m_meshes->meshDraws[2].draw.lighting);
    EXPECT_EQ(m_meshes->meshDraws[2].draw.lightCount, 0u);
    EXPECT_FALSE(m_meshes->meshDraws[0].draw.skinned);
    // Linear filtering with 0x20, as sprites have it.
    EXPECT_NE(std::find(m_meshes->log.begin(), m_meshes->log.end(), "minFilter 1"), m_meshes->log.end());
}

// A lit record takes the light table it names: the table's lights and its
// ambient colour as the 32-bit state keeps it; a number past the tables
// lights with nothing; an unlit record has lighting off and no lights,
// whatever the draw held before.
TEST_F(MeshDrawTest, TheLightStateOfADrawComesFromTheRecordsTable)
{
    start("/><lightConfig count=\"1\"/><lights0 count=\"2\" ambient=\"338000ff\" light_1_type=\"3\"");
    const std::vector<Engine::sLightTable>& tables = m_device->getMeshRenderer().getLightTables();
    ASSERT_EQ(tables.size(), 1u);

    Engine::sMeshRecord lit, unlit, pastTables;
    lit.lighting = pastTables.lighting = true;
    pastTables.lightTable = 1;
    Engine::platform::sMeshDraw draw;
    m_device->setupMeshLighting(lit, draw);
    EXPECT_TRUE(draw.lighting);
    EXPECT_EQ(draw.lights, tables[0].lights.data());
    EXPECT_EQ(draw.lightCount, 2u);
    const float ambient[4] = {128.0f / 255.0f, 0.0f, 1.0f, 51.0f / 255.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(draw.ambient[i], ambient[i]) << "channel " << i;

    m_device->setupMeshLighting(unlit, draw);
    EXPECT_FALSE(draw.lighting);
    EXPECT_EQ(draw.lights, nullptr);
    EXPECT_EQ(draw.lightCount, 0u);

    m_device->setupMeshLighting(lit, draw);
    m_device->setupMeshLighting(pastTables, draw);
    EXPECT_TRUE(draw.lighting);
    EXPECT_EQ(draw.lights, nullptr);
    EXPECT_EQ(draw.lightCount, 0u);
}

// After a mesh run, sprites magnify by point sampling again: a stencil pass,
// which draws with the filters the run before left, keeps the mesh's linear
// minification but not its magnification.
TEST_F(MeshDrawTest, AfterAMeshRunSpritesMagnifyByPointAgain)
{
    start();
    const std::string file = meshgen::benderMesh();
    const std::unique_ptr<Engine::cMesh> mesh =
        Engine::createMesh("b.mesh", reinterpret_cast<const uint8_t*>(file.data()), file.size());
    Engine::sMeshRecord record;
    record.mesh = mesh.get();
    Engine::sSprite sprite;
    sprite.x1 = sprite.x3 = 10;
    sprite.y2 = sprite.y3 = 10;
    m_device->beginFrame();
    m_device->drawMesh(&record, 0x20);
    m_device->drawSprite(sprite, nullptr, 0x4);
    m_device->endFrame();
    const std::vector<std::string>& log = m_meshes->log;
    const auto meshDrawn = std::find(log.begin(), log.end(), "mesh 4 unlit");
    ASSERT_NE(meshDrawn, log.end());
    const auto stencilPass =
        std::find_if(meshDrawn, log.end(), [](const std::string& line) { return line.starts_with("draw "); });
    ASSERT_NE(stencilPass, log.end());
    std::vector<std::string> filters;
    std::copy_if(meshDrawn, stencilPass, std::back_inserter(filters),
                 [](const std::string& line) { return line.find("Filter") != std::string::npos; });
    EXPECT_EQ(filters, std::vector<std::string>{"magFilter 0"});
}

// The bytes are kept: unload and load work without the file; an empty file
// is a block of 0 bytes. Neither is shader code, so neither gets a shader.
TEST_F(MeshDrawTest, VertexShaderKeepsItsBytes)
{
    writeFile(dataDir() / "s.vsh", "vs.1.1 bytes");
    writeFile(dataDir() / "empty.vsh", "");
    start();
    auto* shader = static_cast<Engine::cVertexShaderResource*>(m_resources->getResource("S.vsh"));
    ASSERT_EQ(shader->getType(), Engine::eResourceType::VertexShader);
    ASSERT_NE(shader->getBytes(), nullptr);
    EXPECT_EQ(std::string(shader->getBytes()->bytes.begin(), shader->getBytes()->bytes.end()), "vs.1.1 bytes");
    EXPECT_EQ(shader->getShader(), 0u);
    std::filesystem::remove(dataDir() / "s.vsh");
    shader->unload();
    shader->load();
    EXPECT_EQ(shader->getBytes()->size(), 12u);

    auto* empty = static_cast<Engine::cVertexShaderResource*>(m_resources->getResource("empty.vsh"));
    EXPECT_EQ(empty->getBytes()->size(), 0u);
    EXPECT_THROW(m_resources->getResource("missing.vsh"), std::string);
}

} // namespace
