/*
 * Checks the tree that parsing a document yields, seen through the node interface. Small documents
 * are parsed from strings, and nodes carry id attributes so that a list of nodes can be compared
 * as a list of ids. The tests cover the order of children and attributes, searches and filters,
 * text, and the conversion of text to numbers, vectors and colours. Many of them also fix what a
 * failed lookup does to the caller's output, which differs between the attribute and the child
 * getters.
 */
#include "engine/core/xmlNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cXmlNode;
using Engine::iXmlNode;

std::unique_ptr<cXmlNode> parse(const std::string& text)
{
    // A parse failure is recorded with its message, but the node is still returned, so the test
    // goes on with whatever it holds.
    auto node = std::make_unique<cXmlNode>();
    std::string error;
    EXPECT_TRUE(node->loadBytes(text.data(), text.size(), error)) << error;
    return node;
}

std::wstring attribute(const iXmlNode* node, const wchar_t* name)
{
    // An absent attribute reads as an empty string, so through this helper it looks the same as
    // one with an empty value.
    std::wstring value;
    return node->getAttribute(value, name);
}

// The "id" attributes of the nodes, in list order.
std::vector<std::wstring> ids(const iXmlNode::tNodeList& nodes)
{
    std::vector<std::wstring> out;
    for (const iXmlNode* node : nodes)
        out.push_back(attribute(node, L"id"));
    return out;
}

using Ids = std::vector<std::wstring>;

TEST(XmlNode, ChildrenStandByNameThenDocumentOrder)
{
    // The source order is z1, b, z2, a. Sorting by name gives a, b, z, z, and the two z keep their
    // order in the document.
    const auto root = parse("<r><z id='z1'/><b id='b'/><z id='z2'/><a id='a'/></r>");
    ASSERT_EQ(root->getChildCount(), 4u);
    EXPECT_EQ(root->getChildCount2(), 4u);

    const char* names[] = {"a", "b", "z", "z"};
    const wchar_t* order[] = {L"a", L"b", L"z1", L"z2"};
    for (uint32_t i = 0; i < 4; ++i) {
        iXmlNode* child = nullptr;
        std::string name;
        ASSERT_TRUE(root->getChildAt(i, child, &name));
        EXPECT_EQ(name, names[i]);
        EXPECT_EQ(attribute(child, L"id"), order[i]);
    }
    // Starts with a valid pointer to show that a failed lookup leaves the output alone. Index 4 is
    // the first one past the end.
    iXmlNode* untouched = root.get();
    EXPECT_FALSE(root->getChildAt(4, untouched));
    EXPECT_EQ(untouched, root.get());
    EXPECT_EQ(root->childrenBegin()->first, "a");

    // The named child is the earliest of that name; names are exact.
    iXmlNode* z = nullptr;
    ASSERT_TRUE(root->getChild("z", z));
    EXPECT_EQ(attribute(z, L"id"), L"z1");
    EXPECT_FALSE(root->getChild("Z", untouched));
    EXPECT_FALSE(root->getChild("", untouched));
    EXPECT_EQ(untouched, root.get());
}

TEST(XmlNode, ChildAtInAnyAccessOrder)
{
    // The names already stand in sorted order, so each id equals the index of its child and can
    // serve as the expected value.
    const auto root = parse("<r><c id='0'/><c id='1'/><d id='2'/><e id='3'/><e id='4'/></r>");
    // Forward, backward, repeated and skipping steps all land right.
    for (uint32_t index : {0u, 1u, 2u, 2u, 4u, 1u, 3u, 0u, 4u, 3u}) {
        iXmlNode* child = nullptr;
        ASSERT_TRUE(root->getChildAt(index, child));
        EXPECT_EQ(attribute(child, L"id"), std::to_wstring(index));
    }
}

TEST(XmlNode, ChildListsAndCounts)
{
    const auto root = parse("<r><item id='1' kind='a' size='2'/><other id='x'/><item id='2' kind='b'/>"
                            "<item id='3' kind='a' size='3'/><item id='4' kind='a' size='2'/></r>");
    EXPECT_EQ(root->countChildren("item"), 4u);
    EXPECT_EQ(root->countChildren("none"), 0u);

    // The list starts with one entry to show that results are appended. The return value counts
    // only the 4 added nodes, not the 5 now in the list.
    iXmlNode::tNodeList list = {root.get()};
    EXPECT_EQ(root->getChildren("item", list), 4u);
    EXPECT_EQ(list.size(), 5u); // appended after what was there
    list.erase(list.begin());
    EXPECT_EQ(ids(list), (Ids{L"1", L"2", L"3", L"4"}));

    struct Case {
        iXmlNode::tAttributes filter;
        Ids expected;
    };
    // A child must match every pair of the filter exactly. With kind a and size 2, item 3 drops
    // out because its size is 3. An absent attribute does not match an empty value, and letter
    // case counts.
    const Case cases[] = {
        {{}, {L"1", L"2", L"3", L"4"}},
        {{{L"kind", L"a"}}, {L"1", L"3", L"4"}},
        {{{L"kind", L"a"}, {L"size", L"2"}}, {L"1", L"4"}},
        {{{L"size", L"2"}, {L"kind", L"b"}}, {}},
        {{{L"missing", L""}}, {}},
        {{{L"kind", L"A"}}, {}},
    };
    for (const Case& c : cases) {
        iXmlNode::tNodeList out;
        // The return value is 0 even when nodes were found, so the outcome has to be read from the
        // list.
        EXPECT_EQ(root->selectChildren("item", c.filter, out), 0u);
        EXPECT_EQ(ids(out), c.expected);
    }
}

TEST(XmlNode, FindDescendantsOwnChildrenFirstThenDepthFirst)
{
    const auto root = parse(R"(<r>
        <b id='b'><a id='4'><a id='5'/></a></b>
        <a id='1'><c><a id='3'/></c><a id='2'/></a>
        <a id='6'/>
    </r>)");
    // One entry is put in first, and the result of 7 is that entry plus the six found. The return
    // value here is the size of the whole list, unlike that of getChildren.
    iXmlNode::tNodeList out = {nullptr};
    // r's own: 1, 6. Then children in name order a1 (its own 2, then c's
    // 3), a6, b (4, then inside 4: 5), c.
    EXPECT_EQ(root->findDescendants("a", out), 7u);
    out.erase(out.begin());
    EXPECT_EQ(ids(out), (Ids{L"1", L"6", L"2", L"3", L"4", L"5"}));
}

TEST(XmlNode, AttributeNamesOrderByUtf16Units)
{
    // U+10000 is a surrogate pair in UTF-16 and sorts before U+F900 there,
    // although its code point is larger. Lone surrogates compare as units.
    struct Case {
        std::wstring a, b;
        bool less;
    };
    // The first differing unit decides, and a string that is the beginning of another comes first.
    // U+10000 is D800 DC00, so a lone D800 sorts before it and a lone DC00 after it. U+10001
    // differs from it only in the second unit, DC01 against DC00.
    const Case cases[] = {
        {L"a", L"b", true},
        {L"b", L"a", false},
        {L"a", L"ab", true},
        {L"ab", L"ab", false},
        {L"\uD7FF", L"\U00010000", true},
        {L"\U00010000", L"\uF900", true},
        {L"\uF900", L"\U00010000", false},
        {L"x\U00010001", L"x\U00010000", false},
        {std::wstring(1, wchar_t(0xD800)), L"\U00010000", true},
        {std::wstring{wchar_t(0xD800), wchar_t(0xDC01)}, L"\U00010000", false},
        {std::wstring{wchar_t(0xDC00)}, L"\U00010000", false},
    };
    const Engine::sUtf16Less less;
    for (const Case& c : cases)
        EXPECT_EQ(less(c.a, c.b), c.less) << testing::PrintToString(c.a) << " < " << testing::PrintToString(c.b);
}

TEST(XmlNode, AttributesByWideName)
{
    // The names are given out of order, and two lie outside ASCII. By unit value they sort as a,
    // b, U+00E9, U+4E2D.
    const auto root = parse("<r b='2' \xE4\xB8\xAD='4e2d' a='1' \xC3\xA9='e9'/>");
    std::vector<std::wstring> names;
    auto it = root->attributesBegin();
    for (uint32_t i = 0; i < root->getAttributeCount(); ++i, ++it)
        names.push_back(it->first);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"\u00e9", L"\u4E2D"}));
    EXPECT_EQ(root->getAttributes().size(), 4u);

    // The old content shows that the output is overwritten even when nothing is found. The child
    // getters, by contrast, leave theirs unchanged.
    std::wstring out = L"stale";
    // The getter returns a reference to the caller's own string, not a copy, so the result lives
    // only as long as that string.
    EXPECT_EQ(&root->getAttribute(out, L"b"), &out);
    EXPECT_EQ(out, L"2");
    EXPECT_EQ(root->getAttribute(out, L"B"), L"");
    EXPECT_EQ(root->getAttribute(out, L"\u4E2D"), L"4e2d");
    // A null name is accepted and gives an empty result, as a missing attribute does.
    out = L"stale";
    EXPECT_EQ(root->getAttribute(out, nullptr), L"");
    EXPECT_EQ(root->getAttributeW(out, std::wstring(L"\u00e9")), L"e9");
    EXPECT_EQ(root->getAttributeW(out, L"c"), L"");

    // One slot for every call: the pointer stays, the iterator moves.
    const auto* first = root->getAttributeAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)->first, L"a");
    // Asking for index 2 also changes what the earlier pointer shows, so a caller must copy what
    // it needs before the next call.
    const auto* third = root->getAttributeAt(2);
    EXPECT_EQ(third, first);
    EXPECT_EQ((*first)->second, L"e9");
    EXPECT_EQ(root->getAttributeAt(4), nullptr);
}

TEST(XmlNode, AttributeLookupsAgreeBeforeAndAfterTheMapIsBuilt)
{
    // Lookups read the parsed attributes directly until something asks for
    // the map; both ways must answer alike.
    const auto root = parse("<r b='2' a='1' long_name='long value'/>");
    // The first pass ends by calling getAttributes, which asks for the map. So the first round of
    // lookups runs before that request and the second after it.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(root->getAttributeCount(), 3u) << pass;
        EXPECT_EQ(attribute(root.get(), L"a"), L"1") << pass;
        EXPECT_EQ(attribute(root.get(), L"long_name"), L"long value") << pass;
        // A mere beginning of long_name must not match, so a direct comparison has to check the
        // length as well as the characters.
        EXPECT_EQ(attribute(root.get(), L"long"), L"") << pass;
        EXPECT_EQ(attribute(root.get(), L""), L"") << pass;
        EXPECT_EQ(root->getAttributes().begin()->first, L"a");
    }

    // Names and values beyond ASCII, of two, three and four bytes in UTF-8,
    // and names alike up to such a character.
    const auto wide = parse("<r n\xC3\xA9='caf\xC3\xA9' n\xC3\xA8='\xE4\xB8\xAD\xE6\x96\x87' n='plain'"
                            " \xE4\xB8\xAD='\xF0\x9F\x98\x80!' n\xC3\xA9x='' x='&#xE9;&amp;'/>");
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
    };
    // Several names share the beginning n and differ only at or after a character of two bytes.
    // The last three names are not in the document and must give an empty string, just as the
    // present but empty third from the start of that group does in the row above.
    const Case cases[] = {{L"n\u00e9", L"caf\u00e9"},    {L"n\u00e8", L"\u4E2D\u6587"}, {L"n", L"plain"},
                          {L"\u4E2D", L"\U0001F600!"}, {L"n\u00e9x", L""},            {L"x", L"\u00e9&"},
                          {L"n\u00e9\u00e9", L""},         {L"ne", L""},                   {L"\u00e9", L""}};
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(wide->getAttributeCount(), 6u) << pass;
        for (const Case& c : cases)
            EXPECT_EQ(attribute(wide.get(), c.name), c.value) << pass << " " << testing::PrintToString(c.name);
        EXPECT_EQ(wide->getAttributes().size(), 6u);
    }
    // The map's at throws for a missing key, so this also proves that the wide name was stored as
    // the key.
    EXPECT_EQ(wide->getAttributes().at(L"n\u00e8"), L"\u4E2D\u6587");
}

TEST(XmlNode, TextIsAllCharacterDataInside)
{
    const auto root = parse("<r>\n  one <a>inner</a>\n  two&amp;<![CDATA[<raw>]]>&#x1F600;<b/>\n</r>");
    // The pieces around the children are joined: the line with one, the line with two, the raw
    // section and the character reference. Entities are resolved, the markup inside CDATA stays
    // plain text, and the text of the child a is left out.
    EXPECT_EQ(root->getText(), L"\n  one \n  two&<raw>\U0001F600\n");
    EXPECT_EQ(root->getTextA(), "\n  one \n  two&<raw>\xF0\x9F\x98\x80\n");
    std::wstring inner;
    EXPECT_TRUE(root->getChildText("a", inner));
    EXPECT_EQ(inner, L"inner");
    std::string narrow;
    EXPECT_TRUE(root->getChildTextA("a", narrow));
    EXPECT_EQ(narrow, "inner");
    // An empty child is still found, so the call returns true and replaces the earlier text with
    // an empty string.
    EXPECT_TRUE(root->getChildText("b", inner));
    EXPECT_EQ(inner, L"");
}

TEST(XmlNode, TypedGettersReadOwnTextWithBlanksAround)
{
    const auto root = parse(R"(<r>
        <int> 42 </int><neg>-7</neg><u>4000000000</u><hex>0x1A</hex><big>-9000000000</big>
        <f> 2.5 </f><d>0.1</d><v>3,4</v><v2>3x4</v2><t>1</t><fls>0</fls>
        <col>FF102030</col><col6>102030</col6><colx> 0xff000080</colx><bad>zz</bad><empty></empty>
    </r>)");
    iXmlNode* n = nullptr;
    // Looks up a child by name and returns it as a reference, so each check below can read as one
    // expression.
    auto child = [&](const char* name) -> iXmlNode& {
        EXPECT_TRUE(root->getChild(name, n)) << name;
        return *n;
    };
    EXPECT_EQ(child("int").getInt(), 42);
    EXPECT_EQ(child("int").getLong(), 42);
    EXPECT_EQ(child("neg").getInt(), -7);
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so it only comes through if
    // the text is read as unsigned.
    EXPECT_EQ(child("u").getUInt(), 4000000000u);
    EXPECT_EQ(child("u").getULong(), 4000000000u);
    // The 0x prefix selects base 16: 1 * 16 + 10 = 26.
    EXPECT_EQ(child("hex").getULong(), 26u);
    EXPECT_EQ(child("big").getInt64(), -9000000000LL);
    EXPECT_EQ(child("f").getFloat(), 2.5f);
    EXPECT_EQ(child("d").getDouble(), 0.1);
    EXPECT_TRUE(child("t").getBool());
    EXPECT_FALSE(child("fls").getBool());
    // The character between the two numbers is not fixed: a comma and an x both work here, and a
    // space does in a later test.
    for (const char* name : {"v", "v2"}) {
        const Vector2 v = child(name).getVector2();
        EXPECT_EQ(v.x, 3.0f);
        EXPECT_EQ(v.y, 4.0f);
    }
    // Text without numbers gives a zero vector rather than an error.
    const Vector2 none = child("empty").getVector2();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

TEST(XmlNode, ColourIsAlwaysAarrggbb)
{
    const float k = 1.0f / 255.0f;
    struct Case {
        const char* text;
        float r, g, b, a;
    };
    // The digits are read as one hexadecimal number, with alpha in the top byte. Six digits leave
    // that byte at 0, so 102030 is fully transparent, not opaque. Text that is no number gives 0
    // in all four channels.
    const Case cases[] = {
        {"FF102030", 16 * k, 32 * k, 48 * k, 255 * k},
        {"102030", 16 * k, 32 * k, 48 * k, 0},
        {" 0xff000080", 0, 0, 128 * k, 255 * k},
        {"zz", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto root = parse(std::string("<r><c>") + c.text + "</c></r>");
        // The channels start at 9, which no case expects, so a zero in the result must have been
        // written by the getter.
        DXColor colour{9, 9, 9, 9};
        ASSERT_TRUE(root->getChildColor("c", colour));
        // The comparison is exact, so the expected values are written as a multiple of k; dividing
        // by 255 instead could round differently.
        EXPECT_EQ(colour.r, c.r) << c.text;
        EXPECT_EQ(colour.g, c.g) << c.text;
        EXPECT_EQ(colour.b, c.b) << c.text;
        EXPECT_EQ(colour.a, c.a) << c.text;
    }
}

TEST(XmlNode, TypedChildGettersLeaveTheOutputWhenTheChildIsMissing)
{
    const auto root = parse("<r><b>1</b><c>FF000000</c><v>1 2</v><i64>5</i64><d>1.5</d><f>2.5</f>"
                            "<ul>0x10</ul><l>-3</l><i>7</i><t>text</t></r>");
    bool b = false;
    DXColor c;
    Vector2 v;
    int64_t i64 = 0;
    double d = 0;
    float f = 0;
    uint32_t ul = 0;
    int32_t l = 0, i = 0;
    std::wstring t;
    std::string ta;
    // The && makes sure that the getter has filled the variable before it is read in the same
    // expression.
    EXPECT_TRUE(root->getChildBool("b", b) && b);
    EXPECT_TRUE(root->getChildColor("c", c) && c.a == 1.0f && c.r == 0.0f);
    EXPECT_TRUE(root->getChildVector2("v", v) && v.x == 1.0f && v.y == 2.0f);
    EXPECT_TRUE(root->getChildInt64("i64", i64) && i64 == 5);
    EXPECT_TRUE(root->getChildDouble("d", d) && d == 1.5);
    EXPECT_TRUE(root->getChildFloat("f", f) && f == 2.5f);
    EXPECT_TRUE(root->getChildULong("ul", ul) && ul == 16u);
    EXPECT_TRUE(root->getChildLong("l", l) && l == -3);
    EXPECT_TRUE(root->getChildInt("i", i) && i == 7);
    EXPECT_TRUE(root->getChildText("t", t) && t == L"text");
    EXPECT_TRUE(root->getChildTextA("t", ta) && ta == "text");

    // No child is named x, so each getter must return false. The outputs still hold the values
    // read above, which makes any write to them visible.
    EXPECT_FALSE(root->getChildBool("x", b));
    EXPECT_FALSE(root->getChildColor("x", c));
    EXPECT_FALSE(root->getChildVector2("x", v));
    EXPECT_FALSE(root->getChildInt64("x", i64));
    EXPECT_FALSE(root->getChildDouble("x", d));
    EXPECT_FALSE(root->getChildFloat("x", f));
    EXPECT_FALSE(root->getChildULong("x", ul));
    EXPECT_FALSE(root->getChildLong("x", l));
    EXPECT_FALSE(root->getChildInt("x", i));
    EXPECT_FALSE(root->getChildText("x", t));
    EXPECT_FALSE(root->getChildTextA("x", ta));
    EXPECT_TRUE(b && c.a == 1.0f && v.y == 2.0f && i64 == 5 && d == 1.5 && f == 2.5f && ul == 16u && l == -3 && i == 7
                && t == L"text" && ta == "text");
}

TEST(XmlNode, IsValidAndHoldsTheRootsContentOnly)
{
    const auto root = parse("<Root k='v'>t<Child/></Root>");
    EXPECT_TRUE(root->isValid());
    // The node stands for the root element itself, so its name is not listed among its children.
    // Its attributes, text and children are reached directly.
    EXPECT_EQ(root->countChildren("Root"), 0u);
    EXPECT_EQ(root->countChildren("Child"), 1u);
    EXPECT_EQ(attribute(root.get(), L"k"), L"v");
    EXPECT_EQ(root->getText(), L"t");
}

} // namespace
