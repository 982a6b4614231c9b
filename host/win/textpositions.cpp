#include "win/textpositions.h"
#include <algorithm>

size_t TextPositions::oddBytes(const std::string& text, size_t from, size_t count) {
    size_t odd = 0;
    for (size_t i = from, end = std::min(text.size(), from + count); i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        odd += c < 0x20 || c >= 0x7F;
    }
    return odd;
}

void TextPositions::build(HDC dc, const std::string& text) {
    m_known = true;
    m_odd = oddBytes(text, 0, text.size());
    m_x.clear();
    m_start.clear();
    m_monotone = true;
    if (m_odd) return;
    gdi::textPositions(dc, text.data(), text.size(), m_x, m_start);
    m_monotone = std::is_sorted(m_x.begin(), m_x.end());
}

void TextPositions::ensure(HDC dc, const std::string& text) {
    if (!m_known || (m_odd == 0 && m_x.size() != text.size() + 1)) build(dc, text);
}

void TextPositions::removing(const std::string& text, size_t from, size_t removed) {
    if (m_known) m_odd -= std::min(m_odd, oddBytes(text, from, removed));
}

size_t TextPositions::clusterStart(size_t boundary) const {
    while (boundary > 0 && !m_start[boundary]) --boundary;
    return boundary;
}

void TextPositions::inserted(HDC dc, const std::string& text, size_t from, size_t removed, size_t inserted) {
    if (!m_known) return;
    const bool wasKept = m_odd == 0 && m_x.size() == text.size() + removed - inserted + 1 && m_monotone;
    m_odd += oddBytes(text, from, inserted);
    if (m_odd) return;
    if (!wasKept) {
        // Odd bytes went away, or the positions were never made: make them now.
        build(dc, text);
        return;
    }
    // Lay out the new text from a cluster start kContext characters or more before the edit to
    // kContext characters after it. The window's positions hold up to a cluster start a few
    // characters before its end (its last characters lack their neighbours), or to the end when
    // the window reaches it.
    const size_t n = text.size();
    const size_t lo = clusterStart(from > kContext ? from - kContext : 0);
    const size_t hi = std::min(n, from + inserted + kContext);
    std::vector<int64_t> x;
    std::vector<uint8_t> starts;
    gdi::textPositions(dc, text.data() + lo, hi - lo, x, starts);
    size_t last = hi;
    if (hi < n) {
        last = hi - kContext / 2;
        while (last > from + inserted && !starts[last - lo]) --last;
    }
    // The old boundary that becomes `last` must start a cluster there too.
    const size_t oldLast = last + removed - inserted;
    if ((hi < n && !starts[last - lo]) || !m_start[oldLast]) {
        build(dc, text);
        return;
    }
    const int64_t base = m_x[lo];
    const int64_t shift = base + x[last - lo] - m_x[oldLast];
    const auto at = static_cast<std::ptrdiff_t>(from + 1);
    if (inserted > removed) {
        m_x.insert(m_x.begin() + at, inserted - removed, 0);
        m_start.insert(m_start.begin() + at, inserted - removed, 0);
    } else if (removed > inserted) {
        const auto count = static_cast<std::ptrdiff_t>(removed - inserted);
        m_x.erase(m_x.begin() + at, m_x.begin() + at + count);
        m_start.erase(m_start.begin() + at, m_start.begin() + at + count);
    }
    for (size_t i = lo; i <= last; ++i) {
        m_x[i] = base + x[i - lo];
        m_start[i] = starts[i - lo];
        if (i > lo && m_x[i] < m_x[i - 1]) m_monotone = false;
    }
    for (size_t i = last + 1; i <= n; ++i) m_x[i] += shift;
}

int TextPositions::pixels(int64_t units) { return static_cast<int>((units + 1023) >> 10); }

int TextPositions::prefixWidth(HDC dc, const std::string& text, size_t boundary) const {
    if (boundary >= size()) return pixels(m_x.back());
    if (boundary == 0) return 0;
    const size_t lo = clusterStart(boundary > kContext ? boundary - kContext : 0);
    std::vector<int64_t> x;
    std::vector<uint8_t> starts;
    gdi::textPositions(dc, text.data() + lo, boundary - lo, x, starts);
    return pixels(m_x[lo] + x.back());
}

size_t TextPositions::boundaryAtOrBefore(int64_t x) const {
    auto it = std::upper_bound(m_x.begin(), m_x.end(), x);
    return it == m_x.begin() ? 0 : static_cast<size_t>(it - m_x.begin()) - 1;
}

size_t TextPositions::boundaryAtOrAfter(int64_t x) const {
    return std::min(size(), static_cast<size_t>(std::lower_bound(m_x.begin(), m_x.end(), x) - m_x.begin()));
}
