// The game's sounds by name: the table "Sounds/GameSounds.xml" maps each
// name ("market_action", "build_road", ...) to a sample file, so that game
// code names a sound and the data decides what it sounds like.
//
// The table is read once, at construction: every sample is loaded then and
// held (one reference each) until the table goes, so a missing or broken
// file fails the start-up instead of a later action. Sounds play in the
// sound group of the engine's sound manager, once or looping on a channel
// the caller owns. A name the table lacks plays nothing and is written to
// the "error" log: the table is expected to hold every name the game asks
// for, and the data sweep checks the names it can.
#pragma once

#include "engine/core/resource.h"
#include "engine/core/singleton.h"

#include <map>
#include <memory>
#include <string>

namespace Engine {
class cSoundChannel;
class cSoundResource;
} // namespace Engine

class cGameSounds : public Engine::cSingleton<cGameSounds> {
public:
    static constexpr const char* defaultPath = "Sounds/GameSounds.xml";

    // Loads the table and every sample it names; a missing table or sample
    // throws the engine's error for it. A second table throws "Object
    // already exist.".
    explicit cGameSounds(const std::string& path = defaultPath);
    ~cGameSounds();

    // Plays the named sound once; two plays overlap.
    void play(const std::string& name) const;
    // Starts the named sound looping on a new channel; deleting the channel
    // stops it. Null when the name is unknown or no sound plays (no sound
    // manager, or no device to give a channel).
    std::unique_ptr<Engine::cSoundChannel> playChannel(const std::string& name) const;

    // The sample of that name, or null.
    Engine::cSoundResource* find(const std::string& name) const;
    size_t size() const { return m_sounds.size(); }

private:
    using tHeldSound = Engine::tHeldResource<Engine::cSoundResource>;

    Engine::cSoundResource* sampleFor(const char* operation, const std::string& name) const;

    std::map<std::string, tHeldSound> m_sounds;
};

// Null outside the table's lifetime.
inline cGameSounds* getGameSounds() { return cGameSounds::getInstance(); }

// Plays the named sound once while the table lives; nothing without it.
inline void playGameSound(const std::string& name)
{
    if (const cGameSounds* sounds = getGameSounds())
        sounds->play(name);
}
