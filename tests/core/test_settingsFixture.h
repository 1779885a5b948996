// What the settings, constants, localisation and profile tests share: the
// file system, resource manager and constants store over a temp data folder
// and a temp common folder, and the byte forms of the files they write.
#pragma once

#include "engine/core/constants.h"
#include "engine/core/utf.h"
#include "tests/core/test_fileSystemFixture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace rwtest {

class StoreFixture : public FileSystemFixture {
protected:
    static constexpr const char* kStoreConstants =
        "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\" profiles=\"profiles\"/></main>";

    void SetUp() override
    {
        FileSystemFixture::SetUp();
        writeData("sys/constants.xml", kStoreConstants);
    }

    void TearDown() override
    {
        m_constants.reset();
        FileSystemFixture::TearDown();
    }

    // The file system, the resource manager and the constants store, over
    // the folders as they are now.
    void startServices()
    {
        start();
        startResources();
        m_constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
    }

    bool commonHas(const std::string& relative) const { return fs::exists(commonFolder() / relative); }
    std::string commonBytes(const std::string& relative) const { return readFile(commonFolder() / relative); }

    // The bytes of a UTF-16LE file holding the text.
    static std::string utf16File(const std::wstring& text, bool bom = true)
    {
        return utf16le(Engine::utf16FromWide(text), bom);
    }

    // The "error" log of the test so far, in the common folder; empty when
    // nothing was logged.
    std::string errorLog() const
    {
        const fs::path path = commonFolder() / "error.log";
        return fs::exists(path) ? readFile(path) : std::string();
    }

    std::unique_ptr<Engine::cConstants> m_constants;
};

} // namespace rwtest
