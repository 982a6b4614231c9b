// The main window and the dialogs on a (virtual) X display, driven with the mouse and keys.
#include <fstream>
#include <iterator>
#include "livesession.h"

namespace {
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

#define START_LIVE(session, arguments)                                  \
    do {                                                                \
        const std::string missing = LiveSession::missingTools();        \
        if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing; \
        std::string startError;                                         \
        ASSERT_TRUE((session).start(arguments, startError)) << startError; \
    } while (0)
}  // namespace

// Standard input keeps commanding while the window is open, and the window manager's close
// button ends the session.
TEST(LiveWindow, OpensWhileStandardInputCommandsAndClosesByTheManager) {
    LiveSession live("open");
    START_LIVE(live, "");
    WindowGeometry frame;
    ASSERT_TRUE(live.window("^cadhost$", frame));
    EXPECT_GT(frame.width, 300);
    EXPECT_GT(frame.height, 200);
    live.send("LINE");
    live.send("0,0");
    live.send("40,30");
    live.send("");
    live.send("SAVEAS");
    live.send(live.file("typed.dxf"));
    ASSERT_NE(live.waitForOutput("typed.dxf"), std::string::npos) << live.output();
    live.settle();
    live.screenshot("1-window");
    const std::string dxf = readFile(live.file("typed.dxf"));
    EXPECT_NE(dxf.find("\nLINE\n"), std::string::npos);
    ASSERT_TRUE(live.closeWindow("^cadhost$"));
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// A modal dialog takes the mouse while the main window behind it refuses clicks; its OK ends it.
TEST(LiveWindow, ModalDialogTakesTheMouseAndTheRestWaits) {
    LiveSession live("modal");
    START_LIVE(live, std::string("--load ") + QUILLMARK_MODULE);
    WindowGeometry tips;
    ASSERT_TRUE(live.window("Getting Started Tips", tips)) << live.output();
    live.settle();
    live.screenshot("1-tips");
    // A click on the main window beside the dialog leaves the dialog open.
    live.click(tips.x + tips.width + 5 < 700 ? tips.x + tips.width + 5 : 5, 300);
    live.settle();
    EXPECT_TRUE(live.showing("Getting Started Tips"));
    // The OK button: 256,205 (50 x 14) in dialog units of 6 x 13 pixels per 4 x 8 units, below
    // the caption and inside the frame.
    live.click(tips.x + 3 + (256 + 25) * 6 / 4, tips.y + 22 + (205 + 7) * 13 / 8);
    live.settle();
    live.screenshot("2-tips-closed");
    EXPECT_FALSE(live.showing("Getting Started Tips"));
    live.send("QUIT");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}
