// The sprite batch without a graphics device: runs, vertices, indices,
// colours and texture coordinates, and the states each run's render type
// sends, on the recording layer.
#include "engine/core/resource.h"
#include "engine/media/renderDeviceState.h"
#include "engine/media/spriteBatch.h"
#include "tests/media/test_renderRecording.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cSpriteBatch;
using Engine::sRenderRun;
using Engine::sSprite;
using Engine::sSpriteTexture;
using rwtest::RecordingGraphics;

// Corners run top left, top right, bottom left, bottom right. The expected index lists below
// depend on this order.
sSprite batchQuad(float x0, float y0, float x1, float y1, uint32_t color = 0xFFFFFFFF)
{
    sSprite s;
    s.x0 = x0, s.y0 = y0, s.color0 = color;
    s.x1 = x1, s.y1 = y0, s.color1 = color;
    s.x2 = x0, s.y2 = y1, s.color2 = color;
    s.x3 = x1, s.y3 = y1, s.color3 = color;
    return s;
}

// A texture with a device object from the recording layer.
sSpriteTexture texture(const std::shared_ptr<RecordingGraphics>& graphics, float uExtent = 1, float vExtent = 1)
{
    sSpriteTexture t;
    // The layer numbers its textures as they are created, which is where "texture 1" and "texture
    // 2" in the expected lines come from.
    t.deviceTexture = Engine::cDeviceTexture::create(graphics, 4, 4, nullptr);
    t.uExtent = uExtent;
    t.vExtent = vExtent;
    return t;
}

// Each run as "t<texture> type<render type> v<vertices> p<triangles>
// at<base vertex>/<start index>" or "mesh<record> type<render type>".
std::vector<std::string> describe(const std::vector<sRenderRun>& runs, const sSpriteTexture* a = nullptr,
                                  const sSpriteTexture* b = nullptr)
{
    std::vector<std::string> out;
    for (const sRenderRun& r : runs) {
        // Mesh runs are told apart first, since they are described by their record and type and
        // not by a range of vertices.
        if (r.mesh) {
            out.push_back("mesh" + std::to_string(reinterpret_cast<uintptr_t>(r.mesh)) + " type"
                          + std::to_string(r.renderType));
            continue;
        }
        std::string t = "-";
        // Textures are matched by the address of their device object; a run without a texture
        // keeps the dash.
        if (a && r.texture == a->deviceTexture.get())
            t = "A";
        else if (b && r.texture == b->deviceTexture.get())
            t = "B";
        out.push_back("t" + t + " type" + std::to_string(r.renderType) + " v" + std::to_string(r.vertexCount) + " p"
                      + std::to_string(r.primitiveCount) + " at" + std::to_string(r.baseVertex) + "/"
                      + std::to_string(r.startIndex));
    }
    return out;
}

Engine::sMeshRecord* meshRecord(uintptr_t n)
{
    // The number itself becomes the address. Such a pointer must not be dereferenced; the batch
    // just carries it and describe() turns it back into the number.
    return reinterpret_cast<Engine::sMeshRecord*>(n);
}

class SpriteBatchTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingGraphics> m_graphics = std::make_shared<RecordingGraphics>();
    cSpriteBatch m_batch;
};

TEST_F(SpriteBatchTest, ConsecutiveSpritesWithOneKeyMergeAndOthersSplitInSubmissionOrder)
{
    const sSpriteTexture a = texture(m_graphics), b = texture(m_graphics);
    m_batch.open();
    m_batch.drawSprite(batchQuad(0, 0, 10, 10), &a, 0);
    m_batch.drawSprite(batchQuad(10, 0, 20, 10), &a, 0);
    m_batch.drawSprite(batchQuad(0, 0, 5, 5), &a, 0x40);
    // This sprite has the key of the first two but is not joined to them, because the one between
    // must be drawn first. Merging looks at the run before and no further.
    m_batch.drawSprite(batchQuad(0, 0, 5, 5), &a, 0);
    m_batch.drawSprite(batchQuad(0, 0, 5, 5), &b, 0);
    m_batch.drawSprite(batchQuad(0, 0, 5, 5), nullptr, 0);
    m_batch.close();

    // Every quad adds 4 vertices and 6 indices, so the first run's two quads put the second run at
    // 8/12, and the single quads that follow move on to 12/18, 16/24 and 20/30.
    EXPECT_EQ(describe(m_batch.getRuns(), &a, &b),
              (std::vector<std::string>{"tA type0 v8 p4 at0/0", "tA type64 v4 p2 at8/12", "tA type0 v4 p2 at12/18",
                                        "tB type0 v4 p2 at16/24", "t- type0 v4 p2 at20/30"}));
    EXPECT_EQ(m_batch.getVertices().size(), 24u);
    EXPECT_EQ(m_batch.getIndices().size(), 36u);
}

TEST_F(SpriteBatchTest, ShaderAndConstantsArePartOfTheKey)
{
    Engine::tShaderConstants constants{{0, nullptr, 1}};
    sSprite withConstants = batchQuad(0, 0, 1, 1);
    // The run keeps this pointer and not a copy, so the constants must outlive the use of the
    // batch's runs. The two sprites sharing it merge into one run of 8 vertices.
    withConstants.constants = &constants;
    m_batch.open();
    m_batch.drawSprite(batchQuad(0, 0, 1, 1), nullptr, 0);
    m_batch.drawSprite(withConstants, nullptr, 0);
    m_batch.drawSprite(withConstants, nullptr, 0);
    m_batch.close();
    ASSERT_EQ(m_batch.getRuns().size(), 2u);
    EXPECT_EQ(m_batch.getRuns()[1].constants, &constants);
    EXPECT_EQ(m_batch.getRuns()[1].vertexCount, 8u);
}

TEST_F(SpriteBatchTest, MeshesAreRunsOfTheirOwn)
{
    struct Case {
        const char* name;
        std::vector<int> items; // 0 a sprite, n > 0 the mesh record n
        std::vector<std::string> runs;
    };
    // A mesh uses up no vertices or indices but ends the run before it: in the first case the
    // second sprite starts at 4/6, right after the first, yet in a run of its own.
    const std::vector<Case> cases{
        {"mesh between equal sprites", {0, 7, 0}, {"t- type3 v4 p2 at0/0", "mesh7 type5", "t- type3 v4 p2 at4/6"}},
        {"mesh first keeps its type", {7, 0}, {"mesh7 type5", "t- type3 v4 p2 at0/0"}},
        {"two meshes in a row", {7, 8}, {"mesh7 type5", "mesh8 type5"}},
        {"mesh last", {0, 0, 9}, {"t- type3 v8 p4 at0/0", "mesh9 type5"}},
    };
    for (const Case& c : cases) {
        // Opening the same batch again starts from nothing, which is why each case counts from
        // 0/0.
        m_batch.open();
        for (int item : c.items) {
            if (item == 0)
                m_batch.drawSprite(batchQuad(0, 0, 1, 1), nullptr, 3);
            else
                m_batch.drawMesh(meshRecord(static_cast<uintptr_t>(item)), 5);
        }
        m_batch.close();
        EXPECT_EQ(describe(m_batch.getRuns()), c.runs) << c.name;
    }
}

TEST_F(SpriteBatchTest, NothingIsQueuedOutsideAFrame)
{
    // Calls before the first open and after a close are both dropped without an error.
    m_batch.drawSprite(batchQuad(0, 0, 1, 1), nullptr, 0);
    m_batch.drawMesh(meshRecord(1), 0);
    m_batch.open();
    m_batch.close();
    m_batch.drawSprite(batchQuad(0, 0, 1, 1), nullptr, 0);
    EXPECT_TRUE(m_batch.getRuns().empty());
    EXPECT_TRUE(m_batch.getVertices().empty());
}

TEST_F(SpriteBatchTest, QuadVerticesIndicesAndPixelShift)
{
    Engine::sSpritePlacement window;
    window.pixelShift = -0.5f;
    m_batch.setPlacement(window);
    m_batch.open();
    sSprite s = batchQuad(0, 0, 800, 600);
    s.color1 = 0x80112233;
    // A small quad goes first so that the one under test starts at vertex 4 and its indices show
    // the offset.
    m_batch.drawSprite(batchQuad(0, 0, 1, 1), nullptr, 0);
    m_batch.drawSprite(s, nullptr, 0);
    m_batch.close();

    const auto& v = m_batch.getVertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[4].x, -0.5f);
    EXPECT_FLOAT_EQ(v[4].y, -0.5f);
    // In a window the placement leaves the scale alone and adds the shift: 800 - 0.5 = 799.5.
    EXPECT_FLOAT_EQ(v[7].x, 799.5f);
    EXPECT_FLOAT_EQ(v[7].y, 599.5f);
    EXPECT_EQ(v[5].color, 0x80112233u);
    EXPECT_FLOAT_EQ(v[5].u, 1.0f);
    EXPECT_FLOAT_EQ(v[5].v, 0.0f);
    // Each quad is the triangles 0 2 1 and 1 2 3, which share the diagonal between corners 1 and
    // 2; the second quad adds 4 to each index.
    EXPECT_EQ(m_batch.getIndices(), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
}

TEST_F(SpriteBatchTest, FullScreenScalesAndOffsetsWithoutShift)
{
    // Full screen, two scales, two offsets and the shift. The far corner lands at 800 * 1.6 = 1280
    // and 600 * 1.6 + 32 = 992, while the -0.5 is not applied, as the first vertex at x 0 shows.
    m_batch.setPlacement({true, 1.6f, 1.6f, 0.0f, 32.0f, -0.5f});
    m_batch.open();
    m_batch.drawSprite(batchQuad(0, 0, 800, 600), nullptr, 0);
    m_batch.close();
    const auto& v = m_batch.getVertices();
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].y, 32.0f);
    EXPECT_FLOAT_EQ(v[3].x, 1280.0f);
    EXPECT_FLOAT_EQ(v[3].y, 992.0f);
}

TEST_F(SpriteBatchTest, GridOfTwoHasItsCentreAtTheMeanPositionAndColour)
{
    sSprite s = batchQuad(0, 0, 10, 20);
    s.color0 = 0xFF000000;
    s.color1 = 0xFFFF0000;
    s.color2 = 0x0000FF00;
    s.color3 = 0x000000FF;
    // Two subdivisions make a grid of 3 by 3 vertices stored row by row, so vertex 4 is the centre
    // and 8 the last corner, with 2 * 2 cells of two triangles each.
    s.subdivisions = 2;
    s.uStart = 0.25f;
    s.uEnd = 0.75f;
    const sSpriteTexture t = texture(m_graphics, 0.5f, 0.25f);
    m_batch.open();
    m_batch.drawSprite(s, &t, 0);
    m_batch.close();

    ASSERT_EQ(m_batch.getRuns().size(), 1u);
    EXPECT_EQ(m_batch.getRuns()[0].vertexCount, 9u);
    EXPECT_EQ(m_batch.getRuns()[0].primitiveCount, 8u);
    const auto& v = m_batch.getVertices();
    ASSERT_EQ(v.size(), 9u);
    // Each channel of the centre is a quarter of the corners' sum: alpha
    // (255 + 255) / 4 = 127.5 and red, green, blue 63.75, rounded.
    EXPECT_FLOAT_EQ(v[4].x, 5.0f);
    EXPECT_FLOAT_EQ(v[4].y, 10.0f);
    EXPECT_EQ(v[4].color, 0x80404040u);
    // Halfway along the top edge: alpha 255, red 127.5.
    EXPECT_EQ(v[1].color, 0xFF800000u);
    // Texture coordinates run over the rectangle and shrink by the extents.
    EXPECT_FLOAT_EQ(v[4].u, 0.25f);
    EXPECT_FLOAT_EQ(v[8].u, 0.375f);
    EXPECT_FLOAT_EQ(v[8].v, 0.25f);
    // The cells also go row by row, and with three vertices to a row the one below vertex 0 is
    // vertex 3.
    EXPECT_EQ(m_batch.getIndices(),
              (std::vector<uint16_t>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8}));
}

TEST_F(SpriteBatchTest, GridsTooSmallOrTooLargeForIndicesDrawNothing)
{
    // A grid of n needs (n + 1) * (n + 1) vertices, all within reach of 16-bit indices. One step
    // past the limit is refused whole, so no stray vertices stay behind.
    for (uint32_t n : {0u, cSpriteBatch::maxSubdivisions + 1}) {
        sSprite s = batchQuad(0, 0, 1, 1);
        s.subdivisions = n;
        m_batch.open();
        m_batch.drawSprite(s, nullptr, 0);
        m_batch.close();
        EXPECT_TRUE(m_batch.getRuns().empty()) << n;
        EXPECT_TRUE(m_batch.getVertices().empty()) << n;
    }
}

// More sprites than the capacity: the arrays grow; past the vertices that
// 16-bit indices reach, indices count from a new base and the run continues
// in a new one with the same key.
TEST_F(SpriteBatchTest, FramesPastTheCapacityAndTheIndexRangeStayWhole)
{
    cSpriteBatch batch(16);
    batch.open();
    // 16384 quads fill the range exactly, as 16384 * 4 = 65536, and one more quad forces the
    // second run. The first run's 32768 triangles take 98304 indices, where the second run's
    // indices start.
    const uint32_t sprites = 16385;
    for (uint32_t i = 0; i < sprites; ++i)
        batch.drawSprite(batchQuad(0, 0, 1, 1), nullptr, 0);
    batch.close();

    EXPECT_EQ(batch.getVertices().size(), 4u * sprites);
    EXPECT_EQ(describe(batch.getRuns()), (std::vector<std::string>{"t- type0 v65536 p32768 at0/0",
                                                                   "t- type0 v4 p2 at65536/98304"}));
    EXPECT_EQ(batch.getRuns()[0].indexBase, 0u);
    // The second run's indices start from 0 again, so its base has to be added when it is drawn.
    EXPECT_EQ(batch.getRuns()[1].indexBase, 65536u);
    const auto& indices = batch.getIndices();
    EXPECT_EQ(indices[98303], 65535u);
    EXPECT_EQ((std::vector<uint16_t>(indices.begin() + 98304, indices.end())),
              (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
}

// A batch over a fresh recording layer whose states start at the device's
// fixed sprite state and zeros.
class SpriteFlushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_graphics = std::make_shared<RecordingGraphics>();
        m_states = std::make_unique<Engine::cRenderStates>(*m_graphics);
        m_texture = texture(m_graphics);
        using Engine::platform::eRenderState;
        // The state cache is given known values first. It passes on just the values that change,
        // so the expected lines below are the differences from this start.
        for (eRenderState s : {eRenderState::alphaRef, eRenderState::stencilEnable, eRenderState::stencilFunc,
                               eRenderState::stencilRef, eRenderState::stencilPass, eRenderState::minFilter,
                               eRenderState::magFilter, eRenderState::addressU, eRenderState::addressV})
            m_states->set(s, 0);
        m_states->set(eRenderState::alphaBlendEnable, 1);
        m_states->set(eRenderState::alphaTestEnable, 1);
        m_states->set(eRenderState::srcBlend, Engine::platform::eBlend::srcAlpha);
        m_states->set(eRenderState::destBlend, Engine::platform::eBlend::invSrcAlpha);
    }

    // What the flush of one frame of unit quads of these types sends.
    std::vector<std::string> flushLines(const std::vector<uint32_t>& types, bool fullscreen = false,
                                        bool wireframe = false)
    {
        // Set anew for each flush, so the full screen choice of an earlier call does not linger.
        Engine::sSpritePlacement placement;
        placement.fullscreen = fullscreen;
        m_batch.setPlacement(placement);
        m_batch.open();
        for (uint32_t type : types)
            m_batch.drawSprite(batchQuad(0, 0, 1, 1), &m_texture, type);
        m_batch.close();
        // The mark is taken after queueing, so creating the texture and setting up the states do
        // not show in the returned lines.
        const size_t first = m_graphics->log.size();
        m_triangles = m_batch.flush(*m_graphics, *m_states, wireframe);
        return m_graphics->linesFrom(first);
    }

    std::shared_ptr<RecordingGraphics> m_graphics;
    // Built over the recording layer, so SetUp makes a new one whenever it replaces the layer.
    // Being declared later, it is also destroyed first.
    std::unique_ptr<Engine::cRenderStates> m_states;
    sSpriteTexture m_texture;
    cSpriteBatch m_batch;
    uint32_t m_triangles = 0;
};

TEST_F(SpriteFlushTest, EachRenderTypeSendsItsStatesThenDraws)
{
    struct Case {
        uint32_t type;
        bool fullscreen;
        std::vector<std::string> lines;
    };
    // Bits add up, with some precedence. 0x20 beats 0x80 when both are set. Full screen sends
    // magFilter 2 for type 0, but with bit 0x1 it ends at magFilter 0, which shows as a line just
    // when 0x20 had set it to 1. Bit 0x4 draws the same range twice, first for the stencil and
    // then for colour.
    const std::vector<Case> cases{
        {0x0, false, {"texture 1", "draw 0 0 2"}},
        {0x40, false, {"texture 1", "srcBlend 4", "destBlend 2", "draw 0 0 2"}},
        {0x1, false, {"texture 1", "srcBlend 4", "destBlend 2", "draw 0 0 2"}},
        {0x2, false, {"texture 1", "alphaBlendEnable 0", "alphaTestEnable 0", "draw 0 0 2"}},
        {0x100, false, {"texture 1", "alphaRef 160", "draw 0 0 2"}},
        {0x20, false, {"texture 1", "minFilter 1", "magFilter 1", "draw 0 0 2"}},
        {0x80, false, {"texture 1", "minFilter 2", "magFilter 2", "draw 0 0 2"}},
        {0xA0, false, {"texture 1", "minFilter 1", "magFilter 1", "draw 0 0 2"}},
        {0x200, false, {"texture 1", "addressU 1", "addressV 1", "draw 0 0 2"}},
        {0x0, true, {"texture 1", "magFilter 2", "draw 0 0 2"}},
        {0x1, true, {"texture 1", "srcBlend 4", "destBlend 2", "draw 0 0 2"}},
        {0x21, true, {"texture 1", "srcBlend 4", "destBlend 2", "minFilter 1", "magFilter 1", "magFilter 0",
                      "draw 0 0 2"}},
        {0x8, false, {"texture 1", "stencilEnable 1", "stencilRef 1", "stencilFunc 1", "draw 0 0 2"}},
        {0x4, false, {"texture 1", "stencilEnable 1", "stencilRef 1", "stencilPass 1", "alphaRef 136", "srcBlend 0",
                      "destBlend 1", "draw 0 0 2", "alphaRef 0", "stencilEnable 0", "srcBlend 2", "destBlend 3",
                      "draw 0 0 2"}},
        // The high reference yields to the stencil pass's.
        {0x10C, false, {"texture 1", "stencilEnable 1", "stencilRef 1", "stencilPass 1", "alphaRef 136",
                        "srcBlend 0", "destBlend 1", "draw 0 0 2", "alphaRef 0", "stencilEnable 0",
                        "stencilEnable 1", "stencilFunc 1", "stencilPass 0", "srcBlend 2", "destBlend 3",
                        "draw 0 0 2"}},
    };
    for (const Case& c : cases) {
        // Called by hand to give every case a fresh layer and the same starting states; otherwise
        // a case would inherit what the one before it sent, and lines would go missing.
        SetUp();
        std::vector<std::string> lines = flushLines({c.type}, c.fullscreen);
        lines.erase(lines.begin()); // the geometry
        EXPECT_EQ(lines, c.lines) << "type " << c.type << (c.fullscreen ? " in full screen" : "");
    }
}

TEST_F(SpriteFlushTest, RunsOfOneTypeSendNoStateAgain)
{
    const sSpriteTexture other = texture(m_graphics);
    m_batch.open();
    // 0x140 joins 0x100 and 0x40, so the alpha reference and both blend factors are due. They are
    // sent for the first run; the second differs in its texture alone and sends just that and its
    // draw, from index 6.
    m_batch.drawSprite(batchQuad(0, 0, 1, 1), &m_texture, 0x140);
    m_batch.drawSprite(batchQuad(0, 0, 1, 1), &other, 0x140);
    m_batch.close();
    const size_t first = m_graphics->log.size();
    EXPECT_EQ(m_batch.flush(*m_graphics, *m_states, false), 4u);
    EXPECT_EQ(m_graphics->linesFrom(first),
              (std::vector<std::string>{"geometry 8 12", "texture 1", "alphaRef 160", "srcBlend 4", "destBlend 2",
                                        "draw 0 0 2", "texture 2", "draw 0 6 2"}));
}

// After an opaque run the stencil pass still tests alpha and leaves colour
// alone: it turns the test and blending on for itself.
TEST_F(SpriteFlushTest, StencilPassAfterAnOpaqueRunTestsAlphaAndKeepsColour)
{
    const std::vector<std::string> lines = flushLines({0x2, 0x4});
    // The texture is sent for each run even when it is the same one, unlike the states. Both draws
    // of the second run start at index 6, the first quad having used 0 to 5.
    const std::vector<std::string> expected{
        "geometry 8 12", "texture 1", "alphaBlendEnable 0", "alphaTestEnable 0", "draw 0 0 2", "texture 1",
        "stencilEnable 1", "stencilRef 1", "stencilPass 1", "alphaRef 136", "srcBlend 0", "destBlend 1",
        "alphaTestEnable 1", "alphaBlendEnable 1", "draw 0 6 2", "alphaRef 0", "stencilEnable 0", "srcBlend 2",
        "destBlend 3", "draw 0 6 2"};
    EXPECT_EQ(lines, expected);
}

TEST_F(SpriteFlushTest, WireframeDrawsWithoutTexture)
{
    const std::vector<std::string> lines = flushLines({0}, false, true);
    EXPECT_EQ(lines[1], "texture 0");
}

TEST_F(SpriteFlushTest, TrianglesAreCountedOncePerRun)
{
    flushLines({0x4 | 0x8, 0, 0x40});
    // The first sprite is drawn twice because of 0x4, but its two triangles count once: 3 runs of
    // 2 make 6.
    EXPECT_EQ(m_triangles, 6u);
}

TEST(SpriteRelease, ReleasingTheShaderDropsItsReference)
{
    struct Shader : Engine::cResource {
        using cResource::cResource;
        Engine::eResourceType getType() const override { return Engine::eResourceType::VertexShader; }
    };
    Shader shader("shader.vsh");
    // This is the reference that the sprite gives back below. The one left over keeps the count
    // above zero for an object that lives on the stack.
    shader.addRef();
    sSprite s;
    s.vertexShader = &shader;
    s.releaseShader();
    EXPECT_EQ(s.vertexShader, nullptr);
    EXPECT_EQ(shader.getRefCount(), 1);
    // The first call cleared the pointer, so a second one finds nothing to release and the count
    // stays at 1.
    s.releaseShader();
    EXPECT_EQ(shader.getRefCount(), 1);
}

} // namespace
