// Positions of a text's characters kept through edits: after every edit they equal those of the
// whole text laid out anew, and a prefix measures as it does laid out alone.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "win/textpositions.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

class TextPositionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        dc = GetDC(nullptr);
        old = SelectObject(dc, font);
    }
    void TearDown() override {
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
    }
    void replace(size_t from, size_t removed, const std::string& put) {
        positions.removing(text, from, removed);
        text.replace(from, removed, put);
        positions.inserted(dc, text, from, removed, put.size());
    }
    // Differences from the whole text laid out anew.
    void expectAsLaidOutWhole(const std::string& step) {
        std::vector<int64_t> x;
        std::vector<uint8_t> starts;
        gdi::textPositions(dc, text.data(), text.size(), x, starts);
        ASSERT_TRUE(positions.usable()) << step;
        ASSERT_EQ(positions.size(), text.size()) << step;
        for (size_t i = 0; i <= text.size(); ++i) ASSERT_EQ(positions.x(i), x[i]) << step << ": boundary " << i << " of " << text;
    }

    HFONT font = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    std::string text;
    TextPositions positions;
};

// Kerned pairs and the ligatures fi, fl and ffi.
const std::string kPieces[] = {"AV", "To", "fi", "ffi", "fl", "ff", "f", "i", " ", "W.", "LT", "y,", "7", "Ya", "ffl", "x"};

TEST_F(TextPositionsTest, EditsAnywhereKeepThePositionsOfTheWholeText) {
    positions.ensure(dc, text);
    std::mt19937 random(12345);
    for (int step = 0; step < 400; ++step) {
        const size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        const size_t removed = (random() % 3 == 0 && from < text.size()) ? 1 + random() % std::min<size_t>(4, text.size() - from) : 0;
        const std::string put = random() % 5 == 0 ? std::string() : kPieces[random() % std::size(kPieces)];
        replace(from, removed, put);
        ASSERT_NO_FATAL_FAILURE(expectAsLaidOutWhole("step " + std::to_string(step)));
    }
    // Typing at the end, as most typing goes.
    for (int i = 0; i < 200; ++i) {
        replace(text.size(), 0, std::string(1, "AVTo fiffilWy.,"[i % 15]));
        ASSERT_NO_FATAL_FAILURE(expectAsLaidOutWhole("typed " + std::to_string(i)));
    }
}

TEST_F(TextPositionsTest, APrefixMeasuresAsItDoesLaidOutAlone) {
    for (int i = 0; i < 12; ++i) text += "AVAWAYToTaVaWo LTfiflffi 12 (x) W.V.A, ";
    positions.ensure(dc, text);
    for (size_t i = 0; i <= text.size(); ++i) {
        SIZE alone{0, 0};
        GetTextExtentPoint32(dc, text.data(), static_cast<int>(i), &alone);
        ASSERT_EQ(positions.prefixWidth(dc, text, i), alone.cx) << "prefix of " << i;
    }
}

TEST_F(TextPositionsTest, TextsBeyondPrintableAsciiAreLeftToWholeLayouts) {
    text = "plain";
    positions.ensure(dc, text);
    EXPECT_TRUE(positions.usable());
    replace(5, 0, "\xC3\xA9");
    EXPECT_FALSE(positions.usable()) << "non-ASCII bytes";
    replace(5, 0, "tab\t");
    replace(5, 6, "");
    EXPECT_TRUE(positions.usable()) << "the odd bytes are gone";
    ASSERT_NO_FATAL_FAILURE(expectAsLaidOutWhole("after the odd bytes"));
}

}  // namespace
