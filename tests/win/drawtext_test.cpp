// A long line drawn with an ellipsis at its end looks as it does whatever its length beyond what
// shows: drawn with DT_NOPREFIX (a text without ampersands) it matches the same line drawn
// without, whose prefix characters are looked for through the whole text.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "pixels.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

constexpr int kWidth = 240, kHeight = 20;

std::vector<COLORREF> drawn(HFONT font, const std::string& text, UINT format) {
    return drawnPixels(kWidth, kHeight, [&](HDC dc) {
        SelectObject(dc, font);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
        SetBkMode(dc, TRANSPARENT);
        RECT r{6, 0, kWidth - 10, kHeight};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    });
}

TEST(DrawText, ALongLineEndingInAnEllipsisLooksAsTheWholeLineDoes) {
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    const std::string line = "AVAWAYToTaVaWo LTfiflffi 1234567890 (x) [y] {z} W.V.A, r.y.P. ";
    const std::vector<std::string> texts = {
        std::string(3000, 'i'),
        [&] { std::string s; while (s.size() < 5000) s += line; return s; }(),
        // Digits and spaces first: the first letter comes late.
        std::string(700, '1') + std::string(40, ' ') + line + line,
        // Bytes beyond ASCII after the part that shows.
        line + line + line + line + line + "\xC3\xA9\xD7\x90\xD7\x91" + line,
    };
    for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const UINT format = align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
            EXPECT_EQ(drawn(font, texts[i], format | DT_NOPREFIX), drawn(font, texts[i], format)) << "text " << i << " align " << align;
        }
    }
    DeleteObject(font);
}

}  // namespace
