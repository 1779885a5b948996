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

// A number that the program divides by (frame rates, sizes), from either
// store: true with the number in `out`, or false with `out` unchanged (the
// caller's default). A missing key is quietly false and, unlike with the
// getters, not created. A key that is there but does not hold a finite
// number above 0 (0, "-5", "abc", an empty value) is false too, with one
// line in the error log naming the file, the key and the text: a typo in a
// data file costs a log line, never a frozen game or negative time.
bool getPositiveFloat(cKeyValueStore& store, std::string_view section, std::string_view key, float& out);
bool getPositiveInt(cKeyValueStore& store, std::string_view section, std::string_view key, int32_t& out);

} // namespace Engine
