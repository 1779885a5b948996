// The localisation table: texts in layouts and game tables are written in
// the source language and looked up here when they are shown, replaced by
// their translation from "sys/strings.xml" when there is one.
//
// "sys/strings.xml" is optional: a root of any name whose children, of any
// name, each hold a child element "text" and a child element "translation"
// (element texts are taken as they stand, never trimmed). A later pair
// replaces an earlier one with the same text.
//
// Dump mode (the constant "game"/"DumpStrings") marks every text without a
// translation with seven exclamation marks and writes them all at exit to
// "strdubp.xml" in the common folder, in the form of the table, so that a
// translator can fill it in; that file, put in place of "sys/strings.xml",
// reads back as a table that maps each text to itself.
#pragma once

#include "engine/core/singleton.h"

#include <map>
#include <set>
#include <string>

namespace Engine {

class cLocalization : public cSingleton<cLocalization> {
public:
    // Reads the table when the file system has "sys/strings.xml"; a broken
    // table raises the XML layer's error.
    cLocalization();
    // In dump mode writes "strdubp.xml"; a failed write is logged.
    virtual ~cLocalization();

    // The translation, or the text itself; in dump mode a text without a
    // translation comes back as "!!!!!!!" + text, every time. The empty
    // text comes back empty and is never dumped. Returned by value: a
    // caller may keep it as long as it likes.
    virtual std::wstring translate(const std::wstring& text);
    virtual bool isDumpMode() const { return m_dumpMode; }
    virtual void setDumpMode(bool dumpMode) { m_dumpMode = dumpMode; }

    // The dump of these missing texts, as "strdubp.xml" holds it, without
    // the byte-order mark. Texts are XML-escaped, so that any text reads
    // back as itself.
    static std::wstring dumpText(const std::set<std::wstring>& missing);

    const std::set<std::wstring>& getMissingTexts() const { return m_missing; }

private:
    std::map<std::wstring, std::wstring> m_translations;
    std::set<std::wstring> m_missing;
    bool m_dumpMode = false;
};

// Null outside the table's lifetime.
inline cLocalization* getLocalization() { return cLocalization::getInstance(); }

} // namespace Engine
