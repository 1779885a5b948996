#include "game/shell/noticeBox.h"

#include "engine/core/constants.h"
#include "engine/platform/system.h"

#include <string>

namespace Shell {

namespace {

std::string caption()
{
    // The window's title while the constants are there; before and after
    // them the notice still has to reach the player.
    std::string title;
    if (Engine::cConstants* constants = Engine::getConstants())
        constants->getString("game", "window_title", title);
    if (title.empty())
        title = Engine::kNoticeCaption;
    return title;
}

} // namespace

void cNoticeBox::showNotice(const Engine::sPlayerNotice& notice)
{
    Engine::platform::showMessageBox(caption(), notice.text());
}

void showNoticeText(const std::string& text)
{
    Engine::platform::showMessageBox(caption(), text);
}

} // namespace Shell
