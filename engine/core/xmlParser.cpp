// XML text into a node tree, with Expat. Debian's Expat hands names and
// text over as UTF-8; names stay UTF-8, attribute values and texts are
// kept as UTF-8 too and widened when they are read.
#include "engine/core/xmlNode.h"

#include "engine/core/xmlArena.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace Engine {

// Everything one parse needs lives here and dies with it, so a failed parse
// leaves nothing behind for the next one.
struct cXmlNode::sTextParse {
    struct sOpen {
        cXmlNode* node;
        // The element's character data so far, as UTF-8: it arrives in many
        // small pieces (every line of indentation) and is converted once,
        // when the element ends, into a text of the right size.
        std::string text;
    };

    XML_Parser parser = nullptr;
    cXmlNode* root = nullptr;
    // The document's arena, which the elements' texts are copied into.
    sXmlArena* arena = nullptr;
    // The open elements, innermost at `depth` - 1. Entries beyond the depth
    // are kept for their text buffers' capacity.
    std::vector<sOpen> open;
    std::size_t depth = 0;
    // The lengths of the attribute names and values of the element being
    // started.
    std::vector<uint32_t> lengths;
    bool rootSeen = false;
    // Set when we stopped Expat ourselves; Expat then only says "aborted".
    std::string stopReason;

    void stop(const char* reason)
    {
        stopReason = reason;
        XML_StopParser(parser, XML_FALSE);
    }

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL onEnd(void* self, const XML_Char* name);
    static void XMLCALL onText(void* self, const XML_Char* text, int length);
};

void XMLCALL cXmlNode::sTextParse::onStart(void* self, const XML_Char* name, const XML_Char** attributes)
{
    auto& parse = *static_cast<sTextParse*>(self);
    if (!parse.stopReason.empty())
        return;
    try {
        cXmlNode* node;
        if (!parse.rootSeen) {
            parse.rootSeen = true;
            node = parse.root;
        } else if (parse.depth >= kMaxDepth) {
            parse.stop("elements nested too deep");
            return;
        } else {
            node = &parse.open[parse.depth - 1].node->addChild(name);
        }
        if (parse.open.size() == parse.depth)
            parse.open.emplace_back();
        sOpen& entry = parse.open[parse.depth++];
        entry.node = node;
        entry.text.clear();
        if (*attributes) {
            // One allocation for all runs.
            parse.lengths.clear();
            std::size_t total = 0;
            for (const XML_Char** a = attributes; *a; ++a) {
                parse.lengths.push_back(static_cast<uint32_t>(std::strlen(*a)));
                total += sizeof(uint32_t) + parse.lengths.back();
            }
            tRuns& runs = node->m_attributeRuns;
            runs.reserve(total);
            // Expat refuses repeated attribute names, so every run is distinct.
            for (std::size_t i = 0; attributes[i]; ++i) {
                const uint32_t length = parse.lengths[i];
                runs.append(reinterpret_cast<const char*>(&length), sizeof length);
                runs.append(attributes[i], length);
            }
            node->m_runCount = static_cast<uint32_t>(parse.lengths.size() / 2);
        }
    } catch (const std::bad_alloc&) {
        parse.stop("out of memory");
    }
}

void XMLCALL cXmlNode::sTextParse::onEnd(void* self, const XML_Char*)
{
    auto& parse = *static_cast<sTextParse*>(self);
    if (!parse.stopReason.empty() || parse.depth == 0)
        return;
    try {
        sOpen& entry = parse.open[--parse.depth];
        const std::size_t length = entry.text.size();
        if (length > 0) {
            void* piece = parse.arena->take(sizeof(std::size_t) + length, alignof(std::size_t));
            auto* stored = ::new (piece) std::size_t(length);
            std::memcpy(stored + 1, entry.text.data(), length);
            entry.node->m_pendingText = stored;
        }
    } catch (const std::bad_alloc&) {
        parse.stop("out of memory");
    }
}

void XMLCALL cXmlNode::sTextParse::onText(void* self, const XML_Char* text, int length)
{
    auto& parse = *static_cast<sTextParse*>(self);
    if (!parse.stopReason.empty() || parse.depth == 0)
        return;
    // A NUL ends the piece, as it would end a C string. Well-formed XML
    // cannot hold one; this only keeps the rule.
    const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(length));
    const std::size_t n = nul ? static_cast<const char*>(nul) - text : static_cast<std::size_t>(length);
    try {
        parse.open[parse.depth - 1].text.append(text, n);
    } catch (const std::bad_alloc&) {
        parse.stop("out of memory");
    }
}

bool cXmlNode::parseText(const char* data, std::size_t size, std::string& error)
{
    clear();
    if (size == 0 || parseInto(data, size, error))
        return true;
    clear();
    return false;
}

bool cXmlNode::parseInto(const char* data, std::size_t size, std::string& error)
{
    cXmlArenaScope arena(m_arena, size);
    sTextParse parse;
    parse.root = this;
    parse.arena = m_arena.get();
    // No declared encoding: Expat takes UTF-16 or UTF-8 from the byte-order
    // mark or the declaration.
    parse.parser = XML_ParserCreate(nullptr);
    if (!parse.parser) {
        error = "out of memory line 0 char 0";
        return false;
    }
    XML_SetUserData(parse.parser, &parse);
    XML_SetElementHandler(parse.parser, sTextParse::onStart, sTextParse::onEnd);
    XML_SetCharacterDataHandler(parse.parser, sTextParse::onText);

    // Expat takes an int length; bigger documents go in pieces.
    bool ok = true;
    std::size_t done = 0;
    do {
        const std::size_t piece = std::min<std::size_t>(size - done, INT_MAX);
        const bool last = done + piece == size;
        if (XML_Parse(parse.parser, data + done, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        done += piece;
    } while (done < size);

    if (!ok) {
        const char* reason = parse.stopReason.empty() ? XML_ErrorString(XML_GetErrorCode(parse.parser))
                                                      : parse.stopReason.c_str();
        error = std::string(reason ? reason : "unknown error") + " line "
                + std::to_string(XML_GetCurrentLineNumber(parse.parser)) + " char "
                + std::to_string(XML_GetCurrentColumnNumber(parse.parser));
    }
    XML_ParserFree(parse.parser);
    return ok;
}

} // namespace Engine
