#include "game/common/gameSounds.h"

#include "engine/core/engineString.h"
#include "engine/core/log.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/media/soundChannel.h"
#include "engine/media/soundManager.h"
#include "engine/media/soundResource.h"
#include "game/common/gameTable.h"

cGameSounds::cGameSounds(const std::string& path)
{
    // A sample that fails to load throws from here; the samples held so far
    // are released by the map's destruction.
    const auto table = Engine::getResourceManager()->holdXml(path);
    readGameTable(*table, "Sounds", [this](const std::string& key, const Engine::iXmlNode& entry) {
        std::wstring file;
        entry.getAttribute(file, L"path");
        // The path as UTF-8, the file system's narrow form on this platform.
        const std::string narrowPath = Engine::cStringW(file).toNarrow();
        m_sounds[key] = tHeldSound(Engine::getSound(*Engine::getResourceManager(), narrowPath));
    });
}

cGameSounds::~cGameSounds() = default;

Engine::cSoundResource* cGameSounds::find(const std::string& name) const
{
    const auto found = m_sounds.find(name);
    return found == m_sounds.end() ? nullptr : found->second.get();
}

Engine::cSoundResource* cGameSounds::sampleFor(const char* operation, const std::string& name) const
{
    Engine::cSoundResource* sample = find(name);
    if (!sample) {
        if (Engine::cLogManager* logs = Engine::getLogManager())
            logs->getLog(L"error", false).write("cGameSounds::%s(): no sound \"%s\" in the game sounds", operation,
                                                 name);
    }
    return sample;
}

// The sound manager is asked at each play rather than kept: the table may
// outlive it at the very end of a run.
void cGameSounds::play(const std::string& name) const
{
    Engine::cSoundResource* sample = sampleFor("play", name);
    Engine::cSoundManager* sounds = Engine::getSoundManager();
    if (sample && sounds)
        sounds->playSoundOnce(sample);
}

std::unique_ptr<Engine::cSoundChannel> cGameSounds::playChannel(const std::string& name) const
{
    Engine::cSoundResource* sample = sampleFor("playChannel", name);
    Engine::cSoundManager* sounds = Engine::getSoundManager();
    if (!sample || !sounds)
        return nullptr;
    return sounds->playSound(sample, true, true);
}
