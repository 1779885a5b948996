#include "game/shell/noticeBox.h"

#include "engine/core/constants.h"
#include "engine/platform/system.h"

#include <string>

namespace Shell {

void cNoticeBox::showNotice(const Engine::sPlayerNotice& notice)
{
    // The window's title while the constants are there; before and after
    // them the notice still has to reach the player.
    std::string caption;
    if (Engine::cConstants* constants = Engine::getConstants())
        constants->getString("game", "window_title", caption);
    if (caption.empty())
        caption = Engine::kNoticeCaption;
    Engine::platform::showMessageBox(caption, notice.text());
}

} // namespace Shell
