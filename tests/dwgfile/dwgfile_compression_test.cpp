// The page compression of R2004 files: streams written by hand after the format's instructions,
// damaged streams, and round trips of the compressor over made-up and real data.
#include <gtest/gtest.h>
#include <random>
#include "db/dwg/dwgcompression.h"
#include "db/dwg/dwgr2004file.h"
#include "r2004test.h"

using namespace cadhost::db::dwg;

namespace {

std::vector<uint8_t> decompressed(const std::vector<uint8_t>& stream, size_t maxSize, std::string* why = nullptr) {
    std::vector<uint8_t> out;
    std::string error;
    const bool ok = dwgDecompress(stream.data(), stream.size(), maxSize, out, error);
    if (why) *why = ok ? std::string() : error;
    if (!ok) {
        EXPECT_FALSE(error.empty());
    }
    return ok ? out : std::vector<uint8_t>{0xDE, 0xAD};
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void expectRoundTrip(const std::vector<uint8_t>& data, const char* what) {
    const std::vector<uint8_t> stream = dwgCompress(data.data(), data.size());
    ASSERT_FALSE(stream.empty()) << what;
    std::string why;
    EXPECT_EQ(decompressed(stream, data.size(), &why), data) << what << ": " << why;
    EXPECT_EQ(dwgCompress(data.data(), data.size()), stream) << what << ": not deterministic";
}

}  // namespace

// Each instruction as the format describes it, written by hand.
TEST(DwgCompression, ReadsEachInstruction) {
    // Literal run 0x01 (4 bytes); 0x4C: 3 bytes from 4 back; 0x21 with offset bytes 0x19 0x00:
    // 3 bytes from 7 back and one literal; end mark.
    EXPECT_EQ(decompressed({0x01, 'a', 'b', 'c', 'd', 0x4C, 0x00, 0x21, 0x19, 0x00, 'z', 0x11, 0, 0}, 64),
              bytesOf("abcdabcabcz"));
    // Literal run 0x00 0x00 0x02: 18 + 0xFF + 2 bytes.
    std::vector<uint8_t> run = {0x00, 0x00, 0x02};
    std::vector<uint8_t> literals(18 + 0xFF + 2);
    for (size_t i = 0; i < literals.size(); ++i) literals[i] = uint8_t(i * 7);
    run.insert(run.end(), literals.begin(), literals.end());
    run.push_back(0x11);
    EXPECT_EQ(decompressed(run, 1000), literals);
    // 0x20 with long count 0x00 0x01: 0x21 + 0xFF + 1 bytes from 1 back, then a literal run of 4.
    std::vector<uint8_t> out = decompressed({0x01, 'x', 'x', 'x', 'y', 0x20, 0x00, 0x01, 0x00, 0x00, 0x01, '1', '2', '3', '4', 0x11}, 1000);
    ASSERT_EQ(out.size(), 4u + 0x21 + 0xFF + 1 + 4);
    EXPECT_EQ(std::count(out.begin() + 4, out.end() - 4, 'y'), 0x21 + 0xFF + 1);
    // Far copies: 0x12..0x1F and 0x10 reach 0x4000 and more back.
    std::vector<uint8_t> far = {0x00};
    const size_t n = 0x4005;
    size_t rest = n - 18;
    for (; rest > 0xFF; rest -= 0xFF) far.push_back(0);
    far.push_back(uint8_t(rest));
    std::vector<uint8_t> start(n);
    for (size_t i = 0; i < n; ++i) start[i] = uint8_t(i * 13 + i / 256);
    far.insert(far.end(), start.begin(), start.end());
    // 0x13: 5 bytes from 0x4005 back (offset 5); 0x10 with count 2: 11 bytes from 0x4000 back.
    for (uint8_t b : {0x13, 5 << 2, 0, 0x10, 2, 0, 0, 0x11}) far.push_back(b);
    out = decompressed(far, 0x10000);
    ASSERT_EQ(out.size(), n + 5 + 11);
    EXPECT_TRUE(std::equal(out.begin() + n, out.begin() + n + 5, start.begin()));
    EXPECT_TRUE(std::equal(out.begin() + n + 5, out.end(), out.begin() + 10));
    // An empty stream is its end mark.
    EXPECT_TRUE(decompressed({0x11, 0, 0}, 0).empty());
}

// Damaged streams give an error and stay within their bounds.
TEST(DwgCompression, RefusesDamagedStreams) {
    std::string why;
    decompressed({0x01, 'a', 'b', 'c', 'd', 0x4C, 0x01, 0x11}, 64, &why);  // 3 bytes from 8 back
    EXPECT_NE(why.find("before its start"), std::string::npos) << why;
    decompressed({0x01, 'a', 'b', 'c', 'd', 0x05, 0x11}, 64, &why);
    EXPECT_NE(why.find("instruction"), std::string::npos) << why;
    decompressed({0x01, 'a', 'b', 'c', 'd', 0x4C, 0x00, 0x11}, 6, &why);
    EXPECT_NE(why.find("more than its page"), std::string::npos) << why;
    decompressed({0x0F, 'a', 'b', 'c'}, 64, &why);
    EXPECT_NE(why.find("literal run"), std::string::npos) << why;
    // A long count of zero bytes that never ends, and every cut of a real stream.
    decompressed({0x01, 'a', 'b', 'c', 'd', 0x20, 0, 0, 0, 0}, 1 << 20, &why);
    EXPECT_NE(why.find("ends before"), std::string::npos) << why;
    std::vector<uint8_t> data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i % 97) * (i % 5));
    const std::vector<uint8_t> stream = dwgCompress(data.data(), data.size());
    for (size_t cut = 0; cut + 2 < stream.size(); ++cut) {
        std::vector<uint8_t> out;
        EXPECT_FALSE(dwgDecompress(stream.data(), cut, data.size(), out, why)) << cut;
        EXPECT_LE(out.size(), data.size());
    }
    // Random streams never read or write out of bounds.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> junk(rng() % 64);
        for (uint8_t& b : junk) b = uint8_t(rng());
        std::vector<uint8_t> out;
        if (!dwgDecompress(junk.data(), junk.size(), 200, out, why)) {
            EXPECT_FALSE(why.empty());
        }
        EXPECT_LE(out.size(), 200u);
    }
}

// Made-up data of every kind comes back as it went in: noise, runs, repeats at the distances
// where the instructions change, long matches and text.
TEST(DwgCompression, RoundTripsMadeUpData) {
    EXPECT_TRUE(dwgCompress(nullptr, 0) == (std::vector<uint8_t>{0x11, 0, 0}));
    const uint8_t three[3] = {1, 2, 3};
    EXPECT_TRUE(dwgCompress(three, 3).empty());  // the format has no stream for 1 to 3 bytes
    std::mt19937 rng(1);
    for (size_t size : {4u, 5u, 17u, 18u, 19u, 300u, 0x7400u, 0x11000u}) {
        std::vector<uint8_t> noise(size);
        for (uint8_t& b : noise) b = uint8_t(rng());
        expectRoundTrip(noise, "noise");
    }
    expectRoundTrip(std::vector<uint8_t>(0x7400, 0), "zeros");
    for (size_t period : {1u, 2u, 3u, 4u, 0x3FFu, 0x400u, 0x401u, 0x3FFFu, 0x4000u, 0x4001u, 0x5000u, 0x7FFFu, 0x8000u}) {
        std::vector<uint8_t> block(period);
        for (uint8_t& b : block) b = uint8_t(rng());
        std::vector<uint8_t> data;
        while (data.size() < 3 * period + 100) {
            data.insert(data.end(), block.begin(), block.end());
            // Changes now and then make matches of every length.
            data[data.size() - 1 - rng() % period] ^= 0x5A;
        }
        expectRoundTrip(data, ("period " + std::to_string(period)).c_str());
    }
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "LINE\n  8\nLayer" + std::to_string(i % 37) + "\n 10\n" + std::to_string(i * 0.25) + "\n";
    const std::vector<uint8_t> textBytes = bytesOf(text);
    expectRoundTrip(textBytes, "text");
    EXPECT_LT(dwgCompress(textBytes.data(), textBytes.size()).size(), textBytes.size() / 3);
}

// Real pages: the page map of each sample decompresses, compresses and decompresses again to
// the same bytes; so do the sections, cut into pages as the files cut them.
TEST(DwgCompression, RoundTripsRealPages) {
    R2004_SAMPLES_OR_SKIP(files);
    using namespace cadhost::db::dwg::r2004;
    for (const std::string& path : files) {
        const std::vector<uint8_t> file = dwgtest::readBytes(path);
        const uint64_t at = r2004test::pageAddresses(file).at(r2004test::pageMapId(file));
        std::vector<uint8_t> page;
        std::string why;
        ASSERT_TRUE(dwgDecompress(file.data() + at + kSystemPageHeaderSize, get32(file.data() + at + 8), get32(file.data() + at + 4),
                                  page, why))
            << path << ": " << why;
        expectRoundTrip(page, path.c_str());
        DwgR2004File read;
        ASSERT_TRUE(readDwgR2004File(file.data(), file.size(), read, why)) << path << ": " << why;
        for (const DwgSection& s : read.sections)
            for (size_t offset = 0; offset < s.data.size(); offset += s.pageSize) {
                std::vector<uint8_t> piece(s.data.begin() + ptrdiff_t(offset),
                                           s.data.begin() + ptrdiff_t(std::min(s.data.size(), offset + s.pageSize)));
                piece.resize(std::max<size_t>(piece.size(), 4));
                expectRoundTrip(piece, (path + " " + s.name).c_str());
            }
    }
}
