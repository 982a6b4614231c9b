#pragma once
// The program's live window under a virtual X server, driven as a person drives it: Xvfb gives
// the screen, xdotool moves the mouse and types, xwd takes screenshots (kept as PNG under the
// build folder's livewindow/ to look at). Each test gets a server of its own; the test skips
// when a tool is missing.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class LiveSession {
public:
    // The tools the session needs that are not installed (empty when all are).
    static std::string missingTools();

    explicit LiveSession(const std::string& name);
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    // Starts the server and the program (cadhost --window with the arguments); false with a
    // message when either does not come up. With managed, the screen is marked as one a
    // window manager runs on before the program starts.
    bool start(const std::string& arguments, std::string& error, bool managed = false);
    // A line on the program's standard input.
    void send(const std::string& line);
    // Runs xdotool with the arguments on the session's display; answers its output.
    std::string xdotool(const std::string& arguments);
    // The geometry of the first visible window whose title matches, waiting for it to show.
    bool window(const std::string& title, WindowGeometry& geometry, int timeoutMs = 10000);
    // The X id of that window (0 when none shows in time).
    unsigned long windowId(const std::string& title, int timeoutMs = 10000);
    // Whether a visible window with the title is there now.
    bool showing(const std::string& title);
    // How many of the program's windows show on the screen.
    int shownWindows();
    // Waits for the window with the title to go; false when it is still there in time.
    bool waitGone(const std::string& title, int timeoutMs = 10000);
    // Asks the window to close as a window manager's close button does.
    bool closeWindow(const std::string& title);
    // Clicks a screen point with a button (1 left, 2 middle, 3 right).
    void click(int x, int y, int button = 1);
    // Presses at one point, moves through steps, releases at the other.
    void drag(int x0, int y0, int x1, int y1, int steps = 8);
    // Waits until the program's output holds the text after position from; answers the
    // position after it, or npos.
    size_t waitForOutput(const std::string& text, size_t from = 0, int timeoutMs = 15000);
    std::string output() const;
    // A screenshot of the whole screen as PNG under the pictures folder; answers its path.
    std::string screenshot(const std::string& name);
    // Waits for the program to end; its exit status, or -1 when it did not end in time.
    int waitExit(int timeoutMs = 15000);
    // Lets the program take what was sent and repaint.
    void settle(int milliseconds = 400);

    std::string file(const std::string& name) const;
    static std::string picturesFolder();

private:
    std::string m_name;
    std::string m_folder;
    int m_display = -1;
    pid_t m_server = -1;
    pid_t m_program = -1;
    int m_stdin = -1;
    int m_exit = -1;
};

// Reads an XWD screenshot (ZPixmap, 24 or 32 bits a pixel) and writes it as PNG; false with a
// message for a file that is not one.
bool xwdToPng(const std::string& xwdPath, const std::string& pngPath, std::string& error);
