/*
 * Translates texts through a table loaded once at construction. In dump mode, translate also
 * collects the texts it has no entry for, and the destructor writes them out in the pair layout
 * that the constructor reads. The file system must therefore still be available when the object is
 * destroyed.
 */
#include "engine/core/localization.h"

#include "engine/core/constants.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/savedDocument.h"
#include "engine/core/textUtils.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"

namespace Engine {

namespace {

constexpr const char* kTablePath = "sys/strings.xml";
constexpr const char* kDumpPath = "strdubp.xml";

} // namespace

cLocalization::cLocalization()
{
    // Read before the table check, so that dump mode also works without a table; every non-empty
    // text then counts as missing.
    if (cConstants* constants = getConstants())
        constants->getBool("game", "DumpStrings", m_dumpMode);
    if (!getFileSystem()->exists(kTablePath))
        return;
    cXmlNode* table = getResourceManager()->getXml(kTablePath);
    const uint32_t count = table->getChildCount2();
    for (uint32_t i = 0; i < count; ++i) {
        iXmlNode* pair = nullptr;
        if (!table->getChildAt(i, pair))
            continue;
        // Fresh strings for each pair, so nothing carries over from the one before.
        std::wstring text, translation;
        pair->getChildText("text", text);
        pair->getChildText("translation", translation);
        m_translations[text] = translation;
    }
}

cLocalization::~cLocalization()
{
    if (!m_dumpMode)
        return;
    // An exception leaving a destructor would end the program, so a failed dump is only logged.
    try {
        std::string bytes;
        appendUtf16Le(dumpText(m_missing), bytes);
        std::unique_ptr<iFile> file = getFileSystem()->createFile(kDumpPath, true);
        // A short write makes close() throw and keep the old file.
        file->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file->close();
    } catch (...) {
        logError("The untranslated texts were not written: " + currentExceptionText());
    }
}

std::wstring cLocalization::translate(const std::wstring& text)
{
    if (text.empty())
        return text;
    const auto found = m_translations.find(text);
    if (found != m_translations.end())
        return found->second;
    if (!m_dumpMode)
        return text;
    // The marked text is stored as the translation, so a repeated "Play" is found at once and
    // gives "!!!!!!!Play" again, while m_missing keeps the plain "Play" for the dump.
    std::wstring marked = L"!!!!!!!" + text;
    m_translations.emplace(text, marked);
    m_missing.insert(text);
    return marked;
}

std::wstring cLocalization::dumpText(const std::set<std::wstring>& missing)
{
    std::wstring out = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>";
    for (const std::wstring& text : missing) {
        // The source text doubles as the initial translation, to be replaced by hand.
        const std::wstring escaped = escapeXml(text);
        out += L"<s>\n<text>" + escaped + L"</text>\n";
        out += L"<translation>" + escaped + L"</translation>\n</s>";
    }
    out += L"</Strings>";
    return out;
}

} // namespace Engine
