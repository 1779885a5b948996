// Vertex shaders (vs.1.0 and vs.1.1 function tokens) on the real OpenGL
// layer: hand-assembled shaders drawn through the render device and read
// back, the streams the factory refuses and why, and a shader resource that
// is unloaded and loaded again.
#include "engine/core/utf.h"
#include "engine/media/vertexShaderCode.h"
#include "engine/media/vertexShaderResource.h"
#include "tests/media/test_renderGlFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using rwtest::near;
using rwtest::Picture;

using Tokens = std::vector<uint32_t>;

// The low byte is the minor version. Its last bit is 1 for vs.1.1 and 0 for vs.1.0, which the
// pass-through test uses to name its files.
constexpr uint32_t vs11 = 0xFFFE0101;
constexpr uint32_t vs10 = 0xFFFE0100;
constexpr uint32_t endToken = 0x0000FFFF;

// Register types and instruction codes of the token format.
enum : uint32_t { R = 0, V = 1, C = 2, A = 3, RAST = 4, ATTR = 5, TEX = 6 };
// Code 18 is left out here; the test of refused streams uses it as its unknown instruction.
enum : uint32_t {
    NOP = 0, MOV = 1, ADD = 2, SUB = 3, MAD = 4, MUL = 5, RCP = 6, RSQ = 7, DP3 = 8, DP4 = 9, MIN = 10, MAX = 11,
    SLT = 12, SGE = 13, EXP = 14, LOG = 15, LIT = 16, DST = 17, FRC = 19, M4X4 = 20, M4X3 = 21, M3X4 = 22,
    M3X3 = 23, M3X2 = 24, EXPP = 78, LOGP = 79,
};
// One bit a component in the write mask, w being 8; masks are joined with |, as in Y | Z = 6.
constexpr uint32_t X = 1, Y = 2, Z = 4, XYZ = 7, ALL = 15;

// A destination parameter: bit 31 marks a parameter, the register type starts at bit 28, the write
// mask at bit 16, and the index is at the bottom. dst(RAST, 0) gives 0xC00F0000. Nothing is
// checked, so a test can build registers that do not exist.
constexpr uint32_t dst(uint32_t type, uint32_t index, uint32_t mask = ALL)
{
    return 0x80000000u | type << 28 | mask << 16 | index;
}

// Components 0..3 for x, y, z, w.
constexpr uint32_t swz(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
{
    // Two bits for each target component name the source component it reads. swz(0, 1, 2, 3) is 0
    // + 4 + 32 + 192 = 0xE4, and swz(0, 0, 0, 0) spreads x over all four.
    return x | y << 2 | z << 4 | w << 6;
}
constexpr uint32_t identity = swz(0, 1, 2, 3);

// A source parameter: as a destination, but with the swizzle at bit 16, negation in bit 24 and
// addressing through a0 in bit 13. src(C, 4) gives 0xA0E40004, and negated 0xA1E40004.
constexpr uint32_t src(uint32_t type, uint32_t index, uint32_t swizzle = identity, bool negate = false,
                       bool relative = false)
{
    return 0x80000000u | type << 28 | swizzle << 16 | (negate ? 1u << 24 : 0) | (relative ? 1u << 13 : 0) | index;
}

// The version token, the instructions and the end token.
Tokens program(std::initializer_list<Tokens> instructions, uint32_t version = vs11)
{
    // The instructions are joined as they come, without a check of their length or kind, so the
    // same helper builds valid programs and faulty ones.
    Tokens tokens{version};
    for (const Tokens& i : instructions)
        tokens.insert(tokens.end(), i.begin(), i.end());
    tokens.push_back(endToken);
    return tokens;
}

// Writes each token with its lowest byte first, whatever the byte order of the machine: 0xFFFE0101
// becomes 01 01 FE FF.
std::string shaderBytes(const Tokens& tokens)
{
    std::string bytes;
    for (uint32_t t : tokens)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((t >> shift) & 0xFF);
    return bytes;
}

// Every shader that draws places its vertices as the fixed format does.
const Tokens place{M4X4, dst(RAST, 0), src(V, 0), src(C, 0)};

// The same colour as in the constants below, without the alpha. The two must change together,
// since a case that expects nothing drawn compares with this one.
constexpr uint32_t shaderBack = 0x404040;
constexpr const char* shaderBackConstants = "back_color=\"0xff404040\"";
constexpr const char* shaderWindow = "width=\"32\" height=\"32\"";

class VertexShaderTest : public rwtest::GlRenderFixture {
protected:
    // The shader resource of a file that was written to the data folder
    // before the start.
    Engine::cVertexShaderResource* shader(const std::string& name)
    {
        // The cast itself checks nothing; the resource's own type is compared right after it, so
        // that a wrong kind shows as a failure here.
        auto* resource = static_cast<Engine::cVertexShaderResource*>(m_resources->getResource(name));
        EXPECT_EQ(resource->getType(), Engine::eResourceType::VertexShader);
        return resource;
    }

    // One frame with this sprite alone, read back at the size of shaderWindow. A null texture
    // draws the sprite's plain colours.
    Picture draw(const Engine::sSprite& sprite, const Engine::sSpriteTexture* texture, uint32_t type = 0)
    {
        return frame([&] { m_device->drawSprite(sprite, texture, type); }, 32, 32);
    }

    std::string errorLog()
    {
        // The log is read afresh at each call and counts as empty while no file exists, so it can
        // serve as a failure message before anything was logged.
        const std::filesystem::path path = workDir() / "error.log";
        return std::filesystem::exists(path) ? readFile(path) : std::string();
    }
};

// A shader that passes position, colour and texture coordinate through
// draws exactly what the fixed format draws: the placement by constants 0
// to 3, the colour's channels in their order, the texture's orientation.
TEST_F(VertexShaderTest, PassingThroughDrawsAsTheFixedFormat)
{
    // Colour goes from v5 to oD0 and the texture coordinate from v7 to oT0. Both versions get the
    // same instructions; only the first token is replaced, giving pass1.vsh and pass0.vsh.
    const Tokens passTokens = program({place, {MOV, dst(ATTR, 0), src(V, 5)}, {MOV, dst(TEX, 0), src(V, 7)}});
    for (const uint32_t version : {vs11, vs10}) {
        Tokens tokens = passTokens;
        tokens[0] = version;
        writeFile(dataDir() / ("pass" + std::to_string(version & 1) + ".vsh"), shaderBytes(tokens));
    }
    startGl(shaderBackConstants, shaderWindow);
    const Engine::sSpriteTexture picture =
        texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF});
    // The sprite leaves a border of background, so a shifted placement shows. The colours and one
    // texel are partly transparent, which brings blending into the comparison.
    Engine::sSprite sprite = rect(4, 2, 28, 30, 0xFFC08040);
    sprite.color3 = 0xA0FFFFFF;
    // The reference picture, drawn before a shader is set on the sprite.
    const Picture fixed = draw(sprite, &picture);

    for (const uint32_t version : {vs11, vs10}) {
        Engine::cVertexShaderResource* pass = shader("pass" + std::to_string(version & 1) + ".vsh");
        // A handle of 0 would quietly draw with the fixed format and match the reference, so the
        // comparison means something only after this check.
        ASSERT_NE(pass->getShader(), 0u) << errorLog();
        sprite.vertexShader = pass;
        const Picture shaded = draw(sprite, &picture);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_TRUE(near(shaded.at(x, y), fixed.at(x, y), 1)) << "pixel " << x << ", " << y;
        sprite.vertexShader = nullptr;
    }
    // A sprite drawn after the shaded one is back on the fixed format.
    const Picture after = frame(
        [&] {
            // Both sprites go into one frame, the shaded one first, so a shader left bound would
            // show in the right half.
            Engine::sSprite shaded = rect(0, 0, 16, 32, 0xFF00FF00);
            shaded.vertexShader = m_resources->getResource("pass1.vsh");
            m_device->drawSprite(shaded, nullptr, 0);
            m_device->drawSprite(rect(16, 0, 32, 32, 0xFF0000FF), nullptr, 0);
        },
        32, 32);
    EXPECT_TRUE(near(after.at(8, 16), 0x00FF00));
    EXPECT_TRUE(near(after.at(24, 16), 0x0000FF));
}

// What each shader gives a white quad without texture, from the constants
// of the sprite: c4 = (0.25, 2, 4, 1.75), c5 = (0.5, 0.25, 1, 0),
// c6 = (0.5, 0.5, 0, 2) and, for addressing through a0, c7..c10.
TEST_F(VertexShaderTest, InstructionsColourAsDirect3DDefinesThem)
{
    // The code stands between the placement and the end token. Of the constants only c4 differs
    // from case to case; the expected colour is that of the middle pixel.
    struct Case {
        const char* what;
        std::vector<Tokens> code;
        std::array<float, 4> c4;
        uint32_t expected;
    };
    // Channels are results times 255: in the swizzle case r0 is (1, 0.75, 0.5, 0.25), less 0.25 in
    // y and z gives (1, 0.5, 0.25), so 0xFF8040. Codes that write only XYZ rely on an unwritten
    // alpha being opaque. With a0 from -0.5, c[a0 + 10] is c9, magenta, when rounded down to -1,
    // but c10, blue, when cut to 0. With 100, c107 does not exist and reads as zero, alpha
    // included, so the background stays.
    const std::vector<Case> cases{
        {"a constant colour", {{MOV, dst(ATTR, 0), src(C, 8)}}, {0.25f, 2, 4, 1.75f}, 0x00FF00},
        {"swizzle, negation and write masks",
         {{MOV, dst(R, 0), src(C, 4, swz(3, 2, 1, 0))},
          {ADD, dst(R, 0, Y | Z), src(R, 0), src(C, 4, swz(0, 0, 0, 0), true)},
          {MOV, dst(ATTR, 0, XYZ), src(R, 0)}},
         {0.25f, 0.5f, 0.75f, 1},
         0xFF8040},
        {"rcp, rsq, frc",
         {{RCP, dst(R, 0, X), src(C, 4, swz(2, 2, 2, 2))},
          {RSQ, dst(R, 0, Y), src(C, 4, swz(2, 2, 2, 2))},
          {FRC, dst(R, 0, Z), src(C, 4, swz(3, 3, 3, 3))},
          {MOV, dst(ATTR, 0, XYZ), src(R, 0)}},
         {0.25f, 2, 4, 1.75f},
         0x4080BF},
        {"slt, sge, max",
         {{SLT, dst(R, 0, X), src(C, 5, swz(0, 0, 0, 0)), src(C, 5, swz(2, 2, 2, 2))},
          {SGE, dst(R, 0, Y), src(C, 5, swz(1, 1, 1, 1)), src(C, 5, swz(0, 0, 0, 0))},
          {MAX, dst(R, 0, Z), src(C, 5, swz(0, 0, 0, 0)), src(C, 5, swz(1, 1, 1, 1))},
          {MOV, dst(ATTR, 0, XYZ), src(R, 0)}},
         {0.25f, 2, 4, 1.75f},
         0xFF0080},
        {"mad, mul, sub, min, dp3, dp4",
         {{MAD, dst(R, 0, X), src(C, 5, swz(0, 0, 0, 0)), src(C, 5, swz(1, 1, 1, 1)), src(C, 5, swz(1, 1, 1, 1))},
          {MUL, dst(R, 1), src(C, 5), src(C, 5)},
          {DP3, dst(R, 0, Y), src(R, 1), src(C, 6)},
          {SUB, dst(R, 2), src(C, 5), src(C, 6)},
          {DP4, dst(R, 3, X), src(R, 2), src(R, 2)},
          {MIN, dst(R, 0, Z), src(R, 3, swz(0, 0, 0, 0)), src(C, 5, swz(2, 2, 2, 2))},
          {MOV, dst(ATTR, 0, XYZ), src(R, 0)}},
         {0.25f, 2, 4, 1.75f},
         // 0.375; 0.125 + 0.03125; 0 + 0.0625 + 1 + 4 clamped by min to 1.
         0x6028FF},
        {"exp, log, expp, logp",
         {{EXP, dst(R, 0, X), src(C, 5, swz(2, 2, 2, 2), true)},
          {LOG, dst(R, 0, Y), src(C, 5, swz(1, 1, 1, 1))},
          {EXPP, dst(R, 1), src(C, 4, swz(3, 3, 3, 3))},
          {LOGP, dst(R, 2), src(C, 4, swz(3, 3, 3, 3))},
          // expp's fraction 0.75 and logp's mantissa 1.75 less 1.
          {ADD, dst(R, 0, Z), src(R, 1, swz(1, 1, 1, 1)), src(R, 2, swz(1, 1, 1, 1))},
          {ADD, dst(R, 0, Z), src(R, 0), src(C, 5, swz(2, 2, 2, 2), true)},
          {MUL, dst(R, 0, Z), src(R, 0), src(C, 5, swz(0, 0, 0, 0))},
          {MOV, dst(ATTR, 0, XYZ), src(R, 0)}},
         {0.25f, 2, 4, 1.75f},
         // 2^-1; log2 0.25 = -2 clamped to 0; (0.75 + 1.75 - 1) / 2.
         0x8000BF},
        {"lit and dst",
         {{LIT, dst(R, 0), src(C, 6)},
          {DST, dst(R, 1), src(C, 5), src(C, 6)},
          // lit: (1, 0.5, 0.25, 1); dst: (1, 0.125, 1, 2).
          {MOV, dst(ATTR, 0, X), src(R, 1, swz(1, 1, 1, 1))},
          {MOV, dst(ATTR, 0, Y | Z), src(R, 0)}},
         {0.25f, 2, 4, 1.75f},
         0x208040},
        {"m3x2, m3x4, m4x3, m3x3: one row a register",
         // c4 = u = (0.25, 0.5, 0.125, 0); rows c7..c10 pick u.x, u.y,
         // u.x + u.z, u.z.
         {{M3X2, dst(ATTR, 0, X | Y), src(C, 4), src(C, 8)},
          {M3X4, dst(R, 3), src(C, 4), src(C, 7)},
          {M4X3, dst(R, 2), src(C, 4), src(C, 8)},
          {M3X3, dst(R, 0), src(C, 4), src(C, 7)},
          // r3.w 0.125 + r2.z 0.125 + r0.x 0.25.
          {ADD, dst(R, 4), src(R, 3, swz(3, 3, 3, 3)), src(R, 2, swz(2, 2, 2, 2))},
          {ADD, dst(ATTR, 0, Z), src(R, 4), src(R, 0, swz(0, 0, 0, 0))}},
         {0.25f, 0.5f, 0.125f, 0},
         // (0.5, 0.375, 0.5)
         0x806080},
        {"relative addressing rounds a0 down",
         {{MOV, dst(A, 0, X), src(C, 4, swz(0, 0, 0, 0))}, {MOV, dst(ATTR, 0), src(C, 7, identity, false, true)}},
         {2.7f, 0, 0, 0},
         0xFF00FF},
        {"rounds down below zero too",
         {{MOV, dst(A, 0, X), src(C, 4, swz(0, 0, 0, 0))}, {MOV, dst(ATTR, 0), src(C, 10, identity, false, true)}},
         {-0.5f, 0, 0, 0},
         0xFF00FF},
        {"a register past the last reads 0: the fragment is not drawn",
         {{MOV, dst(A, 0, X), src(C, 4, swz(0, 0, 0, 0))}, {MOV, dst(ATTR, 0), src(C, 7, identity, false, true)}},
         {100, 0, 0, 0},
         shaderBack},
    };
    // One file for each case, written before startGl() because the resources are looked up among
    // the files present at the start. The placement goes in first, so a case's own code begins at
    // the second instruction.
    for (size_t n = 0; n < cases.size(); ++n) {
        Tokens tokens{vs11};
        tokens.insert(tokens.end(), place.begin(), place.end());
        for (const Tokens& i : cases[n].code)
            tokens.insert(tokens.end(), i.begin(), i.end());
        tokens.push_back(endToken);
        writeFile(dataDir() / ("case" + std::to_string(n) + ".vsh"), shaderBytes(tokens));
    }
    startGl(shaderBackConstants, shaderWindow);
    // Counts along with the cases to form the same file names as the loop above, so both must run
    // in the same order.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::cVertexShaderResource* resource = shader("case" + std::to_string(n++) + ".vsh");
        ASSERT_NE(resource->getShader(), 0u) << errorLog();

        // c7 red, c8 green, c9 magenta, c10 blue: c[a0 + 7] is c9 when a0
        // is 2 (2.7 rounded down), c10 when 3 (rounded to nearest).
        const std::array<float, 28> registers{
            c.c4[0], c.c4[1], c.c4[2], c.c4[3], 0.5f, 0.25f, 1, 0, 0.5f, 0.5f, 0, 2,
            1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1};
        // One entry: first register 4, the values, and a length of 7 registers, so the 28 floats
        // fill c4 to c10. Entry and sprite hold plain pointers, so both arrays must live until the
        // frame is drawn.
        const Engine::tShaderConstants constants{{4, registers.data(), 7}};
        // The quad covers the whole window, so the middle pixel read below lies well inside it.
        Engine::sSprite sprite = rect(0, 0, 32, 32);
        sprite.vertexShader = resource;
        sprite.constants = &constants;
        const Picture p = draw(sprite, nullptr);
        EXPECT_TRUE(near(p.at(16, 16), c.expected)) << std::hex << c.expected;
    }
}

// The sprite's constant entries are set in list order: a later entry for
// the same register wins.
TEST_F(VertexShaderTest, LaterConstantEntriesWin)
{
    writeFile(dataDir() / "later.vsh", shaderBytes(program({place, {MOV, dst(ATTR, 0), src(C, 4)}})));
    startGl(shaderBackConstants, shaderWindow);
    Engine::cVertexShaderResource* resource = shader("later.vsh");
    const std::array<float, 4> green{0, 1, 0, 1};
    const std::array<float, 4> blue{0, 0, 1, 1};
    // Both entries name c4, green first and blue second, so blue on screen shows that the list was
    // applied from front to back.
    const Engine::tShaderConstants constants{{4, green.data(), 1}, {4, blue.data(), 1}};
    Engine::sSprite sprite = rect(0, 0, 32, 32);
    sprite.vertexShader = resource;
    sprite.constants = &constants;
    const Picture p = draw(sprite, nullptr);
    EXPECT_TRUE(near(p.at(16, 16), 0x0000FF));
    // Near two opposite corners as well as in the middle: the constant colour must hold over the
    // whole quad.
    EXPECT_TRUE(near(p.at(1, 1), 0x0000FF));
    EXPECT_TRUE(near(p.at(30, 30), 0x0000FF));
}

// Each refused stream leaves the handle 0 with its reason in the "error"
// log, and what names the shader draws with the fixed format.
TEST_F(VertexShaderTest, RefusedStreamsNameTheirFault)
{
    // The stream is kept as bytes and not as tokens, because one fault is a token cut in half. The
    // reason is a part of the message, not all of it.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Tokens mov{MOV, dst(ATTR, 0), src(V, 5)};
    // One instruction more than the 128 that are allowed, each a single token without parameters.
    std::vector<Tokens> tooMany(129, Tokens{NOP});
    Tokens longest{vs11};
    for (const Tokens& i : tooMany)
        longest.insert(longest.end(), i.begin(), i.end());
    longest.push_back(endToken);
    // A valid program; cutting its last two bytes leaves half an end token, which must not count
    // as one.
    const std::string whole = shaderBytes(program({place, mov}));
    // Where a program starts with the placement, that is instruction 1 and the faulty one is 2;
    // elsewhere the fault sits in instruction 1. An m4x4 reads four registers, so from c93 it
    // reaches c96, one past the last. The comment token 0x0005FFFE claims five tokens while two
    // follow. The version is token 0, so that comment is token 1.
    const std::vector<Case> cases{
        {"empty", "", "the code is empty"},
        {"version 2.0", shaderBytes({0xFFFE0200, endToken}), "version token 0xFFFE0200 is not vs.1.0 or vs.1.1"},
        {"a pixel shader", shaderBytes({0xFFFF0101, endToken}), "0xFFFF0101 is not vs.1.0"},
        {"cut off in an instruction", shaderBytes({vs11, M4X4, dst(RAST, 0), src(V, 0)}), "cut off in instruction 1 (m4x4)"},
        {"without end", shaderBytes({vs11, MOV, dst(ATTR, 0), src(V, 5)}), "ends without its end token"},
        {"end token cut", whole.substr(0, whole.size() - 2), "ends without its end token"},
        {"unknown instruction", shaderBytes(program({place, {18, dst(R, 0), src(C, 0), src(C, 1), src(C, 2)}})),
         "instruction 2 has the unknown code 0x00000012"},
        {"a parameter where an instruction belongs", shaderBytes(program({place, {src(C, 0)}})), "unknown code"},
        {"an instruction where a parameter belongs", shaderBytes(program({{MOV, dst(R, 0), MOV}})),
         "where instruction 1 (mov) has a parameter, is not one"},
        {"r12", shaderBytes(program({{MOV, dst(R, 12), src(C, 0)}})), "register r12 is out of range (r0..r11)"},
        {"c96", shaderBytes(program({{MOV, dst(R, 0), src(C, 96)}})), "register c96 is out of range (c0..c95)"},
        {"c93 as a matrix", shaderBytes(program({{M4X4, dst(RAST, 0), src(V, 0), src(C, 93)}})),
         "registers c93 to c96 are out of range (c0..c95)"},
        {"v16", shaderBytes(program({{MOV, dst(R, 0), src(V, 16)}})), "register v16 is out of range"},
        {"oT8", shaderBytes(program({{MOV, dst(TEX, 8), src(V, 7)}})), "register oT8 is out of range"},
        {"a relative offset past c95", shaderBytes(program({{MOV, dst(R, 0), src(C, 96, identity, false, true)}})),
         "register c96 is out of range"},
        {"register type 7", shaderBytes(program({{MOV, dst(R, 0), 0xF0000000u | (identity << 16)}})),
         "register of type 7"},
        {"writing an input", shaderBytes(program({{MOV, dst(V, 0), src(C, 0)}})), "(mov) cannot write v0"},
        {"reading an output", shaderBytes(program({{MOV, dst(R, 0), src(ATTR, 0)}})), "(mov) cannot read oD0"},
        {"a temporary through a0", shaderBytes(program({{MOV, dst(R, 0), src(R, 1, identity, false, true)}})),
         "reads r1 through a0, which only constants allow"},
        {"a0 written by add", shaderBytes(program({{ADD, dst(A, 0, X), src(C, 0), src(C, 1)}})), "only mov writes a0"},
        {"a0.y", shaderBytes(program({{MOV, dst(A, 0, Y), src(C, 0)}})), "only mov writes a0, and only its x"},
        {"no component written", shaderBytes(program({{MOV, dst(R, 0, 0), src(C, 0)}})), "writes no component of r0"},
        {"a pixel shader's saturate", shaderBytes(program({{MOV, dst(R, 0) | 1u << 20, src(C, 0)}})), "result modifier"},
        {"a pixel shader's bias", shaderBytes(program({{MOV, dst(R, 0), src(C, 0) | 2u << 24}})), "source modifier 2"},
        {"a comment past the end", shaderBytes({vs11, 0x0005FFFE, 1, 2}), "a comment at token 1 runs past the end"},
        {"more than 128 instructions", shaderBytes(longest), "more than 128 instructions"},
    };
    for (size_t n = 0; n < cases.size(); ++n)
        writeFile(dataDir() / ("bad" + std::to_string(n) + ".vsh"), cases[n].bytes);
    startGl(shaderBackConstants, shaderWindow);
    // Set before the first shader is loaded, so that the refusals are logged in the folder where
    // errorLog() looks.
    Engine::getLogManager()->setFolder(Engine::wideFromUtf8(workDir().string()));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string source, reason;
        // The translator is called directly first, to get the full reason; the same text is then
        // expected in the log once the resource is loaded.
        EXPECT_FALSE(Engine::translateVertexShader(c.bytes.data(), c.bytes.size(), source, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // A refused stream must not leave the part that was translated before the fault.
        EXPECT_TRUE(source.empty());

        const std::string name = "bad" + std::to_string(n++) + ".vsh";
        Engine::cVertexShaderResource* resource = shader(name);
        EXPECT_EQ(resource->getShader(), 0u);
        // The name differs in each case, so a line logged for an earlier shader cannot satisfy
        // this search.
        EXPECT_NE(errorLog().find("The vertex shader \"" + name + "\" cannot be used: " + reason), std::string::npos)
            << errorLog();
    }

    // What names a refused shader draws as the fixed format does.
    Engine::sSprite sprite = rect(0, 0, 16, 32, 0xFF00FF00);
    // Compared without tolerance below, unlike the pass-through test: both pictures come from the
    // fixed format and must be equal.
    const Picture fixed = draw(sprite, nullptr);
    sprite.vertexShader = m_resources->getResource("bad0.vsh");
    const Picture refused = draw(sprite, nullptr);
    EXPECT_EQ(refused.rows, fixed.rows);
}

// Comments are skipped, whatever they hold; what follows the end token,
// whole tokens or a stray byte, is not read.
TEST_F(VertexShaderTest, CommentsAndWhatFollowsTheEndAreSkipped)
{
    // The upper half of a comment token is the number of tokens to skip, here 2. Its body holds an
    // end token, which would end the program early if it were read.
    const Tokens comment{0x0002FFFE, endToken, 0xFFFFFFFF};
    // One comment stands before the first instruction and one between two, so skipping has to work
    // in both places.
    Tokens tokens = program({comment, place, comment, {MOV, dst(ATTR, 0), src(C, 4)}});
    tokens.insert(tokens.end(), {0x12345678, 0xFFFFFFFF});
    // The extra byte makes the length no multiple of 4, which must do no harm once the end token
    // has been reached.
    writeFile(dataDir() / "commented.vsh", shaderBytes(tokens) + "x");
    startGl(shaderBackConstants, shaderWindow);
    Engine::cVertexShaderResource* resource = shader("commented.vsh");
    ASSERT_NE(resource->getShader(), 0u) << errorLog();
    const std::array<float, 4> red{1, 0, 0, 1};
    const Engine::tShaderConstants constants{{4, red.data(), 1}};
    Engine::sSprite sprite = rect(0, 0, 32, 32);
    sprite.vertexShader = resource;
    sprite.constants = &constants;
    EXPECT_TRUE(near(draw(sprite, nullptr).at(16, 16), 0xFF0000));
}

// Unloading frees the program and draws with the fixed format; loading
// makes it again from the kept bytes, without the file.
// The typed get names a shader by its path in any letter case, hands out
// one more reference each time, and refuses a path held by another kind.
TEST_F(VertexShaderTest, TheTypedGetHandsOutTheShaderOfAPathWithAReference)
{
    writeFile(dataDir() / "Fx/Wave.vsh", shaderBytes(program({place, {MOV, dst(ATTR, 0), src(V, 5)}})));
    startGl(shaderBackConstants, shaderWindow);
    Engine::cVertexShaderResource* first = Engine::getVertexShader(*m_resources, "Fx/Wave.vsh");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), Engine::eResourceType::VertexShader);
    EXPECT_NE(first->getShader(), 0u) << "made on the device";
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(m_resources->getVertexShader("FX/wave.VSH"), first) << "the manager's own typed get";
    // The get in other letter case found the same object and added a reference, so the caller owes
    // two releases.
    EXPECT_EQ(first->getRefCount(), 2);
    // The manager keeps the path in lower case, whatever the spelling on disk or in the request.
    EXPECT_EQ(m_resources->getResourceName(first), "fx/wave.vsh");

    // Loads the path as a document first, so that the typed get below meets a resource of another
    // kind already held under it.
    m_resources->getXml("sys/constants.xml");
    // The refusal is thrown as a std::string, so it is caught as one; coming back without a throw
    // is the failure.
    try {
        Engine::getVertexShader(*m_resources, "sys/constants.xml");
        ADD_FAILURE() << "a document is no shader";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Wrong resource type.");
    }
    // One release for each of the two gets above; the pointer is not used after the second.
    first->release();
    first->release();
}

TEST_F(VertexShaderTest, UnloadAndLoadKeepDrawing)
{
    writeFile(dataDir() / "kept.vsh", shaderBytes(program({place, {MOV, dst(ATTR, 0), src(C, 4)}})));
    startGl(shaderBackConstants, shaderWindow);
    Engine::cVertexShaderResource* resource = shader("kept.vsh");
    // With the file gone, a load() that went back to the disk would fail, so the second round
    // passes only on the bytes the resource kept.
    std::filesystem::remove(dataDir() / "kept.vsh");
    const std::array<float, 4> blue{0, 0, 1, 1};
    const Engine::tShaderConstants constants{{4, blue.data(), 1}};
    // The sprite's own colour is yellow and the shader's is blue, so the pixel tells which of the
    // two ways drew it.
    Engine::sSprite sprite = rect(0, 0, 32, 32, 0xFFFFFF00);
    sprite.vertexShader = resource;
    sprite.constants = &constants;
    // The first round draws with the program made at the first load, the second with the one that
    // load() made after the unload.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(resource->getShader(), 0u);
        EXPECT_TRUE(near(draw(sprite, nullptr).at(16, 16), 0x0000FF));
        resource->unload();
        EXPECT_EQ(resource->getShader(), 0u);
        // The sprite still names the unloaded resource; its handle of 0 sends the draw to the
        // fixed format, which shows the vertex colour.
        EXPECT_TRUE(near(draw(sprite, nullptr).at(16, 16), 0xFFFF00));
        resource->load();
    }
}

} // namespace
