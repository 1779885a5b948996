// The constants store: the settings store's getters over "sys/constants.xml",
// and nothing ever written back.
#include "engine/core/constants.h"

#include "tests/core/test_settingsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace rwtest;
using Engine::cConstants;

using Constants = StoreFixture;

// The file has to be in place before the services start, because the store parses it in its
// constructor, as the broken-file test below shows.
TEST_F(Constants, ReadsTheFileAndKeepsDefaultsForMissingKeys)
{
    writeData("sys/constants.xml", "<main><game app_directory=\"Roadwright\" window_title=\"Road &amp; wright\" "
                                   "DumpStrings=\"1\"/><graphics only_windowed=\"1\"/></main>");
    startServices();
    cConstants& c = *m_constants;
    EXPECT_EQ(Engine::getConstants(), &c);

    std::wstring title;
    EXPECT_TRUE(c.getWString("game", "window_title", title));
    EXPECT_EQ(title, L"Road & wright");
    bool windowed = false, dump = false;
    EXPECT_TRUE(c.getBool("graphics", "only_windowed", windowed));
    EXPECT_TRUE(windowed);
    EXPECT_TRUE(c.getBool("game", "DumpStrings", dump));
    EXPECT_TRUE(dump);

    // No "Time" section: the callers' defaults stay, every time.
    for (int ask = 0; ask < 2; ++ask) {
        // Both values are set afresh on each pass, so a first miss that stored the caller's
        // default would show up as a true return on the second.
        float minFps = 15, maxFps = 200;
        EXPECT_FALSE(c.getFloat("Time", "MinFps", minFps));
        EXPECT_FALSE(c.getFloat("Time", "MaxFps", maxFps));
        EXPECT_EQ(minFps, 15.0f);
        EXPECT_EQ(maxFps, 200.0f);
    }
}

TEST_F(Constants, NothingIsEverWritten)
{
    startServices();
    std::string profiles;
    // The string goes in empty and this test writes no file, so the expected text has to come from
    // the store, not the caller.
    m_constants->getString("game", "profiles", profiles);
    EXPECT_EQ(profiles, "profiles");
    bool unknown = false;
    m_constants->getBool("nowhere", "nothing", unknown);
    // Destroying the store before looking for the file also catches a write made on destruction.
    m_constants.reset();
    EXPECT_FALSE(commonHas("sys/constants.xml"));
    EXPECT_EQ(Engine::getConstants(), nullptr);
}

TEST_F(Constants, ABrokenFileEndsTheStart)
{
    writeData("sys/other.xml", "<main><game");
    start();
    startResources();
    // Constructing the store directly on the cut-off XML must raise an error that names the file.
    const std::string error = errorOf([] { cConstants c("sys/other.xml"); });
    EXPECT_NE(error.find("filename: sys/other.xml"), std::string::npos) << error;
}

} // namespace
