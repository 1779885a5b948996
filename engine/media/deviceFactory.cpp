/*
 * Turns file bytes and size requests into textures, mesh stores and vertex programs by way of the
 * virtual make functions that a device supplies. The constructor and destructor install and remove
 * the matching resource loaders, so loading by name works while a factory lives. createTexture
 * sends JNG data to decodeJng and decodes other images itself; texture failures end in
 * reportD3DError or reportImageFailure, which throw. Buffer and shader failures come back as
 * result codes instead, so their callers must look at the result.
 */
#include "engine/media/deviceFactory.h"

#include "engine/core/errors.h"
#include "engine/core/resourceManager.h"
#include "engine/core/log.h"
#include "engine/media/animation.h"
#include "engine/media/bitmapFont.h"
#include "engine/media/mesh.h"
#include "engine/media/meshBuffer.h"
#include "engine/media/textureResource.h"
#include "engine/media/vertexShaderCode.h"
#include "engine/media/vertexShaderResource.h"
#include "engine/platform/image.h"

#include <cstdint>
#include <cstring>

namespace Engine {

namespace {

constexpr const char* kCreateTexture = "CreateTexture(...)";
constexpr const char* kFromFile = "D3DXCreateTextureFromFileInMemoryEx(...)";

struct sErrorName {
    tResult code;
    const char* name;
};

// The codes this engine's devices and policies produce.
constexpr sErrorName kErrorNames[] = {
    {D3D_OK, "S_OK"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
    {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
};

// The failure codes have their top bit set, so as signed 32-bit numbers they are negative.
bool failed(tResult result)
{
    return result < 0;
}

// The image at the top left of a canvas of the next powers of two, the
// rest transparent black.
platform::sImage onPowerOfTwoCanvas(const platform::sImage& image)
{
    platform::sImage canvas;
    canvas.width = platform::nextPowerOfTwo(image.width);
    canvas.height = platform::nextPowerOfTwo(image.height);
    // The zero fill makes the padding transparent; the loop below overwrites only the image's
    // part.
    canvas.pixels.assign(size_t(canvas.width) * canvas.height * 4, 0);
    // Copied row by row because the row lengths differ: a 100 x 60 image gets a 128 x 64 canvas,
    // where 400 bytes are copied into each row of 512.
    for (uint32_t y = 0; y < image.height; ++y)
        std::memcpy(canvas.pixels.data() + size_t(y) * canvas.width * 4,
                    image.pixels.data() + size_t(y) * image.width * 4, size_t(image.width) * 4);
    return canvas;
}

struct sDeviceLoader {
    eResourceType type;
    tResourceLoader loader;
};

// The constructor and the destructor both walk this table, so a kind added here is installed and
// removed together.
constexpr sDeviceLoader kDeviceLoaders[] = {
    {eResourceType::Texture, &loadTextureResource},
    {eResourceType::VertexShader, &loadVertexShaderResource},
    {eResourceType::Mesh, &loadMeshResource},
    {eResourceType::Animation, &loadAnimationResource},
};

} // namespace

iDeviceFactory::iDeviceFactory()
{
    // Without a resource manager at this moment no loader is installed, and nothing here makes up
    // for it later; the manager has to exist first.
    if (cResourceManager* resources = getResourceManager()) {
        for (const sDeviceLoader& entry : kDeviceLoaders)
            resources->setLoader(entry.type, entry.loader);
        // Bitmap fonts come with their glyph textures, and preload lists
        // name both; a font needs no device, so its loader stays.
        resources->setLoader(eResourceType::BitmapFont, &cBitmapFont::loadResource);
    }
}

iDeviceFactory::~iDeviceFactory()
{
    if (cResourceManager* resources = getResourceManager())
        for (const sDeviceLoader& entry : kDeviceLoaders)
            resources->setLoader(entry.type, nullptr);
}

namespace {

// A store of count items of `size` bytes, asked for with the pool fallback.
template <class F>
tResult createStore(uint64_t count, uint64_t size, uint32_t pool, std::unique_ptr<cMeshBuffer>& buffer, F&& make)
{
    // Emptied first, so the refusal below does not leave an earlier store in the caller's hands.
    buffer.reset();
    // Multiplied in 64 bits, where two 32-bit factors cannot overflow. 65536 items of 65536 bytes
    // give 4294967296, one more than UINT32_MAX, and are refused; in 32 bits the product would
    // wrap to 0.
    const uint64_t bytes = count * size;
    if (bytes > UINT32_MAX)
        return D3DERR_INVALIDCALL;
    return createWithPoolFallback(pool, [&](uint32_t p) { return make(static_cast<uint32_t>(bytes), p); });
}

} // namespace

tResult iDeviceFactory::createIndexBuffer(uint32_t count, std::unique_ptr<cMeshBuffer>& buffer, uint32_t pool)
{
    // Two bytes an index, so 300 indices ask for 600 bytes. The inner lambda may run twice, once
    // for each pool tried.
    return createStore(count, sizeof(uint16_t), pool, buffer,
                       [&](uint32_t bytes, uint32_t p) { return makeBuffer(bytes, p, buffer); });
}

tResult iDeviceFactory::createVertexBuffer(uint32_t count, uint32_t size, uint32_t format,
                                           std::unique_ptr<cMeshBuffer>& buffer, uint32_t pool)
{
    return createStore(count, size, pool, buffer,
                       [&](uint32_t bytes, uint32_t p) { return makeBuffer(bytes, p, buffer); });
}

tResult iDeviceFactory::createVertexShader(const void* code, const uint32_t* size, uint32_t* shader,
                                          const std::string& name)
{
    *shader = 0;
    std::string source;
    std::string reason;
    // Translation and building share one failure path: whichever refuses leaves its words in
    // reason for the log line below.
    if (translateVertexShader(code, size ? *size : 0, source, reason)) {
        *shader = makeVertexProgram(source, reason);
        if (*shader)
            return D3D_OK;
    }
    if (cLogManager* logs = getLogManager())
        logs->getLog(L"error", false)
            .write("%s", ("The vertex shader" + (name.empty() ? std::string() : " \"" + name + "\"")
                          + " cannot be used: " + reason + ". What names it draws with the fixed vertex format.")
                             .c_str());
    return D3DERR_INVALIDCALL;
}

tResult iDeviceFactory::deleteVertexShader(uint32_t* shader)
{
    // A handle of 0 stands for no program, so deleting the same variable twice frees the program
    // once.
    if (*shader)
        freeVertexProgram(*shader);
    *shader = 0;
    return D3D_OK;
}

uint32_t iDeviceFactory::makeVertexProgram(const std::string&, std::string& reason)
{
    // A device that keeps this default sends each translated shader to the log line in
    // createVertexShader, with this reason.
    reason = "this device runs no vertex shaders";
    return 0;
}

tResult iDeviceFactory::createTexture(const void* data, const uint32_t* size, std::unique_ptr<cDeviceTexture>& texture,
                                      uint32_t pool, sImageInfo* info, uint32_t width, uint32_t height,
                                      const std::string& name)
{
    texture.reset();
    if (!data) {
        const tResult result = createWithPoolFallback(
            pool, [&](uint32_t p) { return makeTexture(width, height, p, nullptr, texture); });
        // reportD3DError does not return, so the return below is reached only with a success.
        if (failed(result))
            reportD3DError(result, kCreateTexture);
        return result;
    }

    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint32_t count = size ? *size : 0;
    if (platform::hasJngSignature(bytes, count))
        return decodeJng(bytes, count, texture, info, name);

    platform::sImage canvas;
    sImageInfo source;
    std::string reason;
    // The two decoders report the size differently. decodeImage gives the image at its own size,
    // copied into source below; decodeTextureImage pads the canvas and writes the image's own size
    // into source. A 100 x 60 picture on a 128 x 64 canvas thus still reports 100 x 60.
    const bool decoded = takesAnyTextureSize()
                             ? platform::decodeImage(bytes, count, canvas, reason)
                             : platform::decodeTextureImage(bytes, count, canvas, source.width, source.height, reason);
    if (!decoded)
        reportD3DError(D3DXERR_INVALIDDATA, kFromFile);
    if (takesAnyTextureSize())
        source = {canvas.width, canvas.height};
    // The pixels stay in canvas until the function ends, so a second try in the managed pool fills
    // the texture from the same decoded image.
    const tResult result = createWithPoolFallback(pool, [&](uint32_t p) {
        return makeTexture(canvas.width, canvas.height, p, canvas.pixels.data(), texture);
    });
    if (failed(result))
        reportD3DError(result, kFromFile);
    // Written only after success, since the failure above throws; on a throw the caller's info
    // keeps its old content.
    if (info)
        *info = source;
    return result;
}

tResult iDeviceFactory::decodeJng(const uint8_t* data, uint32_t size, std::unique_ptr<cDeviceTexture>& texture,
                                  sImageInfo* info, const std::string& name)
{
    platform::sImage image;
    std::string reason;
    // reportImageFailure throws, so the code below runs only with a decoded image.
    if (!platform::readMNG(data, size, image, reason))
        reportImageFailure(true, name, reason);
    // Asked for directly in the managed pool, which leaves createWithPoolFallback nothing to fall
    // back to.
    tResult result = makeTexture(image.width, image.height, PoolManaged, image.pixels.data(), texture);
    // Any failure leads to the second try, not just a refused size, and the second result replaces
    // the first in the report.
    if (failed(result)) {
        // The device may take only power-of-two sizes.
        const platform::sImage canvas = onPowerOfTwoCanvas(image);
        result = makeTexture(canvas.width, canvas.height, PoolManaged, canvas.pixels.data(), texture);
    }
    platform::freeData(image);
    // Both sizes refused: reported like every other texture failure.
    if (failed(result))
        reportD3DError(result, kCreateTexture);
    // Read after freeData, so that call must leave width and height in place. They are the image's
    // own, even when the texture is the larger canvas.
    if (info)
        *info = {image.width, image.height};
    return result;
}

const char* getD3DErrorText(tResult code)
{
    for (const sErrorName& entry : kErrorNames)
        if (entry.code == code)
            return entry.name;
    // A code outside the table still gets a text, so error messages can be built for any result.
    return "Unknown";
}

void reportD3DError(tResult code, const std::string& callText, const std::string& detail)
{
    // D3DERR_INVALIDCALL from an empty texture reads "Direct3D function call failed",
    // "CreateTexture(...)" and "D3DERR_INVALIDCALL" on three lines; a detail adds a fourth.
    std::string text = "Direct3D function call failed\n" + callText + "\n" + getD3DErrorText(code);
    if (!detail.empty())
        text += "\n" + detail;
    throwError(text);
}

std::string describeImageFailure(const std::string& name, const std::string& reason)
{
    return (name.empty() ? std::string("The image") : "The image \"" + name + "\"") + " cannot be decoded: " +
           reason + ".";
}

void reportImageFailure(bool jng, const std::string& name, const std::string& reason)
{
    // Both branches end in a throw, which the noreturn promise in the header depends on.
    if (jng)
        throwError(describeImageFailure(name, reason));
    reportD3DError(D3DXERR_INVALIDDATA, kFromFile, describeImageFailure(name, reason));
}

} // namespace Engine
