// The settings document of the common folder, which the player can edit or
// another program can break: its bytes loaded as the settings' loader
// loads the file's (cXmlNode::loadBytes: the binary node form or XML
// text), read into the store by the settings' own reader
// (cKeyValueStore::addDocument), values of every kind read from it, and
// the document written back as the settings write it. All of it runs in
// memory, so that each second goes to thousands of inputs; setting a
// broken file aside and the write to disk are the settings' tests'
// (tests/core).
#include "engine/core/keyValueStore.h"
#include "engine/core/mathTypes.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"
#include "fuzz/fileSystemTarget.h"

#include <cstdint>
#include <string>

namespace {

// The settings' store over a document already loaded, as cSettings holds
// it after its load; setLong writes the slot as cSettings::setLong does.
class cLoadedSettings final : public Engine::cKeyValueStore {
public:
    explicit cLoadedSettings(const Engine::iXmlNode& root) : cKeyValueStore("sys/settings.xml") { addDocument(root); }
    void setLong(std::string_view section, std::string_view key, int32_t value)
    {
        slot(section, key) = std::to_wstring(value);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::expectingEngineErrors([&] {
        Engine::cXmlNode document;
        std::string error;
        // A document that does not load leaves the node empty, as the
        // settings then hold only the shipped values.
        document.loadBytes(data, size, error);
        cLoadedSettings settings(document);
        for (const char* section : {"graphics", "sound", "main"}) {
            for (const char* key : {"width", "fullscreen", "volume", "color", "text"}) {
                int32_t number = 0;
                uint32_t unsignedNumber = 0;
                float real = 0;
                bool flag = false;
                DXColor color;
                Vector3 vector;
                std::wstring text;
                settings.getLong(section, key, number);
                settings.getULong(section, key, unsignedNumber);
                settings.getFloat(section, key, real);
                settings.getBool(section, key, flag);
                settings.getColor(section, key, color);
                settings.getVector3(section, key, vector);
                settings.getWString(section, key, text);
            }
        }
        settings.setLong("graphics", "width", 1024);
        // The bytes the settings write (writeTextFile: UTF-16 after its
        // byte-order mark) load again.
        std::string written = "\xFF\xFE";
        Engine::appendUtf16Le(Engine::storeDocumentText(settings.getSections()), written);
        Engine::cXmlNode again;
        again.loadBytes(written.data(), written.size(), error);
    });
    return 0;
}
