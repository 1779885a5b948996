// The device factory: how resources get their device objects. The render
// device implements it as its second base and so fills its single-instance
// slot for as long as it lives.
//
// The factory's policies live here, above the graphics layer, so that they
// hold for every device and can be tested on a recording one:
//   - the memory-pool fallback: a texture that the default pool refuses for
//     lack of video memory is asked for once more in the managed pool;
//   - textures from image file bytes: JNG data (recognised by its
//     signature) and PNG, JPEG, BMP and TGA files, each at the top left of
//     a power-of-two canvas where the device needs one;
//   - vertex shaders from the data's vertex-shader code, translated for the
//     device (vertexShaderCode.h); code that cannot run is refused with a
//     line in the "error" log, and what names it draws with the fixed
//     vertex format;
//   - every failure that remains becomes one engine error text,
//     "Direct3D function call failed\n<call>\n<result code name>"; a JNG
//     image or a mask that cannot be decoded is told by a line naming the
//     file and the reason.
// A device implements makeTexture() (a texture of exactly the asked size),
// the texture-memory counter and, where it runs vertex shaders,
// makeVertexProgram() and freeVertexProgram().
//
// While a factory exists it is the resource manager's loader of the kinds
// that live on the device: textures (kind 0), vertex shaders (3), meshes
// (5) and the animations that pose them (6). Those resources reach the
// device only through it: the factory knows its graphics device, the
// resources do not.
#pragma once

#include "engine/core/singleton.h"
#include "engine/media/deviceTexture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class cMeshBuffer;

// Result codes: 0 or positive is success. A failure's name is what the
// error texts print (getD3DErrorText).
using tResult = int32_t;
inline constexpr tResult D3D_OK = 0;
inline constexpr tResult D3DERR_OUTOFVIDEOMEMORY = tResult(0x8876017Cu);
inline constexpr tResult D3DERR_INVALIDCALL = tResult(0x8876086Cu);
inline constexpr tResult D3DXERR_INVALIDDATA = tResult(0x88760B59u);
inline constexpr tResult E_OUTOFMEMORY = tResult(0x8007000Eu);

// Where a resource asks to live; the device decides where it does.
enum ePool : uint32_t { PoolDefault = 0, PoolManaged = 1, PoolSystemMem = 2 };

// What a texture's file tells of its image; nobody reads more.
struct sImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
};

class iDeviceFactory : public cSingleton<iDeviceFactory> {
public:
    virtual ~iDeviceFactory();

    // Without data: an empty texture of width × height in the pool,
    // transparent black; a failure is reported with the call text
    // "CreateTexture(...)".
    // With data beginning with the JNG signature: the JNG image at its own
    // size in the managed pool, or, when the device refuses that size, at
    // the next powers of two with the image at the top left; pool, width
    // and height are not used.
    // With other data: the image decoded without scaling, on a texture of
    // the image's own size where the device takes any size
    // (takesAnyTextureSize), else on one whose sides are the next powers of
    // two with the image at the top left, in the pool; the size always
    // comes from the file (every caller passes width and height 0). A
    // failure is reported with the call text
    // "D3DXCreateTextureFromFileInMemoryEx(...)", bytes that are no image
    // of a known format with the code D3DXERR_INVALIDDATA.
    // `info` (may be null) receives the image's own size. `name` names a
    // JNG file in the text of its decoding failure. Returns D3D_OK;
    // failures throw the engine error and leave `texture` empty.
    virtual tResult createTexture(const void* data, const uint32_t* size, std::unique_ptr<cDeviceTexture>& texture,
                                  uint32_t pool, sImageInfo* info, uint32_t width, uint32_t height,
                                  const std::string& name = {});

    // Vertex-shader code (vs.1.0 or vs.1.1 function tokens, `*size` bytes of
    // them) made into a program of the device (vertexShaderCode.h): the
    // handle is the program's, never 0. Code that is refused, or that the
    // device cannot build, leaves the handle 0, writes a line naming `name`
    // and the reason to the "error" log, and returns D3DERR_INVALIDCALL:
    // sprites that name the shader draw with the fixed vertex format.
    virtual tResult createVertexShader(const void* code, const uint32_t* size, uint32_t* shader,
                                       const std::string& name = {});
    // Frees the program and sets the handle to 0.
    virtual tResult deleteVertexShader(uint32_t* shader);

    // A mesh's store of `count` 16-bit indices, and its store of `count`
    // vertices of `size` bytes each in the vertex format `format` (the
    // mesh's own, which its draws name), each asked for in the pool and,
    // when the default pool is out of video memory, once more in the
    // managed pool. The content is written afterwards (cMeshBuffer::write).
    // Returns the last result, with `buffer` empty on failure; a store too
    // large to count in bytes is D3DERR_INVALIDCALL.
    virtual tResult createIndexBuffer(uint32_t count, std::unique_ptr<cMeshBuffer>& buffer, uint32_t pool);
    virtual tResult createVertexBuffer(uint32_t count, uint32_t size, uint32_t format,
                                       std::unique_ptr<cMeshBuffer>& buffer, uint32_t pool);

    // Whether the device makes textures of any size, so that pictures need
    // no canvas padded to powers of two.
    virtual bool takesAnyTextureSize() const { return false; }

    // The render device's count of texture bytes, kept by the textures.
    virtual void addTextureMemory(uint32_t bytes) = 0;
    virtual void removeTextureMemory(uint32_t bytes) = 0;

protected:
    // Installs the texture loader when a resource manager exists.
    iDeviceFactory();

    // The device beneath: a texture of exactly width × height in the pool,
    // filled with `pixels` (rows from the top, width × 4 bytes each, B G R
    // A) or transparent black when they are null. Returns D3D_OK, or the
    // failure's code (D3DERR_OUTOFVIDEOMEMORY when the device has no room
    // for it) with `texture` left empty.
    virtual tResult makeTexture(uint32_t width, uint32_t height, uint32_t pool, const uint8_t* pixels,
                                std::unique_ptr<cDeviceTexture>& texture) = 0;

    // The device beneath: a mesh store of `bytes` bytes in the pool
    // (cMeshBuffer::create on its graphics device). Returns D3D_OK, or the
    // failure's code with `buffer` left empty.
    virtual tResult makeBuffer(uint32_t bytes, uint32_t pool, std::unique_ptr<cMeshBuffer>& buffer) = 0;

    // The device beneath: a vertex program from its source (graphics.h,
    // createVertexProgram), or 0 with the reason; and freeing one. A device
    // without programs keeps these.
    virtual uint32_t makeVertexProgram(const std::string& source, std::string& reason);
    virtual void freeVertexProgram(uint32_t program) {}

private:
    // The JNG branch of createTexture.
    tResult decodeJng(const uint8_t* data, uint32_t size, std::unique_ptr<cDeviceTexture>& texture,
                      sImageInfo* info, const std::string& name);
};

// Null outside the render device's lifetime.
inline iDeviceFactory* getDeviceFactory() { return iDeviceFactory::getInstance(); }

// Runs `create(pool)`, and once more with the managed pool when the default
// pool is out of video memory. Returns the last result.
template <class F>
tResult createWithPoolFallback(uint32_t pool, F&& create)
{
    const tResult result = create(pool);
    if (result == D3DERR_OUTOFVIDEOMEMORY && pool == PoolDefault)
        return create(uint32_t(PoolManaged));
    return result;
}

// The name of a result code, as the error texts print it.
const char* getD3DErrorText(tResult code);

// Stores "Direct3D function call failed\n" + call text + "\n" + the code's
// name (and "\n" + detail when there is one) as the engine's error text and
// throws it.
[[noreturn]] void reportD3DError(tResult code, const std::string& callText, const std::string& detail = {});

// The line that names an image file that could not be decoded, and why:
// "The image \"<name>\" cannot be decoded: <reason>." (without a name:
// "The image cannot be decoded: <reason>.").
std::string describeImageFailure(const std::string& name, const std::string& reason);

// The failure of decoding image bytes, as JNG textures and masks report it:
// for JNG data an engine error of that line alone (the JNG decoder is no
// device call), otherwise reportD3DError with D3DXERR_INVALIDDATA, the
// call text "D3DXCreateTextureFromFileInMemoryEx(...)" and that line.
[[noreturn]] void reportImageFailure(bool jng, const std::string& name, const std::string& reason);

} // namespace Engine
