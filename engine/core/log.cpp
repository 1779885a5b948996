#include "engine/core/log.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"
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

cLog::cLog(cLogManager& manager, const std::wstring& channel, bool create, const std::wstring& folder)
    : m_manager(manager), m_channel(channel), m_create(create)
{
    const std::tm t = localNow();
    m_pending = format("%02d/%02d/%04d - %02d:%02d:%02d ", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                       t.tm_min, t.tm_sec)
                + std::string(56, '-') + "\n";
    m_headerSize = m_pending.size();
    if (!folder.empty())
        open(folder);
}

cLog::~cLog()
{
    if (m_file)
        std::fclose(m_file);
    else
        spillToStderr();
}

void cLog::open(const std::wstring& folder)
{
    if (m_file)
        return;
    const std::wstring path = folder + L"/" + m_channel + L".log";
    m_file = std::fopen(utf8FromWide(path).c_str(), m_create ? "w" : "a");
    if (!m_file) {
        // The global error text stays as it is: the caller may be reporting it.
        cString<std::wstring> message = cString<std::string>(getErrorText()).toWide();
        message += L"Unable to open [" + path + L"] log file.\n";
        throw message;
    }
    m_path = path;
    writeAndFlush(m_file, m_pending);
    m_pending.clear();
    m_headerSize = 0;
}

void cLog::spillToStderr()
{
    // A header alone tells nothing.
    if (m_pending.size() > m_headerSize)
        writeAndFlush(stderr, m_pending);
    m_pending.clear();
    m_headerSize = 0;
}

void cLog::writeBytes(const std::string& bytes)
{
    if (m_file)
        writeAndFlush(m_file, bytes);
    else
        m_pending += bytes;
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
    writeBytes(format("[%02d:%02d:%02d - %05d]\t", t.tm_hour, t.tm_min, t.tm_sec, number) + utf8FromWide(text) +
               "\n");
}

cLogManager::cLogManager() = default;

cLogManager::~cLogManager() = default;

iLog& cLogManager::getLog(const std::wstring& channel, bool create)
{
    auto found = m_logs.find(channel);
    if (found == m_logs.end())
        found = m_logs.emplace(channel, std::make_unique<cLog>(*this, channel, create, m_folder)).first;
    return *found->second;
}

void cLogManager::setFolder(const std::wstring& folder)
{
    m_folder = folder;
    while (m_folder.size() > 1 && m_folder.back() == L'/')
        m_folder.pop_back();
    for (auto& [channel, log] : m_logs) {
        if (!log->isWaiting())
            continue;
        try {
            log->open(m_folder);
        } catch (...) {
            // Nobody asked for this file just now: what waited must not
            // be lost for it.
            log->spillToStderr();
        }
    }
}

} // namespace Engine
