// An X server of the test's own, with no desktop on it (Xvfb), for what only
// a real display shows: the error box, the pointer's picture.
#pragma once

#include "tests/support/childProcess.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rwtest {

class BareXServer {
public:
    // The server's program, as the project's packages install it.
    static constexpr const char* kProgram = "/usr/bin/Xvfb";
    static bool isInstalled();

    // Starts a server on a free display of a 640 x 480 screen of 24 bits;
    // it goes with the object.
    BareXServer();

    // ":N", or empty when the server did not say which display it took.
    const std::string& display() const { return m_display; }
    // What the server printed, for a failure's message.
    const std::string& output() const { return m_server.output(); }

private:
    ChildProcess m_server;
    std::string m_display;
};

// The windows shown on the server's screen (its root's mapped children),
// from the bottom of the stack to its top; empty when the server cannot be
// reached.
std::vector<unsigned long> shownWindows(const std::string& display);

// Destroys a window of another client, as a task manager's close by force
// (xdotool's windowclose) does; false when the server cannot be reached.
bool destroyWindow(const std::string& display, unsigned long window);

// A plain window of the test's own, shown over every window of the screen;
// it goes with the object.
class CoverWindow {
public:
    explicit CoverWindow(const std::string& display);
    ~CoverWindow();
    CoverWindow(const CoverWindow&) = delete;
    CoverWindow& operator=(const CoverWindow&) = delete;

    // 0 when the server could not be reached.
    unsigned long id() const { return m_window; }

private:
    void* m_display = nullptr;
    unsigned long m_window = 0;
};

// The cursor an X server shows where its pointer is (what the XFixes
// extension gives back): its size, hot spot and pixels as ARGB words.
struct ShownCursor {
    uint32_t width = 0;
    uint32_t height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb;
};
// False when the server cannot be reached or shows no cursor.
bool readShownCursor(const std::string& display, ShownCursor& cursor);

} // namespace rwtest
