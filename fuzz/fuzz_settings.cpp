// The settings document of the common folder, which the player can edit or
// another program can break: loading it (and setting a broken copy aside),
// reading values of every kind from it, and writing it back.
#include "engine/core/settings.h"
#include "fuzz/fileSystemTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& folders = fuzzfiles::folders();
    folders.clearCommon();
    fuzzfiles::cFolders::write(folders.data() / "sys/settings.xml",
                               "<main><graphics width=\"800\" fullscreen=\"0\"/><sound volume=\"0.5\"/></main>");
    fuzzfiles::cFolders::write(folders.common() / "sys/settings.xml", data, size);
    fuzzfiles::expectingEngineErrors([] {
        fuzzfiles::sServices services;
        Engine::cSettings settings("sys/settings.xml");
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
    });
    return 0;
}
