/*
 * Checks how an XML node is loaded by path through the game's file system. Each test first writes
 * files into the data folder, a pack or the common folder, then calls start and constructs nodes
 * by name. A copy in the common folder takes precedence over the shipped one, and most cases here
 * deal with what happens when one or both are broken. Failures are compared as whole messages,
 * including the file name.
 */
#include "engine/core/xmlNode.h"

#include "engine/core/errors.h"
#include "tests/core/test_fileSystemFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace rwtest;
using Engine::cXmlNode;

class XmlLoadFile : public FileSystemFixture {
protected:
    static std::wstring attribute(const Engine::iXmlNode& node, const wchar_t* name)
    {
        // Returns a copy of the value, which is empty for an attribute that is not there.
        std::wstring value;
        return node.getAttribute(value, name);
    }
};

TEST_F(XmlLoadFile, LoadsThroughTheIndexAndIsNamedByItsPath)
{
    writeData("UI/Menu.xml", "<Menu Title=\"Main\"><Button/></Menu>");
    start();
    // The lookup ignores letter case, but the node keeps the spelling it was asked for, as the
    // name check below shows.
    cXmlNode node(std::string("ui/MENU.xml"));
    EXPECT_EQ(attribute(node, L"Title"), L"Main");
    EXPECT_EQ(node.getChildCount(), 1u);
    EXPECT_EQ(node.getName(), "ui/MENU.xml");
    EXPECT_EQ(errorOf([] { cXmlNode missing(std::string("ui/missing.xml")); }), "File \"ui/missing.xml\" not found.");
}

TEST_F(XmlLoadFile, ADocumentBeyondTheCapIsRefusedBeforeItIsRead)
{
    // The entry holds four bytes but states a size of 1 << 30, which is 1073741824. The refusal
    // must come from the stated size, as the content itself would parse.
    writeZip(dataDir() / "big.pack", {{"ui/big.xml", "<a/>", rwtools::zipStored, 1u << 30}});
    start();
    EXPECT_EQ(errorOf([] { cXmlNode big(std::string("ui/big.xml")); }),
              "The document holds 1073741824 bytes, more than the " +
                  std::to_string(Engine::maxFileBytes(Engine::eResourceType::Xml)) +
                  " that an XML document may hold. filename: ui/big.xml");
}

TEST_F(XmlLoadFile, BrokenCommonCopyGivesWayToTheShippedOne)
{
    writeData("sys/settings.xml", "<main width=\"800\"/>");
    // The tag is never closed, so this copy fails to parse and the width of 800 must come from the
    // shipped one.
    writeCommon("sys/settings.xml", "<main width=\"1024\"");
    start();
    cXmlNode node(std::string("sys/settings.xml"));
    EXPECT_EQ(attribute(node, L"width"), L"800");
    // Falling back also deletes the broken copy and drops it from the index, so later loads go
    // directly to the shipped file.
    EXPECT_FALSE(fs::exists(commonFolder() / "sys/settings.xml"));
    EXPECT_FALSE(m_files->isInCommonFolder("sys/settings.xml"));
}

TEST_F(XmlLoadFile, FailuresNameTheFile)
{
    struct Case {
        const char* what;
        const char* shipped; // null: none
        const char* common;  // null: none
        const char* error;
    };
    // Positions count from 0: in the first row the mismatched name stands at char 8. When both
    // copies are broken, the error is the shipped one's, an early end at char 3. A broken common
    // copy alone ends as a file not found.
    const Case cases[] = {
        {"broken shipped copy", "<a><b></a>", nullptr, "mismatched tag line 1 char 8 filename: ui/x.xml"},
        {"both broken", "<a>", "<a><b></a>", "no element found line 1 char 3 filename: ui/x.xml"},
        {"broken common copy alone", nullptr, "<a", "File \"ui/x.xml\" not found."},
        {"truncated binary form", ">\x05\x00\x00\x00", nullptr,
         "binary XML data is damaged: attribute name needs 4 bytes, only 0 are left at byte 5 filename: ui/x.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataDir() / "ui");
        fs::remove_all(commonFolder());
        // The binary row contains zero bytes, at which strlen would stop after 2 characters, so
        // its length of 5 is given outright.
        if (c.shipped)
            writeData("ui/x.xml", std::string(c.shipped, c.shipped[0] == '>' ? 5 : std::strlen(c.shipped)));
        if (c.common)
            writeCommon("ui/x.xml", c.common);
        start();
        EXPECT_EQ(errorOf([] { cXmlNode node(std::string("ui/x.xml")); }), c.error);
        // Parse failures are also the global error text.
        if (!std::string(c.error).starts_with("File")) {
            EXPECT_EQ(Engine::getErrorText(), c.error);
        }
        // Releases the file system before the next round deletes and rewrites its folders.
        m_files.reset();
    }
}

TEST_F(XmlLoadFile, SaveBinaryWritesTheCommonFolder)
{
    writeData("ui/tree.xml", "<Root Name=\"r\"><Child Id=\"1\">text</Child><Child Id=\"2\"/></Root>");
    start();
    const cXmlNode source(std::string("ui/tree.xml"));
    // The name is stored in lower case, so the file is looked for as tree.bin below.
    ASSERT_TRUE(source.saveBinary("cache/Tree.bin"));
    EXPECT_EQ(readFile(commonFolder() / "cache/tree.bin"), source.writeBinary());
    EXPECT_EQ(readFile(commonFolder() / "cache/tree.bin")[0], '>');

    // Found without a second start, so saving must also have entered the new file in the index.
    const cXmlNode copy(std::string("cache/tree.bin"));
    EXPECT_EQ(copy.writeBinary(), source.writeBinary());

    // A path that climbs out of the folder is refused, with a false result and the reason in the
    // global error text.
    EXPECT_FALSE(source.saveBinary("../escape.bin"));
    EXPECT_EQ(Engine::getErrorText(), "The path \"../escape.bin\" is refused: it holds \"..\".");
}

} // namespace
