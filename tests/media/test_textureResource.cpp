// The texture resource over the file system, the resource manager and a
// recording device factory: extents, half texels, sizes, the exact
// texture-memory count, wrapped textures and failures.
#include "engine/media/textureResource.h"

#include "engine/core/errors.h"
#include "engine/core/resource.h"
#include "engine/media/mask.h"
#include "tests/core/test_fileSystemFixture.h"
#include "tests/media/test_imageFixtures.h"
#include "tests/media/test_recordingFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace rwtest::images;
using Engine::cTexture;
using rwtest::errorOf;
using rwtest::RecordingFactory;

// The 300 x 200 picture lies on a 512 x 256 texture, the next powers of two, at 4 bytes a texel:
// 524288 bytes.
constexpr uint32_t kBackBytes = 512 * 256 * 4;

// Each test starts with the same five files and a live recording factory. Textures are checked
// through what the factory noted: its requests, its byte count and its graphics log.
class TextureResource : public rwtest::FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        writeData("UI/Back.png", pngOf(300, 200, pattern(300, 200, true)));
        writeData("UI/Other.png", pngOf(4, 4, pattern(4, 4, true)));
        writeData("UI/Broken.png", "no picture here");
        writeData("UI/Empty.png", "");
        // Sparse: as large as it claims, at no cost.
        writeData("UI/Huge.bmp", "");
        // One byte over the limit is the smallest size that must be refused, so this pins the
        // limit itself.
        std::filesystem::resize_file(dataDir() / "UI/Huge.bmp", Engine::maxFileBytes(Engine::eResourceType::Texture) + 1);
        start();
        startResources();
        m_factory = std::make_unique<RecordingFactory>();
    }
    void TearDown() override
    {
        // The factory outlives the base's teardown, so a texture destroyed there can still reach
        // the graphics and the byte count it was made with.
        FileSystemFixture::TearDown();
        m_factory.reset();
    }

    RecordingFactory& factory() { return *m_factory; }
    bool deleted(Engine::platform::tTextureId id) const
    {
        // Entries are compared whole, so id 1 is not found in "delete texture 12". The search
        // covers the log from its start: it tells that the id was deleted, not when.
        const auto& log = m_factory->graphics->log;
        return std::find(log.begin(), log.end(), "delete texture " + std::to_string(id)) != log.end();
    }

    std::unique_ptr<RecordingFactory> m_factory;
};

// The extents are the used share of the texture, 300 / 512 = 0.5859375 and 200 / 256 = 0.78125.
// Half a texel is 0.5 / 512 = 1 / 1024 across and 0.5 / 256 = 1 / 512 down.
TEST_F(TextureResource, ImageOnALargerTextureGivesItsExtentsAndHalfTexels)
{
    cTexture* texture = Engine::getTexture(*m_resources, "UI/Back.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getName(), "UI/Back.png") << "the name of the file on disk";
    EXPECT_EQ(texture->getType(), Engine::eResourceType::Texture);
    ASSERT_TRUE(texture->deviceTexture);
    EXPECT_EQ(texture->imageWidth, 300u);
    EXPECT_EQ(texture->imageHeight, 200u);
    EXPECT_EQ(texture->textureWidth, 512u);
    EXPECT_EQ(texture->textureHeight, 256u);
    EXPECT_FLOAT_EQ(texture->uExtent, 0.5859375f);
    EXPECT_FLOAT_EQ(texture->vExtent, 0.78125f);
    EXPECT_FLOAT_EQ(texture->halfTexelU, 1.0f / 1024);
    EXPECT_FLOAT_EQ(texture->halfTexelV, 1.0f / 512);
    ASSERT_EQ(factory().requests.size(), 1u);
    EXPECT_EQ(factory().requests[0].pool, uint32_t(Engine::PoolManaged));
    EXPECT_EQ(factory().textureMemory, kBackBytes);

    // A second get shares it.
    EXPECT_EQ(m_resources->getTexture("ui/BACK.png"), texture) << "the manager's own typed get";
    // Both gets took a reference on one object. The path differs only in letter case, and no
    // second request reached the factory.
    EXPECT_EQ(texture->getRefCount(), 2);
    EXPECT_EQ(factory().requests.size(), 1u);
}

TEST_F(TextureResource, CountStaysExactAcrossUnloadReloadAndDestruction)
{
    cTexture* texture = Engine::getTexture(*m_resources, "ui/back.png");
    // The id is noted first, because unload() empties deviceTexture and the log can then be asked
    // only by number.
    const Engine::platform::tTextureId first = texture->deviceTexture->getId();

    texture->unload();
    EXPECT_FALSE(texture->deviceTexture);
    EXPECT_TRUE(deleted(first));
    // The sizes survive the unload; only the device texture and its bytes go.
    EXPECT_EQ(texture->textureWidth, 512u);
    EXPECT_EQ(texture->imageHeight, 200u);
    EXPECT_EQ(factory().textureMemory, 0u);

    texture->load();
    EXPECT_EQ(factory().textureMemory, kBackBytes);
    // Loading over a loaded texture replaces it.
    const Engine::platform::tTextureId second = texture->deviceTexture->getId();
    texture->load();
    // The old texture's bytes must leave the count as the new ones enter it; otherwise it would
    // stand at 1048576 here.
    EXPECT_TRUE(deleted(second));
    EXPECT_EQ(factory().textureMemory, kBackBytes);
    m_resources->reloadTextures();
    EXPECT_EQ(factory().textureMemory, kBackBytes);

    // This gives back the only reference, so deleteUnreferenced() destroys the texture and the
    // pointer must not be used afterwards.
    texture->release();
    m_resources->deleteUnreferenced();
    EXPECT_EQ(factory().textureMemory, 0u);
}

TEST_F(TextureResource, WrappedTextureKeepsItsDefaultsAndIsNotCounted)
{
    // The device texture is made directly from the graphics, past the factory's loader, so no
    // request and no bytes are noted for it.
    auto wrapped = std::make_unique<cTexture>(Engine::cDeviceTexture::create(factory().graphics, 16, 8, nullptr));
    EXPECT_EQ(wrapped->getName(), "");
    ASSERT_TRUE(wrapped->deviceTexture);
    EXPECT_EQ(wrapped->uExtent, 1.0f);
    EXPECT_EQ(wrapped->vExtent, 1.0f);
    EXPECT_EQ(wrapped->halfTexelU, 0.0f);
    EXPECT_EQ(wrapped->textureWidth, 0u);
    EXPECT_EQ(wrapped->imageWidth, 0u);
    // Nothing to load again from.
    wrapped->load();
    EXPECT_TRUE(factory().requests.empty());
    EXPECT_EQ(factory().textureMemory, 0u);
    const Engine::platform::tTextureId id = wrapped->deviceTexture->getId();
    // The wrapper owns what it wraps: destroying it deletes the device texture. The count must
    // stay at 0, since the 16 * 8 * 4 = 512 bytes were never added.
    wrapped.reset();
    EXPECT_TRUE(deleted(id));
    EXPECT_EQ(factory().textureMemory, 0u);
}

TEST_F(TextureResource, FailedLoadsRegisterNothing)
{
    EXPECT_EQ(errorOf([&] { Engine::getTexture(*m_resources, "ui/none.png"); }), "File \"ui/none.png\" not found.");
    // An empty file is no image, not a request for a blank texture.
    EXPECT_EQ(errorOf([&] { Engine::getTexture(*m_resources, "ui/empty.png"); }),
              "Direct3D function call failed\nD3DXCreateTextureFromFileInMemoryEx(...)\nD3DXERR_INVALIDDATA");
    // Checked before the broken file is tried, so it speaks for the missing and the empty file
    // alone.
    EXPECT_TRUE(factory().requests.empty());
    EXPECT_EQ(errorOf([&] { Engine::getTexture(*m_resources, "ui/broken.png"); }),
              "Direct3D function call failed\nD3DXCreateTextureFromFileInMemoryEx(...)\nD3DXERR_INVALIDDATA");
    // A failed load must not leave a half-made entry under its name, which a later get would hand
    // out.
    std::set<std::string> names;
    m_resources->getLoadedNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(factory().textureMemory, 0u);
}

TEST_F(TextureResource, TextureAndMaskFilesBeyondTheCapAreRefusedByTheirSize)
{
    const uint32_t cap = Engine::maxFileBytes(Engine::eResourceType::Texture);
    // The sum is made in 64 bits so that adding 1 cannot wrap. The message spells the path as on
    // disk, though it is asked for in lower case.
    const std::string error = "The file \"UI/Huge.bmp\" holds " + std::to_string(uint64_t(cap) + 1) +
                              " bytes, more than the " + std::to_string(cap) + " that a texture file may hold.";
    EXPECT_EQ(errorOf([&] { Engine::getTexture(*m_resources, "ui/huge.bmp"); }), error);
    Engine::tHitMask mask;
    // The hit mask loader keeps to the same limit with the same words, and leaves the mask empty.
    EXPECT_EQ(errorOf([&] { Engine::loadHitMask("ui/huge.bmp", mask); }), error);
    EXPECT_TRUE(mask.empty());
    EXPECT_EQ(factory().textureMemory, 0u);
}

TEST_F(TextureResource, TexturesLoadOnlyWhileAFactoryExists)
{
    m_factory.reset();
    const std::string error = errorOf([&] { Engine::getTexture(*m_resources, "ui/back.png"); });
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(error.rfind("No loader is installed for resources of kind 0 (texture)", 0), 0u) << error;
    m_factory = std::make_unique<RecordingFactory>();
    // The same path now loads, so the refusal before it left nothing behind that blocks a later
    // try.
    EXPECT_NE(Engine::getTexture(*m_resources, "ui/back.png"), nullptr);
}

} // namespace
