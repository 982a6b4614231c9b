// dwgDecompress and dwgCompress: the page compression of R2004 drawing files (see the header for
// the stream's instructions).
#include "db/dwg/dwgcompression.h"
#include <algorithm>
#include <cstring>

namespace cadhost::db::dwg {

namespace {

constexpr size_t kNearDistance = 0x4000;  // farthest reach of 0x20..0x3F; 0x10..0x1F reach beyond
constexpr size_t kShortDistance = 0x400;  // farthest reach of 0x40..0xFF
constexpr size_t kFarthest = 0x7FFF;
constexpr size_t kShortLength = 14;       // longest copy of 0x40..0xFF
constexpr uint8_t kEndMark = 0x11;

class Decoder {
public:
    Decoder(const uint8_t* src, size_t size, size_t maxSize, std::vector<uint8_t>& out, std::string& error)
        : m_src(src), m_size(size), m_max(maxSize), m_out(out), m_error(error) {}

    bool run() {
        m_out.clear();
        size_t literals = 0;
        if (!literalRun(literals) || !copyLiterals(literals)) return false;
        for (;;) {
            uint8_t op = 0;
            if (!next(op)) return false;
            if (op == kEndMark) return true;
            if (op < 0x10) return fail("an instruction the format does not have");
            size_t length = 0, distance = 0;
            if (op >= 0x40) {
                uint8_t b = 0;
                if (!next(b)) return false;
                length = (op >> 4) - 1u;
                distance = (size_t(b) << 2 | (op >> 2 & 3u)) + 1;
                literals = op & 3u;
            } else {
                if (op == 0x10 || op == 0x20) {
                    if (!longCount(length)) return false;
                    length += op == 0x10 ? 9 : 0x21;
                } else {
                    length = op < 0x20 ? (op & 0x0Fu) + 2 : op - 0x1Eu;
                }
                uint8_t b0 = 0, b1 = 0;
                if (!next(b0) || !next(b1)) return false;
                distance = (size_t(b0) >> 2 | size_t(b1) << 6) + (op < 0x20 ? kNearDistance : 1);
                literals = b0 & 3u;
            }
            if (!copyMatch(length, distance)) return false;
            if (literals == 0 && !literalRun(literals)) return false;
            if (!copyLiterals(literals)) return false;
        }
    }

private:
    bool fail(const char* why) {
        m_error = why;
        return false;
    }
    bool next(uint8_t& b) {
        if (m_at >= m_size) return fail("the compressed data ends before its end mark");
        b = m_src[m_at++];
        return true;
    }
    // base, 0xFF for each zero byte, then the first non-zero byte.
    bool extended(size_t base, size_t& value) {
        value = base;
        for (uint8_t b = 0;;) {
            if (!next(b)) return false;
            if (b) {
                value += b;
                return true;
            }
            value += 0xFF;
        }
    }
    bool longCount(size_t& value) {
        uint8_t b = 0;
        if (!next(b)) return false;
        value = b;
        return b || extended(0xFF, value);
    }
    // A literal run where one may stand; none when the next byte is an instruction.
    bool literalRun(size_t& count) {
        count = 0;
        if (m_at >= m_size) return fail("the compressed data ends before its end mark");
        const uint8_t b = m_src[m_at];
        if (b >= 0x10) return true;
        ++m_at;
        if (b) {
            count = b + 3u;
            return true;
        }
        if (!extended(0x0F, count)) return false;
        count += 3;
        return true;
    }
    bool room(size_t n) { return n <= m_max - m_out.size() || fail("the compressed data holds more than its page"); }
    bool copyLiterals(size_t n) {
        if (n == 0) return true;
        if (n > m_size - m_at) return fail("the compressed data ends inside a literal run");
        if (!room(n)) return false;
        m_out.insert(m_out.end(), m_src + m_at, m_src + m_at + n);
        m_at += n;
        return true;
    }
    bool copyMatch(size_t length, size_t distance) {
        if (distance > m_out.size()) return fail("the compressed data refers before its start");
        if (!room(length)) return false;
        const size_t at = m_out.size(), from = at - distance;
        m_out.resize(at + length);
        uint8_t* o = m_out.data();
        if (distance >= length) {
            std::memcpy(o + at, o + from, length);
        } else {
            for (size_t i = 0; i < length; ++i) o[at + i] = o[from + i];
        }
        return true;
    }

    const uint8_t* m_src;
    size_t m_size, m_max, m_at = 0;
    std::vector<uint8_t>& m_out;
    std::string& m_error;
};

// Zero bytes worth 0xFF each, then the rest (at least 1) as a byte.
void putExtended(std::vector<uint8_t>& out, size_t rest) {
    for (; rest > 0xFF; rest -= 0xFF) out.push_back(0);
    out.push_back(uint8_t(rest));
}
void putLongCount(std::vector<uint8_t>& out, size_t value) {
    if (value <= 0xFF) {
        out.push_back(uint8_t(value));
        return;
    }
    out.push_back(0);
    putExtended(out, value - 0xFF);
}

// A literal run of at least four bytes.
void putLiteralRun(std::vector<uint8_t>& out, const uint8_t* data, size_t n) {
    if (n <= 18) {
        out.push_back(uint8_t(n - 3));
    } else {
        out.push_back(0);
        putExtended(out, n - 18);
    }
    out.insert(out.end(), data, data + n);
}

// A copy with the number (up to 3) of the literals that follow it.
void putMatch(std::vector<uint8_t>& out, size_t length, size_t distance, unsigned literals) {
    if (distance <= kShortDistance && length <= kShortLength) {
        const size_t o = distance - 1;
        out.push_back(uint8_t((length + 1) << 4 | (o & 3) << 2 | literals));
        out.push_back(uint8_t(o >> 2));
        return;
    }
    size_t o = 0;
    if (distance <= kNearDistance) {
        o = distance - 1;
        if (length <= 33) {
            out.push_back(uint8_t(0x1E + length));
        } else {
            out.push_back(0x20);
            putLongCount(out, length - 0x21);
        }
    } else {
        o = distance - kNearDistance;
        if (length <= 17) {
            out.push_back(uint8_t(0x10 | (length - 2)));
        } else {
            out.push_back(0x10);
            putLongCount(out, length - 9);
        }
    }
    out.push_back(uint8_t((o & 0x3F) << 2 | literals));
    out.push_back(uint8_t(o >> 6));
}

// Earlier positions of each three-byte string, newest first, within the reach of a copy.
class MatchFinder {
public:
    // Small inputs get small tables: positions index the chain directly below its length.
    explicit MatchFinder(const uint8_t* data, size_t size)
        : m_data(data), m_size(size), m_bits(hashBits(size)), m_head(size_t(1) << m_bits, kNone),
          m_prev(std::min(size, kFarthest + 1), kNone) {}

    void insert(size_t pos) {
        if (pos + 3 > m_size) return;
        const uint32_t h = hash(pos);
        m_prev[pos & kFarthest] = m_head[h];
        m_head[h] = pos;
    }

    // The longest copy the format can express for the bytes at pos; length 0 when none pays.
    void longest(size_t pos, size_t& length, size_t& distance) const {
        length = distance = 0;
        if (pos + 3 > m_size) return;
        const size_t limit = std::min(m_size - pos, kMaxLength);
        size_t candidate = m_head[hash(pos)];
        for (int chain = 0; chain < kMaxChain && candidate != kNone && candidate < pos; ++chain) {
            const size_t d = pos - candidate;
            if (d > kFarthest) break;
            if (m_data[candidate + length] == m_data[pos + length]) {
                size_t n = 0;
                while (n < limit && m_data[candidate + n] == m_data[pos + n]) ++n;
                // Three bytes pay only where the copy takes two; far copies take four at least.
                const size_t least = d <= kShortDistance ? 3 : 4;
                if (n >= least && n > length) {
                    length = n;
                    distance = d;
                    if (n == limit) break;
                }
            }
            const size_t before = m_prev[candidate & kFarthest];
            if (before >= candidate) break;
            candidate = before;
        }
    }

private:
    static constexpr unsigned kHashBits = 15;
    static constexpr int kMaxChain = 64;
    static constexpr size_t kMaxLength = 0x10000;
    static constexpr size_t kNone = SIZE_MAX;

    static unsigned hashBits(size_t size) {
        unsigned bits = 8;
        while (bits < kHashBits && (size_t(1) << bits) < size) ++bits;
        return bits;
    }
    uint32_t hash(size_t pos) const {
        const uint32_t v = uint32_t(m_data[pos]) | uint32_t(m_data[pos + 1]) << 8 | uint32_t(m_data[pos + 2]) << 16;
        return (v * 2654435761u) >> (32 - m_bits);
    }

    const uint8_t* m_data;
    size_t m_size;
    unsigned m_bits;
    std::vector<size_t> m_head, m_prev;
};

}  // namespace

bool dwgDecompress(const uint8_t* src, size_t size, size_t maxSize, std::vector<uint8_t>& out, std::string& error) {
    return Decoder(src, size, maxSize, out, error).run();
}

std::vector<uint8_t> dwgCompress(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    if (size >= 1 && size <= 3) return out;
    out.reserve(size + size / 16 + 8);
    MatchFinder finder(data, size);
    // A copy is written once the literals after it are known.
    bool pending = false;
    size_t pendingLength = 0, pendingDistance = 0;
    size_t literalStart = 0;  // of the literals not yet written
    const auto flush = [&](size_t end) {
        const size_t n = end - literalStart;
        if (pending) putMatch(out, pendingLength, pendingDistance, n <= 3 ? unsigned(n) : 0u);
        if (n > 3) {
            putLiteralRun(out, data + literalStart, n);
        } else {
            out.insert(out.end(), data + literalStart, data + end);
        }
    };
    size_t pos = 0;
    while (pos < size) {
        size_t length = 0, distance = 0;
        // The stream starts with four literals at least.
        if (pos >= 4) finder.longest(pos, length, distance);
        if (length == 0) {
            finder.insert(pos++);
            continue;
        }
        flush(pos);
        pending = true;
        pendingLength = length;
        pendingDistance = distance;
        for (size_t end = pos + length; pos < end; ++pos) finder.insert(pos);
        literalStart = pos;
    }
    flush(size);
    out.push_back(kEndMark);
    out.push_back(0);
    out.push_back(0);
    return out;
}

}  // namespace cadhost::db::dwg
