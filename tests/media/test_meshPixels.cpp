// Meshes on a real OpenGL context: they show in front of the cleared depth,
// counter-clockwise faces are culled, the nearer of two meshes hides the
// farther whatever the order, lights and the ambient colour give the
// colours of per-vertex lighting, and skinned meshes bend with their pose.
#include "engine/media/animation.h"
#include "engine/media/mesh.h"
#include "engine/media/meshRecord.h"
#include "tests/media/test_renderGlFixture.h"
#include "tools/meshGen/meshWriter.h"
#include "tools/meshGen/sampleMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::near;
using rwtest::Picture;

constexpr uint32_t back = 0x404040;
constexpr const char* smallWindow = "width=\"32\" height=\"32\"";

// A square from (-1, -1) to (1, 1) facing +z, clockwise as seen (drawn) or
// counter-clockwise (culled).
std::string square(bool clockwise)
{
    meshgen::cWriter v;
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners)
        meshgen::posNorm(v, c[0], c[1], 0, 0, 0, 1);
    const std::vector<uint16_t> cw{0, 1, 2, 0, 2, 3}, ccw{0, 2, 1, 0, 3, 2};
    return meshgen::meshFile(0x012, 4, v.bytes(), clockwise ? cw : ccw, 6);
}

std::unique_ptr<Engine::cMesh> makeMesh(const std::string& file)
{
    return Engine::createMesh("test.mesh", reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// Shown as the controls place meshes: y and z flipped, scaled, moved to
// (x, y) at depth deep; lit by nothing but its emissive colour.
Engine::sMeshRecord placed(Engine::cMesh& mesh, float x, float y, float deep, float size, uint32_t rgb)
{
    Engine::sMeshRecord record;
    record.mesh = &mesh;
    record.world.set(size, 0, 0, 0, 0, -size, 0, 0, 0, 0, -size, 0, x, y, deep, 1);
    record.lighting = true;
    record.lightTable = 99;
    for (float* c : {record.material.diffuse, record.material.ambient, record.material.specular})
        c[0] = c[1] = c[2] = 0.0f;
    record.material.emissive[0] = float((rgb >> 16) & 0xFF) / 255.0f;
    record.material.emissive[1] = float((rgb >> 8) & 0xFF) / 255.0f;
    record.material.emissive[2] = float(rgb & 0xFF) / 255.0f;
    return record;
}

class MeshPixelsTest : public rwtest::GlRenderFixture {};

// Depth is cleared to the far end: a mesh at any depth in front of it
// shows (cleared to the near end, none would).
TEST_F(MeshPixelsTest, MeshShowsOverTheBackgroundAtEveryDepth)
{
    startGl("back_color=\"0xff404040\"", smallWindow);
    const std::unique_ptr<Engine::cMesh> mesh = makeMesh(square(true));
    for (float deep : {-7000.0f, 0.0f, 7000.0f}) {
        Engine::sMeshRecord record = placed(*mesh, 16, 16, deep, 8, 0x00FF00);
        const Picture p = frame([&] { m_device->drawMesh(&record, 0); }, 32, 32);
        EXPECT_TRUE(near(p.at(16, 16), 0x00FF00)) << deep;
        EXPECT_TRUE(near(p.at(2, 2), back)) << deep;
    }
}

TEST_F(MeshPixelsTest, CounterClockwiseFacesAreCulled)
{
    startGl("back_color=\"0xff404040\"", smallWindow);
    const std::unique_ptr<Engine::cMesh> front = makeMesh(square(true));
    const std::unique_ptr<Engine::cMesh> backFacing = makeMesh(square(false));
    Engine::sMeshRecord left = placed(*front, 8, 16, 0, 6, 0xFF0000);
    Engine::sMeshRecord right = placed(*backFacing, 24, 16, 0, 6, 0xFF0000);
    const Picture p = frame(
        [&] {
            m_device->drawMesh(&left, 0);
            m_device->drawMesh(&right, 0);
        },
        32, 32);
    EXPECT_TRUE(near(p.at(8, 16), 0xFF0000));
    EXPECT_TRUE(near(p.at(24, 16), back));
}

// Greater depth is farther; the nearer square wins where they overlap,
// drawn first or last; sprites drawn afterwards cover both.
TEST_F(MeshPixelsTest, NearerMeshHidesTheFartherInEitherOrder)
{
    startGl("back_color=\"0xff404040\"", smallWindow);
    const std::unique_ptr<Engine::cMesh> mesh = makeMesh(square(true));
    for (bool nearFirst : {true, false}) {
        Engine::sMeshRecord nearer = placed(*mesh, 12, 16, -10, 8, 0x00FF00);
        Engine::sMeshRecord farther = placed(*mesh, 20, 16, 10, 8, 0xFF0000);
        const Picture p = frame(
            [&] {
                m_device->drawMesh(nearFirst ? &nearer : &farther, 0);
                m_device->drawMesh(nearFirst ? &farther : &nearer, 0);
                m_device->drawSprite(rect(0, 28, 32, 32, 0xFF0000FF), nullptr, 0);
            },
            32, 32);
        EXPECT_TRUE(near(p.at(16, 16), 0x00FF00)) << nearFirst;
        EXPECT_TRUE(near(p.at(6, 16), 0x00FF00)) << nearFirst;
        EXPECT_TRUE(near(p.at(26, 16), 0xFF0000)) << nearFirst;
        EXPECT_TRUE(near(p.at(16, 30), 0x0000FF)) << nearFirst;
    }
}

// Colour = emissive + material ambient x (table ambient + lights' ambient)
// + material diffuse x light diffuse x max(N.L, 0). The table's ambient is
// red: it stays red (packed 0xAARRGGBB). The light shines from the front
// (direction (0, 0, 1) in the constants' upward y, towards the viewer's
// -z) at 60 degrees: N.L = 0.5.
TEST_F(MeshPixelsTest, LightTableAndMaterialGiveTheLitColour)
{
    startGl("back_color=\"0xff404040\"/><lightConfig count=\"2\"/>"
            "<lights0 count=\"1\" ambient=\"ff400000\" light_0_type=\"3\" light_0_diffuse=\"ff00ff00\""
            " light_0_direction=\"0,0.8660254,0.5\"/><lights1 count=\"0\" ambient=\"ff000040\"",
            smallWindow);
    const std::unique_ptr<Engine::cMesh> mesh = makeMesh(square(true));
    struct Case {
        const char* name;
        uint32_t table;
        bool lighting;
        uint32_t expected;
    };
    const std::vector<Case> cases{
        {"table 0", 0, true, 0x408000},
        {"table 1", 1, true, 0x000040},
        {"past the tables: no light", 7, true, 0x000000},
        // Unlit after lit: the untextured mesh is white.
        {"unlit", 0, false, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        Engine::sMeshRecord record = placed(*mesh, 16, 16, 0, 12, 0);
        for (float* m : {record.material.diffuse, record.material.ambient})
            m[0] = m[1] = m[2] = 1.0f;
        record.lightTable = c.table;
        record.lighting = c.lighting;
        const Picture p = frame([&] { m_device->drawMesh(&record, 0); }, 32, 32);
        EXPECT_TRUE(near(p.at(16, 16), c.expected, 3)) << c.name;
    }
}

// The sample mesh: the upper half stands at first, lies towards -x at half
// time and stands again at the end; a pose to fade from (here the bind
// pose) replaces the animation's at full weight.
TEST_F(MeshPixelsTest, SkinnedMeshBendsWithItsPose)
{
    startGl("back_color=\"0xff404040\"", smallWindow);
    const std::unique_ptr<Engine::cMesh> mesh = makeMesh(meshgen::benderMesh());
    const std::string file = meshgen::benderAnimation();
    Engine::cAnimation animation("bender.anim", reinterpret_cast<const uint8_t*>(file.data()), file.size());
    struct Case {
        float time;
        float blend;
        bool above, left;
    };
    const std::vector<Case> cases{
        {0.0f, 0, true, false},
        {0.5f, 0, false, true},
        {1.0f, 0, true, false},
        {0.5f, 1, true, false},
    };
    for (const Case& c : cases) {
        Engine::sMeshRecord record = placed(*mesh, 16, 20, 0, 8, 0xFFFFFF);
        record.animation = &animation;
        record.animationTime = c.time;
        record.poseBlend = c.blend;
        record.previousPose = {Engine::Matrix4(), Engine::Matrix4()};
        for (Engine::Matrix4& m : record.previousPose)
            m.fromScale({1, 1, 1});
        const Picture p = frame([&] { m_device->drawMesh(&record, 0); }, 32, 32);
        // The lower half (x 12 to 20, y 20 to 28) never moves; the upper
        // half covers x 12 to 20, y 12 to 20 standing and x 8 to 16, y 16
        // to 24 lying.
        EXPECT_TRUE(near(p.at(16, 24), 0xFFFFFF)) << c.time;
        EXPECT_EQ(near(p.at(16, 14), 0xFFFFFF), c.above) << c.time << " blend " << c.blend;
        EXPECT_EQ(near(p.at(10, 18), 0xFFFFFF), c.left) << c.time << " blend " << c.blend;
    }
}

} // namespace
