/*
 * Takes a web address out of a shortcut file and passes it to xdg-open as a single argument.
 * openShortcut goes through the file check, a bounded read, shortcutAddress and openWithDesktop,
 * and stops at the first step that fails. handOffCompanionFiles uses it for one companion file and
 * only logs the presence of the other.
 */
#include "game/shell/handOff.h"

#include "engine/core/savedDocument.h"

#include <cctype>
#include <fstream>
#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is handed to posix_spawnp so that xdg-open
// starts with the game's own environment.
extern char** environ;

namespace {

constexpr const char* kShortcut = "play.url";
constexpr const char* kProgram = "fscommand/wgame.exe";
constexpr size_t kShortcutBytes = 64 * 1024;

std::string_view trim(std::string_view text)
{
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be. Trimming also drops the "\r" of files with Windows line ends.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Only the text is lowered, so the prefix must be given in lower case: "URL" matches "url", but a
// prefix "URL" would match nothing.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool isPlainFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// xdg-open in a process of its own; the game does not wait for the
// browser, only for xdg-open, which returns once it has handed over.
bool openWithDesktop(const std::string& address)
{
    // argv takes pointers to writable characters, hence the local array and the copy of the
    // address.
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = -1;
    // posix_spawnp returns the error number itself rather than setting errno, and looks the
    // program up in PATH.
    const int failed = ::posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
    if (failed != 0) {
        Engine::logError("\"" + address + "\" was not opened: xdg-open could not be started");
        return false;
    }
    int status = 0;
    // Collects the ended child so that no zombie stays behind; a wait interrupted by a signal is
    // taken up again.
    while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    return true;
}

} // namespace

std::string shortcutAddress(std::string_view text)
{
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // A last line without "\n" gives npos: the line above took all the rest, and the emptied
        // text ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.front() == '[') {
            // Any other section header switches this off again, so a "URL=" line below it does not
            // count.
            inSection = startsWithNoCase(line, "[internetshortcut]");
            continue;
        }
        const size_t equals = line.find('=');
        // The size test makes the prefix test an exact match: " Url =" trims to "Url" and passes,
        // while "URLs=" has four characters and is skipped.
        if (!inSection || equals == std::string_view::npos || trim(line.substr(0, equals)).size() != 3 ||
            !startsWithNoCase(trim(line.substr(0, equals)), "url"))
            continue;
        const std::string_view address = trim(line.substr(equals + 1));
        const bool web = startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
        // Control characters or spaces are no part of an address.
        for (char c : address)
            if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
                return {};
        // The first matching line decides; when its address is not a web one the result is empty,
        // and later lines are not tried.
        return web ? std::string(address) : std::string();
    }
    return {};
}

bool openShortcut(const std::string& path)
{
    if (!isPlainFile(path))
        return false;
    // A shortcut is a few lines; more is not read.
    std::string text(kShortcutBytes, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets the stream's fail state, which is expected here; gcount
    // gives the bytes really read. A file that cannot be opened gives 0 and ends as one without an
    // address.
    text.resize(size_t(in.gcount()));
    const std::string address = shortcutAddress(text);
    if (address.empty()) {
        Engine::logError("\"" + path + "\" names no web address; nothing was opened");
        return false;
    }
    return openWithDesktop(address);
}

void handOffCompanionFiles(const std::string& programFolder)
{
    // The result is ignored on purpose of order: the second companion is looked at whatever became
    // of the first.
    openShortcut(programFolder + kShortcut);
    const std::string program = programFolder + kProgram;
    if (isPlainFile(program))
        Engine::logError("\"" + program + "\" is a program for another system; it was not run");
}
