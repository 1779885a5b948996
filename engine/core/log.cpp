#include "engine/core/log.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/systemWrappers.h"
#include "engine/core/utf.h"

#include <ctime>

namespace Engine {

namespace {

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void writeAndFlush(std::FILE* file, const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
}

} // namespace

cLog::cLog(cLogManager& manager, const std::wstring& channel, bool create)
    : m_manager(manager), m_path(getCurrentFolderText() + L"/" + channel + L".log")
{
    const std::tm t = localNow();
    m_file = std::fopen(utf8FromWide(m_path).c_str(), create ? "w" : "a");
    if (!m_file) {
        // The global error text stays as it is: the caller may be reporting it.
        cString<std::wstring> message = cString<std::string>(getErrorText()).toWide();
        message += L"Unable to open [" + m_path + L"] log file.\n";
        throw message;
    }
    writeAndFlush(m_file, format("%02d/%02d/%04d - %02d:%02d:%02d ", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                                 t.tm_hour, t.tm_min, t.tm_sec)
                              + std::string(56, '-') + "\n");
}

cLog::~cLog()
{
    std::fclose(m_file);
}

// Narrow lines have no length limit: they are no longer formatted into a
// fixed buffer. Invalid UTF-8 is replaced so that the file stays UTF-8.
void cLog::writeLine(std::string_view text)
{
    writeLine(std::wstring_view(wideFromUtf8(text)));
}

void cLog::writeLine(std::wstring_view text)
{
    const std::tm t = localNow();
    const uint32_t number = m_manager.nextLineNumber();
    writeAndFlush(m_file, format("[%02d:%02d:%02d - %05d]\t", t.tm_hour, t.tm_min, t.tm_sec, number)
                              + utf8FromWide(text) + "\n");
}

cLogManager::cLogManager() = default;

cLogManager::~cLogManager() = default;

iLog& cLogManager::getLog(const std::wstring& channel, bool create)
{
    auto found = m_logs.find(channel);
    if (found == m_logs.end())
        found = m_logs.emplace(channel, std::make_unique<cLog>(*this, channel, create)).first;
    return *found->second;
}

} // namespace Engine
