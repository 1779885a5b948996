// The settings store: the configuration that the player may change (window
// size and mode, volumes), read from "sys/settings.xml" when the application
// creates it and written back to that path, into the common folder, when
// the application deletes it at exit; that is the only moment settings
// reach the disk. Getters follow the contract of keyValueStore.h; setters
// replace the value, creating section and key when needed.
#pragma once

#include "engine/core/keyValueStore.h"
#include "engine/core/singleton.h"

namespace Engine {

class cSettings : public cKeyValueStore, public cSingleton<cSettings> {
public:
    // Loads the path; a missing file, or a broken shipped copy, raises the
    // file system's or the XML layer's error. A broken copy in the common
    // folder is set aside and logged, and the shipped copy is read instead.
    explicit cSettings(const std::string& path);
    // Saves. A failed write is told to the player (playerNotice.h) and the
    // previous file stays whole.
    ~cSettings() override;

    // "0x" and the packed colour's hexadecimal digits, no leading zeros.
    virtual void setColor(std::string_view section, std::string_view key, const DXColor& value);
    virtual void setWString(std::string_view section, std::string_view key, const std::wstring& value);
    // UTF-8 text, stored decoded, so that getString gives it back.
    virtual void setString(std::string_view section, std::string_view key, const std::string& value);
    // "x y z".
    virtual void setVector3(std::string_view section, std::string_view key, const Vector3& value);
    // Up to 6 significant digits.
    virtual void setFloat(std::string_view section, std::string_view key, float value);
    virtual void setULong(std::string_view section, std::string_view key, uint32_t value);
    virtual void setLong(std::string_view section, std::string_view key, int32_t value);
    // The same as setULong.
    virtual void setUInt(std::string_view section, std::string_view key, uint32_t value);
    virtual void setInt(std::string_view section, std::string_view key, int32_t value);
    // "1" or "0".
    virtual void setBool(std::string_view section, std::string_view key, bool value);

    // Adds the sections of the path's document.
    void load();
    // Writes storeDocumentText to the path; a failed write throws.
    void save();
};

// Null outside the store's lifetime.
inline cSettings* getSettings() { return cSettings::getInstance(); }

} // namespace Engine
