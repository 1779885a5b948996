// What the file-system, resource and atomic-write tests share: a data
// folder beside a temp "executable folder", a common folder under the
// test's XDG_DATA_HOME, real zip archives (tests/support/testFiles.h), and
// the services themselves.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/atomicFile.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "tests/support/engineTest.h"
#include "tests/support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

namespace fs = std::filesystem;

// The text of whatever the call throws: engine errors and plain narrow
// texts as they are, wide texts after "wide: ", C strings after "cstr: ".
template <class F>
std::string errorOf(F&& call)
{
    try {
        call();
    } catch (const std::string& text) {
        return text;
    } catch (const std::wstring& text) {
        return "wide: " + Engine::utf8FromWide(text);
    } catch (const char* text) {
        return std::string("cstr: ") + text;
    }
    return "<nothing thrown>";
}

class FileSystemFixture : public EngineTest {
protected:
    static constexpr const char* kConstants =
        "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\"/></main>";

    void SetUp() override
    {
        EngineTest::SetUp();
        writeData("sys/constants.xml", kConstants);
    }

    void TearDown() override
    {
        m_resources.reset();
        m_files.reset();
        Engine::setAtomicFileCalls(Engine::systemAtomicFileCalls());
        EngineTest::TearDown();
    }

    // The folder of the "executable": the data folder "Data" lies in it.
    fs::path appDir() const { return dataDir().parent_path(); }
    fs::path commonFolder() const { return commonDir() / "Roadwright"; }

    void writeData(const std::string& relative, std::string_view bytes) { writeFile(dataDir() / relative, bytes); }
    void writeCommon(const std::string& relative, std::string_view bytes)
    {
        writeFile(commonFolder() / relative, bytes);
    }

    // Starts the file system over the folders as they are now.
    Engine::cFileSystem& start(std::vector<const char*> packs = {},
                               Engine::cApplicationDesc::tFileFilter filter = nullptr)
    {
        m_packs = std::move(packs);
        m_packs.push_back(nullptr);
        m_desc.m_packs = m_packs.data();
        m_desc.m_fileFilter = filter;
        m_files = std::make_unique<Engine::cFileSystem>(m_desc, Engine::wideFromUtf8(appDir().string() + "/"),
                                                        "pack", filter);
        return *m_files;
    }

    Engine::cResourceManager& startResources()
    {
        m_resources = std::make_unique<Engine::cResourceManager>();
        return *m_resources;
    }

    // The file's content as the file system serves it.
    std::string served(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        m_files->readFile(path, bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    // Where the index serves a path from: its source, or "-" when it is
    // not indexed.
    std::string sourceOf(const std::string& path)
    {
        const auto entry = m_files->findEntry(path);
        return entry ? std::string(entry->source) : "-";
    }

    // Writes a file the way the program does, through createFile.
    void writeThrough(const std::string& path, std::string_view bytes)
    {
        std::unique_ptr<Engine::iFile> file = m_files->createFile(path, true);
        ASSERT_EQ(file->write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
        file->close();
    }

    // Names in a folder, hidden ones included.
    static std::vector<std::string> folderNames(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    Engine::cApplicationDesc m_desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    std::vector<const char*> m_packs;
    std::unique_ptr<Engine::cFileSystem> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
};

} // namespace rwtest
