// The drawing area of the main window, headless: the frame's picture shows the drawing, the
// wheel zooms at the cursor, PAN moves the view.
#include <cairo.h>
#include <cstdlib>
#include <sstream>
#include "session_fixture.h"
#include "win/wingdi.h"

namespace fs = std::filesystem;

namespace {
class DrawingView : public ProgramSessionTest {
protected:
    int session(const std::string& lines) { return runSession(lines, CadhostOptions()); }
    // The numbers printed after a marker by (princ ...), in order.
    std::vector<double> numbersAfter(const std::string& marker) const {
        std::vector<double> values;
        const size_t at = out.rfind(marker);  // the printed value, after the echoed line
        if (at == std::string::npos) return values;
        const size_t end = out.find(';', at);
        const std::string text = out.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at);
        const char* p = text.c_str();
        while (*p) {
            char* next = nullptr;
            const double v = std::strtod(p, &next);
            if (next == p) {
                ++p;
                continue;
            }
            values.push_back(v);
            p = next;
        }
        return values;
    }
};
// A LISP line printing the marker, then (with size) VIEWSIZE, then VIEWCTR's x and y.
std::string show(const std::string& marker, bool size) {
    return "(progn (princ \"" + marker + ":\")" + (size ? " (princ (getvar \"VIEWSIZE\")) (princ \",\")" : "") +
           " (princ (getvar \"VIEWCTR\")) (princ \";\"))\n";
}
}  // namespace

TEST_F(DrawingView, FramePictureShowsTheDrawingInTheView) {
    const fs::path png = folder / "frame.png";
    ASSERT_EQ(session("ZOOM\nC\n50,0\n100\nLINE\n0,0\n100,0\n\npicture frame \"" + png.string() + "\"\n"), 0) << out;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    auto level = [&](int x, int y) {
        const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
    };
    // The view is black; the line runs across its middle from a quarter to three quarters. The
    // command line and the status line are below it.
    int black = 0, brightRows = 0;
    for (int y = 30; y < h - 120; ++y) {
        int bright = 0;
        for (int x = w / 4 + 10; x < 3 * w / 4 - 10; ++x) {
            if (level(x, y) == 0) ++black;
            if (level(x, y) > 600) ++bright;
        }
        if (bright > (w / 2 - 20) * 9 / 10) ++brightRows;
    }
    cairo_surface_destroy(picture);
    EXPECT_GT(black, w * h / 5) << "the view's background";
    EXPECT_GE(brightRows, 1) << "the line across the view";
    EXPECT_LE(brightRows, 3);
}

TEST_F(DrawingView, WheelZoomsAtTheCursorAndPanMovesTheView) {
    ASSERT_EQ(session("ZOOM\nC\n0,0\n100\n"
                      "wheel 600,300 1\n" + show("zoomed", true) +
                      "wheel 600,300 -1\n"
                      + show("back", true) +
                      "PAN\n0,0\n10,5\n"
                      + show("panned", false)),
              0)
        << out;
    const std::vector<double> zoomed = numbersAfter("zoomed:");
    ASSERT_GE(zoomed.size(), 3u) << out;
    EXPECT_NEAR(zoomed[0], 80.0, 1e-3) << "one notch in is a step of 1.25";
    EXPECT_GT(zoomed[1], 0.5) << "the centre moved towards the cursor on the right";
    const std::vector<double> back = numbersAfter("back:");
    ASSERT_GE(back.size(), 3u) << out;
    EXPECT_NEAR(back[0], 100.0, 1e-3);
    EXPECT_NEAR(back[1], 0.0, 1e-3) << "the point under the cursor stayed there both ways";
    EXPECT_NEAR(back[2], 0.0, 1e-3);
    const std::vector<double> panned = numbersAfter("panned:");
    ASSERT_GE(panned.size(), 2u) << out;
    EXPECT_NEAR(panned[0], -10.0, 1e-3) << "the drawing under the first point came under the second";
    EXPECT_NEAR(panned[1], -5.0, 1e-3);
}

// Keys typed into the main window go to its command line: a command corrected with Backspace
// runs on Enter, echoed after its prompt as a typed one is.
TEST_F(DrawingView, CommandLineWindowTakesTypedCommands) {
    const fs::path dxf = folder / "typed.dxf";
    ASSERT_EQ(session("type \"LINX\"\nkey backspace\ntype \"E\"\nkey enter\n0,0\n10,0\n\n"
                      "SAVEAS\n" + dxf.string() + "\n"),
              0)
        << out;
    EXPECT_TRUE(has("Command: LINE\nSpecify first point: 0,0")) << out;
    EXPECT_TRUE(fs::exists(dxf));
}

// The close box drawn at the right of the main window's caption closes it, which ends the
// session as the window manager's close button does.
TEST_F(DrawingView, CloseBoxOfTheMainWindowEndsTheSession) {
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const int x = GetSystemMetrics(SM_CXSCREEN) - frame - 10, y = frame + 8;
    EXPECT_EQ(session("click " + std::to_string(x) + "," + std::to_string(y) + "\n(princ \"after\")\n"), 0) << out;
    EXPECT_FALSE(has("after")) << out;
}

// Without an X display to open, --window refuses to start with a message instead of going on
// headless or failing later.
TEST_F(DrawingView, WindowWithoutADisplayIsRefused) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    CadhostOptions options;
    options.window = true;
    testing::internal::CaptureStderr();
    const int status = runSession("LINE\n0,0\n1,1\n\n", options);
    const std::string error = testing::internal::GetCapturedStderr();
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(status, 1);
    EXPECT_NE(error.find("--window: no X display is named"), std::string::npos) << error;
    EXPECT_FALSE(has("Specify first point")) << out;
}
