// Drawing the closed runs: the states each run's render type selects, then
// one draw.
#include "engine/media/renderDeviceState.h"
#include "engine/media/spriteBatch.h"
#include "engine/media/vertexShaderResource.h"

namespace Engine {

namespace {

using platform::eAddress;
using platform::eBlend;
using platform::eFilter;
using platform::eRenderState;
using platform::eStencilFunc;
using platform::eStencilOp;

constexpr uint32_t alphaRefStencil = 0x88;
constexpr uint32_t alphaRefHigh = 0xA0;

// Sets up the extra pass in which fragments that pass the alpha test put 1 into the stencil; those
// that fail it leave the stencil alone.
void setStencilWrite(cRenderStates& states)
{
    states.set(eRenderState::stencilEnable, 1);
    states.set(eRenderState::stencilFunc, eStencilFunc::always);
    states.set(eRenderState::stencilRef, 1);
    states.set(eRenderState::stencilPass, eStencilOp::replace);
    states.set(eRenderState::alphaRef, alphaRefStencil);
    // Zero times source plus one times destination leaves the colour as it was.
    states.set(eRenderState::srcBlend, eBlend::zero);
    states.set(eRenderState::destBlend, eBlend::one);
    // The pass must neither depend on what the previous run left nor touch
    // colour: after an opaque run the alpha test would be off (the stencil
    // written over the whole quad) and blending off (the quad drawn in
    // colour). So both are on for it, whatever came before.
    states.set(eRenderState::alphaTestEnable, 1);
    states.set(eRenderState::alphaBlendEnable, 1);
}

void setStencilTest(cRenderStates& states)
{
    states.set(eRenderState::stencilEnable, 1);
    states.set(eRenderState::stencilRef, 1);
    states.set(eRenderState::stencilFunc, eStencilFunc::equal);
    // Keep leaves the mask unchanged, so later runs can test against the same 1.
    states.set(eRenderState::stencilPass, eStencilOp::keep);
}

// When both filter bits are set, linear wins, as it is checked first.
eFilter runFilter(uint32_t renderType)
{
    if (renderType & renderLinear)
        return eFilter::linear;
    if (renderType & renderAnisotropic)
        return eFilter::anisotropic;
    return eFilter::point;
}

// The run's device shader; 0 for the fixed vertex format (no shader, or
// one the factory refused).
uint32_t runShader(const sRenderRun& run)
{
    // The run holds a plain cResource pointer, so its type must be checked before the cast below.
    // Mesh runs get 0 here.
    if (run.mesh || !run.vertexShader || run.vertexShader->getType() != eResourceType::VertexShader)
        return 0;
    return static_cast<const cVertexShaderResource*>(run.vertexShader)->getShader();
}

} // namespace

// Stores the transpose: the element at row 3, column 0, m[12], goes to slot 3, the last component
// of register 0.
void cSpriteBatch::setViewProjection(const Matrix4& viewProjection)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m_shaderTransform[size_t(column * 4 + row)] = viewProjection.m[row * 4 + column];
}

uint32_t cSpriteBatch::drawRun(platform::iGraphics& graphics, const sRenderRun& run)
{
    if (run.mesh)
        return m_meshDrawer ? m_meshDrawer(graphics, *run.mesh, m_meshDrawerContext) : 0;
    graphics.drawIndexed(run.indexBase, run.startIndex, run.primitiveCount);
    return run.primitiveCount;
}

uint32_t cSpriteBatch::flush(platform::iGraphics& graphics, cRenderStates& states, bool wireframe)
{
    // The whole frame's geometry is handed over once; each sprite run then picks its part by start
    // index and index base.
    graphics.setSpriteGeometry(m_vertices.data(), static_cast<uint32_t>(m_vertices.size()), m_indices.data(),
                               static_cast<uint32_t>(m_indices.size()));
    uint32_t triangles = 0;
    uint32_t shader = 0;
    for (const sRenderRun& run : m_runs) {
        const uint32_t type = run.renderType;
        graphics.setTexture(!wireframe && run.texture ? run.texture->getId() : 0);

        if (!(type & (renderStencilWrite | renderStencilTest))) {
            states.set(eRenderState::stencilEnable, 0);
            states.set(eRenderState::alphaRef, (type & renderAlphaRefHigh) ? alphaRefHigh : 0);
        } else {
            if (type & renderStencilWrite) {
                setStencilWrite(states);
                // The returned count is left out of the total, so a run drawn twice counts its
                // triangles once.
                drawRun(graphics, run);
                // The normal draw below needs reference 0 again, and setStencilTest() does not set
                // it. If the test bit is set too, the stencil is switched back on there.
                states.set(eRenderState::alphaRef, 0);
                states.set(eRenderState::stencilEnable, 0);
            }
            if (type & renderStencilTest)
                setStencilTest(states);
        }

        // Both branches set both factors, which also replaces the zero and one blend that a
        // stencil write pass leaves behind.
        if (type & (renderMultiply | renderMultiplyPoint)) {
            states.set(eRenderState::srcBlend, eBlend::destColor);
            states.set(eRenderState::destBlend, eBlend::srcAlpha);
        } else {
            states.set(eRenderState::srcBlend, eBlend::srcAlpha);
            states.set(eRenderState::destBlend, eBlend::invSrcAlpha);
        }
        const uint32_t blended = (type & renderOpaque) ? 0 : 1;
        states.set(eRenderState::alphaBlendEnable, blended);
        states.set(eRenderState::alphaTestEnable, blended);

        const eFilter filter = runFilter(type);
        states.set(eRenderState::minFilter, filter);
        states.set(eRenderState::magFilter, filter);
        if (!run.mesh) {
            const eAddress address = (type & renderMirror) ? eAddress::mirror : eAddress::clamp;
            states.set(eRenderState::addressU, address);
            states.set(eRenderState::addressV, address);
            // In full screen this overrides the magnification filter chosen above, even for
            // renderLinear; minification keeps runFilter()'s choice.
            if (m_placement.fullscreen)
                states.set(eRenderState::magFilter,
                           (type & renderMultiplyPoint) ? eFilter::point : eFilter::anisotropic);
        }
        const uint32_t runProgram = runShader(run);
        // The local starts at 0, so flush() counts on the fixed format being active on entry. The
        // reset after the loop restores that for the next caller.
        if (runProgram != shader) {
            graphics.useVertexProgram(runProgram);
            shader = runProgram;
        }
        if (shader) {
            // Sent again for each run with a shader, even if the program stays, because the
            // previous run's constants may have overwritten these registers. The run's own entries
            // come afterwards and so win where they overlap.
            graphics.setVertexConstants(0, m_shaderTransform.data(), 4);
            if (run.constants)
                for (const sShaderConstant& entry : *run.constants)
                    graphics.setVertexConstants(entry.firstRegister, entry.registers, entry.count);
        }
        triangles += drawRun(graphics, run);
    }
    if (shader)
        graphics.useVertexProgram(0);
    return triangles;
}

} // namespace Engine
