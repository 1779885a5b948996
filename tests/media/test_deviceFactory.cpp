// The device factory's policies on a recording device: empty textures, the
// pool fallback, textures from image bytes on power-of-two canvases (at
// their own size on a device that takes any size), JNG
// images with their power-of-two retry, and the failure texts.
#include "engine/media/deviceFactory.h"
#include "engine/media/meshBuffer.h"

#include "engine/core/errors.h"
#include "tests/core/test_fileSystemFixture.h"
#include "tests/media/test_imageFixtures.h"
#include "tests/media/test_recordingFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rwtest::images;
using Engine::PoolDefault;
using Engine::PoolManaged;
using Engine::sImageInfo;
using Engine::tResult;
using rwtest::errorOf;
using rwtest::RecordingFactory;

// The two refusals the tests inject. Out of video memory sends a request for the default pool to
// the managed pool; an invalid call does not, but it makes a JNG image try again at power-of-two
// size.
constexpr tResult OutOfVideoMemory = Engine::D3DERR_OUTOFVIDEOMEMORY;
constexpr tResult InvalidCall = Engine::D3DERR_INVALIDCALL;

// Holds one recording factory with the texture and image information that its calls fill. Requests
// pile up over the calls of a test, so a test that makes several clears them in between.
class DeviceFactory : public ::testing::Test {
protected:
    // createTexture with the file's bytes (none for an empty texture).
    tResult create(const std::string* file, uint32_t pool, uint32_t width = 0, uint32_t height = 0,
                   const std::string& name = "ui/picture.png")
    {
        // The size goes by pointer; data and size are both null for an empty texture, whose width
        // and height the caller must then give.
        const uint32_t size = file ? uint32_t(file->size()) : 0;
        return factory.createTexture(file ? file->data() : nullptr, file ? &size : nullptr, texture, pool, &info, width,
                                     height, name);
    }

    // Turns the recorded requests into short texts such as "64x32 pool 1 empty", in the order they
    // were made. Refused requests are listed too, which makes retries visible.
    std::vector<std::string> requested() const
    {
        std::vector<std::string> out;
        for (const RecordingFactory::Request& r : factory.requests)
            out.push_back(std::to_string(r.width) + "x" + std::to_string(r.height) + " pool " + std::to_string(r.pool) +
                          (r.hasPixels ? " pixels" : " empty"));
        return out;
    }

    // Its refusals are used up from the front, one per request; once none are left, requests
    // succeed.
    RecordingFactory factory;
    std::unique_ptr<Engine::cDeviceTexture> texture;
    sImageInfo info;
};

TEST_F(DeviceFactory, EmptyTextureIsTransparentBlackOfTheAskedSize)
{
    EXPECT_EQ(create(nullptr, PoolManaged, 64, 32), Engine::D3D_OK);
    EXPECT_EQ(requested(), std::vector<std::string>{"64x32 pool 1 empty"});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWidth(), 64u);
    EXPECT_EQ(texture->getHeight(), 32u);
}

TEST_F(DeviceFactory, OnlyTheDefaultPoolFallsBackOnceToTheManagedPool)
{
    // The refusals to inject in order, and the pools that must have been asked in order.
    struct Case {
        uint32_t pool;
        std::vector<tResult> refusals;
        std::vector<uint32_t> pools;
        // The result code's name when a failure remains.
        std::string failure;
    };
    // The second case shows that the fallback happens once: two refusals give two requests and
    // then the error. The managed pool has nowhere to fall back to, and an invalid call is final
    // at the first request.
    const Case cases[] = {
        {PoolDefault, {OutOfVideoMemory}, {PoolDefault, PoolManaged}, ""},
        {PoolDefault, {OutOfVideoMemory, OutOfVideoMemory}, {PoolDefault, PoolManaged}, "D3DERR_OUTOFVIDEOMEMORY"},
        {PoolManaged, {OutOfVideoMemory}, {PoolManaged}, "D3DERR_OUTOFVIDEOMEMORY"},
        {PoolDefault, {InvalidCall}, {PoolDefault}, "D3DERR_INVALIDCALL"},
    };
    const std::string png = pngOf(3, 2, pattern(3, 2, true));
    // Empty textures and textures from image bytes must follow the same pool rules; only the call
    // named in the error text differs.
    for (const bool fromFile : {false, true}) {
        const std::string call = fromFile ? "D3DXCreateTextureFromFileInMemoryEx(...)" : "CreateTexture(...)";
        for (const Case& c : cases) {
            factory.requests.clear();
            // Set anew for each case, so that no refusal left from the case before can disturb
            // this one.
            factory.refusals.assign(c.refusals.begin(), c.refusals.end());
            const std::string error = errorOf([&] { create(fromFile ? &png : nullptr, c.pool, 4, 4); });
            const std::string expected =
                c.failure.empty() ? "<nothing thrown>" : "Direct3D function call failed\n" + call + "\n" + c.failure;
            EXPECT_EQ(error, expected) << call << " pool " << c.pool;
            if (!c.failure.empty()) {
                EXPECT_EQ(Engine::getErrorText(), expected);
                // The texture may still be there from an earlier case that succeeded, so a failing
                // call has to clear it.
                EXPECT_FALSE(texture);
            }
            std::vector<uint32_t> pools;
            for (const RecordingFactory::Request& r : factory.requests)
                pools.push_back(r.pool);
            EXPECT_EQ(pools, c.pools) << call << " pool " << c.pool;
        }
    }
}

// Mesh stores are sized by what they hold: 16-bit indices, vertices of the
// given size. The default pool out of video memory is asked once more in
// the managed pool; whatever remains is returned, never thrown.
TEST_F(DeviceFactory, MeshStoresAreSizedByWhatTheyHoldAndFallBackFromTheDefaultPool)
{
    using Store = std::pair<uint32_t, uint32_t>;
    struct Case {
        const char* what;
        uint32_t pool;
        std::vector<tResult> refusals;
        tResult result;
        std::vector<uint32_t> pools;
    };
    const Case cases[] = {
        {"made at once", PoolManaged, {}, Engine::D3D_OK, {PoolManaged}},
        {"made in the managed pool", PoolDefault, {OutOfVideoMemory}, Engine::D3D_OK, {PoolDefault, PoolManaged}},
        {"no room in either pool", PoolDefault, {OutOfVideoMemory, OutOfVideoMemory}, OutOfVideoMemory,
         {PoolDefault, PoolManaged}},
        {"no room in the managed pool", PoolManaged, {OutOfVideoMemory}, OutOfVideoMemory, {PoolManaged}},
        {"refused otherwise", PoolDefault, {InvalidCall}, InvalidCall, {PoolDefault}},
    };
    for (const bool indices : {true, false}) {
        // Six 16-bit indices take 12 bytes, four vertices of 20 bytes take 80.
        const uint32_t bytes = indices ? 6 * 2 : 4 * 20;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(indices ? "indices, " : "vertices, ") + c.what);
            factory.bufferRequests.clear();
            factory.refusals.assign(c.refusals.begin(), c.refusals.end());
            std::unique_ptr<Engine::cMeshBuffer> buffer;
            const tResult result = indices ? factory.createIndexBuffer(6, buffer, c.pool)
                                           : factory.createVertexBuffer(4, 20, 0x112, buffer, c.pool);
            EXPECT_EQ(result, c.result);
            std::vector<Store> expected;
            // The second attempt must ask for the full size again, changing the pool alone.
            for (uint32_t pool : c.pools)
                expected.push_back({bytes, pool});
            EXPECT_EQ(factory.bufferRequests, expected);
            // A buffer exists exactly when the result is D3D_OK. The assertion stops the test on a
            // mismatch.
            ASSERT_EQ(bool(buffer), c.result == Engine::D3D_OK);
            if (buffer) {
                EXPECT_EQ(buffer->getSize(), bytes);
                // The buffer's id must lead to a store of the same size in the graphics behind the
                // factory.
                EXPECT_EQ(factory.graphics->buffers.at(buffer->getId()).size(), bytes);
            }
        }
    }
    std::unique_ptr<Engine::cMeshBuffer> huge;
    factory.bufferRequests.clear();
    // The product is 2 to the power of 32, which wraps to 0 in 32 bits. It must be refused before
    // the device is asked, or a store of no bytes could be made.
    EXPECT_EQ(factory.createVertexBuffer(0x10000, 0x10000, 0x112, huge, PoolManaged), InvalidCall)
        << "more bytes than a store can count";
    EXPECT_TRUE(factory.bufferRequests.empty());
}

TEST_F(DeviceFactory, FileTextureIsThePowerOfTwoCanvasWithTheImageSizeInTheInformation)
{
    const tArgb source = pattern(300, 200, true);
    const std::string png = pngOf(300, 200, source);
    // With no size given the canvas comes from the image: 300 rounds up to 512 and 200 to 256. The
    // information keeps 300 x 200, from which the used part of the texture can be worked out.
    EXPECT_EQ(create(&png, PoolDefault), Engine::D3D_OK);
    EXPECT_EQ(requested(), std::vector<std::string>{"512x256 pool 0 pixels"});
    EXPECT_EQ(info.width, 300u);
    EXPECT_EQ(info.height, 200u);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWidth(), 512u);
    // The last image row, and the first row below the image.
    const std::vector<uint8_t>& pixels = factory.requests[0].pixels;
    const std::vector<uint8_t> lastRow = bgraOf(tArgb(source.end() - 300, source.end()));
    // Canvas rows are 512 x 4 = 2048 bytes apart. Of row 199 the first 300 x 4 = 1200 bytes are
    // image and the other 212 pixels transparent black.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 199 * 512 * 4, pixels.begin() + 199 * 512 * 4 + 1200), lastRow);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 199 * 512 * 4 + 1200, pixels.begin() + 200 * 512 * 4),
              std::vector<uint8_t>(212 * 4, 0));
    // The 256 - 200 = 56 rows below the image are transparent black as well.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 200 * 512 * 4, pixels.end()), std::vector<uint8_t>(56 * 512 * 4, 0));
}

TEST_F(DeviceFactory, FileTextureIsTheImageAloneOnADeviceThatTakesAnySize)
{
    // Must be set before the texture is created, as it decides whether a canvas is used.
    factory.anyTextureSize = true;
    const tArgb source = pattern(300, 200, true);
    const std::string png = pngOf(300, 200, source);
    EXPECT_EQ(create(&png, PoolDefault), Engine::D3D_OK);
    EXPECT_EQ(requested(), std::vector<std::string>{"300x200 pool 0 pixels"});
    EXPECT_EQ(info.width, 300u);
    EXPECT_EQ(info.height, 200u);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWidth(), 300u);
    EXPECT_EQ(texture->getHeight(), 200u);
    // Without padding the rows lie directly one after another, so the whole buffer can be compared
    // at once.
    EXPECT_EQ(factory.requests[0].pixels, bgraOf(source));
}

TEST_F(DeviceFactory, JngIsManagedAtItsOwnSizeThenAtPowersOfTwo)
{
    const tArgb source = pattern(100, 30, true);
    const std::string jng = jngOf(100, 30, source, rwtools::eJngAlpha::deflate);
    // The colours of a JNG are JPEG data and lose precision, so the expected pixels come from
    // decoding the file, not from the source pattern.
    const Engine::platform::sImage decodedJng = decoded(jng);

    // The default pool is asked for, yet the request goes to the managed pool (1).
    EXPECT_EQ(create(&jng, PoolDefault), Engine::D3D_OK);
    EXPECT_EQ(requested(), std::vector<std::string>{"100x30 pool 1 pixels"});
    EXPECT_EQ(factory.requests[0].pixels, decodedJng.pixels);
    EXPECT_EQ(info.width, 100u);
    EXPECT_EQ(info.height, 30u);

    factory.requests.clear();
    // Refusing the image's own size once brings the second request, for which 100 x 30 becomes 128
    // x 32.
    factory.refusals = {InvalidCall};
    EXPECT_EQ(create(&jng, PoolDefault), Engine::D3D_OK);
    EXPECT_EQ(requested(), (std::vector<std::string>{"100x30 pool 1 pixels", "128x32 pool 1 pixels"}));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWidth(), 128u);
    EXPECT_EQ(texture->getHeight(), 32u);
    EXPECT_EQ(info.width, 100u);
    EXPECT_EQ(info.height, 30u);
    // The image's last row, 29, starts at 29 x 128 x 4 bytes and holds 400 bytes of image. What
    // follows is the 28 pixels left in that row and two whole rows, all zero.
    const std::vector<uint8_t>& padded = factory.requests[1].pixels;
    EXPECT_EQ(std::vector<uint8_t>(padded.begin() + 29 * 128 * 4, padded.begin() + 29 * 128 * 4 + 400),
              std::vector<uint8_t>(decodedJng.pixels.end() - 400, decodedJng.pixels.end()));
    EXPECT_EQ(std::vector<uint8_t>(padded.begin() + 29 * 128 * 4 + 400, padded.end()),
              std::vector<uint8_t>(28 * 4 + 2 * 128 * 4, 0));

    // When both sizes are refused, the error names the code of the second refusal. That request is
    // already in the managed pool, so running out of video memory brings no third one.
    factory.refusals = {InvalidCall, OutOfVideoMemory};
    EXPECT_EQ(errorOf([&] { create(&jng, PoolDefault); }),
              "Direct3D function call failed\nCreateTexture(...)\nD3DERR_OUTOFVIDEOMEMORY");
}

// Bytes that are no image fail as the image decoding call does; a JNG image
// that cannot be decoded names its file and the reason.
TEST_F(DeviceFactory, UndecodableBytesFailAsInvalidDataAndABrokenJngNamesItsFile)
{
    const std::string text = "not an image";
    EXPECT_EQ(errorOf([&] { create(&text, PoolManaged, 0, 0, "ui/notes.png"); }),
              "Direct3D function call failed\nD3DXCreateTextureFromFileInMemoryEx(...)\nD3DXERR_INVALIDDATA");
    // Forty bytes hold the 8-byte signature, the 28 bytes of the JHDR chunk and only 4 bytes of
    // the next chunk. The data is still known as JNG, so the message is about the JNG and not the
    // general one for invalid data.
    const std::string jng = jngOf(8, 8, pattern(8, 8, false), rwtools::eJngAlpha::none).substr(0, 40);
    EXPECT_EQ(errorOf([&] { create(&jng, PoolManaged, 0, 0, "ui/cut.jng"); }),
              "The image \"ui/cut.jng\" cannot be decoded: the JNG data ends early.");
    EXPECT_EQ(Engine::getErrorText(), "The image \"ui/cut.jng\" cannot be decoded: the JNG data ends early.");
    // Decoding comes first, so bytes that fail there never reach the device.
    EXPECT_TRUE(factory.requests.empty());
    EXPECT_FALSE(texture);
}

TEST(D3DErrorText, NamesTheCodesTheEngineProduces)
{
    // Success is named S_OK, and a code without a name of its own gives "Unknown".
    const std::pair<tResult, const char*> table[] = {
        {Engine::D3D_OK, "S_OK"},
        {OutOfVideoMemory, "D3DERR_OUTOFVIDEOMEMORY"},
        {InvalidCall, "D3DERR_INVALIDCALL"},
        {Engine::D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
        {Engine::E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {tResult(0x80004005u), "Unknown"},
    };
    for (const auto& [code, name] : table)
        EXPECT_STREQ(Engine::getD3DErrorText(code), name);
    // The report throws its text: a fixed heading, the call as it was passed in, and the code's
    // name, one to a line.
    EXPECT_EQ(errorOf([] { Engine::reportD3DError(InvalidCall, "Lock(...)"); }),
              "Direct3D function call failed\nLock(...)\nD3DERR_INVALIDCALL");
}

} // namespace
