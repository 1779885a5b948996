/*
 * Checks the binary form of an XML tree from both sides. The small encoders below spell out
 * expected bytes by hand, so the writer is compared with a known layout and the reader is fed
 * streams the writer would not produce. Good input goes through load, and damaged input through
 * readError, which also checks that a failed read leaves the node empty. Further tests send a tree
 * from text to binary and back, and through files on disk.
 */
#include "engine/core/xmlNode.h"

#include "engine/core/diskFile.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using Engine::cXmlNode;
using Engine::iXmlNode;

// Pieces of the binary form, spelled out for the fixtures.
std::string u32(uint32_t v)
{
    // The lowest byte comes first, so 2 becomes 02 00 00 00 whatever the byte order of the
    // machine.
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
// The count in front is in bytes here but in UTF-16 units in wstr below. So str("x") takes 5 bytes
// and wstr(u"a") takes 6.
std::string str(const std::string& s) { return u32(static_cast<uint32_t>(s.size())) + s; }
std::string wstr(std::u16string_view s) { return u32(static_cast<uint32_t>(s.size())) + rwtest::utf16le(s, false); }

std::unique_ptr<cXmlNode> load(const std::string& bytes)
{
    // loadBytes accepts text as well as the binary form, so this helper serves for both. A failure
    // is recorded with its message, but the node is still returned.
    auto node = std::make_unique<cXmlNode>();
    std::string error;
    EXPECT_TRUE(node->loadBytes(bytes.data(), bytes.size(), error)) << error;
    return node;
}

std::string readError(const std::string& bytes)
{
    // Goes straight to readBinary, so damaged bytes cannot be taken for text. The three counts are
    // unsigned, so their sum is 0 only if each of them is.
    cXmlNode node;
    std::string error;
    EXPECT_FALSE(node.readBinary(bytes.data(), bytes.size(), error));
    EXPECT_EQ(node.getChildCount() + node.getAttributeCount() + node.getText().size(), 0u);
    return error;
}

TEST(XmlBinary, WriterLayoutByteForByte)
{
    const auto root = load("<r b=\"2\" a=\"1\">hi<x>t\xF0\x9F\x98\x80</x></r>");
    // After the lead byte a node holds its attribute count and pairs, its child count, each
    // child's name followed by the child itself, and its own text last. The attributes come out
    // sorted, a before b, although the source has b first.
    const std::string expected = std::string(">")
                                 + u32(2) + wstr(u"a") + wstr(u"1") + wstr(u"b") + wstr(u"2")
                                 + u32(1) + str("x")
                                 + u32(0) + u32(0) + wstr(u"t\U0001F600")
                                 + wstr(u"hi");
    EXPECT_EQ(root->writeBinary(), expected);
    // The surrogate pair is counted as two units.
    EXPECT_NE(expected.find(u32(3) + "t\0\x3D\xD8\x00\xDE"s), std::string::npos);
}

TEST(XmlBinary, ReaderBuildsTheTree)
{
    const std::string bytes = std::string(">")
                              // Given out of order and with a repeat: the map sorts by
                              // UTF-16 units and the later value wins.
                              + u32(4) + wstr(u"\uF900") + wstr(u"f900") + wstr(u"\U00010000") + wstr(u"10000")
                              + wstr(u"k") + wstr(u"old") + wstr(u"k") + wstr(u"new")
                              + u32(3)
                              + str("z") + u32(0) + u32(0) + wstr(u"first z")
                              + str("b") + u32(0) + u32(1) + str("inner") + u32(0) + u32(0) + wstr(u"7") + wstr(u"")
                              + str("z") + u32(0) + u32(0) + wstr(u"second z")
                              + wstr(u"own\ntext");
    const auto root = load(bytes);
    std::vector<std::wstring> names;
    auto it = root->attributesBegin();
    for (uint32_t i = 0; i < root->getAttributeCount(); ++i, ++it)
        names.push_back(it->first + L"=" + it->second);
    // Four pairs in the stream leave three attributes, because the second k replaces the first.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"k=new", L"\U00010000=10000", L"\uF900=f900"}));

    std::string name;
    iXmlNode* child = nullptr;
    const char* order[] = {"b", "z", "z"};
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(root->getChildAt(i, child, &name));
        EXPECT_EQ(name, order[i]);
    }
    // The loop leaves child on index 2. Children are ordered by name, and equal names keep their
    // stream order, so this is the later z.
    EXPECT_EQ(child->getText(), L"second z");
    ASSERT_TRUE(root->getChild("b", child));
    // The same variable is the node asked and the output, so after this call it points to inner,
    // whose text is read next.
    EXPECT_TRUE(child->getChild("inner", child));
    EXPECT_EQ(child->getInt(), 7);
    EXPECT_EQ(root->getText(), L"own\ntext");
}

TEST(XmlBinary, TextRoundTrip)
{
    const std::string text = "<Root a='1' \xC3\xA9='\xF0\x9F\x98\x80'>\n  <B>x</B>\n  <A n='1'>\xE4\xB8\xAD<C/></A>\n"
                             "  <B><D>deep</D></B>\n  <A n='2'/>\n</Root>";
    const auto first = load(text);
    const std::string binary = first->writeBinary();
    const auto second = load(binary);
    // Equal bytes after a second write show that nothing was lost, without walking both trees.
    EXPECT_EQ(second->writeBinary(), binary);
    // The blanks between the children belong to the root's text: four line breaks with indentation
    // and a last one without.
    EXPECT_EQ(second->getText(), L"\n  \n  \n  \n  \n");
    iXmlNode::tNodeList found;
    EXPECT_EQ(second->findDescendants("D", found), 1u);
    EXPECT_EQ(found[0]->getText(), L"deep");
}

// The stream tests need a folder to write to, which the base fixture supplies through workDir.
class XmlBinaryStreamTest : public rwtest::EngineTest {};

TEST_F(XmlBinaryStreamTest, WriteAndLoadThroughStreams)
{
    const auto root = load("<r k='v'><c>1</c></r>");
    const std::string path = (workDir() / "node.xml").string();
    {
        // The inner scope destroys the writer before the file is read back below.
        Engine::cDiskFile out(path, Engine::cDiskFile::GenericWrite, Engine::cDiskFile::CreateAlways);
        EXPECT_TRUE(root->writeBinary(out));
    }
    EXPECT_EQ(readFile(path), root->writeBinary());
    Engine::cDiskFile in(path, Engine::cDiskFile::GenericRead, Engine::cDiskFile::OpenExisting);
    cXmlNode back;
    std::string error;
    ASSERT_TRUE(back.loadStream(in, error)) << error;
    EXPECT_EQ(back.writeBinary(), root->writeBinary());

    // A stream that takes nothing reports it.
    Engine::cDiskFile readOnly(path, Engine::cDiskFile::GenericRead, Engine::cDiskFile::OpenExisting);
    EXPECT_FALSE(root->writeBinary(readOnly));
}

TEST(XmlBinary, EveryTruncationIsRefused)
{
    const std::string whole = load("<r a='1' b='\xC3\xA9'>t<x y='2'>u</x><x/><z>w</z></r>")->writeBinary();
    // Runs over each proper prefix, the empty one included. rfind with position 0 only accepts a
    // message that starts with the given words.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const std::string error = readError(whole.substr(0, size));
        EXPECT_EQ(error.rfind("binary XML data is damaged: ", 0), 0u) << size << ": " << error;
    }
    // The lead byte is skipped, not checked: the caller chose the form by it.
    cXmlNode node;
    std::string error;
    // Only the first byte is replaced, so the size is still right, and the temporary string lives
    // until the call has returned.
    EXPECT_TRUE(node.readBinary(("X" + whole.substr(1)).data(), whole.size(), error)) << error;
}

TEST(XmlBinary, CountsAreCheckedAgainstTheBytesLeft)
{
    struct Case {
        std::string bytes;
        std::string error;
    };
    // A huge count is not refused by itself; the error names the first item that does not fit.
    // Sizes must be worked out in more than 32 bits: 0x80000000 units are 4294967296 bytes, which
    // would wrap to 0. In the row ending at byte 15, the offset is 1 + 4 + 6 for the name and 4
    // for the length, and 3 units need 6 bytes where 3 are left.
    const Case cases[] = {
        {"", "lead byte needs 1 bytes, only 0 are left at byte 0"},
        {">", "attribute count needs 4 bytes, only 0 are left at byte 1"},
        {">" + u32(0xFFFFFFFF), "attribute name needs 4 bytes, only 0 are left at byte 5"},
        {">" + u32(1) + u32(0x80000000) + "ab", "attribute name needs 4294967296 bytes, only 2 are left at byte 9"},
        {">" + u32(1) + wstr(u"a") + u32(3) + "abc", "attribute value needs 6 bytes, only 3 are left at byte 15"},
        {">" + u32(0) + u32(0xFFFFFFFF) + u32(0xFFFFFFF0), "element name needs 4294967280 bytes, only 0 are left at byte 13"},
        {">" + u32(0) + u32(1) + str("x") + u32(0), "child count needs 4 bytes, only 0 are left at byte 18"},
        {">" + u32(0) + u32(0) + u32(7) + "ab", "text needs 14 bytes, only 2 are left at byte 13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readError(c.bytes), "binary XML data is damaged: " + c.error);
}

TEST(XmlBinary, NestingIsBounded)
{
    // Builds a chain of the given number of nodes. The headers run from the outside in, and the
    // empty texts all follow the innermost node, since a node's text stands after its children.
    auto nested = [](uint32_t depth) {
        std::string s = ">";
        for (uint32_t i = 1; i < depth; ++i)
            s += u32(0) + u32(1) + str("e");
        s += u32(0) + u32(0) + wstr(u"");
        for (uint32_t i = 1; i < depth; ++i)
            s += wstr(u"");
        return s;
    };
    cXmlNode node;
    std::string error;
    const std::string deepest = nested(cXmlNode::kMaxDepth);
    EXPECT_TRUE(node.readBinary(deepest.data(), deepest.size(), error)) << error;
    // Each enclosing level takes 13 bytes: 4 for the attribute count, 4 for the child count, 4 for
    // the name length and 1 for the name. The first node over the limit therefore starts at 1 + 13
    // * kMaxDepth, where the error is reported.
    const std::string tooDeep = nested(cXmlNode::kMaxDepth + 1);
    EXPECT_EQ(readError(tooDeep), "binary XML data is damaged: nodes nested too deep at byte "
                                      + std::to_string(1 + 13 * cXmlNode::kMaxDepth));
}

} // namespace
