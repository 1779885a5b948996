// The constants store: the configuration that the program never changes
// (application folder name, window title, frame-rate limits, the profiles
// folder, switches), read from "sys/constants.xml" when the application
// creates it and never written back. Its getters are those of the settings
// store, with the same contract: a missing key is created empty, in memory
// only, and reported as missing every time.
#pragma once

#include "engine/core/keyValueStore.h"
#include "engine/core/singleton.h"

namespace Engine {

class cConstants : public cKeyValueStore, public cSingleton<cConstants> {
public:
    // Loads the path through the resource manager; a missing or broken file
    // raises the file system's or the XML layer's error.
    explicit cConstants(const std::string& path);
    ~cConstants() override = default;
};

// Null outside the store's lifetime.
inline cConstants* getConstants() { return cConstants::getInstance(); }

} // namespace Engine
