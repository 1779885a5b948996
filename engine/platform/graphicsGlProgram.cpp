// The sprite program: the sprite vertex (position, colour word, one texture
// coordinate), texture times vertex colour in colour and alpha, and the
// alpha test that passes a greater alpha, as one small program.
#include "engine/platform/graphicsGl.h"

#include "engine/platform/system.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace Engine::platform {

namespace {

enum eAttribute : GLuint { attributePosition, attributeColor, attributeTexCoord };

// The render device's projections map depth into 0..1; OpenGL's clip space
// wants -w..w.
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

// The texture stage and the alpha test that sprites and meshes share. The
// alpha test compares alpha as a byte with the reference (graphics.h), so
// that a reference from 0 to 255 cuts where the pictures' alpha bytes do.

constexpr const char* fragmentVersion = "#version 330 core\n";
constexpr const char* fragmentSource = R"(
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

GLuint compileShader(const sGlFunctions& gl, GLenum kind, std::initializer_list<const char*> sources, const char* what,
                     std::string& reason)
{
    GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.begin(), nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        reason = std::string("a shader of ") + what + " does not compile: " + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiling GLSL sets the driver's compiler up for the rest of the process
// (Mesa's built-in functions alone hold about 6 MB, which the game's
// memory carries to the end); a program loaded from the binary the driver
// gave for it before needs none of that. The binaries
// lie in the user's cache folder, one file per program and driver, named by
// a hash of both. A file the driver refuses (another version, a damaged
// file: drivers check what they are given) is compiled from source again
// and replaced.
constexpr char binaryMagic[8] = {'R', 'W', 'G', 'L', 'B', 'I', 'N', '1'};

void hashInto(uint64_t& hash, const char* text)
{
    // FNV-1a, with the terminating zero so that "ab" + "c" and "a" + "bc"
    // differ.
    for (const char* c = text ? text : "";; ++c) {
        hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001b3ULL;
        if (!*c)
            break;
    }
}

std::filesystem::path binaryFile(const sGlFunctions& gl, std::initializer_list<const char*> sources)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
        hashInto(hash, reinterpret_cast<const char*>(gl.GetString(name)));
    for (const char* source : sources)
        hashInto(hash, source);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(hash));
    return std::filesystem::path(userCacheFolder()) / "roadwright" / "programs" / name;
}

// The program from its binary file, linked; 0 when there is none or the
// driver refuses it.
GLuint loadBinary(const sGlFunctions& gl, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[sizeof binaryMagic] = {};
    uint32_t format = 0;
    if (!in.read(magic, sizeof magic) || !std::equal(magic, magic + sizeof magic, binaryMagic)
        || !in.read(reinterpret_cast<char*>(&format), sizeof format))
        return 0;
    const std::vector<char> binary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (binary.empty() || binary.size() > (64u << 20))
        return 0;
    const GLuint program = gl.CreateProgram();
    gl.ProgramBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        gl.DeleteProgram(program);
        // A refused binary leaves an error behind on some drivers.
        while (gl.GetError() != GL_NO_ERROR) {
        }
        return 0;
    }
    return program;
}

// Written under a name of its own and renamed into place, so that a start
// beside this one never reads half a file. Failing to keep it costs only a
// compile at the next start.
void storeBinary(const sGlFunctions& gl, GLuint program, const std::filesystem::path& file)
{
    GLint length = 0;
    gl.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<char> binary(static_cast<size_t>(length));
    GLenum format = 0;
    gl.GetProgramBinary(program, length, &length, &format, binary.data());
    if (length <= 0 || gl.GetError() != GL_NO_ERROR)
        return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path part = file;
    part += ".";
    part += std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const uint32_t format32 = format;
        out.write(binaryMagic, sizeof binaryMagic);
        out.write(reinterpret_cast<const char*>(&format32), sizeof format32);
        out.write(binary.data(), length);
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    std::filesystem::rename(part, file, error);
    if (error)
        std::filesystem::remove(part, error);
}

} // namespace

// Only drivers that give program binaries in some format keep them.
bool cGlGraphics::keepsProgramBinaries()
{
    if (!gl.ProgramBinary || !gl.GetProgramBinary || !gl.ProgramParameteri)
        return false;
    GLint formats = 0;
    gl.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    clearErrors();
    return formats > 0;
}

GLuint cGlGraphics::linkProgram(const char* vertexSource, const char* const* attributes,
                                GLuint attributeCount, const char* what, std::string& reason)
{
    std::filesystem::path file;
    if (m_programBinaries) {
        std::string bindings;
        for (GLuint a = 0; a < attributeCount; ++a)
            bindings += std::string(attributes[a]) + ",";
        file = binaryFile(gl, {vertexSource, fragmentVersion, fragmentSource,
                               bindings.c_str(), "fragColor"});
        if (const GLuint program = loadBinary(gl, file))
            return program;
    }
    const GLuint vertex = compileShader(gl, GL_VERTEX_SHADER, {vertexSource}, what, reason);
    if (!vertex)
        return 0;
    const GLuint fragment = compileShader(gl, GL_FRAGMENT_SHADER,
                                          {fragmentVersion, fragmentSource}, what, reason);
    if (!fragment) {
        gl.DeleteShader(vertex);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    if (m_programBinaries)
        gl.ProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    for (GLuint a = 0; a < attributeCount; ++a)
        gl.BindAttribLocation(program, a, attributes[a]);
    gl.BindFragDataLocation(program, 0, "fragColor");
    gl.LinkProgram(program);
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        reason = std::string("the program of ") + what + " does not link: " + log;
        gl.DeleteProgram(program);
        return 0;
    }
    if (m_programBinaries)
        storeBinary(gl, program, file);
    return program;
}

bool cGlGraphics::buildProgram(std::string& reason)
{
    static constexpr const char* attributes[] = {"aPosition", "aColor", "aTexCoord"};
    static_assert(std::size(attributes) == attributeTexCoord + 1, "one name per attribute, in their order");
    m_sprite.name = linkProgram(vertexSource, attributes, std::size(attributes), "sprites", reason);
    if (!m_sprite.name)
        return false;
    gl.UseProgram(m_sprite.name);
    m_sprite.projection = gl.GetUniformLocation(m_sprite.name, "uProjection");
    m_sprite.alphaTest = gl.GetUniformLocation(m_sprite.name, "uAlphaTest");
    m_sprite.alphaRef = gl.GetUniformLocation(m_sprite.name, "uAlphaRef");
    gl.Uniform1i(gl.GetUniformLocation(m_sprite.name, "uTexture"), 0);
    applySpriteUniforms();
    return true;
}

void cGlGraphics::applySpriteUniforms()
{
    if (m_vertexProgram) {
        applyVertexProgramUniforms();
        return;
    }
    const sSpriteProgram& program = m_sprite;
    gl.UniformMatrix4fv(program.projection, 1, GL_FALSE, m_projection.data());
    gl.Uniform1i(program.alphaTest, m_states[static_cast<size_t>(eRenderState::alphaTestEnable)] ? 1 : 0);
    gl.Uniform1f(program.alphaRef, static_cast<float>(m_states[static_cast<size_t>(eRenderState::alphaRef)] & 0xFF));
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
