// Text logs in the working folder, one file per channel ("./<name>.log").
//
// A log is opened at its first use (appending unless asked to truncate) and
// writes a dated header line; every line after that is stamped with the time
// and a line number that runs on across all logs of the run, then flushed at
// once so that nothing is lost when the program dies. Files are UTF-8.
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
    // Opens "./<channel>.log": truncated when `create`, appended to otherwise.
    // Failure throws a wide engine string: the global error text, then
    // "Unable to open [<path>] log file.\n".
    cLog(cLogManager& manager, const std::wstring& channel, bool create);
    ~cLog() override;

    void writeLine(std::string_view text) override;
    void writeLine(std::wstring_view text) override;

    const std::wstring& getPath() const { return m_path; }

private:
    cLogManager& m_manager;
    std::wstring m_path;
    std::FILE* m_file = nullptr;
};

class cLogManager : public cSingleton<cLogManager> {
public:
    cLogManager();
    ~cLogManager();

    // The log of that channel, opened now when it is not open yet; an open
    // log is returned unchanged whatever `create` says.
    iLog& getLog(const std::wstring& channel, bool create);

    // The number the next line of any log gets.
    uint32_t nextLineNumber() { return m_lineCounter++; }

private:
    std::map<std::wstring, std::unique_ptr<cLog>> m_logs;
    uint32_t m_lineCounter = 0;
};

// Null outside the lifetime of the program's log manager.
inline cLogManager* getLogManager() { return cLogManager::getInstance(); }

} // namespace Engine
