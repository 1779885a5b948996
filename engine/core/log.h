// Text logs, one file per channel ("<folder>/<name>.log"), kept in the
// common folder beside the player files (the file system names it once it
// has read where that is), never in whatever folder the program was
// started from.
//
// A log is opened at its first use (appending unless asked to truncate) and
// writes a dated header line; every line after that is stamped with the time
// and a line number that runs on across all logs of the run, then flushed at
// once so that nothing is lost when the program dies. Files are UTF-8.
//
// Lines written before the folder is known wait in memory and go into the
// file when it is; when it never is (the program failed before it found its
// data), or the file cannot be opened then, they go to stderr.
#pragma once

#include "engine/core/format.h"
#include "engine/core/singleton.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace Engine {

class iLog {
public:
    virtual ~iLog() = default;
    // One stamped line holding `text` (UTF-8, or wide).
    virtual void writeLine(std::string_view text) = 0;
    virtual void writeLine(std::wstring_view text) = 0;

    // printf-style lines; see format.h for what the conversions mean.
    template <class... A>
    void write(std::string_view fmt, const A&... args) { writeLine(format(fmt, args...)); }
    template <class... A>
    void writeW(std::wstring_view fmt, const A&... args) { writeLine(format(fmt, args...)); }
};

class cLogManager;

class cLog : public iLog {
public:
    // Opens "<folder>/<channel>.log": truncated when `create`, appended to
    // otherwise. Failure throws a wide engine string: the global error text,
    // then "Unable to open [<path>] log file.\n". With no folder the log
    // waits for one (open).
    cLog(cLogManager& manager, const std::wstring& channel, bool create, const std::wstring& folder);
    ~cLog() override;

    void writeLine(std::string_view text) override;
    void writeLine(std::wstring_view text) override;

    // Empty while the log waits for its folder.
    const std::wstring& getPath() const { return m_path; }
    bool isWaiting() const { return !m_file; }
    // Opens the file of a waiting log and writes what waited; throws as the
    // constructor does.
    void open(const std::wstring& folder);
    // Hands what waited to stderr.
    void spillToStderr();

private:
    void writeBytes(const std::string& bytes);

    cLogManager& m_manager;
    std::wstring m_channel;
    bool m_create = false;
    std::wstring m_path;
    std::FILE* m_file = nullptr;
    // The header and the lines written while waiting.
    std::string m_pending;
    std::size_t m_headerSize = 0;
};

class cLogManager : public cSingleton<cLogManager> {
public:
    cLogManager();
    ~cLogManager();

    // The log of that channel, opened now when it is not open yet; an open
    // log is returned unchanged whatever `create` says.
    iLog& getLog(const std::wstring& channel, bool create);

    // Where logs go from now on; the logs that waited for a folder are
    // opened there. Logs already open stay where they are.
    void setFolder(const std::wstring& folder);

    // The number the next line of any log gets.
    uint32_t nextLineNumber() { return m_lineCounter++; }

private:
    std::map<std::wstring, std::unique_ptr<cLog>> m_logs;
    uint32_t m_lineCounter = 0;
    std::wstring m_folder;
};

// Null outside the lifetime of the program's log manager.
inline cLogManager* getLogManager() { return cLogManager::getInstance(); }

} // namespace Engine
