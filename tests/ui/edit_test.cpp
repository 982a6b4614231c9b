// The edit field with a text much longer than it shows: its picture is the whole text drawn at
// its scroll position, with the caret and the selection where the text's prefixes measure, and a
// click lands on the nearest such place.
#include <gtest/gtest.h>
#include "window_input.h"
#include <cairo.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "pixels.h"
#include "win/controls.h"
#include "win/render.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

constexpr int kWidth = 160, kHeight = 22, kMargin = 1;

class EditTest : public WindowTestBase {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "EditTestParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "EditTestParent", "", WS_POPUP | WS_VISIBLE, 40, 40, 300, 80, nullptr, nullptr, nullptr, nullptr);
        font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, kWidth, kHeight, parent, nullptr,
                              nullptr, nullptr);
        SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SetFocus(edit);
    }
    void TearDown() override {
        DestroyWindow(parent);
        DeleteObject(font);
        WindowTestBase::TearDown();
    }

    std::string text() const {
        std::string s(static_cast<size_t>(GetWindowTextLength(edit)) + 1, '\0');
        s.resize(static_cast<size_t>(GetWindowText(edit, s.data(), static_cast<int>(s.size()))));
        return s;
    }
    // The width of a text laid out alone in the field's font.
    int width(const std::string& s) const {
        HDC dc = GetDC(edit);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
        return size.cx;
    }
    // Follows the caret as typing at the end moves it, as the field scrolls.
    void follow(int caret) {
        const int visible = kWidth - 2 * kMargin;
        const int x = width(text().substr(0, static_cast<size_t>(caret)));
        if (x - scroll > visible) scroll = x - visible + visible / 3;
        if (x < scroll) scroll = std::max(0, x - visible / 3);
    }
    void typeFollowing(const std::string& s) {
        for (char c : s) {
            const std::string one(1, c);
            type(one.c_str());
            cadhostPumpMessages(true);
            DWORD a = 0, b = 0;
            SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
            follow(static_cast<int>(b));
        }
    }

    // The field's picture as the whole text, drawn at once, makes it.
    std::vector<COLORREF> expected(int selStart, int selEnd) {
        return drawnPixels(kWidth, kHeight, [&](HDC dc) {
            SelectObject(dc, font);
            RECT r{0, 0, kWidth, kHeight};
            FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            const std::string s = text();
            const int x0 = kMargin - scroll, y = std::max(0, static_cast<int>(kHeight - tm.tmHeight) / 2);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkMode(dc, TRANSPARENT);
            TextOut(dc, x0, y, s.c_str(), static_cast<int>(s.size()));
            const int xa = x0 + width(s.substr(0, static_cast<size_t>(selStart)));
            if (selStart != selEnd) {
                const int xb = x0 + width(s.substr(0, static_cast<size_t>(selEnd)));
                RECT sel{xa, y, xb, y + tm.tmHeight};
                FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                const std::string part = s.substr(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
                TextOut(dc, xa, y, part.c_str(), static_cast<int>(part.size()));
            } else {
                RECT caret{xa, y, xa + 1, y + tm.tmHeight};
                FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
            }
        });
    }
    // Pixels of the field's picture that differ from the expected one.
    int differences(int selStart, int selEnd) {
        const std::vector<COLORREF> want = expected(selStart, selEnd);
        cairo_surface_t* shot = cadhostRenderWindow(edit);
        cairo_surface_flush(shot);
        const unsigned char* data = cairo_image_surface_get_data(shot);
        const int stride = cairo_image_surface_get_stride(shot);
        int differ = 0;
        for (int py = 0; py < kHeight; ++py) {
            for (int px = 0; px < kWidth; ++px) {
                const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4);
                const uint32_t rgb = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
                differ += rgb != (want[static_cast<size_t>(py * kWidth + px)] & 0xFFFFFF);
            }
        }
        cairo_surface_destroy(shot);
        return differ;
    }

    HWND parent = nullptr, edit = nullptr;
    HFONT font = nullptr;
    int scroll = 0;
};

// Kerned pairs, ligature candidates, digits and punctuation.
const std::string kLine = "AVAWAYToTaVaWo LTfiflffi 1234567890 (x) [y] {z} W.V.A, r.y.P.";

TEST_F(EditTest, ALongTextPaintsAsTheWholeTextAtItsScrollPosition) {
    std::string typed;
    while (typed.size() < 300) typed += kLine;
    typeFollowing(typed);
    ASSERT_EQ(text(), typed);
    ASSERT_GT(scroll, 1000) << "the text is far wider than the field";
    const int end = static_cast<int>(typed.size());
    EXPECT_EQ(differences(end, end), 0) << "caret at the end";

    // Into the middle: Home, then right past the kerned pairs, then type there.
    key(VK_HOME);
    key(VK_RIGHT);
    key(VK_RIGHT);
    key(VK_RIGHT);
    cadhostPumpMessages(true);
    follow(3);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(differences(3, 3), 0) << "caret between kerned letters";
    typeFollowing("AVTo");
    EXPECT_EQ(text().substr(0, 10), "AVAAVToWAY");
    EXPECT_EQ(differences(7, 7), 0) << "caret after text typed in the middle";

    // A selection in view, then one that runs from the view to the end.
    SendMessage(edit, EM_SETSEL, 2, 9);
    follow(9);
    EXPECT_EQ(differences(2, 9), 0) << "selection in view";
    SendMessage(edit, EM_SETSEL, 250, -1);
    follow(end + 4);
    EXPECT_EQ(differences(250, end + 4), 0) << "selection to the end";
}

TEST_F(EditTest, AClickPutsTheCaretAtTheNearestMeasuredPlace) {
    std::string typed;
    while (typed.size() < 200) typed += kLine;
    typeFollowing(typed);
    for (int x : {0, 3, 17, 40, 41, 42, 77, 100, 131, 158}) {
        const POINT at{10 + 40 + x, 10 + 40 + kHeight / 2};
        cadhostQueueInput(WindowInputEvent{WindowInputEvent::ButtonDown, 0, at, 0, 0, 0});
        cadhostQueueInput(WindowInputEvent{WindowInputEvent::ButtonUp, 0, at, 0, 0, 0});
        cadhostPumpMessages(true);
        // The prefix whose width is nearest the point, the shortest of equals.
        const int target = x - kMargin + scroll;
        int best = 0, bestDistance = std::abs(target);
        for (int i = 1; i <= static_cast<int>(typed.size()); ++i) {
            const int d = std::abs(width(typed.substr(0, static_cast<size_t>(i))) - target);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        DWORD a = 0, b = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        EXPECT_EQ(static_cast<int>(b), best) << "click at " << x;
        follow(static_cast<int>(b));
    }
}

}  // namespace
