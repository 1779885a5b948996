#include "engine/core/savedDocument.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"

#include <exception>
#include <vector>

namespace Engine {

void logError(const std::string& text) noexcept
{
    try {
        if (cLogManager* logs = getLogManager())
            logs->getLog(L"error", false).write("%s", text);
    } catch (...) {
    }
}

std::string currentExceptionText()
{
    try {
        throw;
    } catch (const cStringW& text) {
        return text.toNarrow();
    } catch (const std::wstring& text) {
        return cStringW(text).toNarrow();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        return text ? text : "";
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return getErrorText();
    }
}

std::string setAsideDamaged(const std::string& path)
{
    cFileSystem* fileSystem = getFileSystem();
    try {
        std::vector<uint8_t> bytes;
        fileSystem->readFile(path, bytes);
        std::string name = path + ".damaged";
        for (int n = 2; fileSystem->exists(name); ++n)
            name = path + ".damaged" + std::to_string(n);
        // Copied, then deleted through the file system, so that its index
        // and the resource cache follow; a crash in between leaves two
        // copies, never none.
        std::unique_ptr<iFile> file = fileSystem->createFile(name, true);
        file->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file->close();
        if (!fileSystem->deleteFile(path))
            return {};
        if (cResourceManager* resources = getResourceManager())
            resources->removeResource(lowerAscii(path));
        return name;
    } catch (...) {
        logError("\"" + path + "\" could not be set aside: " + currentExceptionText());
        return {};
    }
}

bool checkSavedDocument(const std::string& path, const char* what)
{
    cFileSystem* fileSystem = getFileSystem();
    if (!fileSystem->isInCommonFolder(path))
        return true;
    std::vector<uint8_t> bytes;
    std::string error;
    try {
        fileSystem->readFile(path, bytes);
    } catch (...) {
        error = currentExceptionText();
    }
    if (error.empty()) {
        // The program never writes an empty document: an empty file is
        // what is left of one.
        if (bytes.empty())
            error = "the file is empty";
        else if (cXmlNode probe; probe.loadBytes(bytes.data(), bytes.size(), error))
            return true;
    }
    const std::string setAside = setAsideDamaged(path);
    logError("The " + std::string(what) + " \"" + path + "\" is damaged (" + error + ")" +
             (setAside.empty() ? std::string(" and could not be set aside") : "; it was set aside as \"" + setAside + "\"") +
             ", and the game goes on without it.");
    return false;
}

} // namespace Engine
