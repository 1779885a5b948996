// The checks of the data sweep, over one document at a time, so that the
// sweep of the shipped data and the tests of the checks themselves run the
// same code.
//
// A failure is one line: "<file>:<line>: <element path>: <what is wrong>".
// The XML layer keeps no positions, so the line is where the offending text
// first stands in the file (0 when it cannot be found); the element path
// (root/child/...) is exact.
#pragma once

#include "engine/core/resource.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rwtest {

struct DataFiles {
    // Every file of the built data folder: relative, "/" separators,
    // lower-cased as the file system keys its index.
    std::set<std::string> keys;
    // Names of elements that some loader fetches one of (getChild and its
    // typed variants): a second sibling of such a name is never read.
    std::set<std::string> singleChildren;
    // The levels of "LevelMap.lvl"; -1 when not known.
    int levelCount = -1;
};

// Every file under `root` as DataFiles::keys has them.
std::set<std::string> listDataKeys(const std::filesystem::path& root);
// The levels of the level file under `root`; -1 when it does not read.
int countLevels(const std::filesystem::path& root);
// Every *.xml file under `root`, relative, "/" separators, in sorted order.
std::vector<std::string> listXmlFiles(const std::filesystem::path& root);
// The element names that the engine and game sources under `sourceRoot`
// fetch singly.
std::set<std::string> scanSingleChildNames(const std::filesystem::path& sourceRoot);

// A resource reference: an attribute value that names a file. Keyed
// attributes (the look, font, mesh, animation, sound and mask keys of the
// loaders) must name a file of their kind; any other attribute whose value
// is one word ending in an extension the resource manager knows is a path
// too and must exist.
struct ReferenceKey {
    const wchar_t* attribute;
    // Only on elements of this name; null for every element.
    const char* element;
    Engine::eResourceType kind;
};
const std::vector<ReferenceKey>& referenceKeys();

// Parses the text; on success also runs every check of the document.
// `file` is the document's relative path, used in every failure.
std::vector<std::string> checkDocument(const std::string& file, const std::string& bytes, const DataFiles& data);

} // namespace rwtest
