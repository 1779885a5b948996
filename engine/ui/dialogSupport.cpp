/*
 * Fetches a screen's layout and proves that its required elements exist before the screen uses any
 * of them. Each required path is walked child by child from the root, and the first gap ends the
 * check with an error that names the file, the gap and the full list of needs.
 */
#include "engine/ui/dialogSupport.h"

#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/savedDocument.h"
#include "engine/core/xmlNode.h"

#include <string>

namespace Engine {

namespace {

// Without a file system the path is reported as it was given, so an error message can still be
// built.
std::string fileName(const char* path)
{
    const cFileSystem* fileSystem = getFileSystem();
    return fileSystem ? fileSystem->diskName(path) : std::string(path);
}

// "\"A\", \"B\" and \"C\"".
std::string listed(std::initializer_list<const char*> names)
{
    std::string text;
    std::size_t i = 0;
    for (const char* name : names) {
        // No separator precedes the first name. With three names, i = 1 adds a comma and i = 2
        // adds "and", since 2 + 1 equals the count.
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += '"';
        text += name;
        text += '"';
        ++i;
    }
    return text;
}

// Null when a step of the path is missing; `missing` then names the path
// up to that step.
const iXmlNode* findPath(const iXmlNode& root, const std::string& path, std::string& missing)
{
    const iXmlNode* node = &root;
    std::size_t start = 0;
    // For "UserList/Button" the first step takes characters 0 to 7 and sets start to 9. The second
    // ends at 15 and sets start to 16, past the size, which ends the walk.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        iXmlNode* child = nullptr;
        if (!node->getChild(path.substr(start, end - start).c_str(), child)) {
            missing = path.substr(0, end);
            return nullptr;
        }
        node = child;
        start = end + 1;
    }
    return node;
}

} // namespace

const iXmlNode& readScreenLayout(const char* path, std::initializer_list<const char*> required)
{
    cXmlNode* layout = nullptr;
    try {
        layout = getResourceManager()->getXml(path);
    } catch (...) {
        // The text of the current exception is available only inside this handler, so the message
        // is built here.
        throwError("The layout \"" + fileName(path) + "\" cannot be read (" + currentExceptionText() +
                   "); the screen needs its elements " + listed(required) + ".");
    }
    for (const char* element : required) {
        std::string missing;
        if (!findPath(*layout, element, missing))
            throwError("The layout \"" + fileName(path) + "\" has no element \"" + missing +
                       "\"; the screen needs its elements " + listed(required) + ".");
    }
    return *layout;
}

} // namespace Engine
