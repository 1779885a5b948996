/*
 * Feeds XML documents to cXmlNode and checks the trees, texts and error messages that come back.
 * The plain tests call loadBytes on byte strings built in memory and read the tree through the
 * node getters; the XmlLoadTest fixture writes files into the test's work folder first and loads
 * them through loadStream or the stream constructor. Failures count as much as successes: the
 * exact message with its position is compared, and the node must be left empty. One test measures
 * the heap around a large load, with a counter chosen at compile time.
 */
#include "engine/core/xmlNode.h"

#include "engine/core/diskFile.h"
#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "tests/support/engineTest.h"

#include "engine/core/xmlArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__, so both
// are asked. The conditions are nested because a compiler without __has_feature could not evaluate
// the inner one.
#define RW_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(RW_SANITIZED_HEAP)
#define RW_SANITIZED_HEAP 1
#endif
#ifdef RW_SANITIZED_HEAP
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace {

using Engine::cXmlNode;
using Engine::iXmlNode;

std::wstring attributeOf(const iXmlNode& node, const wchar_t* name)
{
    std::wstring value;
    return node.getAttribute(value, name);
}

// Writes each 16-bit unit high byte first behind the mark FE FF, so U+00FC becomes the bytes 00
// FC. A character beyond 16 bits arrives as two surrogate units, and each is written the same way.
std::string utf16be(std::u16string_view text)
{
    std::string bytes = "\xFE\xFF";
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u >> 8));
        bytes.push_back(static_cast<char>(u & 0xFF));
    }
    return bytes;
}

// Each encoding Expat detects by itself gives the same tree.
TEST(XmlParser, EncodingsAreDetected)
{
    // Lines end in CR LF here and in LF alone in the UTF-8 form. Both must give the same text,
    // because an XML parser turns CR LF into one line feed.
    const std::u16string doc16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                                 u"<Root name=\"Gr\u00fc\u00dfe \U0001F600\">\r\n  <Gr\u00f6\u00dfe>\u4e2d</Gr\u00f6\u00dfe>\r\n</Root>";
    // The literals are broken before each "e" because a hex escape takes in every hex digit that
    // follows: "\x9Fe" would be read as one escape.
    const std::string doc8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Root name=\"Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\">\n  <Gr\xC3\xB6\xC3\x9F" "e>\xE4\xB8\xAD</Gr\xC3\xB6\xC3\x9F" "e>\n</Root>";
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring text; // the root's own text: line ends become line feeds
    };
    const Case cases[] = {
        {"UTF-8", doc8, L"\n  \n"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + doc8, L"\n  \n"},
        {"UTF-16LE with mark", rwtest::utf16le(doc16, true), L"\n  \n"},
        {"UTF-16BE with mark", utf16be(doc16), L"\n  \n"},
        {"UTF-16LE without mark", rwtest::utf16le(doc16, false), L"\n  \n"},
    };
    for (const Case& c : cases) {
        cXmlNode root;
        std::string error;
        ASSERT_TRUE(root.loadBytes(c.bytes.data(), c.bytes.size(), error)) << c.what << ": " << error;
        EXPECT_EQ(attributeOf(root, L"name"), L"Gr\u00fc\u00dfe \U0001F600") << c.what;
        // The root's text is joined from both sides of its child: a line feed and two spaces
        // before it, one line feed after it.
        EXPECT_EQ(root.getText(), c.text) << c.what;
        // Element names stay UTF-8.
        std::wstring inner;
        EXPECT_TRUE(root.getChildText("Gr\xC3\xB6\xC3\x9F" "e", inner)) << c.what;
        EXPECT_EQ(inner, L"\u4e2d") << c.what;
    }

    // A declared single-byte encoding that Expat knows.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\"/>";
    cXmlNode root;
    std::string error;
    ASSERT_TRUE(root.loadBytes(latin1.data(), latin1.size(), error)) << error;
    // Latin-1 codes equal the first 256 Unicode code points, so the byte E9 must come out as
    // U+00E9.
    EXPECT_EQ(attributeOf(root, L"a"), L"\u00e9");
}

// Lines count from 1 and characters from 0. In "<a><b></a>" the closing tag starts at character 6,
// but the message says 8, where the name behind "</" stands. With a byte-order mark, the "b" of
// "<a></b>" moves from 5 to 6.
TEST(XmlParser, MalformedTextGivesTheParsersMessageWithPosition)
{
    struct Case {
        std::string bytes;
        std::string error;
    };
    const Case cases[] = {
        {"<a><b></a>", "mismatched tag line 1 char 8"},
        {"<a>\n  <b>\n</a>", "mismatched tag line 3 char 2"},
        {"<a>", "no element found line 1 char 3"},
        {" ", "no element found line 1 char 1"},
        {"<a></a><b/>", "junk after document element line 1 char 7"},
        {"<a x='1' x='2'/>", "duplicate attribute line 1 char 9"},
        {"<a>&foo;</a>", "undefined entity line 1 char 3"},
        {"<a>\xFF</a>", "not well-formed (invalid token) line 1 char 3"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>", "unknown encoding line 1 char 30"},
        {"<?xml version='1.0' encoding='UTF-16'?><a/>",
         "encoding specified in XML declaration is incorrect line 1 char 30"},
        // Expat counts characters, the byte-order mark among them.
        {rwtest::utf16le(u"<a></b>", true), "mismatched tag line 1 char 6"},
        {"\xEF\xBB\xBF<a></b>", "mismatched tag line 1 char 6"},
    };
    for (const Case& c : cases) {
        cXmlNode root;
        std::string error;
        EXPECT_FALSE(root.loadBytes(c.bytes.data(), c.bytes.size(), error)) << c.bytes;
        EXPECT_EQ(error, c.error) << c.bytes;
    }
}

TEST(XmlParser, AFailedParseLeavesNothingBehind)
{
    const std::string good = "<r a='1'>text<x><y/></x><x/></r>";
    // Breaks off at the first "</x>", while <w> is still open. By then the root's attribute, its
    // text and some nested elements have been read, so each of the three checks below has
    // something that could be left over.
    const std::string bad = "<r b='2'>more<x><z/><x><w></x></x>";
    std::string error;

    cXmlNode node;
    ASSERT_TRUE(node.loadBytes(good.data(), good.size(), error));
    EXPECT_FALSE(node.loadBytes(bad.data(), bad.size(), error));
    EXPECT_EQ(node.getChildCount(), 0u);
    EXPECT_EQ(node.getAttributeCount(), 0u);
    EXPECT_EQ(node.getText(), L"");

    // The next parse, in the same node or a fresh one, starts clean.
    for (cXmlNode* target : {&node, new cXmlNode}) {
        ASSERT_TRUE(target->loadBytes(good.data(), good.size(), error)) << error;
        EXPECT_EQ(target->getChildCount(), 2u);
        // Only direct children count: the <y> inside the first <x> adds nothing.
        EXPECT_EQ(target->countChildren("x"), 2u);
        EXPECT_EQ(target->getAttributeCount(), 1u);
        EXPECT_EQ(target->getText(), L"text");
        if (target != &node)
            delete target;
    }
}

TEST(XmlParser, NestingIsBounded)
{
    auto nested = [](uint32_t depth) {
        std::string s;
        for (uint32_t i = 0; i < depth; ++i)
            s += "<e>";
        for (uint32_t i = 0; i < depth; ++i)
            s += "</e>";
        return s;
    };
    cXmlNode root;
    std::string error;
    const std::string deepest = nested(cXmlNode::kMaxDepth);
    ASSERT_TRUE(root.loadBytes(deepest.data(), deepest.size(), error)) << error;
    const iXmlNode* node = &root;
    uint32_t depth = 1;
    // The loaded node is itself the outermost <e>, so depth starts at 1 and grows by one for each
    // child found. The step to the child runs only after getChild succeeded, so child is set by
    // then.
    for (iXmlNode* child; node->getChild("e", child); node = child)
        ++depth;
    EXPECT_EQ(depth, cXmlNode::kMaxDepth);

    const std::string tooDeep = nested(cXmlNode::kMaxDepth + 1);
    EXPECT_FALSE(root.loadBytes(tooDeep.data(), tooDeep.size(), error));
    // Expat stands just behind the start tag that went too deep.
    EXPECT_EQ(error, "elements nested too deep line 1 char " + std::to_string(3 * (cXmlNode::kMaxDepth + 1)));
    EXPECT_EQ(root.getChildCount(), 0u);
}

// The reference to the external entity is not an error: the document loads, and "&e;" adds no text
// between the brackets.
TEST(XmlParser, ExternalEntitiesAreNotFetched)
{
    const std::string doc = "<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/hostname'>]><a>[&e;]</a>";
    cXmlNode root;
    std::string error;
    ASSERT_TRUE(root.loadBytes(doc.data(), doc.size(), error)) << error;
    EXPECT_EQ(root.getText(), L"[]");
}

// The bytes the heap's allocations hold.
int64_t heapInUse()
{
#ifdef RW_SANITIZED_HEAP
    // The sanitizer puts its own allocator in place of malloc, so mallinfo2 would not see the
    // blocks handed out and the count has to come from the sanitizer.
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

TEST(XmlParser, ALargeDocumentsTreeTakesNothingFromTheHeap)
{
    // Every page of heap that a process has not held before is faulted in
    // one by one, which made the first load of a large document several
    // times as slow as the parse: its tree's elements, attributes and texts
    // take blocks mapped apart for it instead.
    std::string doc = "<list>";
    uint32_t count = 0;
    while (doc.size() < Engine::sXmlArena::kLargeSource) {
        // The values follow from the index, so any item can be checked without keeping a list.
        // Item 100 has the id 100, a name ending in 3 (100 % 97) and the text "300.5" (1300 %
        // 1000).
        doc += "\n  <item id='" + std::to_string(count) + "' name='\xC3\xA9" + std::to_string(count % 97) + "'>"
               + std::to_string(count * 13 % 1000) + ".5</item>";
        ++count;
    }
    doc += "\n</list>";

    cXmlNode root;
    std::string error;
    // Read after the document string is complete, so that the string's own growth does not count
    // as the tree's.
    const int64_t before = heapInUse();
    ASSERT_TRUE(root.loadBytes(doc.data(), doc.size(), error)) << error;
    EXPECT_LT(heapInUse() - before, 4096) << "the tree of " << count << " elements";

    ASSERT_EQ(root.getChildCount(), count);
    for (uint32_t i : {0u, count / 2, count - 1}) {
        iXmlNode* item = nullptr;
        ASSERT_TRUE(root.getChildAt(i, item));
        EXPECT_EQ(attributeOf(*item, L"id"), std::to_wstring(i));
        EXPECT_EQ(attributeOf(*item, L"name"), L"\u00e9" + std::to_wstring(i % 97));
        EXPECT_EQ(item->getText(), std::to_wstring(i * 13 % 1000) + L".5");
    }
    // Each item has a line feed and two spaces before it, and the closing tag a line feed, so the
    // root's text is count such runs and a last "\n".
    std::wstring between;
    for (uint32_t i = 0; i < count; ++i)
        between += L"\n  ";
    EXPECT_EQ(root.getText(), between + L"\n");
}

class XmlLoadTest : public rwtest::EngineTest {
protected:
    // OpenExisting makes the file a precondition: a test has to write it into workDir() before it
    // calls this.
    Engine::cDiskFile open(const char* name)
    {
        return Engine::cDiskFile((workDir() / name).string(), Engine::cDiskFile::GenericRead,
                                 Engine::cDiskFile::OpenExisting);
    }
};

TEST_F(XmlLoadTest, StreamsChooseTheirFormByTheFirstByte)
{
    cXmlNode source;
    std::string error;
    const std::string text = "<r k='v'><c>1</c></r>";
    ASSERT_TRUE(source.loadBytes(text.data(), text.size(), error));
    writeFile(workDir() / "binary.xml", source.writeBinary());
    writeFile(workDir() / "text.xml", text);
    writeFile(workDir() / "empty.xml", "");

    for (const char* name : {"binary.xml", "text.xml"}) {
        auto file = open(name);
        cXmlNode root;
        ASSERT_TRUE(root.loadStream(file, error)) << name << ": " << error;
        EXPECT_EQ(attributeOf(root, L"k"), L"v") << name;
        int32_t c = 0;
        EXPECT_TRUE(root.getChildInt("c", c) && c == 1) << name;
    }
    auto file = open("empty.xml");
    cXmlNode root;
    // The preset text shows that loading an empty stream succeeds without writing to the error
    // string.
    error = "untouched";
    EXPECT_TRUE(root.loadStream(file, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(root.getChildCount() + root.getAttributeCount() + root.getText().size(), 0u);
}

TEST_F(XmlLoadTest, ConstructorsReportFailureTheirOwnWay)
{
    // From a text buffer: failure only lands in the global error text.
    const std::string bad = "<a><b></a>";
    // The error text is global, so it is cleared first; otherwise a message left by earlier code
    // could pass for this one.
    Engine::getErrorText().clear();
    cXmlNode fromBad(bad.data(), static_cast<uint32_t>(bad.size()));
    EXPECT_EQ(Engine::getErrorText(), "mismatched tag line 1 char 8");
    EXPECT_EQ(fromBad.getChildCount(), 0u);

    const std::string good = "<a><b/></a>";
    cXmlNode fromGood(good.data(), static_cast<uint32_t>(good.size()));
    EXPECT_EQ(fromGood.countChildren("b"), 1u);

    // From a stream: failure raises the global error text.
    writeFile(workDir() / "bad.xml", bad);
    writeFile(workDir() / "good.xml", good);
    auto goodFile = open("good.xml");
    cXmlNode fromStream(goodFile);
    EXPECT_EQ(fromStream.countChildren("b"), 1u);
    auto badFile = open("bad.xml");
    try {
        cXmlNode node(badFile);
        // Reached only when the constructor did not throw. An exception of a type other than
        // cStringA is not caught here and fails the test through the framework.
        FAIL() << "a malformed stream loaded";
    } catch (const Engine::cStringA& text) {
        EXPECT_EQ(text, "mismatched tag line 1 char 8");
        EXPECT_EQ(Engine::getErrorText(), text);
    }
}

} // namespace
