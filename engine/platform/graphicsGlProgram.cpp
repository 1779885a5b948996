// Stands in for the Direct3D 8 fixed-function pipeline that sprites were
// drawn with: the vertex format D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1,
// stage 0 modulating texture and diffuse colour and alpha, and the alpha
// test with D3DCMP_GREATER, as one small program.
#include "engine/platform/graphicsGl.h"

#include <cstddef>

namespace Engine::platform {

namespace {

enum eAttribute : GLuint { attributePosition, attributeColor, attributeTexCoord };

// The projection maps depth into 0..1 as Direct3D's does; OpenGL's clip
// space wants -w..w.
constexpr const char* vertexSource = R"(#version 330 core
uniform mat4 uProjection;
in vec3 aPosition;
in vec4 aColor;
in vec2 aTexCoord;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vec4 p = uProjection * vec4(aPosition, 1.0);
    p.z = 2.0 * p.z - p.w;
    gl_Position = p;
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";

// The alpha test compares bytes, as the fixed-function stage did.
constexpr const char* fragmentSource = R"(#version 330 core
uniform sampler2D uTexture;
uniform bool uAlphaTest;
uniform float uAlphaRef;
in vec4 vColor;
in vec2 vTexCoord;
out vec4 fragColor;
void main()
{
    vec4 c = texture(uTexture, vTexCoord) * vColor;
    if (uAlphaTest && !(floor(c.a * 255.0 + 0.5) > uAlphaRef))
        discard;
    fragColor = c;
}
)";

} // namespace

bool cGlGraphics::buildProgram(std::string& reason)
{
    auto compile = [&](GLenum kind, const char* source) -> GLuint {
        GLuint shader = gl.CreateShader(kind);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = GL_FALSE;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[1024] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            reason = std::string("a shader does not compile: ") + log;
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    if (!vertex)
        return false;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) {
        gl.DeleteShader(vertex);
        return false;
    }
    m_program = gl.CreateProgram();
    gl.AttachShader(m_program, vertex);
    gl.AttachShader(m_program, fragment);
    gl.BindAttribLocation(m_program, attributePosition, "aPosition");
    gl.BindAttribLocation(m_program, attributeColor, "aColor");
    gl.BindAttribLocation(m_program, attributeTexCoord, "aTexCoord");
    gl.BindFragDataLocation(m_program, 0, "fragColor");
    gl.LinkProgram(m_program);
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        gl.GetProgramInfoLog(m_program, sizeof log, nullptr, log);
        reason = std::string("the drawing program does not link: ") + log;
        return false;
    }
    gl.UseProgram(m_program);
    m_projectionLocation = gl.GetUniformLocation(m_program, "uProjection");
    m_alphaTestLocation = gl.GetUniformLocation(m_program, "uAlphaTest");
    m_alphaRefLocation = gl.GetUniformLocation(m_program, "uAlphaRef");
    gl.Uniform1i(gl.GetUniformLocation(m_program, "uTexture"), 0);
    gl.Uniform1i(m_alphaTestLocation, 0);
    gl.Uniform1f(m_alphaRefLocation, 0.0f);
    return true;
}

// The colour word 0xAARRGGBB lies in memory as blue, green, red, alpha; the
// BGRA size makes OpenGL read it back as red, green, blue, alpha.
void cGlGraphics::createVertexArray(GLuint& array, GLuint& vertices, GLuint* indices)
{
    gl.GenVertexArrays(1, &array);
    bindArray(array);
    gl.GenBuffers(1, &vertices);
    gl.BindBuffer(GL_ARRAY_BUFFER, vertices);
    if (indices) {
        gl.GenBuffers(1, indices);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, *indices);
    }
    gl.EnableVertexAttribArray(attributePosition);
    gl.EnableVertexAttribArray(attributeColor);
    gl.EnableVertexAttribArray(attributeTexCoord);
    pointAttributes(0);
}

void cGlGraphics::pointAttributes(uint32_t first)
{
    constexpr GLsizei stride = sizeof(sGraphicsVertex);
    const uintptr_t start = static_cast<uintptr_t>(first) * stride;
    gl.VertexAttribPointer(attributePosition, 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(start + offsetof(sGraphicsVertex, x)));
    gl.VertexAttribPointer(attributeColor, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<const void*>(start + offsetof(sGraphicsVertex, color)));
    gl.VertexAttribPointer(attributeTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(start + offsetof(sGraphicsVertex, u)));
}

} // namespace Engine::platform
