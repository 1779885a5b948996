// The vertex programs of sprites: made, used, given constants and deleted;
// each is the given vertex stage linked with the texture stage that every
// sprite shares.
#include "engine/platform/graphicsGl.h"

#include <algorithm>
#include <iterator>

namespace Engine::platform {

namespace {

// What turns the given stage into one that OpenGL runs: the engine's depth
// 0..w into OpenGL's -w..w, as the sprite program does it, and the clamp
// of the colour to 0..1 that graphics.h promises.
constexpr const char* vertexProgramHeadStart = R"(#version 330 core
uniform vec4 uConstants[)";
constexpr const char* vertexProgramHeadEnd = R"(];
in vec4 aPosition;
in vec4 aColor;
in vec4 aTexCoord;
out vec4 vColor;
out vec2 vTexCoord;
)";
constexpr const char* vertexProgramMain = R"(
void main()
{
    vec4 p;
    vec4 d;
    vec4 t;
    vertexStage(aPosition, aColor, aTexCoord, p, d, t);
    p.z = 2.0 * p.z - p.w;
    gl_Position = p;
    vColor = clamp(d, 0.0, 1.0);
    vTexCoord = t.xy;
}
)";

} // namespace

tProgramId cGlGraphics::createVertexProgram(const std::string& source, std::string& reason)
{
    static constexpr const char* attributes[] = {"aPosition", "aColor", "aTexCoord"};
    // The head's array size is the device's count of constants. Built in
    // pieces: gcc 12 sees a replace at a found position as a copy of up to
    // SIZE_MAX bytes.
    std::string whole = vertexProgramHeadStart;
    whole += std::to_string(vertexConstantCount);
    whole += vertexProgramHeadEnd;
    whole += source;
    whole += vertexProgramMain;
    const GLuint program =
        linkProgram(whole.c_str(), attributes, std::size(attributes), "a vertex shader", reason);
    // Linking leaves the program in use as it was, but a binary loaded or a
    // failure may leave an error behind.
    clearErrors();
    if (!program)
        return 0;
    sVertexProgram& record = m_vertexPrograms[program];
    record.constants = gl.GetUniformLocation(program, "uConstants");
    record.alphaTest = gl.GetUniformLocation(program, "uAlphaTest");
    record.alphaRef = gl.GetUniformLocation(program, "uAlphaRef");
    gl.UseProgram(program);
    gl.Uniform1i(gl.GetUniformLocation(program, "uTexture"), 0);
    gl.UseProgram(m_vertexProgram ? m_vertexProgram : m_sprite.name);
    return program;
}

void cGlGraphics::deleteVertexProgram(tProgramId program)
{
    const auto found = m_vertexPrograms.find(program);
    if (found == m_vertexPrograms.end())
        return;
    if (m_vertexProgram == program)
        useVertexProgram(0);
    gl.DeleteProgram(program);
    m_vertexPrograms.erase(found);
}

void cGlGraphics::deleteVertexPrograms()
{
    for (const auto& [program, record] : m_vertexPrograms)
        gl.DeleteProgram(program);
    m_vertexPrograms.clear();
    m_vertexProgram = 0;
}

void cGlGraphics::useVertexProgram(tProgramId program)
{
    if (!m_vertexPrograms.count(program))
        program = 0;
    if (program == m_vertexProgram)
        return;
    m_vertexProgram = program;
    gl.UseProgram(m_vertexProgram ? m_vertexProgram : m_sprite.name);
    applySpriteUniforms();
}

void cGlGraphics::setVertexConstants(uint32_t first, const float* registers, uint32_t count)
{
    if (!registers || first >= vertexConstantCount)
        return;
    count = std::min(count, vertexConstantCount - first);
    std::copy_n(registers, count * 4, m_vertexConstants.begin() + first * 4);
    if (m_vertexProgram)
        applyVertexProgramUniforms();
}

// The whole register file goes up with each change: 1.5 KB, far less than
// the vertices of a frame.
void cGlGraphics::applyVertexProgramUniforms()
{
    const sVertexProgram& program = m_vertexPrograms.at(m_vertexProgram);
    gl.Uniform4fv(program.constants, vertexConstantCount, m_vertexConstants.data());
    gl.Uniform1i(program.alphaTest, m_states[static_cast<size_t>(eRenderState::alphaTestEnable)] ? 1 : 0);
    gl.Uniform1f(program.alphaRef, static_cast<float>(m_states[static_cast<size_t>(eRenderState::alphaRef)] & 0xFF));
}

} // namespace Engine::platform
