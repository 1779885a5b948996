/*
 * Keeps one element of a document tree and answers lookups on it, after loading it from text or
 * from the binary form. Attributes can wait as raw UTF-8 runs: findAttribute searches them in
 * place, and attributeMap turns them into a map the first time a caller needs one; waiting text is
 * widened by widenText. These conversions and the child cursor change the node inside const
 * methods, so threads that share a node must take turns even for reading. References and iterators
 * handed out belong to the node and end with clear().
 */
#include "engine/core/xmlNode.h"

#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resource.h"
#include "engine/core/utf.h"
#include "engine/core/xmlArena.h"

#include <cstring>
#include <iterator>
#include <sstream>

namespace Engine {

bool sUtf16Less::utf16Less(std::wstring_view a, std::wstring_view b)
{
    // Rare (names beyond U+D7FF), so plain conversion is good enough. Whole
    // texts, because a lone lead surrogate in one can equal the first unit
    // of a pair in the other.
    return utf16FromWide(a) < utf16FromWide(b);
}

cXmlNode::cXmlNode() = default;

// A failed parse is not turned into an exception here, unlike in the two constructors below; its
// message goes to getErrorText().
cXmlNode::cXmlNode(const char* text, uint32_t length)
{
    parseText(text, length, getErrorText());
}

cXmlNode::cXmlNode(iFile& file)
{
    if (!loadStream(file, getErrorText()))
        throw cStringA(getErrorText());
}

cXmlNode::cXmlNode(const std::string& path) : cResource(path)
{
    loadFile(path);
}

cXmlNode::~cXmlNode() = default;

void cXmlNode::loadFile(const std::string& path)
{
    cFileSystem* fileSystem = getFileSystem();
    if (!fileSystem)
        throwError("\"" + path + "\" cannot be loaded before the file system exists.");
    const bool fromCommon = fileSystem->isInCommonFolder(path);
    std::string& error = getErrorText();
    if (loadStream(*fileSystem->openFile(path), error))
        return;
    if (fromCommon) {
        // A broken copy in the common folder gives way to the shipped one.
        fileSystem->deleteFile(path);
        if (loadStream(*fileSystem->openFile(path), error))
            return;
    }
    // After a retry the message is that of the second attempt, since both write to the same
    // string.
    throwError(error + " filename: " + path);
}

// A text exception becomes false with its message in getErrorText(); exceptions of other types
// pass through to the caller.
bool cXmlNode::saveBinary(const std::string& path) const
{
    cFileSystem* fileSystem = getFileSystem();
    if (!fileSystem) {
        getErrorText() = "\"" + path + "\" cannot be saved before the file system exists.";
        return false;
    }
    try {
        std::unique_ptr<iFile> file = fileSystem->createFile(path, true);
        // A short write makes close() throw and keep the old file.
        writeBinary(*file);
        file->close();
        return true;
    } catch (const std::string& text) {
        getErrorText() = text;
        return false;
    }
}

eResourceType cXmlNode::getType() const
{
    return eResourceType::Xml;
}

bool cXmlNode::release()
{
    return false;
}

bool cXmlNode::loadStream(iFile& file, std::string& error)
{
    // Streams never give more than the size they report: refusing by size
    // bounds what a damaged or hostile pack member can make us inflate.
    const uint32_t size = file.getSize();
    // Checked before anything is read. A document of exactly the limit still loads.
    if (size > maxFileBytes(eResourceType::Xml)) {
        error = "The document holds " + std::to_string(size) + " bytes, more than the " +
                std::to_string(maxFileBytes(eResourceType::Xml)) + " that an XML document may hold.";
        return false;
    }
    std::string bytes;
    const uint32_t got = readRest(file, bytes);
    return loadBytes(bytes.data(), got, error);
}

bool cXmlNode::loadBytes(const void* data, std::size_t size, std::string& error)
{
    // The size test comes first because empty data has no byte to look at; it goes to the text
    // parser. Well-formed XML text cannot start with ">", so the two forms do not collide.
    if (size > 0 && *static_cast<const char*>(data) == '>')
        return readBinary(data, size, error);
    return parseText(static_cast<const char*>(data), size, error);
}

bool cXmlNode::writeBinary(iFile& file) const
{
    const std::string bytes = writeBinary();
    return file.write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
}

void cXmlNode::clear()
{
    // Everything that may live in the arena goes before the arena.
    tRuns().swap(m_attributeRuns);
    // A count above 0 tells attributeMap and findAttribute to read the runs, so it must fall to 0
    // together with them. The swap above gives up their storage as well, which a plain clear() may
    // keep.
    m_runCount = 0;
    m_attributes.reset();
    m_children.clear();
    m_pendingText = nullptr;
    m_text.clear();
    // The cursor is an iterator into the children just removed; without this, getChildAt would go
    // on from it.
    m_cursorIndex = kNoCursor;
    m_arena.reset();
}

cXmlNode& cXmlNode::addChild(std::string_view name)
{
    auto child = std::make_unique<cXmlNode>();
    // Stays valid after the move below: only the owning pointer moves into the map, while the node
    // keeps its address.
    cXmlNode& result = *child;
    // Documents often list children of one name in a row: the hint makes
    // those inserts constant time, and a multimap puts an equal key after
    // the others either way.
    m_children.emplace_hint(m_children.end(), std::string(name), std::move(child));
    // A new child can shift the positions behind it: with the cursor on "b" at index 0, adding "a"
    // makes "b" index 1.
    m_cursorIndex = kNoCursor;
    return result;
}

// A null map stands for "no attributes", so elements without any cost no map. Callers that only
// read use attributeMap, which leaves it null.
iXmlNode::tAttributes& cXmlNode::ownMap() const
{
    if (!m_attributes)
        m_attributes = std::make_unique<tAttributes>();
    return *m_attributes;
}

namespace {

// Replaces `out` with the UTF-8 bytes widened, reusing its storage.
void assignWide(std::wstring& out, std::string_view bytes)
{
    // Bytes below 0x80 are whole characters in UTF-8, so the split never cuts a sequence. In a
    // word of three ASCII letters and one two-byte letter, three are copied directly and the last
    // two bytes are decoded into one character.
    std::size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
        ++ascii;
    out.resize(ascii);
    for (std::size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<wchar_t>(bytes[i]);
    if (ascii < bytes.size())
        out += wideFromUtf8(bytes.substr(ascii));
}

// Whether the wide text and the UTF-8 bytes are the same characters.
bool sameText(std::wstring_view wide, std::string_view bytes)
{
    std::size_t i = 0;
    for (; i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80; ++i) {
        // Wide text that ends early is no match: "ab" against "abc" stops here at i = 2.
        if (i == wide.size() || wide[i] != static_cast<wchar_t>(bytes[i]))
            return false;
    }
    // The bytes are used up, so the wide text must end here too: "abc" against "ab" has i = 2 but
    // size 3.
    if (i == bytes.size())
        return wide.size() == i;
    // The loop has matched i wide characters, so i is at most wide.size() and substr cannot throw.
    return wide.substr(i) == wideFromUtf8(bytes.substr(i));
}

// The next name or value of attribute runs: its bytes, `at` moved past it.
std::string_view takeRun(const char*& at)
{
    uint32_t length;
    // Copied instead of read through a pointer, because runs follow each other without padding and
    // a length can start at an odd address.
    std::memcpy(&length, at, sizeof length);
    // The view points into the runs themselves and is good only while they exist. A run of 3 bytes
    // moves `at` by 7: 4 for the length and 3 for the bytes.
    const std::string_view bytes(at + sizeof length, length);
    at += sizeof length + length;
    return bytes;
}

} // namespace

const iXmlNode::tAttributes& cXmlNode::attributeMap() const
{
    // Runs only once for each set of runs; later calls go straight to the map.
    if (m_runCount > 0) {
        tAttributes& map = ownMap();
        const char* at = m_attributeRuns.data();
        for (uint32_t i = 0; i < m_runCount; ++i) {
            std::wstring name, value;
            assignWide(name, takeRun(at));
            assignWide(value, takeRun(at));
            map.insert_or_assign(std::move(name), std::move(value));
        }
        // Dropped only after every pair is in the map. If an allocation throws in the loop, the
        // runs are still complete and the next call starts over, overwriting the pairs already
        // stored.
        m_runCount = 0;
        tRuns().swap(m_attributeRuns);
    }
    // One empty map shared by all nodes, so that a reference can be returned without allocating.
    static const tAttributes kNone;
    return m_attributes ? *m_attributes : kNone;
}

// Leaves `value` untouched when the name is not found; getAttribute and getAttributeW rely on the
// result to clear it. Searching the runs directly saves building a map for an element that is
// asked for only a few attributes.
bool cXmlNode::findAttribute(std::wstring_view name, std::wstring& value) const
{
    if (m_runCount == 0) {
        if (!m_attributes)
            return false;
        const auto it = m_attributes->find(name);
        if (it == m_attributes->end())
            return false;
        value = it->second;
        return true;
    }
    const char* at = m_attributeRuns.data();
    for (uint32_t i = 0; i < m_runCount; ++i) {
        const bool match = sameText(name, takeRun(at));
        // Taken even when the name does not match, because names and values alternate and the next
        // turn must start at a name.
        const std::string_view bytes = takeRun(at);
        if (match) {
            assignWide(value, bytes);
            return true;
        }
    }
    return false;
}

void cXmlNode::widenText() const
{
    // Widened apart first: a failure leaves the node as it was.
    std::wstring wide;
    // m_pendingText points at a length with the bytes right behind it, so adding 1 steps over the
    // length.
    assignWide(wide, std::string_view(reinterpret_cast<const char*>(m_pendingText + 1), *m_pendingText));
    m_text = std::move(wide);
    m_pendingText = nullptr;
}

iXmlNode* cXmlNode::findChild(std::string_view name) const
{
    // lower_bound gives the first of several equal names, the earliest in the document; find on a
    // multimap may give any of them.
    const auto it = m_children.lower_bound(name);
    if (it == m_children.end() || it->first != name)
        return nullptr;
    return it->second.get();
}

bool cXmlNode::isValid() const
{
    return true;
}

uint32_t cXmlNode::selectChildren(std::string_view name, const tAttributes& filter, tNodeList& out) const
{
    const auto [first, last] = m_children.equal_range(name);
    for (auto it = first; it != last; ++it) {
        const tAttributes& attributes = it->second->getAttributes();
        // Filters are rare; the child's map is built for it.
        bool matches = true;
        // One missing key or different value rules the child out. Attributes that the filter does
        // not name are ignored.
        for (const auto& [key, value] : filter) {
            const auto found = attributes.find(key);
            if (found == attributes.end() || found->second != value) {
                matches = false;
                break;
            }
        }
        if (matches)
            out.push_back(it->second.get());
    }
    return 0;
}

// `out` is not emptied first, and the result counts only what this call appended.
uint32_t cXmlNode::getChildren(std::string_view name, tNodeList& out) const
{
    const auto [first, last] = m_children.equal_range(name);
    uint32_t count = 0;
    for (auto it = first; it != last; ++it, ++count)
        out.push_back(it->second.get());
    return count;
}

bool cXmlNode::getChild(std::string_view name, iXmlNode*& out) const
{
    iXmlNode* child = findChild(name);
    if (!child)
        return false;
    out = child;
    return true;
}

bool cXmlNode::getChildAt(uint32_t index, iXmlNode*& out, std::string* name) const
{
    if (index >= m_children.size())
        return false;
    // The map can only be walked, so the last position is remembered to make a loop over rising
    // indices cheap. After index 5, index 6 takes one step; going back to 2 starts at the
    // beginning and takes two.
    if (m_cursorIndex == kNoCursor || index < m_cursorIndex) {
        m_cursor = m_children.begin();
        m_cursorIndex = 0;
    }
    m_cursor = std::next(m_cursor, index - m_cursorIndex);
    m_cursorIndex = index;
    out = m_cursor->second.get();
    if (name)
        *name = m_cursor->first;
    return true;
}

namespace {

// The shape shared by every typed child getter: the named child's own
// typed getter, or false with `out` untouched.
template <class T, class Getter>
bool childValue(const iXmlNode* child, T& out, Getter getter)
{
    if (!child)
        return false;
    // A pointer to a virtual member calls the child's own override, so the interface type is
    // enough here.
    out = (child->*getter)();
    return true;
}

} // namespace

bool cXmlNode::getChildBool(std::string_view name, bool& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getBool);
}

bool cXmlNode::getChildColor(std::string_view name, DXColor& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getColor);
}

bool cXmlNode::getChildVector2(std::string_view name, Vector2& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getVector2);
}

bool cXmlNode::getChildInt64(std::string_view name, int64_t& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getInt64);
}

bool cXmlNode::getChildDouble(std::string_view name, double& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getDouble);
}

bool cXmlNode::getChildFloat(std::string_view name, float& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getFloat);
}

bool cXmlNode::getChildULong(std::string_view name, uint32_t& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getULong);
}

bool cXmlNode::getChildLong(std::string_view name, int32_t& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getLong);
}

bool cXmlNode::getChildInt(std::string_view name, int32_t& out) const
{
    return childValue(findChild(name), out, &iXmlNode::getInt);
}

bool cXmlNode::getChildText(std::string_view name, std::wstring& out) const
{
    const iXmlNode* child = findChild(name);
    if (!child)
        return false;
    out = child->getText();
    return true;
}

bool cXmlNode::getChildTextA(std::string_view name, std::string& out) const
{
    const iXmlNode* child = findChild(name);
    if (!child)
        return false;
    out = cStringW(child->getText()).toNarrow();
    return true;
}

uint32_t cXmlNode::findDescendants(std::string_view name, tNodeList& out) const
{
    // All matches on this level come before deeper ones, so the list is not in document order: a
    // match inside the first child stands behind a match that is this element's last child.
    getChildren(name, out);
    for (const auto& [childName, child] : m_children)
        child->findDescendants(name, out);
    // Counts the whole list, including what the caller had in it before the call. A caller that
    // wants only the new matches must pass an empty list.
    return static_cast<uint32_t>(out.size());
}

// The interface has no matching end, so a walk from here is bounded by getChildCount().
iXmlNode::tChildren::const_iterator cXmlNode::childrenBegin() const
{
    return m_children.begin();
}

std::string cXmlNode::getTextA() const
{
    return cStringW(text()).toNarrow();
}

const std::wstring& cXmlNode::getText() const
{
    return text();
}

float cXmlNode::getFloat() const
{
    float value = 0;
    return parseFloat(value, text());
}

double cXmlNode::getDouble() const
{
    double value = 0;
    return parseDouble(value, text());
}

int32_t cXmlNode::getInt() const
{
    int32_t value = 0;
    return parseInt(value, text());
}

uint32_t cXmlNode::getUInt() const
{
    uint32_t value = 0;
    return parseUInt(value, text());
}

int32_t cXmlNode::getLong() const
{
    int32_t value = 0;
    return parseLong(value, text());
}

uint32_t cXmlNode::getULong() const
{
    uint32_t value = 0;
    return parseULong(value, text());
}

int64_t cXmlNode::getInt64() const
{
    int64_t value = 0;
    return parseInt64(value, text());
}

Vector2 cXmlNode::getVector2() const
{
    Vector2 value;
    return parseVector2(value, text());
}

DXColor cXmlNode::getColor() const
{
    // Read the way a wide string stream reads a hexadecimal unsigned number:
    // text that does not read gives 0.
    std::wistringstream stream(text());
    uint32_t value = 0;
    stream >> std::hex >> value;
    constexpr float kScale = 1.0f / 255.0f;
    DXColor color;
    // "80FF4000" gives red 255/255 = 1, green 64/255 = 0.25, blue 0 and alpha 128/255 = 0.5. Six
    // digits leave the top byte 0: "FF0000" is red with alpha 0, fully transparent.
    color.r = static_cast<float>((value >> 16) & 0xFF) * kScale;
    color.g = static_cast<float>((value >> 8) & 0xFF) * kScale;
    color.b = static_cast<float>(value & 0xFF) * kScale;
    color.a = static_cast<float>((value >> 24) & 0xFF) * kScale;
    return color;
}

bool cXmlNode::getBool() const
{
    bool value = false;
    return parseBool(value, text());
}

const iXmlNode::tAttributes::const_iterator* cXmlNode::getAttributeAt(uint32_t index) const
{
    static tAttributes::const_iterator slot;
    const tAttributes& attributes = attributeMap();
    if (index >= attributes.size())
        return nullptr;
    // Walks from the first attribute each time, without a cursor like that of getChildAt; for a
    // loop over all attributes, attributesBegin is cheaper.
    slot = std::next(attributes.begin(), index);
    return &slot;
}

std::wstring& cXmlNode::getAttribute(std::wstring& out, const wchar_t* name) const
{
    // The null test must come first, because a string view cannot be made from a null pointer.
    if (!name || !findAttribute(name, out))
        out.clear();
    return out;
}

std::wstring& cXmlNode::getAttributeW(std::wstring& out, const std::wstring& name) const
{
    if (!findAttribute(name, out))
        out.clear();
    return out;
}

iXmlNode::tAttributes::const_iterator cXmlNode::attributesBegin() const
{
    // The matching end is getAttributes().end(): both calls go through attributeMap and so refer
    // to the same map.
    return attributeMap().begin();
}

uint32_t cXmlNode::getChildCount() const
{
    return static_cast<uint32_t>(m_children.size());
}

uint32_t cXmlNode::countChildren(std::string_view name) const
{
    return static_cast<uint32_t>(m_children.count(name));
}

const iXmlNode::tAttributes& cXmlNode::getAttributes() const
{
    return attributeMap();
}

uint32_t cXmlNode::getAttributeCount() const
{
    // Answers from the run count while the runs wait, so that counting builds no map.
    return m_runCount > 0 ? m_runCount : m_attributes ? static_cast<uint32_t>(m_attributes->size()) : 0;
}

uint32_t cXmlNode::getChildCount2() const
{
    return static_cast<uint32_t>(m_children.size());
}

} // namespace Engine
