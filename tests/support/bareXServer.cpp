#include "tests/support/bareXServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <filesystem>

namespace rwtest {

namespace {

// The first whole line of the output that is a number alone; empty while
// there is none. A scan of our own: with <regex> the file took 17.6
// processor-seconds to compile under the sanitizers, and 4.0 without.
std::string numberLine(const std::string& output)
{
    std::size_t start = 0;
    for (std::size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
        const auto first = output.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = output.begin() + static_cast<std::ptrdiff_t>(end);
        if (first != last && std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; }))
            return std::string(first, last);
        start = end + 1;
    }
    return {};
}

} // namespace

bool BareXServer::isInstalled()
{
    std::error_code ec;
    return std::filesystem::exists(kProgram, ec);
}

BareXServer::BareXServer()
    : m_server(kProgram, {"-displayfd", "1", "-br", "-nolisten", "tcp", "-screen", "0", "640x480x24"})
{
    // The server prints the number of the display it took, alone on a line.
    std::string number = numberLine(m_server.output());
    for (int i = 0; i < 100 && number.empty(); ++i) {
        m_server.waitForOutput("\n" + std::to_string(i) + " more", 200); // reads whatever comes meanwhile
        number = numberLine(m_server.output());
    }
    if (!number.empty())
        m_display = ":" + number;
}

std::vector<unsigned long> shownWindows(const std::string& display)
{
    std::vector<unsigned long> shown;
    Display* server = XOpenDisplay(display.c_str());
    if (!server)
        return shown;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Children come from the bottom of the stack to its top.
    if (XQueryTree(server, DefaultRootWindow(server), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(server, children[i], &attributes) && attributes.map_state == IsViewable)
                shown.push_back(children[i]);
        }
        XFree(children);
    }
    XCloseDisplay(server);
    return shown;
}

bool destroyWindow(const std::string& display, unsigned long window)
{
    Display* server = XOpenDisplay(display.c_str());
    if (!server)
        return false;
    XDestroyWindow(server, window);
    XSync(server, False);
    XCloseDisplay(server);
    return true;
}

CoverWindow::CoverWindow(const std::string& display)
{
    Display* server = XOpenDisplay(display.c_str());
    if (!server)
        return;
    m_display = server;
    m_window = XCreateSimpleWindow(server, DefaultRootWindow(server), 0, 0, 640, 480, 0, 0, 0);
    XMapRaised(server, m_window);
    XSync(server, False);
}

CoverWindow::~CoverWindow()
{
    if (!m_display)
        return;
    auto* server = static_cast<Display*>(m_display);
    XDestroyWindow(server, m_window);
    XCloseDisplay(server);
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
