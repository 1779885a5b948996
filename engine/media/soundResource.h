// A sound sample: the resource of kind 4 (files ending in "wav" or "ogg"),
// loaded into the sound device when it is made and unloaded when it goes.
// Made while no sound manager exists (the program runs without sound) it
// holds no sample, id 0, which plays nothing.
#pragma once

#include "engine/core/resource.h"
#include "engine/core/resourceManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class cSoundResource : public cResource {
public:
    // Loads the file of that path; errors as cSoundManager::loadSample.
    explicit cSoundResource(const std::string& path);
    ~cSoundResource() override;

    eResourceType getType() const override { return eResourceType::Sound; }

    int32_t getSampleId() const { return m_sampleId; }

    // The resource manager's loader of kind 4.
    static std::unique_ptr<cResource> loadResource(const std::string& path);

private:
    int32_t m_sampleId = 0;
};

// The resource manager's typed get of kind 4: the sample of that path,
// loaded on first use, with one more reference for the caller. It installs
// the loader on the way, so that sounds can be asked for in a run without
// a sound manager.
cSoundResource* getSound(cResourceManager& resources, const std::string& path);

} // namespace Engine
