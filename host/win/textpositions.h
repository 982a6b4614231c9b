#pragma once
// Where the character boundaries of a one-line text fall when TextOut lays the whole text out in
// a device context's font, kept through edits by laying out only the text around each edit, so
// that a long text costs a full layout only once. Kept for texts of printable ASCII characters,
// whose glyphs depend on their near neighbours only: a piece of the text laid out from a cluster
// start places its glyphs as the whole text does, but for its last few characters. For other
// texts usable() is false and the caller lays the text out whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "win/windef.h"

namespace gdi {
// The x (Pango units, from the text's start) of every boundary of a text of printable ASCII
// characters as TextOut lays it out in the context's font: x[0] = 0, x[length] its width; and
// which boundaries start a cluster of glyphs (characters joined in a ligature share one, whose
// width they split).
CADHOST_API void textPositions(HDC dc, const char* text, size_t length, std::vector<int64_t>& x,
                               std::vector<uint8_t>& starts);
// How much of a text a one-line DrawText with an end ellipsis (DT_SINGLELINE | DT_END_ELLIPSIS |
// DT_NOPREFIX) in a width lays out: a beginning that draws as the whole text does, or the whole
// length. A text longer than that beginning and starting with it draws the same.
CADHOST_API int ellipsizedLength(HDC dc, const char* text, int length, int width);
}  // namespace gdi

class CADHOST_API TextPositions {
public:
    // Characters around an edit laid out again with it.
    static constexpr size_t kContext = 8;

    void forget() { m_known = false; }
    // Builds the positions of a text anew unless they are known.
    void ensure(HDC dc, const std::string& text);
    // Before bytes [from, from + removed) of the text are replaced.
    void removing(const std::string& text, size_t from, size_t removed);
    // After they were replaced by `inserted` bytes: lays out the text around the edit and moves
    // the positions behind it.
    void inserted(HDC dc, const std::string& text, size_t from, size_t removed, size_t inserted);

    bool usable() const { return m_known && m_odd == 0 && m_monotone; }
    size_t size() const { return m_x.empty() ? 0 : m_x.size() - 1; }
    int64_t x(size_t boundary) const { return m_x[boundary]; }
    // Pixels of a width in Pango units, rounded up as a layout's pixel extents are.
    static int pixels(int64_t units);
    // The width in pixels of text[0, boundary) laid out alone: the last character before the
    // boundary has no neighbour after it there.
    int prefixWidth(HDC dc, const std::string& text, size_t boundary) const;
    // The last cluster start at or before a boundary.
    size_t clusterStart(size_t boundary) const;
    // The last boundary at or before x, and the first at or after it.
    size_t boundaryAtOrBefore(int64_t x) const;
    size_t boundaryAtOrAfter(int64_t x) const;

private:
    static size_t oddBytes(const std::string& text, size_t from, size_t count);
    void build(HDC dc, const std::string& text);

    bool m_known = false;
    bool m_monotone = true;
    size_t m_odd = 0;  // bytes that are not printable ASCII
    std::vector<int64_t> m_x;
    std::vector<uint8_t> m_start;
};
