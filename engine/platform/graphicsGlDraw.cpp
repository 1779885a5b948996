// The graphics device's draws: the render and texture states, the bound
// texture, the dynamic sprite buffers, and the indexed and plain triangle
// draws.
#include "engine/platform/graphicsGl.h"

#include <algorithm>
#include <cstddef>

namespace Engine::platform {

namespace {

struct sBlendRow {
    eBlend blend;
    GLenum factor;
};
constexpr std::array blendTable{
    sBlendRow{eBlend::zero, GL_ZERO},
    sBlendRow{eBlend::one, GL_ONE},
    sBlendRow{eBlend::srcAlpha, GL_SRC_ALPHA},
    sBlendRow{eBlend::invSrcAlpha, GL_ONE_MINUS_SRC_ALPHA},
    sBlendRow{eBlend::destColor, GL_DST_COLOR},
};

GLenum blendFactor(uint32_t value)
{
    for (const sBlendRow& row : blendTable)
        if (static_cast<uint32_t>(row.blend) == value)
            return row.factor;
    return GL_ONE;
}

// The anisotropic filter samples with the device's maximum anisotropy,
// which the render device never raises from 1: it filters as linear does.
GLint filterMode(uint32_t value)
{
    return value == static_cast<uint32_t>(eFilter::point) ? GL_NEAREST : GL_LINEAR;
}

GLint addressMode(uint32_t value)
{
    return value == static_cast<uint32_t>(eAddress::mirror) ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
}

} // namespace

void cGlGraphics::setProjection(const float matrix[16])
{
    // The row-major matrix read as column-major is its transpose, and
    // transpose(M) x p is p x M: the shader multiplies row vectors, as the
    // render device's matrices are written.
    std::copy_n(matrix, 16, m_projection.begin());
    applySpriteUniforms();
}

void cGlGraphics::applyBlend()
{
    gl.BlendFunc(blendFactor(m_states[static_cast<size_t>(eRenderState::srcBlend)]),
                 blendFactor(m_states[static_cast<size_t>(eRenderState::destBlend)]));
}

// The masks are always 0xFF, and a fragment that fails the stencil or the
// depth test keeps what is stored.
void cGlGraphics::applyStencil()
{
    const bool equal = m_states[static_cast<size_t>(eRenderState::stencilFunc)]
                       == static_cast<uint32_t>(eStencilFunc::equal);
    const bool replace = m_states[static_cast<size_t>(eRenderState::stencilPass)]
                         == static_cast<uint32_t>(eStencilOp::replace);
    gl.StencilFunc(equal ? GL_EQUAL : GL_ALWAYS, static_cast<GLint>(m_states[static_cast<size_t>(eRenderState::stencilRef)]),
                   0xFF);
    gl.StencilOp(GL_KEEP, GL_KEEP, replace ? GL_REPLACE : GL_KEEP);
}

void cGlGraphics::setRenderState(eRenderState state, uint32_t value)
{
    m_states[static_cast<size_t>(state)] = value;
    switch (state) {
    case eRenderState::alphaBlendEnable:
        value ? gl.Enable(GL_BLEND) : gl.Disable(GL_BLEND);
        break;
    case eRenderState::alphaTestEnable:
    case eRenderState::alphaRef:
        applySpriteUniforms();
        break;
    case eRenderState::srcBlend:
    case eRenderState::destBlend:
        applyBlend();
        break;
    case eRenderState::stencilEnable:
        value ? gl.Enable(GL_STENCIL_TEST) : gl.Disable(GL_STENCIL_TEST);
        break;
    case eRenderState::stencilFunc:
    case eRenderState::stencilRef:
    case eRenderState::stencilPass:
        applyStencil();
        break;
    case eRenderState::fillMode:
        gl.PolygonMode(GL_FRONT_AND_BACK, value == static_cast<uint32_t>(eFillMode::wireframe) ? GL_LINE : GL_FILL);
        break;
    case eRenderState::minFilter:
    case eRenderState::magFilter:
        applyFilters();
        break;
    case eRenderState::addressU:
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, addressMode(value));
        break;
    case eRenderState::addressV:
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, addressMode(value));
        break;
    case eRenderState::count:
        break;
    }
}

void cGlGraphics::bindTexture(GLuint name)
{
    if (m_boundTexture == name)
        return;
    gl.BindTexture(GL_TEXTURE_2D, name);
    m_boundTexture = name;
}

void cGlGraphics::applyFilters()
{
    const GLint minify = filterMode(m_states[static_cast<size_t>(eRenderState::minFilter)]);
    if (minify != m_minFilter) {
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, minify);
        m_minFilter = minify;
    }
    const GLint magnify = filterMode(m_states[static_cast<size_t>(eRenderState::magFilter)]);
    if (magnify != m_magFilter) {
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, magnify);
        m_magFilter = magnify;
    }
}

void cGlGraphics::setTexture(tTextureId texture)
{
    bindTexture(texture ? texture : m_white);
}

void cGlGraphics::bindArray(GLuint array)
{
    if (m_boundArray == array)
        return;
    gl.BindVertexArray(array);
    m_boundArray = array;
}

// Each upload replaces the whole store, which lets the driver hand out fresh
// memory instead of waiting for draws that still read the old one.
void cGlGraphics::setSpriteGeometry(const sGraphicsVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                   uint32_t indexCount)
{
    bindArray(m_spriteArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, m_spriteVertices);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(sGraphicsVertex)), vertices,
                  GL_STREAM_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)), indices,
                  GL_STREAM_DRAW);
}

// Indices count from the frame's first vertex, as the sprite batch numbers
// them; only a frame past the 16-bit range has a second base, which is
// applied by pointing the attributes further into the buffer.
void cGlGraphics::drawIndexed(uint32_t indexBase, uint32_t startIndex, uint32_t triangleCount)
{
    if (triangleCount == 0)
        return;
    bindArray(m_spriteArray);
    if (indexBase != m_spriteIndexBase) {
        gl.BindBuffer(GL_ARRAY_BUFFER, m_spriteVertices);
        pointAttributes(indexBase);
        m_spriteIndexBase = indexBase;
    }
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangleCount * 3), GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * sizeof(uint16_t)));
    ++m_drawCalls;
}

void cGlGraphics::drawTriangles(const sGraphicsVertex* vertices, uint32_t vertexCount)
{
    if (vertexCount < 3)
        return;
    bindArray(m_streamArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, m_streamVertices);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(sGraphicsVertex)), vertices,
                  GL_STREAM_DRAW);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount - vertexCount % 3));
    ++m_drawCalls;
}

} // namespace Engine::platform
