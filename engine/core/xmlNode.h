// An XML element of a loaded document, and the document itself: the node a
// document is loaded into is its root element (its attributes and children
// are the root's; the root's own name is not kept). A node owns its
// children.
//
// Documents are XML text (UTF-8, or UTF-16 with a byte-order mark, parsed
// with Expat) or the binary node form, chosen by a first byte ">":
//   file  = ">" node
//   node  = u32 A, A x (wstr name, wstr value), u32 C, C x (str name, node),
//           wstr text
//   str   = u32 byte count, bytes;  wstr = u32 UTF-16 unit count, units
// all little-endian. The reader checks every count against the bytes left.
//
// Loading replaces what the node held. A load that fails leaves the node
// empty and describes the failure in an error text; nothing of a failed
// load survives into the next one. Elements may nest at most
// kMaxDepth deep, which keeps the recursive walks of a tree (destruction,
// searches, writing) far from the stack's limit.
//
// Element names stay as the UTF-8 bytes the document holds.
//
// A document loaded from a path is also a resource of kind Xml, named by
// its path, normally obtained from the resource manager, which caches it.
// The manager owns cached documents: release() never reports that a holder
// may delete one (other holders share it), and changes no count.
#pragma once

#include "engine/core/file.h"
#include "engine/core/resource.h"
#include "engine/core/xml.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

struct sXmlArena;

class cXmlNode : public iXmlNode, public cResource {
public:
    static constexpr uint32_t kMaxDepth = 1024;

    // An empty element.
    cXmlNode();
    // The document at a path of the file system, named by the path; see
    // loadFile.
    explicit cXmlNode(const std::string& path);
    // Parses the buffer as XML text. A failure is only stored as the global
    // error text; the node is then empty.
    cXmlNode(const char* text, uint32_t length);
    // Loads the stream as loadStream does; a failure sets the global error
    // text and throws it as an engine string.
    explicit cXmlNode(iFile& file);
    ~cXmlNode() override;

    cXmlNode(const cXmlNode&) = delete;
    cXmlNode& operator=(const cXmlNode&) = delete;

    // Loads the document at a path of the file system. A copy in the
    // common folder that does not load is deleted there (which brings back
    // the shipped copy) and the path is loaded once more. A file that is
    // not indexed raises the file system's error; one that does not load
    // raises "<reason> filename: <path>" as an engine error.
    void loadFile(const std::string& path);
    // Writes the binary node form to the path through the file system (so
    // into the common folder), replacing the file whole; false, with the
    // reason in the global error text, when that fails.
    bool saveBinary(const std::string& path) const;

    // Reads the rest of the stream (getSize bytes from its position) and
    // loads it as loadBytes does.
    bool loadStream(iFile& file, std::string& error);
    // Binary node form when the first byte is ">", XML text otherwise; no
    // bytes give an empty node. On failure `error` receives the reason and
    // the node is empty.
    bool loadBytes(const void* data, std::size_t size, std::string& error);
    // XML text. The error is Expat's text, " line ", the line (from 1),
    // " char ", the column (from 0).
    bool parseText(const char* data, std::size_t size, std::string& error);
    // The binary node form, lead byte included.
    bool readBinary(const void* data, std::size_t size, std::string& error);

    // The binary node form of this element, lead byte included.
    std::string writeBinary() const;
    // Writes writeBinary() to the stream; false when not every byte went.
    bool writeBinary(iFile& file) const;

    // Drops attributes, children and text.
    void clear();

    // Nodes of a loaded document live in its root's arena (xmlAllocator.h).
    static void* operator new(std::size_t size) { return xmlAllocate(size); }
    static void operator delete(void* node) { xmlDeallocate(node); }

    eResourceType getType() const override;
    bool release() override;

    bool isValid() const override;
    uint32_t selectChildren(std::string_view name, const tAttributes& filter, tNodeList& out) const override;
    uint32_t getChildren(std::string_view name, tNodeList& out) const override;
    bool getChild(std::string_view name, iXmlNode*& out) const override;
    bool getChildAt(uint32_t index, iXmlNode*& out, std::string* name = nullptr) const override;
    bool getChildBool(std::string_view name, bool& out) const override;
    bool getChildColor(std::string_view name, DXColor& out) const override;
    bool getChildVector2(std::string_view name, Vector2& out) const override;
    bool getChildInt64(std::string_view name, int64_t& out) const override;
    bool getChildDouble(std::string_view name, double& out) const override;
    bool getChildFloat(std::string_view name, float& out) const override;
    bool getChildULong(std::string_view name, uint32_t& out) const override;
    bool getChildLong(std::string_view name, int32_t& out) const override;
    bool getChildInt(std::string_view name, int32_t& out) const override;
    bool getChildText(std::string_view name, std::wstring& out) const override;
    bool getChildTextA(std::string_view name, std::string& out) const override;
    uint32_t findDescendants(std::string_view name, tNodeList& out) const override;
    tChildren::const_iterator childrenBegin() const override;
    std::string getTextA() const override;
    const std::wstring& getText() const override;
    float getFloat() const override;
    double getDouble() const override;
    int32_t getInt() const override;
    uint32_t getUInt() const override;
    int32_t getLong() const override;
    uint32_t getULong() const override;
    int64_t getInt64() const override;
    Vector2 getVector2() const override;
    DXColor getColor() const override;
    bool getBool() const override;
    const tAttributes::const_iterator* getAttributeAt(uint32_t index) const override;
    std::wstring& getAttribute(std::wstring& out, const wchar_t* name) const override;
    std::wstring& getAttributeW(std::wstring& out, const std::wstring& name) const override;
    tAttributes::const_iterator attributesBegin() const override;
    uint32_t getChildCount() const override;
    uint32_t countChildren(std::string_view name) const override;
    const tAttributes& getAttributes() const override;
    uint32_t getAttributeCount() const override;
    uint32_t getChildCount2() const override;

private:
    struct sTextParse;
    struct sBinaryReader;

    // parseText's work on a cleared node; failure leaves a partial tree.
    bool parseInto(const char* data, std::size_t size, std::string& error);
    // Appends a child under the name, after any children of that name.
    cXmlNode& addChild(std::string_view name);
    iXmlNode* findChild(std::string_view name) const;
    // The attribute map, built from the runs on first use.
    const tAttributes& attributeMap() const;
    // The map for filling, made when missing.
    tAttributes& ownMap() const;
    // Sets `value` to the named attribute's value; false, with `value`
    // untouched, when there is no such attribute.
    bool findAttribute(std::wstring_view name, std::wstring& value) const;
    // The element's own text, widened on first use.
    const std::wstring& text() const
    {
        if (m_pendingText)
            widenText();
        return m_text;
    }
    void widenText() const;
    void appendBinary(std::string& out) const;

    // Where this document's tree was carved from (null in its elements):
    // declared first, so that it outlives everything carved from it.
    std::unique_ptr<sXmlArena> m_arena;

    // The text parser leaves an element's attributes as runs of (name
    // length, name, value length, value) in one string: one allocation per
    // element instead of a map node and two strings per attribute, which is
    // most of the cost of loading a document. The names and values are the
    // document's UTF-8 bytes, each after its length as 4 bytes in the
    // machine's order: widening every attribute as it was parsed took a
    // quarter of a large document's load, and its wide runs most of its
    // tree. The ordered map is built from them when something asks for it;
    // getAttribute reads the runs directly and widens the one value it
    // returns. Not thread-safe, like the rest of the engine's resources.
    using tRuns = std::basic_string<char, std::char_traits<char>, tXmlAllocator<char>>;
    mutable tRuns m_attributeRuns;
    mutable uint32_t m_runCount = 0;
    // Complete when m_runCount is 0; null while there is nothing in it.
    mutable std::unique_ptr<tAttributes> m_attributes;
    tChildren m_children;
    // The text parser leaves an element's text as its UTF-8 bytes in the
    // arena (a length, then the bytes), widened into m_text when something
    // first reads it: most texts of a document are indentation between
    // children that no loader reads, and a wide text on the heap for each
    // was a quarter of a large document's memory and most of the pages its
    // first load faulted in. Null when m_text is complete.
    mutable const std::size_t* m_pendingText = nullptr;
    mutable std::wstring m_text;

    // Loaders walk children with getChildAt(0..count-1); remembering the
    // last position keeps that walk linear instead of quadratic.
    // kNoCursor when m_cursor is not valid.
    static constexpr uint32_t kNoCursor = UINT32_MAX;
    mutable uint32_t m_cursorIndex = kNoCursor;
    mutable tChildren::const_iterator m_cursor;
};

} // namespace Engine
