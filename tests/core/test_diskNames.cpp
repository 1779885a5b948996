// Messages name files as they are on disk ("UI/Back/menuBack.png"), not by
// the lower-cased key the index keeps them under: a player looking for the
// file finds it by that name.
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"

#include "tests/core/test_fileSystemFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace rwtest;

class DiskNames : public FileSystemFixture {};

TEST_F(DiskNames, AFileIsNamedAsItIsOnDiskWhateverCaseItWasAskedIn)
{
    writeData("UI/Back/menuBack.png", "png");
    writeZip(dataDir() / "art.pack", {{"Art/Mixed/Tree.PNG", "tree"}});
    writeCommon("Saves/Slot1.save", "save");
    start();
    struct sCase {
        const char* asked;
        const char* named;
    };
    const sCase cases[] = {
        {"ui/back/menuback.png", "UI/Back/menuBack.png"},
        {"UI/BACK/MENUBACK.PNG", "UI/Back/menuBack.png"},
        {"art/mixed/tree.png", "Art/Mixed/Tree.PNG"},
        {"saves/slot1.save", "Saves/Slot1.save"},
        {"UI/Missing/Thing.xml", "UI/Missing/Thing.xml"},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(m_files->diskName(c.asked), c.named) << c.asked;
}

TEST_F(DiskNames, ALayoutThatDoesNotReadIsNamedAsItIsOnDisk)
{
    writeData("UI/Mixed/BrokenLayout.xml", "<Layout><Button");
    start();
    startResources();
    for (const char* asked : {"ui/mixed/brokenlayout.xml", "UI/Mixed/BrokenLayout.xml"}) {
        const std::string error = errorOf([&] { m_resources->getXml(asked); });
        EXPECT_NE(error.find("UI/Mixed/BrokenLayout.xml"), std::string::npos) << error;
        EXPECT_EQ(error.find("ui/mixed/brokenlayout.xml"), std::string::npos) << error;
    }
}

} // namespace
