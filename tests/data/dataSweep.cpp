/*
 * Sweeps the game's data files for mistakes that loading alone would not point out, such as
 * references to missing files, repeated keys or numbers that do not read. checkDocument is the
 * entry for one file: it parses the bytes, lets walk run the general checks on every element, and
 * then adds checks chosen by the file's lower-case path. The checks share a Document, through
 * which they see the text and the DataFiles and append to one list of failures. Parsed nodes keep
 * no positions, so line numbers come from searching the raw text again. The remaining functions
 * list files, gather names from the sources and count levels, which are the facts such checks
 * compare against.
 */
#include "tests/data/dataSweep.h"

#include "engine/core/engineString.h"
#include "engine/core/paths.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace rwtest {

namespace fs = std::filesystem;
using Engine::eResourceType;
using Engine::iXmlNode;
using Engine::lowerAscii;

namespace {

std::string narrow(const std::wstring& text)
{
    return Engine::cStringW(text).toNarrow();
}

// Reads in binary mode, so the bytes reach the parser and the line counts unchanged. A file that
// cannot be opened gives an empty string, which countLevels takes as "no count".
std::string readDataFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The line (from 1) of the n-th (from 0) place the needle stands in the
// text, 0 when it does not.
size_t lineOf(const std::string& text, const std::string& needle, size_t n = 0)
{
    size_t at = text.find(needle);
    for (; at != std::string::npos && n > 0; --n)
        at = text.find(needle, at + 1);
    if (at == std::string::npos)
        return 0;
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The line of the n-th (from 0) opening tag of that element name.
size_t lineOfTag(const std::string& text, const std::string& name, size_t n)
{
    // The character after the name keeps "Upgrade" from matching "<Upgrades>". Closing tags do not
    // match either, since a "/" stands between their "<" and the name.
    const std::regex tag("<" + name + "[\\s/>]");
    size_t seen = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it, ++seen)
        if (seen == n)
            return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + it->position(), '\n'));
    return 0;
}

// Holds references only, so the file name, text, data and failure list must outlive it.
// checkDocument keeps it as a local beside the list it returns.
struct Document {
    const std::string& file;
    const std::string& text;
    const DataFiles& data;
    std::vector<std::string>& failures;

    void fail(size_t line, const std::string& path, const std::string& what)
    {
        failures.push_back(file + ":" + std::to_string(line) + ": " + path + ": " + what);
    }
};

// The resource kind a file name's extension stands for.
eResourceType kindOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/readme" has its
    // last dot at 2 and its slash at 4, and is Unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return eResourceType::Unknown;
    return Engine::cResourceManager::typeFromExtension(lowerAscii(name.substr(dot + 1)));
}

const char* kindName(eResourceType kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a kind is added.
    switch (kind) {
    case eResourceType::Texture:
        return "picture";
    case eResourceType::Xml:
        return "XML document";
    case eResourceType::BitmapFont:
        return "bitmap font";
    case eResourceType::VertexShader:
        return "vertex shader";
    case eResourceType::Sound:
        return "sound";
    case eResourceType::Mesh:
        return "mesh";
    case eResourceType::Animation:
        return "animation";
    case eResourceType::TrueTypeFont:
        return "TrueType font";
    case eResourceType::Unknown:
        break;
    }
    return "file of no resource kind";
}

// An empty value is no word, and a space at either end is enough to fail: "menu " is refused just
// as "main menu" is.
bool isOneWord(const std::wstring& value)
{
    return !value.empty() && std::none_of(value.begin(), value.end(), [](wchar_t c) { return std::iswspace(c); });
}

// An attribute is checked for one of two reasons: referenceKeys() has a row for it, or its value
// is one word with the extension of a known kind. The first settles which kind is right; the
// second only asks that the file exists.
void checkReferences(Document& doc, const iXmlNode& node, const std::string& elementName, const std::string& path)
{
    for (const auto& [name, value] : node.getAttributes()) {
        if (value.empty())
            continue;
        const ReferenceKey* key = nullptr;
        // A row without an element fits every element. The loop does not stop at a match, so the
        // last fitting row decides if several fit.
        for (const ReferenceKey& row : referenceKeys())
            if (name == row.attribute && (!row.element || elementName == row.element))
                key = &row;
        const std::string target = narrow(value);
        const eResourceType kind = kindOf(target);
        // Without a row, running text has to be left alone: "see menu.xml" has a known extension
        // but is two words, so it is skipped.
        if (!key && (kind == eResourceType::Unknown || !isOneWord(value)))
            continue;
        const std::string attribute = narrow(name);
        const size_t line = lineOf(doc.text, attribute + "=\"" + target + "\"");
        const std::string quoted = attribute + "=\"" + target + "\"";
        // This comes before the lookup, so a value with a row is reported even when its kind is
        // Unknown, and a file of the wrong kind is reported although it exists.
        if (key && kind != key->kind) {
            doc.fail(line, path,
                     quoted + " should name a " + std::string(kindName(key->kind)) + ", not a " + kindName(kind));
            continue;
        }
        if (target.find('\\') != std::string::npos) {
            doc.fail(line, path, quoted + " uses \"\\\"; the file system finds only \"/\" paths");
            continue;
        }
        // The target is lower-cased to match the keys as listDataKeys forms them; without that,
        // "Pics/A.tga" would miss "pics/a.tga".
        if (!doc.data.keys.count(lowerAscii(target)))
            doc.fail(line, path, quoted + " names a " + std::string(kindName(kind)) + " that the built data lacks");
    }
}

void checkSingleChildren(Document& doc, const iXmlNode& node, const std::string& path)
{
    for (const std::string& name : doc.data.singleChildren) {
        const uint32_t count = node.countChildren(name);
        if (count < 2)
            continue;
        // The tree keeps no positions: the second such tag of the file
        // points near enough.
        doc.fail(lineOfTag(doc.text, name, 1), path,
                 std::to_string(count) + " <" + name + "> children, but loaders read only the first");
    }
}

// A number the engine's converters read whole from the attribute; false
// when it is missing or does not read.
bool readNumber(const iXmlNode& node, const wchar_t* key, float& out)
{
    // The whole text must be a number: "12px" gives false because strtof stops at the "p". out is
    // written before that test, so it then holds 12, while a missing or empty attribute leaves it
    // untouched. A caller that ignores the result has to set out beforehand.
    std::wstring text;
    node.getAttribute(text, key);
    const std::string narrowText = narrow(text);
    if (narrowText.empty())
        return false;
    char* end = nullptr;
    out = std::strtof(narrowText.c_str(), &end);
    return end && *end == '\0';
}

// A slider (an element with the thumb "Slider") maps the cursor onto
// "Min" to "Max": without a range above zero the thumb cannot be dragged.
void checkSlider(Document& doc, const iXmlNode& node, const std::string& elementName, const std::string& path)
{
    iXmlNode* thumb = nullptr;
    if (!node.getChild("Slider", thumb))
        return;
    // Zeros stand in for missing limits, so a slider with neither "Min" nor "Max" has the range 0
    // to 0 and is reported.
    float low = 0.0f, high = 0.0f;
    readNumber(node, L"Min", low);
    readNumber(node, L"Max", high);
    // Written as a negation so that a NaN, which strtof can read, fails too; "high <= low" would
    // let it pass.
    if (!(high > low))
        doc.fail(lineOfTag(doc.text, elementName, 0), path,
                 "a slider whose \"Max\" is not above its \"Min\" cannot be dragged");
}

// A pulse sets the control's size to its value, in pixels, not to a
// multiple of its size: a range written as factors (1 to 1.5) makes a
// 24-pixel icon a dot while it should swell. The pulse's sizes must stay
// within half and twice the element's own.
void checkPulse(Document& doc, const iXmlNode& node, const std::string& elementName, const std::string& path)
{
    float low = 0.0f, high = 0.0f;
    const bool hasLow = readNumber(node, L"osc_scale_min_value", low);
    const bool hasHigh = readNumber(node, L"osc_scale_max_value", high);
    std::wstring sizeText;
    node.getAttribute(sizeText, L"size");
    // A single given limit is enough to check, with the other taken as 0. Without a size there is
    // nothing to measure the pulse against.
    if (!(hasLow || hasHigh) || sizeText.empty())
        return;
    const std::string size = narrow(sizeText);
    const float width = std::strtof(size.c_str(), nullptr);
    const size_t comma = size.find(',');
    // A size with no comma is used for both sides: "24" means 24 by 24, and "24,32" means 24 by
    // 32.
    const float height = comma == std::string::npos ? width : std::strtof(size.c_str() + comma + 1, nullptr);
    const float centre = (low + high) / 2.0f;
    const float amplitude = std::fabs(high - low);
    // The amplitude is the full distance between the limits, not half of it, so the pulse reaches
    // beyond both. Limits of 20 and 28 give centre 24, amplitude 8 and sizes from 16 to 32, which
    // suits a 24-pixel element (12 to 48 allowed). Limits of 1 and 1.5 give 0.75 to 1.75 and are
    // reported.
    const float smallest = centre - amplitude, largest = centre + amplitude;
    if (smallest < std::min(width, height) / 2.0f || largest > std::max(width, height) * 2.0f)
        doc.fail(lineOfTag(doc.text, elementName, 0), path,
                 "a pulse from " + std::to_string(smallest) + " to " + std::to_string(largest) +
                     " pixels for an element of size " + size + ": the pulse's values are sizes, not factors");
}

// Goes depth first: the element's own checks run before its children's, so failures list a parent
// ahead of what it holds. The path grows by "/name" at each level. Recursion goes only as deep as
// the tree the parser accepted.
void walk(Document& doc, const iXmlNode& node, const std::string& elementName, const std::string& path)
{
    checkPulse(doc, node, elementName, path);
    checkReferences(doc, node, elementName, path);
    checkSingleChildren(doc, node, path);
    checkSlider(doc, node, elementName, path);
    iXmlNode* child = nullptr;
    std::string name;
    for (uint32_t i = 0; node.getChildAt(i, child, &name); ++i)
        walk(doc, *child, name, path + "/" + name);
}

// Sections merge and a repeated key replaces the earlier value.
void checkStoreKeys(Document& doc, const iXmlNode& root, const std::string& rootName)
{
    // Keyed by section name and key together: "k" in two sections named <A> is a repeat, while "k"
    // in <A> and in <B> is not.
    std::set<std::pair<std::string, std::string>> seen;
    iXmlNode* section = nullptr;
    std::string name;
    for (uint32_t i = 0; root.getChildAt(i, section, &name); ++i)
        for (const auto& [key, value] : section->getAttributes())
            if (!seen.emplace(name, narrow(key)).second)
                doc.fail(lineOfTag(doc.text, name, 1), rootName + "/" + name,
                         "key \"" + narrow(key) + "\" is given twice; the store keeps only the last");
}

// A later pair with the same text replaces the earlier translation.
void checkStringTexts(Document& doc, const iXmlNode& root, const std::string& rootName)
{
    std::map<std::wstring, size_t> seen;
    iXmlNode* pair = nullptr;
    std::string name;
    for (uint32_t i = 0; root.getChildAt(i, pair, &name); ++i) {
        std::wstring text;
        if (!pair->getChildText("text", text))
            continue;
        // The increment hands back the count before this pair: 0 for the first, which passes, and
        // 1 for the second. That number is also the index lineOf needs to find the repeat rather
        // than the first text.
        const size_t earlier = seen[text]++;
        if (earlier > 0)
            doc.fail(lineOf(doc.text, "<text>" + narrow(text) + "</text>", earlier), rootName + "/" + name,
                     "the text \"" + narrow(text) + "\" is translated twice; only the last counts");
    }
}

// The game's name tables: the list element holds the entries, each keyed by
// the first word of its "id"; sound entries name a sound file by "path",
// text entries hold their text in "value".
void checkGameTable(Document& doc, const iXmlNode& root, const std::string& rootName, const char* listName,
                    const wchar_t* valueKey)
{
    iXmlNode* list = nullptr;
    if (!root.getChild(listName, list)) {
        doc.fail(1, rootName, std::string("has no <") + listName + "> list; the table would be empty");
        return;
    }
    if (root.countChildren(listName) > 1)
        doc.fail(lineOfTag(doc.text, listName, 1), rootName,
                 std::string("more than one <") + listName + "> list; only the first is read");
    const std::string listPath = rootName + "/" + listName;
    std::map<std::string, size_t> seen;
    iXmlNode* entry = nullptr;
    std::string name;
    for (uint32_t i = 0; list->getChildAt(i, entry, &name); ++i) {
        const std::string path = listPath + "/" + name;
        std::wstring id;
        entry->getAttribute(id, L"id");
        const std::string key = narrow(id);
        const size_t line = lineOf(doc.text, "id=\"" + key + "\"");
        // The key searches below need a usable id, so an entry without one is located by its tag
        // instead, taking its place in the list as the tag's index.
        if (!isOneWord(id)) {
            doc.fail(lineOfTag(doc.text, name, i), path,
                     id.empty() ? std::string("an entry without an \"id\"")
                                : "id=\"" + key + "\" is more than one word; only the first is the key");
            continue;
        }
        // A repeated id does not end the entry's checks: its value is still examined below, since
        // the later entry is the one that counts.
        if (seen[key]++ > 0)
            doc.fail(lineOf(doc.text, "id=\"" + key + "\"", 1), path,
                     "id \"" + key + "\" is given twice; only the last counts");
        std::wstring value;
        entry->getAttribute(value, valueKey);
        const std::string attribute = narrow(valueKey);
        if (value.empty()) {
            doc.fail(line, path, "id \"" + key + "\" has no " + attribute);
            continue;
        }
        // The comparison goes through wstring_view because valueKey is a pointer, and == on two
        // pointers would compare addresses instead of characters. Tables keyed by "value" hold
        // text, so their values are not checked for a kind.
        if (std::wstring_view(valueKey) == L"path" && kindOf(narrow(value)) != eResourceType::Sound)
            doc.fail(line, path, "id \"" + key + "\": path=\"" + narrow(value) + "\" should name a sound");
    }
}

// A level object's type settings ("GameLogic/<Type>.xml"): its looks, the
// "States" children, are keyed by the first word of "id", a later one
// replacing an earlier, and a look named "<name>_tool" belongs to the tool
// drawn over the look "<name>". A man's tuning keys are numbers: a value
// that is none leaves the default, silently.
void checkTypeSettings(Document& doc, const iXmlNode& root, const std::string& rootName, bool man)
{
    // "States" is optional here: without it the set of looks stays empty, the "_tool" check finds
    // nothing, and a man's numbers are still checked.
    iXmlNode* states = nullptr;
    std::set<std::string> looks;
    if (root.getChild("States", states)) {
        iXmlNode* state = nullptr;
        std::string name;
        for (uint32_t i = 0; states->getChildAt(i, state, &name); ++i) {
            const std::string path = rootName + "/States/" + name;
            std::wstring id;
            state->getAttribute(id, L"id");
            const std::string key = narrow(id);
            if (!isOneWord(id)) {
                doc.fail(lineOfTag(doc.text, name, i), path,
                         id.empty() ? std::string("a look without an \"id\"")
                                    : "id=\"" + key + "\" is more than one word; only the first is the name");
                continue;
            }
            if (!looks.insert(key).second)
                doc.fail(lineOf(doc.text, "id=\"" + key + "\"", 1), path,
                         "the look \"" + key + "\" is given twice; only the last counts");
        }
    }
    const std::string suffix = "_tool";
    // Runs after all looks are gathered, so a tool look may stand before the look it belongs to.
    // "work_tool" needs "work"; a look named just "_tool" is passed over by the size test, since
    // nothing would be left of its name.
    for (const std::string& look : looks)
        if (look.size() > suffix.size() && look.compare(look.size() - suffix.size(), suffix.size(), suffix) == 0
            && !looks.count(look.substr(0, look.size() - suffix.size())))
            doc.fail(lineOf(doc.text, "id=\"" + look + "\""), rootName + "/States",
                     "the tool look \"" + look + "\" has no look \"" + look.substr(0, look.size() - suffix.size())
                         + "\" to be drawn over");
    if (!man)
        return;
    static const wchar_t* const numbers[] = {
        L"speed_by_road",  L"cross_country_speed", L"speed_with_cargo", L"walk_animation_speed",
        L"acceleration_factor", L"max_acceleration", L"delta_yaw", L"default_capacity",
        L"kick_delta",     L"exchange_goal_buf_time", L"turn_distance"};
    for (const wchar_t* key : numbers) {
        std::wstring value;
        root.getAttribute(value, key);
        // A key that is absent or empty is no failure; only a value that was written but does not
        // read as a number is.
        if (value.empty())
            continue;
        wchar_t* end = nullptr;
        std::wcstod(value.c_str(), &end);
        // Two ways to fail: nothing was read at all, as with "fast", or something is left over, as
        // with "3s".
        if (end == value.c_str() || *end != L'\0')
            doc.fail(lineOf(doc.text, narrow(key) + "="), rootName,
                     narrow(key) + "=\"" + narrow(value) + "\" is no number; the man keeps the default");
    }
}

// The settings of a building with levels: every "Upgrades" child is a
// level. A mill's level above 0 needs a "MiningTime" above 0 (a cycle of
// no time makes its units all at once) and a place inside for each of its
// men, "upgrade_<level>_man_<n>" in "MenOffsets", with an "offset"; the
// warehouse's fill steps need "cargo_levels_amount" above 0 and a look
// "cargo_<n>" for each step.
void checkLeveledBuilding(Document& doc, const iXmlNode& root, const std::string& rootName, bool mill)
{
    iXmlNode* list = nullptr;
    if (!root.getChild("Upgrades", list) || list->getChildCount() == 0) {
        doc.fail(lineOf(doc.text, "<" + rootName), rootName, "has no levels in <Upgrades>");
        return;
    }
    // Only the warehouse branch uses these names, to find a look for each fill step.
    std::set<std::string> looks;
    iXmlNode* states = nullptr;
    if (root.getChild("States", states)) {
        iXmlNode* state = nullptr;
        for (uint32_t i = 0; states->getChildAt(i, state); ++i) {
            std::wstring id;
            looks.insert(narrow(state->getAttribute(id, L"id")));
        }
    }
    // An empty text fails because wcstod then leaves end at the start. "0", "-1" and "3s" fail as
    // well, and "0.5" passes.
    auto positive = [](const std::wstring& value) {
        wchar_t* end = nullptr;
        const double number = std::wcstod(value.c_str(), &end);
        return end != value.c_str() && *end == L'\0' && number > 0.0;
    };
    if (!mill) {
        std::wstring steps;
        root.getAttribute(steps, L"cargo_levels_amount");
        if (!positive(steps)) {
            doc.fail(lineOf(doc.text, "<" + rootName), rootName,
                     "cargo_levels_amount=\"" + narrow(steps) + "\" must be a number above 0 for the goods to show");
            return;
        }
        // The amount has passed positive(), so it can be read again without a test. A fraction is
        // cut off: "3.9" asks for cargo_1, cargo_2 and cargo_3.
        for (int32_t step = 1; step <= static_cast<int32_t>(std::wcstod(steps.c_str(), nullptr)); ++step)
            if (!looks.count("cargo_" + std::to_string(step)))
                doc.fail(lineOf(doc.text, "<" + rootName), rootName + "/States",
                         "no look \"cargo_" + std::to_string(step) + "\" for fill step " + std::to_string(step));
        return;
    }
    // Maps each entry's id to whether it has an offset, so an entry without one is treated below
    // like an entry that is not there. With a repeated id the last entry decides.
    std::map<std::string, bool> offsets;
    iXmlNode* men = nullptr;
    if (root.getChild("MenOffsets", men)) {
        iXmlNode* entry = nullptr;
        for (uint32_t i = 0; men->getChildAt(i, entry); ++i) {
            std::wstring id;
            std::wstring offset;
            entry->getAttribute(offset, L"offset");
            offsets[narrow(entry->getAttribute(id, L"id"))] = !offset.empty();
        }
    }
    iXmlNode* level = nullptr;
    // Starts at 1 because level 0 needs neither a time nor men. The same number serves as the
    // child's index, as the tag's index for the line, and as the level in the names.
    for (uint32_t l = 1; list->getChildAt(l, level); ++l) {
        std::wstring time;
        level->getAttribute(time, L"MiningTime");
        if (!positive(time))
            doc.fail(lineOfTag(doc.text, "Upgrade", l), rootName + "/Upgrades",
                     "level " + std::to_string(l) + ": MiningTime=\"" + narrow(time) + "\" must be a number above 0");
        // Level l has l men: level 2 needs "upgrade_2_man_1" and "upgrade_2_man_2", and level 1
        // just "upgrade_1_man_1".
        for (uint32_t man = 1; man <= l; ++man) {
            const std::string name = "upgrade_" + std::to_string(l) + "_man_" + std::to_string(man);
            const auto it = offsets.find(name);
            if (it == offsets.end() || !it->second)
                doc.fail(lineOf(doc.text, "<MenOffsets"), rootName + "/MenOffsets",
                         "no \"offset\" for \"" + name + "\"; that man would work at the mill's centre");
        }
    }
}

// The loading screen's lists: each entry loads the file of its "Path" as
// the kind its "Type" names, so the two must agree (a picture loaded as a
// sound throws, and ends the program); a kind the lists do not load (7 and
// beyond) loads nothing.
void checkResourceList(Document& doc, const iXmlNode& root, const std::string& rootName)
{
    iXmlNode* entry = nullptr;
    std::string name;
    for (uint32_t i = 0; root.getChildAt(i, entry, &name); ++i) {
        const std::string path = rootName + "/" + name;
        // Both reads share this buffer, which works because narrow makes a separate string of the
        // first result before the second read reuses it.
        std::wstring text;
        const std::string target = narrow(entry->getAttribute(text, L"Path"));
        const std::string type = narrow(entry->getAttribute(text, L"Type"));
        if (target.empty()) {
            doc.fail(lineOfTag(doc.text, name, i), path, "an entry without a \"Path\"");
            continue;
        }
        const size_t line = lineOf(doc.text, "Path=\"" + target + "\"");
        const bool number = !type.empty() && std::all_of(type.begin(), type.end(), ::isdigit);
        // The size test keeps std::stoi within range, as it throws on a number too large for int.
        // "12" becomes 12 and fails the range test below; "100" or an empty type becomes -1 and
        // fails it too.
        const int kind = number && type.size() < 3 ? std::stoi(type) : -1;
        if (kind < 0 || kind > int(eResourceType::Animation)) {
            doc.fail(line, path, "Type=\"" + type + "\" is not a kind the list loads (0 to 6)");
            continue;
        }
        // The kind number is compared with the kind of the file's extension. A path with an
        // extension of no known kind is therefore reported for each type that gets this far.
        if (eResourceType(kind) != kindOf(target))
            doc.fail(line, path,
                     "Type=\"" + type + "\" loads " + target + " as a " + kindName(eResourceType(kind))
                         + ", but it is a " + kindName(kindOf(target)));
    }
}

// The scenery files: every child of the root is a variant. Without one the
// first bird or cloud of a level ends the game; a bird without a speed
// above zero never leaves the screen, and a cloud without one jumps to its
// end at once.
void checkScenery(Document& doc, const iXmlNode& root, const std::string& rootName, const char* what)
{
    if (root.getChildCount() == 0) {
        doc.fail(1, rootName, std::string("has no variants; the first ") + what + " would end the game");
        return;
    }
    iXmlNode* variant = nullptr;
    std::string name;
    for (uint32_t i = 0; root.getChildAt(i, variant, &name); ++i) {
        float speed = 0.0f;
        // Both tests are needed: readNumber refuses "5px" although it leaves 5 in speed, and the
        // negated comparison refuses zero, negative numbers and NaN.
        if (!readNumber(*variant, L"Speed", speed) || !(speed > 0.0f))
            doc.fail(lineOfTag(doc.text, name, 0), rootName + "/" + name,
                     std::string("\"Speed\" must be a number above 0 for the ") + what + " to move");
    }
}

} // namespace

// Builds each key from the path below root, with "/" between folders on every platform and in
// lower case: "Sys/Constants.xml" becomes "sys/constants.xml". Lookups must lower-case their names
// the same way. The directory iterator throws when root does not exist.
std::set<std::string> listDataKeys(const fs::path& root)
{
    std::set<std::string> keys;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            keys.insert(lowerAscii(fs::relative(entry.path(), root).generic_string()));
    return keys;
}

// Keeps the paths' own case, unlike listDataKeys, while ".XML" is accepted like ".xml". The result
// is sorted because a directory is walked in no fixed order, and the list should not change from
// run to run.
std::vector<std::string> listXmlFiles(const fs::path& root)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && lowerAscii(entry.path().extension().string()) == ".xml")
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// Gathers the names by pattern from the C++ sources, without parsing the language. A call such as
// getChildInt("c", ...) gives "c"; calls that step through or count children, such as getChildAt
// and countChildren, do not match.
std::set<std::string> scanSingleChildNames(const fs::path& sourceRoot)
{
    const std::regex call(
        R"re(getChild(?:Text|TextA|Bool|Color|Vector2|Int64|Double|Float|ULong|Long|Int)?\(\s*"([^"]+)")re");
    // Matches the start of a brace row, a quoted name followed by a comma and an identifier. The
    // name must look like an identifier itself, which leaves out rows that begin with a sentence
    // or a path.
    const std::regex tableRow(R"re(\{\s*"([A-Za-z_][A-Za-z0-9_]*)"\s*,\s*[A-Za-z_])re");
    std::set<std::string> names;
    for (const char* folder : {"engine", "game"}) {
        const fs::path top = sourceRoot / folder;
        if (!fs::exists(top))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            const std::string source = readDataFile(entry.path());
            bool fetches = false;
            for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator();
                 ++it) {
                names.insert((*it)[1].str());
                fetches = true;
            }
            // Loaders that fetch by a table of names ({"Background", ...}).
            if (!fetches && source.find("getChild(") == std::string::npos)
                continue;
            for (auto it = std::sregex_iterator(source.begin(), source.end(), tableRow); it != std::sregex_iterator();
                 ++it)
                names.insert((*it)[1].str());
        }
    }
    return names;
}

const std::vector<ReferenceKey>& referenceKeys()
{
    // Built on the first call and kept until the program ends, so callers may hold pointers to the
    // rows, as checkReferences does. In each row a null element stands for any element: "Picture"
    // is checked everywhere, but "Click" only on <Sounds>.
    static const std::vector<ReferenceKey> keys = {
        {L"Picture", nullptr, eResourceType::Texture},
        {L"Texture", nullptr, eResourceType::Texture},
        {L"texture_pressed", nullptr, eResourceType::Texture},
        {L"texture_hover", nullptr, eResourceType::Texture},
        {L"texture_disabled", nullptr, eResourceType::Texture},
        // Read into a hit mask, from a picture file.
        {L"texture_mask", nullptr, eResourceType::Texture},
        {L"Font", nullptr, eResourceType::BitmapFont},
        {L"Mesh", nullptr, eResourceType::Mesh},
        {L"Animation", nullptr, eResourceType::Animation},
        {L"Click", "Sounds", eResourceType::Sound},
        {L"Hover", "Sounds", eResourceType::Sound},
        // The music of the loading screen's layout.
        {L"Sound", "MainMenuMusic", eResourceType::Sound},
        {L"Sound", "GameMusic", eResourceType::Sound},
    };
    return keys;
}

// The strategic map: it refuses to load without a fog piece; its node
// panel's caption is the first widget after the frame, so the panel has
// no texts or pictures before it; the nodes are level 0, 1, ... in the
// child order (by element name, then document order), one per level.
void checkStrategicMap(Document& doc, const Engine::cXmlNode& root, const std::string& rootName)
{
    Engine::iXmlNode* fog = nullptr;
    if (!root.getChild("FogPrototypes", fog) || !fog || fog->getChildCount() == 0)
        doc.fail(0, rootName, "no fog piece in <FogPrototypes>; the map does not load without one");
    Engine::iXmlNode* button = nullptr;
    Engine::iXmlNode* tip = nullptr;
    Engine::iXmlNode* captions = nullptr;
    // The order matters: each step uses the node found by the one before, and the || chain stops
    // at the first that is missing, before a null pointer could be used.
    if (!root.getChild("NodeButton", button) || !button || !button->getChild("Tip", tip) || !tip ||
        !tip->getChild("MultiTexts", captions) || !captions || captions->getChildCount() == 0)
        doc.fail(lineOfTag(doc.text, "NodeButton", 0), rootName + "/NodeButton",
                 "no <Tip> with a <MultiTexts> caption for the level's number");
    else
        for (const char* before : {"Texts", "Pics"})
            if (tip->countChildren(before) > 0)
                doc.fail(lineOfTag(doc.text, before, 0), rootName + "/NodeButton/Tip",
                         std::string("<") + before + "> stands before the caption the level's number goes to");
    Engine::iXmlNode* nodes = nullptr;
    if (!root.getChild("LevelNodes", nodes) || !nodes) {
        doc.fail(0, rootName, "no <LevelNodes>: no level can be opened");
        return;
    }
    // A set keeps each element name once, so more than one entry means mixed names, however many
    // nodes there are.
    std::set<std::string> names;
    for (uint32_t i = 0; i < nodes->getChildCount(); ++i) {
        Engine::iXmlNode* node = nullptr;
        std::string name;
        if (nodes->getChildAt(i, node, &name))
            names.insert(name);
    }
    if (names.size() > 1)
        doc.fail(lineOfTag(doc.text, "LevelNodes", 0), rootName + "/LevelNodes",
                 "nodes of more than one element name are taken by name first, not in the file's order");
    // A negative levelCount means that the count is unknown, as countLevels reports it with -1;
    // the comparison is then skipped.
    if (doc.data.levelCount >= 0 && int(nodes->getChildCount()) != doc.data.levelCount)
        doc.fail(lineOfTag(doc.text, "LevelNodes", 0), rootName + "/LevelNodes",
                 std::to_string(nodes->getChildCount()) + " nodes for the " + std::to_string(doc.data.levelCount) +
                     " levels of LevelMap.lvl");
}

// Counts the root's children in LevelMap.lvl, whatever their names. A file that is missing, empty
// or malformed gives -1 and not 0, so that "unknown" stays apart from a map with no levels.
int countLevels(const std::filesystem::path& root)
{
    Engine::cXmlNode levels;
    std::string error;
    const std::string bytes = readDataFile(root / "LevelMap.lvl");
    if (bytes.empty() || !levels.loadBytes(bytes.data(), bytes.size(), error))
        return -1;
    return int(levels.getChildCount());
}

// Returns the failures in the order found, and an empty list when there are none. A document that
// does not parse gives exactly one entry, since the other checks need a tree.
std::vector<std::string> checkDocument(const std::string& file, const std::string& bytes, const DataFiles& data)
{
    std::vector<std::string> failures;
    Document doc{file, bytes, data, failures};
    Engine::cXmlNode root;
    std::string error;
    if (!root.loadBytes(bytes.data(), bytes.size(), error)) {
        std::smatch where;
        size_t line = 0;
        if (std::regex_search(error, where, std::regex(R"( line (\d+))")))
            line = std::stoul(where[1].str());
        doc.fail(line, "(document)", "does not parse: " + error);
        return failures;
    }
    // The parser hands the root element itself; its name is the first tag.
    std::smatch rootTag;
    std::string rootName = "(root)";
    // The name must begin with a letter or an underscore, which passes over "<?xml", "<!DOCTYPE"
    // and "<!--". If nothing fits, "(root)" stands in for the name in the paths.
    if (std::regex_search(bytes, rootTag, std::regex(R"(<([A-Za-z_][\w.:-]*)[\s/>])")))
        rootName = rootTag[1].str();
    walk(doc, root, rootName, rootName);
    const std::string key = lowerAscii(file);
    if (key == "sys/constants.xml" || key == "sys/settings.xml")
        checkStoreKeys(doc, root, rootName);
    if (key == "sys/strings.xml")
        checkStringTexts(doc, root, rootName);
    if (key == "sounds/gamesounds.xml")
        checkGameTable(doc, root, rootName, "Sounds", L"path");
    // rfind with position 0 tries the start of the key alone, so this is a test for the prefix.
    if (key.rfind("reslog_", 0) == 0)
        checkResourceList(doc, root, rootName);
    if (key == "gameui/birds.xml")
        checkScenery(doc, root, rootName, "bird");
    if (key == "clouds/clouds.xml")
        checkScenery(doc, root, rootName, "cloud");
    if (key == "gamestrings.xml" || key == "yesnostrings.xml")
        checkGameTable(doc, root, rootName, "Strings", L"value");
    if (key == "gameui/strategic/strategicmap.xml")
        checkStrategicMap(doc, root, rootName);
    if (key.rfind("gamelogic/", 0) == 0)
        checkTypeSettings(doc, root, rootName, key == "gamelogic/friendman.xml" || key == "gamelogic/enemyman.xml");
    // The warehouse and the mills lie under "gamelogic/" too, so they have been through
    // checkTypeSettings already; these checks come on top of it.
    if (key == "gamelogic/warehouse.xml")
        checkLeveledBuilding(doc, root, rootName, false);
    for (const char* mill : {"gamelogic/foodmill.xml", "gamelogic/woodmill.xml", "gamelogic/stonemill.xml",
                             "gamelogic/ironmill.xml"})
        if (key == mill)
            checkLeveledBuilding(doc, root, rootName, true);
    return failures;
}

} // namespace rwtest
