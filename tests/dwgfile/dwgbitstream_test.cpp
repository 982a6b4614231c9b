#include "db/dwg/dwgbitreader.h"
#include "db/dwg/dwgbitwriter.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/core/database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

using namespace cadhost::db::dwg;

namespace {

DwgBitReader readerOf(const DwgBitWriter& w) {
    return DwgBitReader(w.bytes().data(), w.bytes().size(), w.version());
}

TEST(DwgBitStream, EveryCodeReadsBackWhatWasWrittenAtAnyBitOffset) {
    const int16_t shorts[] = {0, 1, 255, 256, 257, -1, -32768, 32767};
    const int32_t longs[] = {0, 1, 255, 256, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    const double doubles[] = {0.0, -0.0, 1.0, -1.0, 0.1, 1e300, -1e-300, std::numeric_limits<double>::infinity()};
    const int64_t modular[] = {0, 1, 63, 64, -64, 127, 128, -1, 1000000, -1000000, std::numeric_limits<int64_t>::max() / 2};
    for (unsigned lead = 0; lead < 8; ++lead) {
        for (DwgVersion version : {DwgVersion::R14, DwgVersion::R2000, DwgVersion::R2004}) {
            DwgBitWriter w(version);
            w.bits(0x5A, lead);
            for (int16_t v : shorts) w.BS(v);
            for (int32_t v : longs) w.BL(v);
            for (double v : doubles) w.BD(v);
            for (int64_t v : modular) w.MC(v);
            for (int64_t v : modular) w.MCU(static_cast<uint64_t>(std::llabs(v)));
            w.MS(0);
            w.MS(0x7FFF);
            w.MS(0x12345678);
            w.H({0x5, 0});
            w.H({0x4, 0x1F});
            w.H({0x3, 0x123456789AULL});
            w.TV("");
            w.TV("layer 0");
            w.BE(AcGeVector3d(0, 0, 1));
            w.BE(AcGeVector3d(0.6, 0, 0.8));
            w.BT(0.0);
            w.BT(2.5);
            w.DD(10.0, 10.0);
            w.DD(10.5, 10.0);
            w.DD(-3.25, 10.0);
            w.CMC({7, 0, 0, {}, {}});
            w.RS(-2);
            w.RL(-3);
            w.RD(0.25);

            DwgBitReader r = readerOf(w);
            r.bits(lead);
            for (int16_t v : shorts) EXPECT_EQ(r.BS(), v);
            for (int32_t v : longs) EXPECT_EQ(r.BL(), v);
            for (double v : doubles) {
                const double got = r.BD();
                EXPECT_EQ(got, v);
                EXPECT_EQ(std::signbit(got), std::signbit(v));
            }
            for (int64_t v : modular) EXPECT_EQ(r.MC(), v);
            for (int64_t v : modular) EXPECT_EQ(r.MCU(), static_cast<uint64_t>(std::llabs(v)));
            EXPECT_EQ(r.MS(), 0u);
            EXPECT_EQ(r.MS(), 0x7FFFu);
            EXPECT_EQ(r.MS(), 0x12345678u);
            const DwgHandleRef h0 = r.H(), h1 = r.H(), h2 = r.H();
            EXPECT_EQ(h0.code, 5);
            EXPECT_EQ(h0.value, 0u);
            EXPECT_EQ(h1.code, 4);
            EXPECT_EQ(h1.value, 0x1Fu);
            EXPECT_EQ(h2.value, 0x123456789AULL);
            EXPECT_EQ(r.TV(), "");
            EXPECT_EQ(r.TV(), "layer 0");
            EXPECT_TRUE(r.BE().isEqualTo(AcGeVector3d(0, 0, 1)));
            EXPECT_TRUE(r.BE().isEqualTo(AcGeVector3d(0.6, 0, 0.8)));
            EXPECT_EQ(r.BT(), 0.0);
            EXPECT_EQ(r.BT(), 2.5);
            EXPECT_EQ(r.DD(10.0), 10.0);
            EXPECT_EQ(r.DD(10.0), 10.5);
            EXPECT_EQ(r.DD(10.0), -3.25);
            EXPECT_EQ(r.CMC().index, 7);
            EXPECT_EQ(r.RS(), -2);
            EXPECT_EQ(r.RL(), -3);
            EXPECT_EQ(r.RD(), 0.25);
            EXPECT_TRUE(r.ok());
        }
    }
}

TEST(DwgBitStream, ShortFormsAreTheFormatsOwn) {
    DwgBitWriter w;
    w.BS(0);    // 10
    w.BS(256);  // 11
    w.BD(1.0);  // 01
    w.BL(0);    // 10
    ASSERT_EQ(w.bytes().size(), 1u);
    EXPECT_EQ(w.bytes()[0], 0b10110110);
    // A double equal to its default is two zero bits; one that differs in its low four bytes
    // only patches them.
    DwgBitWriter d;
    d.DD(1.0, 1.0);
    d.DD(std::nextafter(1.0, 2.0), 1.0);
    EXPECT_EQ(d.bitPosition(), 2u + 2u + 32u);
}

TEST(DwgBitStream, ReadsPastTheEndFailForGoodAndAnswerZero) {
    const uint8_t one[] = {0xFF};
    DwgBitReader r(one, sizeof one);
    EXPECT_EQ(r.RC(), 0xFF);
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.B());
    EXPECT_FALSE(r.ok());
    r.setBitPosition(0);
    EXPECT_EQ(r.RC(), 0);  // still failed
    // A text longer than what is left, a modular number that never ends, a handle longer than
    // eight bytes: failures, not reads beyond the data.
    DwgBitWriter w;
    w.BS(200);
    w.RC('x');
    DwgBitReader t = readerOf(w);
    EXPECT_EQ(t.TV(), "");
    EXPECT_FALSE(t.ok());
    const uint8_t endless[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    DwgBitReader m(endless, sizeof endless);
    m.MCU();
    EXPECT_FALSE(m.ok());
    const uint8_t longHandle[] = {0x49, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    DwgBitReader h(longHandle, sizeof longHandle);
    h.H();
    EXPECT_FALSE(h.ok());
    // A data limit beyond the bytes is refused.
    DwgBitReader l(one, sizeof one);
    l.limit(9);
    EXPECT_FALSE(l.ok());
}

TEST(DwgBitStream, RandomStreamsOfMixedCodesRoundTrip) {
    std::mt19937_64 rng(7);
    DwgBitWriter w(DwgVersion::R2004);
    std::vector<std::pair<int, uint64_t>> written;
    for (int i = 0; i < 5000; ++i) {
        const int kind = static_cast<int>(rng() % 4);
        const uint64_t v = rng() >> (rng() % 64);
        written.emplace_back(kind, v);
        switch (kind) {
        case 0: w.BS(static_cast<int16_t>(v)); break;
        case 1: w.BL(static_cast<int32_t>(v)); break;
        case 2: w.MCU(v); break;
        default: w.B(v & 1); break;
        }
    }
    DwgBitReader r = readerOf(w);
    for (const auto& [kind, v] : written) {
        switch (kind) {
        case 0: ASSERT_EQ(r.BS(), static_cast<int16_t>(v)); break;
        case 1: ASSERT_EQ(r.BL(), static_cast<int32_t>(v)); break;
        case 2: ASSERT_EQ(r.MCU(), v); break;
        default: ASSERT_EQ(r.B(), bool(v & 1)); break;
        }
    }
    EXPECT_TRUE(r.ok());
}

TEST(DwgBitStream, TheFileHeaderCrcOfARealDrawingChecks) {
    std::ifstream in(CADHOST_SOURCE_DIR "/../shared/data/dwg/2000_Line.dwg", std::ios::binary);
    if (!in) GTEST_SKIP() << "no real drawings";
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    DwgBitReader r(file.data(), file.size());
    r.setBitPosition(0x15 * 8);
    const int records = r.RL();
    ASSERT_GT(records, 0);
    ASSERT_LT(records, 16);
    for (int i = 0; i < records; ++i) {
        r.RC();
        r.RL();
        r.RL();
    }
    const size_t end = r.bitPosition() / 8;
    EXPECT_EQ(static_cast<uint16_t>(r.RS()), dwgCrc16(0xC0C1, file.data(), end));
}

TEST(DwgFileFiler, ReferencesResolveAgainstTheObjectsHandle) {
    AcDbDatabase db(true, true);
    DwgBitWriter w;
    w.BD(2.5);
    const size_t handleStart = w.bitPosition();
    w.H({0x6, 0});      // next
    w.H({0x8, 0});      // previous
    w.H({0xA, 0x10});   // plus
    w.H({0xC, 0x10});   // minus
    w.H({0x5, 0x1234}); // absolute
    w.H({0x5, 0});      // null
    DwgFileFiler filer(&db, DwgVersion::R2000);
    ASSERT_EQ(DwgFileFiler::cast(&filer), &filer);
    filer.beginObject(w.bytes().data(), w.bytes().size(), 0, handleStart, 0x100);
    double d = 0;
    EXPECT_EQ(filer.readDouble(&d), Acad::eOk);
    EXPECT_EQ(d, 2.5);
    // The data stream ends where the handles begin.
    double beyond = 0;
    EXPECT_NE(filer.readDouble(&beyond), Acad::eOk);
    filer.resetFilerStatus();
    filer.beginObject(w.bytes().data(), w.bytes().size(), 0, handleStart, 0x100);
    filer.readDouble(&d);
    const uint64_t expected[] = {0x101, 0xFF, 0x110, 0xF0, 0x1234};
    for (uint64_t handle : expected) {
        const AcDbObjectId id = filer.readId();
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(id.handle().value(), handle);
    }
    EXPECT_TRUE(filer.readId().isNull());
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    EXPECT_EQ(filer.writeDouble(1.0), Acad::eNotApplicable);
}

}  // namespace
