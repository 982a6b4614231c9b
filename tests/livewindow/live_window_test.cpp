// The main window and the dialogs on a (virtual) X display, driven with the mouse and keys.
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include "livesession.h"

namespace {
// The pixels of a screenshot (1280 x 1024), empty when it cannot be read.
std::vector<uint32_t> screenPixels(const std::string& png) {
    std::vector<uint32_t> out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(s) == 1280 &&
        cairo_image_surface_get_height(s) == 1024) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1280; ++x) out.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
    }
    cairo_surface_destroy(s);
    return out;
}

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
    EXPECT_TRUE(live.waitGone("Getting Started Tips"));
    live.settle();
    live.screenshot("2-tips-closed");
    live.send("QUIT");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

namespace {
// Pixels of the screen and drawing coordinates, learnt from clicks the program echoed.
struct ViewMap {
    double px = 0, py = 0, wx = 0, wy = 0, scale = 1;  // a pixel, its point, pixels per unit
    int x(double world) const { return static_cast<int>(std::lround(px + (world - wx) * scale)); }
    int y(double world) const { return static_cast<int>(std::lround(py - (world - wy) * scale)); }
};

// The point echoed after the prompt (searched from position from, moved past it).
bool echoedPoint(LiveSession& live, const std::string& prompt, size_t& from, double& x, double& y) {
    const size_t at = live.waitForOutput(prompt, from);
    if (at == std::string::npos) return false;
    if (live.waitForOutput("\n", at) == std::string::npos) return false;
    const std::string out = live.output();
    from = at;
    return std::sscanf(out.c_str() + at, " %lf,%lf", &x, &y) == 2;
}

// Two clicks of PAN on one pixel leave the view as it is and tell what is under it; two
// such at two pixels give the map.
bool learnView(LiveSession& live, int x0, int y0, int x1, int y1, ViewMap& map) {
    double w[2][2] = {};
    const int px[2] = {x0, x1}, py[2] = {y0, y1};
    size_t from = live.output().size();
    for (int i = 0; i < 2; ++i) {
        live.send("PAN");
        if (live.waitForOutput("Specify base point", from) == std::string::npos) return false;
        live.click(px[i], py[i]);
        if (!echoedPoint(live, "Specify base point or displacement: ", from, w[i][0], w[i][1])) return false;
        live.click(px[i], py[i]);
        double sx = 0, sy = 0;
        if (!echoedPoint(live, "<use first point as displacement>: ", from, sx, sy)) return false;
    }
    map.px = x0;
    map.py = y0;
    map.wx = w[0][0];
    map.wy = w[0][1];
    map.scale = (x1 - x0) / (w[1][0] - w[0][0]);
    return std::isfinite(map.scale) && map.scale > 0;
}

const std::string kDoors = std::string(CADHOST_BINARY_DIR) + "/examples/doors.dxf";

// The program with the application module on the example drawing, its tips closed by Enter.
#define START_WITH_DOORS(live, frame)                                                     \
    do {                                                                                  \
        START_LIVE(live, std::string("--load ") + QUILLMARK_MODULE + " " + kDoors);       \
        WindowGeometry tips;                                                              \
        ASSERT_TRUE((live).window("Getting Started Tips", tips)) << (live).output();       \
        (live).xdotool("key Return");                                                     \
        ASSERT_TRUE((live).window("^cadhost$", frame));                                   \
    } while (0)
}  // namespace

// A line typed into the main window's command line, as a person types it, Enter at the end.
void typeLine(LiveSession& live, const std::string& text) {
    if (!text.empty()) live.xdotool("type --delay 15 '" + text + "'");
    live.xdotool("key Return");
}

// Commands typed into the window's command line; two clicks at the point prompts of LINE
// draw the line they echo; it is saved.
TEST(LiveWindow, LineByTwoClicksIsSaved) {
    LiveSession live("line");
    START_LIVE(live, "");
    WindowGeometry frame;
    ASSERT_TRUE(live.window("^cadhost$", frame));
    for (const char* line : {"ZOOM", "C", "0,0", "100", "LINE"}) typeLine(live, line);
    ASSERT_NE(live.waitForOutput("Specify first point: "), std::string::npos) << live.output();
    size_t from = 0;
    const int x0 = frame.x + 200, y0 = frame.y + 150, x1 = frame.x + 500, y1 = frame.y + 350;
    live.click(x0, y0);
    double a[2] = {}, b[2] = {};
    ASSERT_TRUE(echoedPoint(live, "Specify first point: ", from, a[0], a[1])) << live.output();
    live.xdotool("mousemove " + std::to_string(x1) + " " + std::to_string(y1));
    live.settle();
    live.screenshot("1-first-point");
    live.click(x1, y1);
    ASSERT_TRUE(echoedPoint(live, "Specify next point or [Undo]: ", from, b[0], b[1])) << live.output();
    EXPECT_GT(b[0], a[0]) << "right on the screen is +x";
    EXPECT_LT(b[1], a[1]) << "down on the screen is -y";
    EXPECT_NEAR((b[0] - a[0]) / (x1 - x0), (a[1] - b[1]) / (y1 - y0), 1e-2) << "one scale both ways";
    typeLine(live, "");
    typeLine(live, "SAVEAS");
    typeLine(live, live.file("line.dxf"));
    ASSERT_NE(live.waitForOutput("Saved "), std::string::npos) << live.output();
    live.settle();
    live.screenshot("2-line");
    const std::string dxf = readFile(live.file("line.dxf"));
    const size_t line = dxf.find("\nLINE\n");
    ASSERT_NE(line, std::string::npos);
    auto group = [&](const char* code) {
        const size_t at = dxf.find(std::string("\n") + code + "\n", line);
        return at == std::string::npos ? NAN : std::atof(dxf.c_str() + at + std::strlen(code) + 2);
    };
    EXPECT_NEAR(group(" 10"), a[0], 1e-3);
    EXPECT_NEAR(group(" 20"), a[1], 1e-3);
    EXPECT_NEAR(group(" 11"), b[0], 1e-3);
    EXPECT_NEAR(group(" 21"), b[1], 1e-3);
    // What was typed shows in the window's command line with the prompts.
    EXPECT_NE(live.output().find("Command: SAVEAS"), std::string::npos) << live.output();
    typeLine(live, "QUIT");
    typeLine(live, "Y");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// A window dragged left to right takes what lies inside it, a crossing right to left what it
// touches; the chosen are erased.
TEST(LiveWindow, WindowAndCrossingBoxesSelect) {
    LiveSession live("select");
    START_LIVE(live, "");
    live.send("ZOOM");
    live.send("C");
    live.send("50,0");
    live.send("100");
    for (const char* from : {"10,10", "60,10"}) {  // two short lines, 20 units apart
        live.send("LINE");
        live.send(from);
        live.send(std::string("@20,0"));
        live.send("");
    }
    WindowGeometry frame;
    ASSERT_TRUE(live.window("^cadhost$", frame));
    ViewMap map;
    ASSERT_TRUE(learnView(live, frame.x + 100, frame.y + 300, frame.x + 600, frame.y + 300, map)) << live.output();
    live.send("ERASE");
    size_t from = live.waitForOutput("Select objects: ", live.output().size() - 40);
    ASSERT_NE(from, std::string::npos);
    // A window around the first line whole and half the second: only the first.
    live.click(map.x(5), map.y(20));
    live.xdotool("mousemove " + std::to_string(map.x(70)) + " " + std::to_string(map.y(0)));
    live.settle();
    live.screenshot("1-window-box");
    live.click(map.x(70), map.y(0));
    ASSERT_NE(live.waitForOutput("1 found", from), std::string::npos) << live.output();
    live.settle();
    live.screenshot("2-first-chosen");
    // A crossing from right to left over the second line's end.
    live.click(map.x(85), map.y(20));
    live.click(map.x(75), map.y(0));
    ASSERT_NE(live.waitForOutput("Select objects: C", from), std::string::npos) << live.output();
    ASSERT_NE(live.waitForOutput("1 found", live.waitForOutput("Select objects: C", from)), std::string::npos)
        << live.output();
    live.send("");
    live.send("SAVEAS");
    live.send(live.file("erased.dxf"));
    ASSERT_NE(live.waitForOutput("Saved "), std::string::npos) << live.output();
    EXPECT_EQ(readFile(live.file("erased.dxf")).find("\nLINE\n"), std::string::npos) << "both lines erased";
    live.send("QUIT");
    live.send("Y");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// An intelligent door picked at the Command prompt shows its grips; its stretch grip dragged
// with the mouse makes GRIPEDIT's edit, the clone following the mouse on the way.
TEST(LiveWindow, GripOfAnIntelligentDoorDraggedStretchesIt) {
    LiveSession live("grip");
    WindowGeometry frame;
    START_WITH_DOORS(live, frame);
    live.send("ZOOM");
    live.send("C");
    live.send("25,10");
    live.send("40");
    ViewMap map;
    ASSERT_TRUE(learnView(live, frame.x + 100, frame.y + 200, frame.x + 600, frame.y + 200, map)) << live.output();
    // The second door: 10 x 20 at 30,0, its stretch grip on the right side at 40,10.
    live.click(map.x(30), map.y(15));
    live.settle();
    live.screenshot("1-grips");
    const int gx = map.x(40), gy = map.y(10), tx = map.x(46), ty = map.y(10);
    live.xdotool("mousemove " + std::to_string(gx) + " " + std::to_string(gy) + " mousedown 1 sleep 0.2 mousemove " +
                 std::to_string((gx + tx) / 2) + " " + std::to_string(gy) + " sleep 0.2 mousemove " + std::to_string(tx) +
                 " " + std::to_string(ty) + " sleep 0.3");
    live.settle();
    live.screenshot("2-dragging");
    live.xdotool("mouseup 1");
    const size_t edit = live.waitForOutput("Specify stretch point: ");
    ASSERT_NE(edit, std::string::npos) << live.output();
    live.settle();
    live.screenshot("3-stretched");
    // The door's grips now: the stretch grip where the mouse let it go.
    live.send("GRIPEDIT");
    live.send("30,15");
    const size_t listed = live.waitForOutput("  2  ", edit);
    ASSERT_NE(listed, std::string::npos) << live.output();
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(live.output().c_str() + listed, "%lf,%lf", &x, &y), 2);
    EXPECT_NEAR(x, 46.0, 2.0 / map.scale) << live.output();
    EXPECT_NEAR(y, 10.0, 2.0 / map.scale);
    live.send("\x1b");
    live.send("SAVEAS");
    live.send(live.file("stretched.dxf"));
    ASSERT_NE(live.waitForOutput("Saved ", edit), std::string::npos) << live.output();
    live.send("QUIT");
    live.send("Y");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// DDATTE as a person works it: a door inserted (INSERT makes it intelligent), the command
// typed, the door clicked in the drawing, a cell of the attribute list clicked and a value
// typed, OK clicked; the value is in the saved drawing.
TEST(LiveWindow, DdatteEditsAnAttributeWithTheMouse) {
    LiveSession live("ddatte");
    WindowGeometry frame;
    START_WITH_DOORS(live, frame);
    for (const char* line : {"INSERT", "DOOR", "70,0", "1", "0", "D3", "ZOOM", "C", "50,10", "50"}) typeLine(live, line);
    ViewMap map;
    ASSERT_TRUE(learnView(live, frame.x + 100, frame.y + 200, frame.x + 600, frame.y + 200, map)) << live.output();
    typeLine(live, "DDATTE");
    ASSERT_NE(live.waitForOutput("DDATTE"), std::string::npos) << live.output();
    live.settle();
    live.click(map.x(70), map.y(15));  // the new door's left side
    WindowGeometry dialog;
    ASSERT_TRUE(live.window("Edit Attribute", dialog)) << live.output();
    live.settle();
    live.screenshot("1-dialog");
    // The list (id 220) lies at 7,18 dialog units, inside the frame and below the caption; its
    // first row's Data cell is at 150,25 of its client area.
    const int listX = dialog.x + 3 + 7 * 6 / 4 + 2, listY = dialog.y + 22 + 18 * 13 / 8 + 2;
    live.click(listX + 150, listY + 25);
    live.settle();
    live.xdotool("type --delay 20 'D42'");
    live.settle();
    live.screenshot("2-typed");
    live.click(dialog.x + 3 + (83 + 25) * 6 / 4, dialog.y + 22 + (189 + 7) * 13 / 8);  // OK
    EXPECT_TRUE(live.waitGone("Edit Attribute"));
    live.settle();
    live.screenshot("3-done");
    typeLine(live, "SAVEAS");
    typeLine(live, live.file("ddatte.dxf"));
    ASSERT_NE(live.waitForOutput("Saved "), std::string::npos) << live.output();
    const std::string dxf = readFile(live.file("ddatte.dxf"));
    EXPECT_NE(dxf.find("\nD42\n"), std::string::npos) << "the value typed in the cell";
    typeLine(live, "QUIT");
    typeLine(live, "Y");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// The browser's docked bar lives in the main window; a right click on its list opens the
// popup menu as a window of its own over it, and Escape closes the menu.
TEST(LiveWindow, PopupMenuOfADockedBarIsAWindowOfItsOwn) {
    LiveSession live("popup");
    WindowGeometry frame;
    START_WITH_DOORS(live, frame);
    typeLine(live, "BLOCKS");
    ASSERT_NE(live.waitForOutput("Command: BLOCKS"), std::string::npos) << live.output();
    live.settle(800);
    const int before = live.shownWindows();
    live.click(frame.x + 100, frame.y + 200, 3);  // the Dwgs list of the bar
    live.settle(800);
    live.screenshot("1-menu");
    EXPECT_EQ(live.shownWindows(), before + 1) << "the menu";
    live.xdotool("key Escape");
    live.settle(800);
    EXPECT_EQ(live.shownWindows(), before);
    typeLine(live, "QUIT");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// A window resized on the screen (as a window manager does) is resized in the program: the
// drawing takes the new room and answers clicks there.
TEST(LiveWindow, ResizedMainWindowLaysItselfOutAgain) {
    LiveSession live("resize");
    START_LIVE(live, "");
    WindowGeometry frame;
    ASSERT_TRUE(live.window("^cadhost$", frame));
    const unsigned long id = live.windowId("^cadhost$");
    live.xdotool("windowsize " + std::to_string(id) + " " + std::to_string(frame.width + 300) + " " +
                 std::to_string(frame.height + 200));
    live.settle(800);
    typeLine(live, "LINE");
    ASSERT_NE(live.waitForOutput("Specify first point: "), std::string::npos) << live.output();
    // Beyond the old right edge and below the old command line.
    live.click(frame.x + frame.width + 200, frame.y + frame.height - 20);
    size_t from = 0;
    double x = 0, y = 0;
    EXPECT_TRUE(echoedPoint(live, "Specify first point: ", from, x, y)) << live.output();
    live.settle();
    live.screenshot("1-resized");
    live.xdotool("key Escape");
    typeLine(live, "QUIT");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// Where a window manager runs, it draws the captions: the main window shows its client area
// only, where the framework has it, and clicks land as they do without a manager.
TEST(LiveWindow, UnderAWindowManagerTheClientAreaShows) {
    const std::string missing = LiveSession::missingTools();
    if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
    LiveSession live("managed");
    std::string error;
    ASSERT_TRUE(live.start("", error, true)) << error;
    WindowGeometry client;
    ASSERT_TRUE(live.window("^cadhost$", client));
    EXPECT_GT(client.y, client.x) << "below the framework's caption, which does not show";
    EXPECT_GT(client.x, 0);
    for (const char* line : {"ZOOM", "C", "0,0", "100", "LINE"}) typeLine(live, line);
    ASSERT_NE(live.waitForOutput("Specify first point: "), std::string::npos) << live.output();
    // The centre of the drawing, above the command line and the status line (84 pixels).
    live.click(client.x + client.width / 2, client.y + (client.height - 84) / 2);
    size_t from = 0;
    double x = 1, y = 1;
    ASSERT_TRUE(echoedPoint(live, "Specify first point: ", from, x, y)) << live.output();
    EXPECT_NEAR(x, 0.0, 0.5) << "the view's centre";
    EXPECT_NEAR(y, 0.0, 0.5);
    live.settle();
    live.screenshot("1-client-area");
    live.xdotool("key Escape");
    typeLine(live, "QUIT");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// The browser's Blocks tab as a person uses it: the tab clicked, a block double-clicked, the
// insertion point clicked in the drawing; the door is in the saved drawing.
TEST(LiveWindow, BlockDoubleClickedInTheBrowserIsInsertedWhereClicked) {
    LiveSession live("blocks");
    WindowGeometry frame;
    START_WITH_DOORS(live, frame);
    live.send("(setvar \"ATTDIA\" 0)");
    typeLine(live, "BLOCKS");
    ASSERT_NE(live.waitForOutput("Command: BLOCKS"), std::string::npos) << live.output();
    live.settle(800);
    live.click(frame.x + 69, frame.y + 49);  // the Blocks tab
    live.settle(800);
    live.screenshot("1-blocks-tab");
    const size_t before = live.output().size();
    live.xdotool("mousemove " + std::to_string(frame.x + 37) + " " + std::to_string(frame.y + 110) +
                 " click --repeat 2 --delay 80 1");  // DOOR
    const size_t asked = live.waitForOutput("Specify insertion point", before);
    ASSERT_NE(asked, std::string::npos) << live.output();
    const int px = frame.x + 450, py = frame.y + 250;
    live.click(px, py);
    live.settle(1200);
    // The door shows at once, up and right of the point (the module inserts it through queued
    // LISP, which runs before any further input).
    const std::vector<uint32_t> shown = screenPixels(live.screenshot("2-inserted"));
    ASSERT_EQ(shown.size(), 1280u * 1024u);
    int lit = 0;
    for (int y = py - 220; y < py - 20; ++y)
        for (int x = px + 10; x < px + 150; ++x) lit += (shown[size_t(y) * 1280 + size_t(x)] & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 20) << live.output();
    live.send("SAVEAS");
    live.send(live.file("blocks.dxf"));
    ASSERT_NE(live.waitForOutput("Saved ", asked), std::string::npos) << live.output();
    live.settle(800);
    live.screenshot("3-saved");
    const auto doors = [](const std::string& dxf) {
        int n = 0;
        for (size_t at = dxf.find("\nZEFTBLOCKREFERENCE\n"); at != std::string::npos;
             at = dxf.find("\nZEFTBLOCKREFERENCE\n", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(doors(readFile(live.file("blocks.dxf"))), doors(readFile(kDoors)) + 1) << live.output();
    live.send("QUIT");
    live.send("Y");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}

// The drawing list of the browser as a person uses it: a drawing shown in the preview window
// through its context menu, and a drag in the preview orbits the view.
TEST(LiveWindow, PreviewOfADrawingOrbitsWithADrag) {
    LiveSession live("preview");
    const std::string library = live.file("library");
    std::filesystem::create_directories(library);
    std::string windows = "C:" + library;
    for (char& c : windows)
        if (c == '/') c = '\\';
    std::ofstream(live.file("profile.ini")) << "[Quillmark]\nDirectory=" << windows << "\n";
    WindowGeometry frame;
    START_WITH_DOORS(live, frame);
    // The drawing saved into the library, then under another name, so that no document holds it.
    live.send("SAVEAS");
    live.send(library + "/Doors.dwg");
    live.send("SAVEAS");
    live.send(live.file("elsewhere.dxf"));
    ASSERT_NE(live.waitForOutput("elsewhere.dxf."), std::string::npos) << live.output();
    typeLine(live, "BLOCKS");
    ASSERT_NE(live.waitForOutput("Command: BLOCKS"), std::string::npos) << live.output();
    live.settle(800);
    live.screenshot("1-list");
    const int rowX = frame.x + 50, rowY = frame.y + 100;  // Doors.dwg
    live.click(rowX, rowY, 3);
    live.settle(800);
    live.screenshot("2-menu");
    live.click(rowX + 30, rowY + 10);  // its first item
    WindowGeometry preview;
    ASSERT_TRUE(live.window("^Preview$", preview)) << live.output();
    live.settle(800);
    const std::string before = live.screenshot("3-preview");
    live.click(preview.x + 427, preview.y + 96);  // the orbit tool
    live.settle(400);
    const int cx = preview.x + preview.width / 3, cy = preview.y + preview.height / 2;
    live.drag(cx, cy, cx + 80, cy + 40);
    live.settle(800);
    const std::string after = live.screenshot("4-orbited");
    // The preview's drawing area (left of its buttons): lit, and changed by the drag.
    const int left = preview.x + 10, top = preview.y + 55, right = preview.x + preview.width - 100,
              bottom = preview.y + preview.height - 40;
    const std::vector<uint32_t> a = screenPixels(before), b = screenPixels(after);
    ASSERT_EQ(a.size(), 1280u * 1024u);
    ASSERT_EQ(b.size(), a.size());
    int lit = 0, changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            lit += (a[size_t(y) * 1280 + size_t(x)] & 0xFFFFFF) != 0;
            changed += a[size_t(y) * 1280 + size_t(x)] != b[size_t(y) * 1280 + size_t(x)];
        }
    EXPECT_GT(lit, 50) << "the drawing shows in the preview\n" << live.output();
    EXPECT_GT(changed, 50) << "the view turned";
    live.xdotool("key Escape");
    EXPECT_TRUE(live.waitGone("^Preview$"));
    typeLine(live, "QUIT");
    typeLine(live, "Y");
    EXPECT_EQ(live.waitExit(), 0) << live.output();
}
