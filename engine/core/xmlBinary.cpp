// The binary node form: a ">" and the root node, little-endian, no padding.
// The format carries no length or checksum of its own, so the reader checks
// every count against the bytes left before it reads or allocates.
#include "engine/core/xmlNode.h"

#include "engine/core/utf.h"
#include "engine/core/xmlArena.h"

#include <new>

namespace Engine {

namespace {

// Shifts make the byte order independent of the machine: 0x01020304 is written as 04 03 02 01.
void appendU32(std::string& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    out.append(bytes, 4);
}

void appendNarrow(std::string& out, const std::string& text)
{
    appendU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

void appendWide(std::string& out, const std::wstring& text)
{
    // The count is in UTF-16 units, known only after the conversion.
    const std::size_t at = out.size();
    // Holds the place of the count until the length of the converted text is known.
    appendU32(out, 0);
    appendUtf16Le(text, out);
    // For "ab" the text adds 4 bytes behind the 4 of the count, so (8 - 4) / 2 gives 2 units. A
    // character above U+FFFF counts as two.
    const auto units = static_cast<uint32_t>((out.size() - at - 4) / 2);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>(units >> (8 * i));
}

} // namespace

// A cursor over bytes it does not own, with begin <= at <= end throughout. Each read checks first
// and moves `at` afterwards, and callers stop at the first false, so `failure` keeps the message
// of the first error.
struct cXmlNode::sBinaryReader {
    const unsigned char* begin;
    const unsigned char* at;
    const unsigned char* end;
    std::string failure;

    bool fail(const std::string& what)
    {
        failure = "binary XML data is damaged: " + what + " at byte " + std::to_string(at - begin);
        return false;
    }

    // Compares with the bytes left instead of adding to `at`, which could run past the buffer.
    // Does not move the cursor.
    bool need(uint64_t bytes, const char* what)
    {
        const auto left = static_cast<uint64_t>(end - at);
        if (bytes <= left)
            return true;
        return fail(std::string(what) + " needs " + std::to_string(bytes) + " bytes, only " + std::to_string(left)
                    + " are left");
    }

    bool u32(uint32_t& value, const char* what)
    {
        if (!need(4, what))
            return false;
        value = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
        at += 4;
        return true;
    }

    bool narrow(std::string& text, const char* what)
    {
        uint32_t size;
        if (!u32(size, what) || !need(size, what))
            return false;
        text.assign(reinterpret_cast<const char*>(at), size);
        at += size;
        return true;
    }

    bool wide(std::wstring& text, const char* what)
    {
        uint32_t units;
        // Doubled in 64 bits: 0x80000000 units would wrap to 0 bytes in 32 bits and pass the
        // check.
        if (!u32(units, what) || !need(uint64_t(units) * 2, what))
            return false;
        text = wideFromUtf16Le(at, std::size_t(units) * 2);
        at += std::size_t(units) * 2;
        return true;
    }

    // Reads in the order that appendBinary writes: attributes, children, then the text. The two
    // must change together.
    bool node(cXmlNode& into, uint32_t depth)
    {
        // Each level is one recursive call, so this bounds the stack that nested data can use.
        if (depth > kMaxDepth)
            return fail("nodes nested too deep");
        uint32_t count;
        if (!u32(count, "attribute count"))
            return false;
        // The count reserves nothing. A count that is too large ends at the first read that finds
        // no bytes left.
        for (uint32_t i = 0; i < count; ++i) {
            std::wstring name, value;
            if (!wide(name, "attribute name") || !wide(value, "attribute value"))
                return false;
            // When a name occurs twice, the later value stays.
            into.ownMap().insert_or_assign(std::move(name), std::move(value));
        }
        if (!u32(count, "child count"))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            std::string name;
            if (!narrow(name, "element name"))
                return false;
            // The child is in the tree before it is read; after a failure, readBinary's clear()
            // removes the unfinished part.
            if (!node(into.addChild(name), depth + 1))
                return false;
        }
        return wide(into.m_text, "text");
    }
};

bool cXmlNode::readBinary(const void* data, std::size_t size, std::string& error)
{
    clear();
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The lead byte is skipped unchecked; the caller chose this form by it.
    sBinaryReader reader{bytes, bytes, bytes + size, {}};
    bool ok = reader.need(1, "lead byte");
    if (ok) {
        ++reader.at;
        // Ends with this block, before clear() below can free the arena, so the thread is not left
        // allocating from a freed one.
        cXmlArenaScope arena(m_arena, size);
        try {
            ok = reader.node(*this, 1);
        } catch (const std::bad_alloc&) {
            ok = reader.fail("out of memory");
        }
    }
    if (!ok) {
        error = reader.failure;
        clear();
    }
    return ok;
}

void cXmlNode::appendBinary(std::string& out) const
{
    const tAttributes& attributes = attributeMap();
    appendU32(out, static_cast<uint32_t>(attributes.size()));
    for (const auto& [name, value] : attributes) {
        appendWide(out, name);
        appendWide(out, value);
    }
    appendU32(out, static_cast<uint32_t>(m_children.size()));
    for (const auto& [name, child] : m_children) {
        appendNarrow(out, name);
        // The cast relies on addChild, which creates every child it inserts as a cXmlNode.
        static_cast<const cXmlNode&>(*child).appendBinary(out);
    }
    appendWide(out, text());
}

std::string cXmlNode::writeBinary() const
{
    // The lead byte by which loadBytes recognises this form.
    std::string out(1, '>');
    appendBinary(out);
    return out;
}

} // namespace Engine
