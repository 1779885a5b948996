// The OpenGL 3.3 core functions the graphics layer calls, looked up through
// SDL once a context is current, so that nothing links against a loader
// library.
#pragma once

#include <GL/glcorearb.h>

#include <string>

namespace Engine::platform {

// Keeps the names of the OpenGL entry points in two lists and makes both the members of
// sGlFunctions and the lookups in loadGlFunctions from them, by applying a macro X to every entry.
// An entry pairs the pointer type from glcorearb.h with the name less its gl prefix:
// X(PFNGLFLUSHPROC, Flush) gives the member Flush and the lookup of glFlush. A new function
// therefore needs one line in a list and nothing else to be declared and loaded. The required
// pointers can be relied on only after loadGlFunctions has returned true, which is why
// cGlGraphics::init calls it before any other step.
#define RW_GL_FUNCTIONS(X)                                                                                            \
    X(PFNGLGETSTRINGPROC, GetString)                                                                                  \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                              \
    X(PFNGLGETERRORPROC, GetError)                                                                                    \
    X(PFNGLENABLEPROC, Enable)                                                                                        \
    X(PFNGLDISABLEPROC, Disable)                                                                                      \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                                  \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                                                          \
    X(PFNGLSTENCILFUNCPROC, StencilFunc)                                                                              \
    X(PFNGLSTENCILOPPROC, StencilOp)                                                                                  \
    X(PFNGLSTENCILMASKPROC, StencilMask)                                                                              \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                                  \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                                  \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                                                              \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                                    \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                                \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                                                                \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                                                                            \
    X(PFNGLCLEARPROC, Clear)                                                                                          \
    X(PFNGLFLUSHPROC, Flush)                                                                                          \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                                \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                              \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                              \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                        \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                              \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                          \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                                \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                          \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                          \
    X(PFNGLTEXPARAMETERIVPROC, TexParameteriv)                                                                        \
    X(PFNGLGETTEXIMAGEPROC, GetTexImage)                                                                              \
    X(PFNGLGETTEXLEVELPARAMETERIVPROC, GetTexLevelParameteriv)                                                        \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                              \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                                        \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                              \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                                  \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                                \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                          \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                                \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                                \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                          \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                                      \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                                \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                      \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                      \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                              \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                            \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                            \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                          \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                              \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                    \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                            \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                          \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                            \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                                \
    X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation)                                                            \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                              \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                            \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                                  \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                          \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                                \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                                \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                                  \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                                  \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                                    \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                            \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                                \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                                    \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)                                                            \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                                                                \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                                                                \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                                                                \
    X(PFNGLCULLFACEPROC, CullFace)                                                                                    \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                                  \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)

// Those a driver may lack (program binaries are OpenGL 4.1 or an extension
// of 3.3); null when it does.
#define RW_GL_OPTIONAL_FUNCTIONS(X)                                                                                   \
    X(PFNGLPROGRAMPARAMETERIPROC, ProgramParameteri)                                                                  \
    X(PFNGLGETPROGRAMBINARYPROC, GetProgramBinary)                                                                    \
    X(PFNGLPROGRAMBINARYPROC, ProgramBinary)

// Holds one plain pointer for each entry, null until loadGlFunctions sets it. A failed load leaves
// the table filled only up to the missing function, in list order, and the destructor of
// cGlGraphics depends on that order when init has failed: it tests DeleteProgram alone before it
// also calls DeleteSamplers, DeleteTextures, DeleteBuffers and DeleteVertexArrays. Those four
// stand earlier in the list, so a DeleteProgram that was found means they were found too. With
// DeleteProgram moved above one of them, a load that stopped in between would make the destructor
// call a null pointer.
struct sGlFunctions {
// Turns an entry into a member: X(PFNGLENABLEPROC, Enable) becomes PFNGLENABLEPROC Enable =
// nullptr, so a call reads gl.Enable(...). The macro brings its own semicolon because the lists
// put nothing between their entries; any other macro passed to them must do the same. The null
// start is needed, as the constructor of cGlGraphics does not set the table: without it the
// entries after a failed lookup would hold indeterminate values and the destructor's test of
// DeleteProgram would mean nothing. The macro is undefined after its two uses, while the lists
// stay defined for loadGlFunctions to expand.
#define RW_GL_MEMBER(type, name) type name = nullptr;
    // After a successful load the required pointers need no test, but the optional ones can still
    // be null and must be tested before each use. Moving ProgramBinary to the required list would
    // make init fail with "OpenGL lacks glProgramBinary" wherever the lookup gives null. A name
    // entered twice, in one list or across both, declares the same member twice and does not
    // compile. A name paired with another function's type does compile, since the lookup goes
    // through reinterpret_cast, and the call through it is then undefined behaviour, so check both
    // halves of a new entry.
    RW_GL_FUNCTIONS(RW_GL_MEMBER)
    RW_GL_OPTIONAL_FUNCTIONS(RW_GL_MEMBER)
#undef RW_GL_MEMBER
};

// Looks every function up in the current context; false, with the name of
// the first one missing, when any is. The optional ones are looked up too.
bool loadGlFunctions(sGlFunctions& gl, std::string& missing);

} // namespace Engine::platform
