// What the render device tests share: the engine services the device reads
// (file system, resources, constants, settings) over a temp data folder,
// built from the constants and settings a test gives, and a device on a
// recording graphics layer or on the real OpenGL one.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/constants.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/settings.h"
#include "engine/core/utf.h"
#include "engine/media/renderDevice.h"
#include "tests/media/test_renderRecording.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace rwtest {

class RenderFixture : public EngineTest {
protected:
    void TearDown() override
    {
        stopServices();
        EngineTest::TearDown();
    }

    // Ends the device and the services, forgets the settings they wrote
    // into the common folder, and starts a fresh recording layer.
    void stopServices()
    {
        m_device.reset();
        m_settings.reset();
        m_constants.reset();
        m_resources.reset();
        m_files.reset();
        std::filesystem::remove_all(commonDir() / "Roadwright");
        m_recording = std::make_shared<RecordingGraphics>();
    }

    // The services, with these attributes in the "graphics" elements of
    // "sys/constants.xml" and "sys/settings.xml".
    void startServices(const std::string& constants = "", const std::string& settings = "")
    {
        writeFile(dataDir() / "sys/constants.xml",
                  "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\"/><graphics " + constants
                      + "/></main>");
        writeFile(dataDir() / "sys/settings.xml", "<main><graphics " + settings + "/></main>");
        m_files = std::make_unique<Engine::cFileSystem>(
            m_desc, Engine::wideFromUtf8(dataDir().parent_path().string() + "/"), "pack", nullptr);
        m_resources = std::make_unique<Engine::cResourceManager>();
        m_constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        m_settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
    }

    // A device on the recording layer, which the test may set up first.
    Engine::cRenderDevice& startRecordingDevice()
    {
        m_device = std::make_unique<Engine::cRenderDevice>(m_desc, m_recording);
        return *m_device;
    }

    std::wstring settingText(const char* key)
    {
        std::wstring value;
        m_settings->getWString("graphics", key, value);
        return value;
    }

    Engine::cApplicationDesc m_desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    std::shared_ptr<RecordingGraphics> m_recording = std::make_shared<RecordingGraphics>();
    std::unique_ptr<Engine::cFileSystem> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<Engine::cConstants> m_constants;
    std::unique_ptr<Engine::cSettings> m_settings;
    std::unique_ptr<Engine::cRenderDevice> m_device;
};

} // namespace rwtest
