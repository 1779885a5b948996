// How the running program tells the player what could not be saved or was
// found damaged (engine/core/playerNotice.h): a message box titled with the
// game's title, which the player closes to go on playing. It is not the
// fatal error report; nothing ends.
//
// The program entry makes one for the whole run, before the engine starts
// and beyond its end, so that the saves of the settings and of the player
// at exit are told as well.
#pragma once

#include "engine/core/playerNotice.h"

#include <string>

namespace Shell {

class cNoticeBox final : public Engine::iPlayerNotices {
public:
    cNoticeBox() = default;
    ~cNoticeBox() override = default;

    void showNotice(const Engine::sPlayerNotice& notice) override;
};

// Tells the player something plainly, in the same box as the notices;
// the game goes on.
void showNoticeText(const std::string& text);

} // namespace Shell
