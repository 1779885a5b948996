// What the player must be told while the game goes on: a file of the
// player's that could not be saved (a full disk, a folder in the way, no
// permission), or one that was found damaged and set aside.
//
// The core only reports; showing is a higher layer's business. The layer
// that shows notices registers an iPlayerNotices while it lives (the
// service-hook shape of serviceHooks.h); with none registered a notice goes
// to the platform's message box, which is stderr where there is no display.
// Either way the box is not the fatal error report: the game goes on.
//
// A notice is shown once: the same notice about the same file is not shown
// again until a write of that file has succeeded (noticeResolved), so a
// path that stays blocked is told once, not at every save. Every notice
// goes to the "error" log, repeated or not.
#pragma once

#include "engine/core/serviceHooks.h"

#include <string>

namespace Engine {

struct sPlayerNotice {
    // One sentence: what happened ("The player list cannot be kept.").
    std::string headline;
    // The file it concerns, as a full disk path.
    std::string path;
    // Why, naming the file.
    std::string detail;

    // The headline, the detail and that the game goes on (or, while the
    // program ends, that it closes all the same), one per line.
    std::string text() const;
};

// The layer that shows notices to the player.
class iPlayerNotices : public cServiceHook<iPlayerNotices> {
public:
    virtual void showNotice(const sPlayerNotice& notice) = 0;

protected:
    virtual ~iPlayerNotices() = default;
};

// The caption of the message box that shows a notice when no layer does.
inline constexpr const char* kNoticeCaption = "Warning";

// Logs the notice and shows it, unless it was shown before and its file
// was not written since. Never throws.
void tellPlayer(const sPlayerNotice& notice) noexcept;

// A write of the file at that disk path succeeded: a later failure there
// is told again.
void noticeResolved(const std::string& path) noexcept;

// The program is ending (or, false, a game starts): a notice shown while
// it ends says that the game closes all the same, not that it goes on.
void setProgramEnding(bool ending) noexcept;

// Every notice may be shown once more. The program shows each one once in
// its whole run; a test harness that runs many games in one process starts
// each of them as a new run would.
void forgetShownNotices() noexcept;

} // namespace Engine
