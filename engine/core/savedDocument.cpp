/*
 * Guards the documents that the program saves in the common folder. checkSavedDocument reads and
 * parses the copy there; if either fails, setAsideDamaged moves it to a free name and the player
 * is told. The save functions report a failure or its end under the disk path from savedDiskPath,
 * and currentExceptionText turns whatever was thrown into text for all of them.
 */
#include "engine/core/savedDocument.h"

#include "engine/core/atomicFile.h"
#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/playerNotice.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"

#include <exception>
#include <vector>

namespace Engine {

void logError(const std::string& text) noexcept
{
    try {
        // The text goes in as an argument, not as the format, so a percent sign in a path or
        // message is written as it stands.
        if (cLogManager* logs = getLogManager())
            logs->getLog(L"error", false).write("%s", text);
    } catch (...) {
    }
}

std::string savedDiskPath(const std::string& path)
{
    cFileSystem* fileSystem = getFileSystem();
    if (!fileSystem)
        return path;
    const bool served = fileSystem->isInCommonFolder(path);
    return utf8FromWide(fileSystem->getCommonPath()) + (served ? fileSystem->diskName(path) : lowerAscii(path));
}

void tellSaveFailed(const std::string& headline, const std::string& path) noexcept
{
    try {
        tellPlayer({headline, savedDiskPath(path), currentExceptionText()});
    } catch (...) {
        // If telling the player throws too, at least the headline reaches the log.
        logError(headline);
    }
}

void noteSaved(const std::string& path) noexcept
{
    try {
        // Built by the same function as the path in tellSaveFailed, so that both name the file
        // alike.
        noticeResolved(savedDiskPath(path));
    } catch (...) {
    }
}

std::string currentExceptionText()
{
    try {
        // Rethrows the exception being handled to sort it by type; with none in flight this would
        // end the program.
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
        // With "a.xml.damaged" and "a.xml.damaged2" both taken, the third try is "a.xml.damaged3".
        for (int n = 2; fileSystem->exists(name); ++n)
            name = path + ".damaged" + std::to_string(n);
        // Copied, then deleted through the file system, so that its index
        // and the resource cache follow; a crash in between leaves two
        // copies, never none.
        std::unique_ptr<iFile> file = fileSystem->createFile(name, true);
        file->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Closed before the original is deleted: a failed write throws here and the original
        // stays.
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
    // Taken before the move: afterwards the common folder no longer serves the path, and
    // savedDiskPath would give the lower-cased name instead of the real one.
    const std::string diskPath = savedDiskPath(path);
    const std::string setAside = setAsideDamaged(path);
    const std::string copy = setAside.empty() ? std::string() : savedDiskPath(setAside);
    const std::string detail = "\"" + diskPath + "\" does not read (" + error + ")" +
                               (copy.empty() ? std::string(" and could not be set aside.")
                                             : "; it was set aside as \"" + copy + "\".");
    tellPlayer({"The " + std::string(what) + " is damaged.", copy.empty() ? diskPath : copy, detail});
    return false;
}

} // namespace Engine
