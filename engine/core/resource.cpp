#include "engine/core/resource.h"

#include "engine/core/resourceManager.h"

#include <iterator>

namespace Engine {

namespace {

constexpr uint32_t kMiB = 1u << 20;

struct sKind {
    const char* name;
    uint32_t maxBytes;
};

// Indexed by eResourceType.
constexpr sKind kKinds[] = {
    // The largest image accepted is 64 MiB of pixels, which an uncompressed
    // BMP holds in as many bytes plus its headers.
    {"texture", 80 * kMiB},
    {"XML document", 32 * kMiB},
    {"bitmap font", 16 * kMiB},
    {"vertex shader", 1 * kMiB},
    // Ten minutes of 48 kHz stereo in 32-bit float samples, the longest
    // sound decoded, are 220 MiB.
    {"sound", 240 * kMiB},
    {"mesh", 64 * kMiB},
    {"animation", 16 * kMiB},
    {"TrueType font", 32 * kMiB},
    {"data", 64 * kMiB},
};
static_assert(std::size(kKinds) == std::size_t(eResourceType::Unknown) + 1);

const sKind& kindOf(eResourceType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(kKinds) ? kKinds[index] : kKinds[std::size_t(eResourceType::Unknown)];
}

} // namespace

uint32_t maxFileBytes(eResourceType type)
{
    return kindOf(type).maxBytes;
}

const char* resourceKindName(eResourceType type)
{
    return kindOf(type).name;
}

cResource::cResource(std::string name) : m_name(std::move(name)) {}

cResource::~cResource()
{
    if (cResourceManager* manager = getResourceManager())
        manager->unregisterResource(this);
}

cResource* cResource::addRef()
{
    ++m_refCount;
    return this;
}

bool cResource::release()
{
    --m_refCount;
    return m_refCount < 1;
}

bool cResource::isReferenced() const
{
    return m_refCount > 0;
}

const std::string& cResource::getName() const
{
    return m_name;
}

} // namespace Engine
