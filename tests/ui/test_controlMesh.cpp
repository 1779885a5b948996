// Controls with a mesh: the mesh record they fill (placement, material,
// animation time), the cross-fade between mesh animations, and the sample
// data set's mesh control drawn lit, skinned and animated on a real OpenGL
// context at two times of its animation.
#include "engine/core/core.h"
#include "engine/core/xmlNode.h"
#include "engine/media/animation.h"
#include "engine/media/mesh.h"
#include "engine/ui/control.h"
#include "tests/media/test_renderGlFixture.h"
#include "tools/meshGen/sampleMesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

namespace {

using rwtest::near;

std::string sourceFile(const std::string& relative)
{
    std::ifstream in(std::string(ROADWRIGHT_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ControlMeshTest : public rwtest::GlRenderFixture {
protected:
    // The sample set's layout, constants and generated mesh in the data
    // folder; the device re-reads the sample constants (light tables).
    void startSample()
    {
        writeFile(dataDir() / "UI/MeshSample.xml", sourceFile("data/UI/MeshSample.xml"));
        writeFile(dataDir() / "sys/sample.xml", sourceFile("data/sys/constants.xml"));
        writeFile(dataDir() / meshgen::benderMeshName, meshgen::benderMesh());
        writeFile(dataDir() / meshgen::benderAnimationName, meshgen::benderAnimation());
        startGl("", "width=\"800\" height=\"600\"");
        m_constants.reset();
        m_constants = std::make_unique<Engine::cConstants>("sys/sample.xml");
        m_device->requestModeChange(true);
    }

    std::unique_ptr<Engine::cControl> sampleControl()
    {
        auto control = std::make_unique<Engine::cControl>(nullptr);
        control->load(*m_resources->getXml("UI/MeshSample.xml"));
        return control;
    }

    rwtest::Picture draw(Engine::cControl& control) { return frame([&] { Engine::cCore::drawControl(&control); }, 800, 600); }
};

// Lit by table 0: emissive 0 + ambient 0x33 grey x white + colour cc6600 x
// white x N.L of 1 = ff9933. The layout's 2 seconds run the animation's
// one: the upper half stands at 0 and lies towards -x at 1.
TEST_F(ControlMeshTest, SampleMeshControlBendsOverItsAnimation)
{
    startSample();
    const std::unique_ptr<Engine::cControl> control = sampleControl();
    ASSERT_NE(dynamic_cast<Engine::cSkinnedMesh*>(control->getMesh()), nullptr);
    ASSERT_NE(dynamic_cast<Engine::cAnimation*>(control->getAnimation()), nullptr);
    struct Case {
        float time;
        bool standing;
    };
    for (const Case& c : std::vector<Case>{{0.0f, true}, {1.0f, false}, {2.0f, true}}) {
        control->setAnimTime(c.time);
        EXPECT_EQ(control->getMeshRecord().animationTime, c.time / 2.0f) << c.time;
        const rwtest::Picture p = draw(*control);
        EXPECT_TRUE(near(p.at(400, 320), 0xFF9933, 3)) << c.time;
        EXPECT_EQ(near(p.at(410, 270), 0xFF9933, 3), c.standing) << c.time;
        EXPECT_EQ(near(p.at(370, 300), 0xFF9933, 3), !c.standing) << c.time;
        EXPECT_TRUE(near(p.at(100, 100), 0x1E3A5F)) << c.time;
    }
}

// Fading the screen fades the mesh's material; moving the control moves the
// placement (y and z flipped, depth from "deep").
TEST_F(ControlMeshTest, MeshRecordFollowsTheControl)
{
    startSample();
    struct Screen : Engine::cView {
        using cView::cView;
        using cView::setViewAlpha;
    } screen(nullptr);
    screen.setViewAlpha(0.5f);
    Engine::cControl control(&screen);
    control.load(*m_resources->getXml("UI/MeshSample.xml"));
    control.setPositionXY(100, 50);
    control.setYaw(std::numbers::pi_v<float>);
    const Engine::sMeshRecord& record = control.getMeshRecord();
    EXPECT_EQ(record.mesh, control.getMesh());
    EXPECT_EQ(record.texture, nullptr);
    EXPECT_TRUE(record.lighting);
    EXPECT_EQ(record.material.diffuse[3], 0.5f);
    EXPECT_EQ(record.material.emissive[3], 0.5f);
    EXPECT_NEAR(record.material.diffuse[0], 0.8f, 1e-6f);
    // Flipped in y and z, then turned half round about y: x -40, y -40,
    // z 40.
    EXPECT_NEAR(record.world.m[0], -40.0f, 1e-3f);
    EXPECT_NEAR(record.world.m[5], -40.0f, 1e-3f);
    EXPECT_NEAR(record.world.m[10], 40.0f, 1e-3f);
    EXPECT_EQ(record.world.m[12], 100.0f);
    EXPECT_EQ(record.world.m[13], 50.0f);
    EXPECT_EQ(record.world.m[14], 10.0f);
}

// With IsAniblend a new animation starts from the old one's pose, fully,
// and the weight runs down over AnimBlendTime; without it nothing fades.
TEST_F(ControlMeshTest, NewAnimationFadesFromTheOldPose)
{
    startSample();
    auto* second = m_resources->get(meshgen::benderAnimationName, Engine::eResourceType::Animation);
    const std::unique_ptr<Engine::cControl> control = sampleControl();
    control->setIsAniblend(true);
    control->setAnimBlendTime(0.2f);
    control->setAnimTime(1.0f);
    draw(*control);
    control->setAnimation(second);
    EXPECT_EQ(control->getAnimBlendLeft(), 0.2f);
    const Engine::sMeshRecord& record = control->getMeshRecord();
    EXPECT_EQ(record.poseBlend, 1.0f);
    ASSERT_EQ(record.previousPose.size(), 2u);

    control->setAnimBlendLeft(0.05f);
    control->update();
    EXPECT_NEAR(control->getMeshRecord().poseBlend, 0.25f, 1e-6f);

    control->setIsAniblend(false);
    control->setAnimation(nullptr);
    EXPECT_EQ(control->getMeshRecord().poseBlend, 0.0f);
    EXPECT_EQ(control->getAnimBlendLeft(), 0.0f);
    second->release();
}

} // namespace
