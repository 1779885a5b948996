#include "tests/support/bareXServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <filesystem>
#include <regex>

namespace rwtest {

bool BareXServer::isInstalled()
{
    std::error_code ec;
    return std::filesystem::exists(kProgram, ec);
}

BareXServer::BareXServer()
    : m_server(kProgram, {"-displayfd", "1", "-br", "-nolisten", "tcp", "-screen", "0", "640x480x24"})
{
    // The server prints the number of the display it took, alone on a line.
    std::smatch number;
    const std::regex line("(^|\\n)(\\d+)\\n");
    for (int i = 0; i < 100 && !std::regex_search(m_server.output(), number, line); ++i)
        m_server.waitForOutput("\n" + std::to_string(i) + " more", 200); // reads whatever comes meanwhile
    if (!number.empty())
        m_display = ":" + number[2].str();
}

bool readShownCursor(const std::string& display, ShownCursor& cursor)
{
    Display* server = XOpenDisplay(display.c_str());
    if (!server)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    XFixesCursorImage* image = nullptr;
    if (XFixesQueryExtension(server, &eventBase, &errorBase)) {
        XSync(server, False);
        image = XFixesGetCursorImage(server);
    }
    if (image) {
        cursor.width = image->width;
        cursor.height = image->height;
        cursor.hotX = image->xhot;
        cursor.hotY = image->yhot;
        // Xlib hands the 32-bit pixels over in longs.
        cursor.argb.assign(std::size_t{image->width} * image->height, 0);
        for (std::size_t i = 0; i < cursor.argb.size(); ++i)
            cursor.argb[i] = static_cast<uint32_t>(image->pixels[i]);
        XFree(image);
    }
    XCloseDisplay(server);
    return image != nullptr;
}

} // namespace rwtest
