/*
 * Ties a sample in the sound manager to the lifetime of a resource object: construction loads it,
 * destruction gives its id back, and both do nothing when there is no manager.
 */
#include "engine/media/soundResource.h"

#include "engine/media/soundManager.h"

namespace Engine {

cSoundResource::cSoundResource(const std::string& path) : cResource(path)
{
    if (cSoundManager* manager = getSoundManager())
        m_sampleId = manager->loadSample(path);
}

cSoundResource::~cSoundResource()
{
    if (cSoundManager* manager = getSoundManager())
        manager->unloadSample(m_sampleId);
}

std::unique_ptr<cResource> cSoundResource::loadResource(const std::string& path)
{
    return std::make_unique<cSoundResource>(path);
}

cSoundResource* getSound(cResourceManager& resources, const std::string& path)
{
    // Set on each call and before the get, which may need the loader.
    resources.setLoader(eResourceType::Sound, &cSoundResource::loadResource);
    return static_cast<cSoundResource*>(resources.get(path, eResourceType::Sound));
}

cSoundResource* cResourceManager::getSound(const std::string& path)
{
    return Engine::getSound(*this, path);
}

} // namespace Engine
