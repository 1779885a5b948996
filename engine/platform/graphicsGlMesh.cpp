// The graphics device's mesh drawing: static vertex and index buffers in
// the mesh vertex formats, per-vertex lighting with a material and up to
// eight lights, indexed vertex blending over three weights,
// counter-clockwise culling and the less-or-equal depth test, as one
// program beside the sprite program.
#include "engine/platform/graphicsGl.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine::platform {

namespace {

// The values are the attribute locations themselves: linkProgram binds location a to the a-th name
// it is given, so this order has to match the name list in buildMeshProgram. meshAttributeCount
// stays last, because it sizes the arrays and ends the loop that disables attributes.
enum eMeshAttribute : GLuint { meshPosition, meshWeights, meshIndices, meshNormal, meshTexCoord, meshAttributeCount };

// Has to equal the lightSlots constant written out in the shader source below; the two are
// separate, and the arrays in setMeshLights are uploaded into uniform arrays of that size.
constexpr uint32_t lightSlots = 8;

// The bone palette takes what the vertex stage's uniform space leaves after
// the other uniforms (about 220 components), up to 256 matrices: a bone
// index is one byte.
constexpr GLint reservedComponents = 256;
constexpr uint32_t paletteLimit = 256;

// Lighting works in the space after the world transform, with normals that
// the world's inverse transpose carries. Meshes are always scaled into
// design units, and a normal left unnormalised after that darkens the mesh
// to nearly black, so the normals are normalised.
constexpr const char* meshVertexSource = R"(
const int lightSlots = 8;
uniform mat4 uProjection;
uniform mat4 uMatrices[maxBones];
uniform int uBoneCount;
uniform bool uSkinned;
uniform bool uLighting;
uniform vec4 uAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
uniform int uLightCount;
uniform int uLightType[lightSlots];
uniform vec4 uLightDiffuse[lightSlots];
uniform vec4 uLightAmbient[lightSlots];
uniform vec3 uLightPosition[lightSlots];
uniform vec3 uLightDirection[lightSlots];
// attenuation 0, 1, 2 and range
uniform vec4 uLightAttenuation[lightSlots];
// cos(theta / 2), cos(phi / 2), falloff
uniform vec3 uLightSpot[lightSlots];
in vec3 aPosition;
in vec3 aWeights;
in uvec4 aIndices;
in vec3 aNormal;
in vec2 aTexCoord;
out vec4 vColor;
out vec2 vTexCoord;

void main()
{
    vec4 p = vec4(aPosition, 1.0);
    vec4 position;
    vec3 normal;
    if (uSkinned) {
        float w[4] = float[4](aWeights.x, aWeights.y, aWeights.z, 1.0 - aWeights.x - aWeights.y - aWeights.z);
        position = vec4(0.0);
        normal = vec3(0.0);
        for (int j = 0; j < 4; ++j) {
            // A bone without weight adds nothing, not even the NaN of a
            // matrix that has no inverse.
            if (w[j] == 0.0)
                continue;
            mat4 m = uMatrices[min(int(aIndices[j]), uBoneCount - 1)];
            position += w[j] * (m * p);
            normal += w[j] * (inverse(transpose(mat3(m))) * aNormal);
        }
    } else {
        position = uMatrices[0] * p;
        normal = inverse(transpose(mat3(uMatrices[0]))) * aNormal;
    }
    vec4 clip = uProjection * position;
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
    vTexCoord = aTexCoord;
    if (!uLighting) {
        vColor = vec4(1.0);
        return;
    }
    vec3 n = dot(normal, normal) > 0.0 ? normalize(normal) : vec3(0.0);
    vec3 ambient = uAmbient.rgb;
    vec3 diffuse = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight;
        float attenuation = 1.0;
        float spot = 1.0;
        if (uLightType[i] == 3) {
            toLight = -uLightDirection[i];
        } else {
            vec3 d = uLightPosition[i] - position.xyz / position.w;
            float distance = length(d);
            if (distance > uLightAttenuation[i].w)
                continue;
            toLight = distance > 0.0 ? d / distance : vec3(0.0);
            float a = uLightAttenuation[i].x + uLightAttenuation[i].y * distance
                      + uLightAttenuation[i].z * distance * distance;
            attenuation = a > 0.0 ? 1.0 / a : 1.0;
            if (uLightType[i] == 2) {
                float rho = dot(normalize(-uLightDirection[i]), toLight);
                float inner = uLightSpot[i].x, outer = uLightSpot[i].y;
                if (rho <= outer)
                    spot = 0.0;
                else if (rho < inner)
                    spot = pow((rho - outer) / (inner - outer), uLightSpot[i].z);
            }
        }
        float k = attenuation * spot;
        ambient += uLightAmbient[i].rgb * k;
        diffuse += uLightDiffuse[i].rgb * max(dot(n, normalize(toLight)), 0.0) * k;
    }
    vec3 c = uMaterialEmissive.rgb + uMaterialAmbient.rgb * ambient + uMaterialDiffuse.rgb * diffuse;
    vColor = vec4(clamp(c, 0.0, 1.0), clamp(uMaterialDiffuse.a, 0.0, 1.0));
}
)";


// Where one attribute lies inside a vertex, with the offset in bytes from the vertex's start. The
// integer flag chooses the pointer call in drawMesh that hands the shader whole numbers instead of
// floats.
struct sAttributeLayout {
    GLuint attribute;
    GLint size;
    GLenum type;
    bool integer;
    uint32_t offset;
};

// Only the first attributeCount entries of attributes count. The rest are zeroed, and a zeroed
// entry would read as meshPosition with size 0, so loops must stop at attributeCount.
struct sFormatLayout {
    uint32_t format;
    uint32_t stride;
    std::array<sAttributeLayout, meshAttributeCount> attributes;
    uint32_t attributeCount;
};

constexpr sAttributeLayout position{meshPosition, 3, GL_FLOAT, false, 0};

// Offsets are running sums of the sizes before them. For meshSkinned, 12 bytes of position and 12
// of weights put the indices at 24, their four bytes put the normal at 28, its 12 put the texture
// coordinate at 40, and 8 more make the stride 48.
constexpr std::array formatLayouts{
    sFormatLayout{meshPosNormTex, 32,
                  {position, sAttributeLayout{meshNormal, 3, GL_FLOAT, false, 12},
                   sAttributeLayout{meshTexCoord, 2, GL_FLOAT, false, 24}},
                  3},
    sFormatLayout{meshPosTex, 20, {position, sAttributeLayout{meshTexCoord, 2, GL_FLOAT, false, 12}}, 2},
    sFormatLayout{meshPosNorm, 24, {position, sAttributeLayout{meshNormal, 3, GL_FLOAT, false, 12}}, 2},
    sFormatLayout{meshSkinned, 48,
                  {position, sAttributeLayout{meshWeights, 3, GL_FLOAT, false, 12},
                   sAttributeLayout{meshIndices, 4, GL_UNSIGNED_BYTE, true, 24},
                   sAttributeLayout{meshNormal, 3, GL_FLOAT, false, 28},
                   sAttributeLayout{meshTexCoord, 2, GL_FLOAT, false, 40}},
                  5},
};

// Gives a pointer into the constant table, so nobody owns or frees it. An unknown format gives
// null, on which drawMesh draws nothing.
const sFormatLayout* findLayout(uint32_t format)
{
    for (const sFormatLayout& layout : formatLayouts)
        if (layout.format == format)
            return &layout;
    return nullptr;
}

} // namespace

// Has to run before buildMeshProgram, which writes m_maxBones into the shader text as an array
// size.
void cGlGraphics::findMaxBones()
{
    GLint components = 0;
    gl.GetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    // A mat4 takes 16 components. With 1024 components (1024 - 256) / 16 leaves 48 matrices; from
    // 4352 upwards the limit of 256 holds. The inner maximum keeps at least one matrix, since a
    // GLSL array cannot have size zero and an unskinned mesh needs uMatrices[0].
    m_maxBones = std::min<uint32_t>(paletteLimit, static_cast<uint32_t>(std::max<GLint>(components - reservedComponents, 16) / 16));
}

// Made when the first mesh is drawn: menus and most screens draw none, and
// a compiled program stays in the process's memory.
bool cGlGraphics::buildMeshProgram(std::string& reason)
{
    // GLSL wants #version ahead of everything else, so the palette size is put between it and the
    // body. As part of the source text it also enters the hash that names the stored binary, so
    // another palette size never loads a program built for this one.
    const std::string vertexSource =
        "#version 330 core\nconst int maxBones = " + std::to_string(m_maxBones) + ";" + meshVertexSource;
    static constexpr std::array<const char*, meshAttributeCount> attributes{"aPosition", "aWeights", "aIndices",
                                                                       "aNormal", "aTexCoord"};
    m_meshProgram = linkProgram(vertexSource.c_str(), attributes.data(), meshAttributeCount, "meshes", reason);
    if (!m_meshProgram)
        return false;
    // glUniform calls write to the program in use, so this comes before the sampler is set below.
    gl.UseProgram(m_meshProgram);
    // A uniform the linker dropped gives location -1, which glUniform calls silently ignore, so
    // the locations need no check.
    auto at = [&](const char* name) { return gl.GetUniformLocation(m_meshProgram, name); };
    m_mesh.projection = at("uProjection");
    m_mesh.matrices = at("uMatrices");
    m_mesh.boneCount = at("uBoneCount");
    m_mesh.skinned = at("uSkinned");
    m_mesh.lighting = at("uLighting");
    m_mesh.ambient = at("uAmbient");
    m_mesh.materialDiffuse = at("uMaterialDiffuse");
    m_mesh.materialAmbient = at("uMaterialAmbient");
    m_mesh.materialEmissive = at("uMaterialEmissive");
    m_mesh.lightCount = at("uLightCount");
    m_mesh.lightType = at("uLightType");
    m_mesh.lightDiffuse = at("uLightDiffuse");
    m_mesh.lightAmbient = at("uLightAmbient");
    m_mesh.lightPosition = at("uLightPosition");
    m_mesh.lightDirection = at("uLightDirection");
    m_mesh.lightAttenuation = at("uLightAttenuation");
    m_mesh.lightSpot = at("uLightSpot");
    // The alpha test uniforms and uTexture are declared in the fragment source that linkProgram
    // shares between sprites and meshes.
    m_mesh.alphaTest = at("uAlphaTest");
    m_mesh.alphaRef = at("uAlphaRef");
    gl.Uniform1i(at("uTexture"), 0);
    // Made only once the program has linked, so a nonzero m_meshProgram means the vertex array
    // exists too; deleteMeshObjects relies on that.
    gl.GenVertexArrays(1, &m_meshArray);
    return true;
}

void cGlGraphics::deleteMeshObjects()
{
    if (!m_meshProgram)
        return;
    gl.DeleteProgram(m_meshProgram);
    gl.DeleteVertexArrays(1, &m_meshArray);
}

tBufferId cGlGraphics::createBuffer(const void* data, uint32_t bytes)
{
    // Errors left by earlier calls are dropped first, so that the check below answers for this
    // buffer alone.
    clearErrors();
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    // The copy target is used so that neither the array buffer binding nor the index buffer of the
    // bound vertex array changes.
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    gl.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // Running out of memory in BufferData shows up here. The caller then gets 0, which drawMesh
    // takes as a missing buffer.
    if (gl.GetError() != GL_NO_ERROR) {
        gl.DeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// Overwrites from the buffer's start. The bytes must fit the size given to createBuffer; OpenGL
// refuses a longer write with an error and leaves the contents alone.
void cGlGraphics::writeBuffer(tBufferId buffer, const void* data, uint32_t bytes)
{
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    gl.BufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void cGlGraphics::deleteBuffer(tBufferId buffer)
{
    const GLuint name = buffer;
    gl.DeleteBuffers(1, &name);
}

// Needs the mesh program in use. Lights past the eighth are dropped, so of 11 lights the first 8
// shine, and a null light list counts as none.
void cGlGraphics::setMeshLights(const sMeshDraw& draw)
{
    const GLint count = draw.lights ? static_cast<GLint>(std::min<uint32_t>(draw.lightCount, lightSlots)) : 0;
    gl.Uniform1i(m_mesh.lightCount, count);
    // Set before the early return, because the ambient colour lights the mesh even without a
    // single light.
    gl.Uniform4fv(m_mesh.ambient, 1, draw.ambient);
    if (count == 0)
        return;
    // The uniform arrays are uploaded tightly packed, so light i starts at 4 * i or 3 * i. The
    // range of light 2, for example, is attenuation[11].
    std::array<GLint, lightSlots> type{};
    std::array<float, 4 * lightSlots> diffuse{}, ambient{}, attenuation{};
    std::array<float, 3 * lightSlots> position{}, direction{}, spot{};
    for (GLint i = 0; i < count; ++i) {
        const sMeshLight& light = draw.lights[i];
        // The shader compares the bare number: 3 uses only the direction, without distance or
        // range, 2 adds the cone, and other values shine from the position in all directions.
        type[i] = static_cast<GLint>(light.type);
        std::copy_n(light.diffuse, 4, &diffuse[4 * i]);
        std::copy_n(light.ambient, 4, &ambient[4 * i]);
        std::copy_n(light.position, 3, &position[3 * i]);
        std::copy_n(light.direction, 3, &direction[3 * i]);
        attenuation[4 * i] = light.attenuation0;
        attenuation[4 * i + 1] = light.attenuation1;
        attenuation[4 * i + 2] = light.attenuation2;
        attenuation[4 * i + 3] = light.range;
        // Half angles become cosines here, once per light instead of per vertex. With theta at 60
        // degrees and phi at 90 the bounds are 0.866 and 0.707; a vertex whose cosine is 0.8 gets
        // about 0.58 raised to the falloff.
        spot[3 * i] = std::cos(light.theta / 2.0f);
        spot[3 * i + 1] = std::cos(light.phi / 2.0f);
        spot[3 * i + 2] = light.falloff;
    }
    // Slots from count on keep values of earlier draws, which the shader's loop never reaches.
    gl.Uniform1iv(m_mesh.lightType, count, type.data());
    gl.Uniform4fv(m_mesh.lightDiffuse, count, diffuse.data());
    gl.Uniform4fv(m_mesh.lightAmbient, count, ambient.data());
    gl.Uniform3fv(m_mesh.lightPosition, count, position.data());
    gl.Uniform3fv(m_mesh.lightDirection, count, direction.data());
    gl.Uniform4fv(m_mesh.lightAttenuation, count, attenuation.data());
    gl.Uniform3fv(m_mesh.lightSpot, count, spot.data());
}

// Sets all its uniforms and attributes anew for each draw and then puts back the state sprites
// draw with. It binds no texture, so the mesh takes the one already bound to unit 0.
void cGlGraphics::drawMesh(const sMeshDraw& draw)
{
    // A matrix count of zero has to stop here: the shader reads uMatrices[0] when unskinned and
    // clamps bone indices to uBoneCount - 1, which would be -1.
    const sFormatLayout* layout = findLayout(draw.vertexFormat);
    if (!layout || !draw.vertices || !draw.indices || draw.triangleCount == 0 || draw.matrixCount == 0
        || !draw.matrices)
        return;
    if (!m_meshProgram) {
        std::string reason;
        // m_meshFailed is tested first, so a failed build is neither tried again nor logged again
        // on later draws.
        if (m_meshFailed || !buildMeshProgram(reason)) {
            if (!m_meshFailed)
                SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s", reason.c_str());
            m_meshFailed = true;
            return;
        }
    }

    gl.UseProgram(m_meshProgram);
    gl.UniformMatrix4fv(m_mesh.projection, 1, GL_FALSE, m_projection.data());
    // Matrices beyond the palette are cut off, and the shader sends higher bone indices to the
    // last one kept: with 60 matrices and room for 48, index 55 uses matrix 47.
    const GLsizei matrices = static_cast<GLsizei>(std::min(draw.matrixCount, maxBones()));
    gl.UniformMatrix4fv(m_mesh.matrices, matrices, GL_FALSE, draw.matrices);
    gl.Uniform1i(m_mesh.boneCount, matrices);
    gl.Uniform1i(m_mesh.skinned, draw.skinned ? 1 : 0);
    gl.Uniform1i(m_mesh.lighting, draw.lighting ? 1 : 0);
    gl.Uniform4fv(m_mesh.materialDiffuse, 1, draw.material.diffuse);
    gl.Uniform4fv(m_mesh.materialAmbient, 1, draw.material.ambient);
    gl.Uniform4fv(m_mesh.materialEmissive, 1, draw.material.emissive);
    if (draw.lighting)
        setMeshLights(draw);
    else
        gl.Uniform1i(m_mesh.lightCount, 0);
    gl.Uniform1i(m_mesh.alphaTest, m_states[static_cast<size_t>(eRenderState::alphaTestEnable)] ? 1 : 0);
    // Only the low byte of the reference counts, as the shader compares against alpha scaled to
    // 0..255; 0x180 becomes 128.
    gl.Uniform1f(m_mesh.alphaRef, static_cast<float>(m_states[static_cast<size_t>(eRenderState::alphaRef)] & 0xFF));

    // The vertex array comes first, because the index buffer binding and the attribute pointers
    // below are stored in it.
    bindArray(m_meshArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, draw.vertices);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, draw.indices);
    // All formats share this vertex array. Without this, a meshPosTex draw after a meshSkinned one
    // would still have weights, indices and normals enabled, pointing into the earlier buffer.
    for (GLuint a = 0; a < meshAttributeCount; ++a)
        gl.DisableVertexAttribArray(a);
    for (uint32_t i = 0; i < layout->attributeCount; ++i) {
        const sAttributeLayout& attribute = layout->attributes[i];
        // With a buffer bound to GL_ARRAY_BUFFER, OpenGL takes the pointer argument as a byte
        // offset into it.
        const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute.offset));
        gl.EnableVertexAttribArray(attribute.attribute);
        // aIndices is a uvec4, which needs the integer call; the other one would convert the bytes
        // to floats.
        if (attribute.integer)
            gl.VertexAttribIPointer(attribute.attribute, attribute.size, attribute.type,
                                    static_cast<GLsizei>(layout->stride), offset);
        else
            gl.VertexAttribPointer(attribute.attribute, attribute.size, attribute.type, GL_FALSE,
                                   static_cast<GLsizei>(layout->stride), offset);
    }

    // Mesh files wind their front faces clockwise as seen, so triangles that
    // run counter-clockwise are culled; the picture is the same in OpenGL's
    // window space, so clockwise is front.
    gl.Enable(GL_CULL_FACE);
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Depth writes are switched off at the end of each mesh draw, so they have to be switched on
    // again here.
    gl.DepthMask(GL_TRUE);
    // Indices are 16 bits wide and read from the start of the index buffer, three to a triangle:
    // 10 triangles read 30 indices, or 60 bytes.
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.triangleCount * 3), GL_UNSIGNED_SHORT, nullptr);
    ++m_drawCalls;

    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    // Uniform calls made after this, such as those in applySpriteUniforms, expect the vertex
    // program, if one is set, or else the sprite program to be in use.
    gl.UseProgram(m_vertexProgram ? m_vertexProgram : m_sprite.name);
}

} // namespace Engine::platform
