// The interface of one XML element, handed to every loader.
//
// An element has attributes (wide names, wide values), child elements under
// narrow element names, and its own text: all character data met directly
// inside it, indentation between children included, never trimmed.
//
// Children stand in order of element name (byte order of the narrow names);
// children of one name keep document order. "The named child" is the first
// of that name in this order, the earliest in the document. Names compare
// exactly, case included. Attributes stand in order of their names' UTF-16
// code units, the order a UTF-16 build of the engine has.
//
// The typed getters read the element's own text, or a named child's text,
// with the converters of converters.h; on text that does not read their
// value is not meaningful, so loaders test for the element first. There are
// no typed attribute getters: loaders convert attribute texts themselves.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/xmlAllocator.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Orders wide texts by their UTF-16 code units: characters above U+FFFF
// (surrogate pairs there) sort before U+E000..U+FFFF. Transparent, so
// lookups by a C string or a view allocate nothing.
struct sUtf16Less {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const
    {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return a[i] < 0xD800 && b[i] < 0xD800 ? a[i] < b[i] : utf16Less(a.substr(i), b.substr(i));
        }
        return a.size() < b.size();
    }

private:
    // Both texts differ at their first character and one of those is at
    // U+D800 or above.
    static bool utf16Less(std::wstring_view a, std::wstring_view b);
};

class iXmlNode {
public:
    using tAttributes = std::map<std::wstring, std::wstring, sUtf16Less>;
    using tChildren = std::multimap<std::string, std::unique_ptr<iXmlNode>, std::less<>,
                                    tXmlAllocator<std::pair<const std::string, std::unique_ptr<iXmlNode>>>>;
    using tNodeList = std::vector<iXmlNode*>;

    virtual bool isValid() const = 0;
    virtual ~iXmlNode() = default;

    // Appends every child of that name whose attributes hold every pair of
    // the filter with an equal value (an empty filter matches all). Returns 0.
    virtual uint32_t selectChildren(std::string_view name, const tAttributes& filter, tNodeList& out) const = 0;
    // Appends every child of that name in document order; returns how many.
    virtual uint32_t getChildren(std::string_view name, tNodeList& out) const = 0;
    // The named child; false, with `out` untouched, when there is none.
    virtual bool getChild(std::string_view name, iXmlNode*& out) const = 0;
    // The child at that position in child order, and its element name when
    // `name` is given; false when the index is not below the child count.
    virtual bool getChildAt(uint32_t index, iXmlNode*& out, std::string* name = nullptr) const = 0;

    // The named child's typed value; false, with `out` untouched, when there
    // is no such child.
    virtual bool getChildBool(std::string_view name, bool& out) const = 0;
    virtual bool getChildColor(std::string_view name, DXColor& out) const = 0;
    virtual bool getChildVector2(std::string_view name, Vector2& out) const = 0;
    virtual bool getChildInt64(std::string_view name, int64_t& out) const = 0;
    virtual bool getChildDouble(std::string_view name, double& out) const = 0;
    virtual bool getChildFloat(std::string_view name, float& out) const = 0;
    virtual bool getChildULong(std::string_view name, uint32_t& out) const = 0;
    virtual bool getChildLong(std::string_view name, int32_t& out) const = 0;
    virtual bool getChildInt(std::string_view name, int32_t& out) const = 0;
    virtual bool getChildText(std::string_view name, std::wstring& out) const = 0;
    // The child's text as UTF-8.
    virtual bool getChildTextA(std::string_view name, std::string& out) const = 0;

    // This element's children of that name, then the same search in every
    // child in child order, depth first. Returns the list's size.
    virtual uint32_t findDescendants(std::string_view name, tNodeList& out) const = 0;
    // First child as (element name, node).
    virtual tChildren::const_iterator childrenBegin() const = 0;

    // Own text as UTF-8.
    virtual std::string getTextA() const = 0;
    virtual const std::wstring& getText() const = 0;
    virtual float getFloat() const = 0;
    virtual double getDouble() const = 0;
    virtual int32_t getInt() const = 0;
    virtual uint32_t getUInt() const = 0;
    virtual int32_t getLong() const = 0;
    // Decimal, or hexadecimal after "0x".
    virtual uint32_t getULong() const = 0;
    virtual int64_t getInt64() const = 0;
    // (0, 0) unless the text reads.
    virtual Vector2 getVector2() const = 0;
    // The text as one hexadecimal number AARRGGBB, always with alpha; all
    // components 0 unless it reads.
    virtual DXColor getColor() const = 0;
    // Only the numbers 0 and 1.
    virtual bool getBool() const = 0;

    // The attribute at that position in attribute order, or null when the
    // index is not below the attribute count. The iterator lives in one
    // static that the next call overwrites.
    virtual const tAttributes::const_iterator* getAttributeAt(uint32_t index) const = 0;
    // The attribute's value, empty when the element has no such attribute;
    // returns `out`.
    virtual std::wstring& getAttribute(std::wstring& out, const wchar_t* name) const = 0;
    virtual std::wstring& getAttributeW(std::wstring& out, const std::wstring& name) const = 0;
    virtual tAttributes::const_iterator attributesBegin() const = 0;

    virtual uint32_t getChildCount() const = 0;
    virtual uint32_t countChildren(std::string_view name) const = 0;
    virtual const tAttributes& getAttributes() const = 0;
    virtual uint32_t getAttributeCount() const = 0;
    // The same as getChildCount.
    virtual uint32_t getChildCount2() const = 0;
};

} // namespace Engine
