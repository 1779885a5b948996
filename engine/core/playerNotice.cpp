/*
 * Logs each notice, then shows it unless its path and headline are already in the set of shown
 * ones; that set and the ending flag are function-level statics.
 */
#include "engine/core/playerNotice.h"

#include "engine/core/savedDocument.h"
#include "engine/platform/system.h"

#include <set>
#include <utility>

namespace Engine {

namespace {

// The notices shown: (disk path, headline).
std::set<std::pair<std::string, std::string>>& shown()
{
    static std::set<std::pair<std::string, std::string>> notices;
    return notices;
}

bool& programEnding()
{
    static bool ending = false;
    return ending;
}

} // namespace

std::string sPlayerNotice::text() const
{
    return headline + "\n" + detail + (programEnding() ? "\nThe game closes all the same." : "\nThe game goes on.");
}

void setProgramEnding(bool ending) noexcept
{
    programEnding() = ending;
}

void tellPlayer(const sPlayerNotice& notice) noexcept
{
    try {
        const std::string text = notice.text();
        logError(text);
        // The detail is not in the key, so a new reason under the same headline is only logged.
        // The pair stays in the set even when showing throws.
        if (!shown().emplace(notice.path, notice.headline).second)
            return;
        if (iPlayerNotices* notices = iPlayerNotices::get())
            notices->showNotice(notice);
        else
            platform::showMessageBox(kNoticeCaption, text);
    } catch (...) {
    }
}

void noticeResolved(const std::string& path) noexcept
{
    auto& notices = shown();
    // An empty headline sorts first, so the search lands on the path's first notice and the loop
    // ends at the next path.
    for (auto it = notices.lower_bound({path, std::string()}); it != notices.end() && it->first == path;)
        it = notices.erase(it);
}

void forgetShownNotices() noexcept
{
    shown().clear();
}

} // namespace Engine
