#include "db/dwg/dwgobjectrecord.h"
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include "db/core/handle.h"

namespace cadhost::db::dwg {

bool readDwgObjectRecord(const DwgSpan& bytes, uint64_t offset, DwgVersion version, uint64_t mapHandle,
                         DwgObjectRecord& record) {
    record = {};
    if (offset >= bytes.size) return false;
    DwgBitReader head(bytes.data + offset, bytes.size - offset, version);
    const uint64_t size = head.MS();
    if (!head.ok()) return false;
    const size_t start = head.bitPosition() / 8;
    if (size == 0 || size > bytes.size - offset - start || bytes.size - offset - start - size < 2) return false;
    const uint8_t* data = bytes.data + offset + start;
    const uint8_t* crc = data + size;
    if (dwgCrc16(0xC0C1, bytes.data + offset, start + size) != (crc[0] | crc[1] << 8)) return false;
    record.bytes = data;
    record.size = static_cast<size_t>(size);
    record.raw = bytes.data + offset;
    record.rawSize = start + record.size + 2;

    DwgBitReader r(data, record.size, version);
    record.type = r.BS();
    if (r.atLeast(DwgVersion::R2000)) {
        record.handleStart = static_cast<uint32_t>(r.RL());
        if (record.handleStart > record.size * 8) return false;
    }
    const DwgHandleRef own = r.H();
    if (!r.ok() || own.value != mapHandle) return false;
    record.handle = own.value;
    for (int16_t n = r.BS(); n != 0 && r.ok(); n = r.BS()) {
        if (n < 0) return false;
        DwgEed e;
        e.appHandle = r.H().value;
        if (!r.ok() || size_t(n) > r.bitsLeft() / 8) return false;
        e.bytes.resize(size_t(n));
        r.bytes(e.bytes.data(), e.bytes.size());
        record.eed.push_back(std::move(e));
    }
    if (!r.ok()) return false;
    record.dataStart = r.bitPosition();
    if (record.handleStart && record.handleStart < record.dataStart) return false;
    return true;
}

std::vector<uint8_t> dwgKeepRecord(const DwgKeptRecord& kept) {
    std::vector<uint8_t> out(kDwgRecordTag, kDwgRecordTag + sizeof kDwgRecordTag);
    out.push_back(static_cast<uint8_t>(kept.version));
    const size_t n = std::min<size_t>(kept.className.size(), 255);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), kept.className.begin(), kept.className.begin() + std::ptrdiff_t(n));
    out.insert(out.end(), kept.record.begin(), kept.record.end());
    return out;
}

bool dwgKeptRecord(const std::vector<uint8_t>& data, DwgKeptRecord& kept) {
    constexpr size_t tag = sizeof kDwgRecordTag;
    if (data.size() < tag + 2 || std::memcmp(data.data(), kDwgRecordTag, tag) != 0 ||
        data[tag] > static_cast<uint8_t>(DwgVersion::R2004) || data.size() < tag + 2 + data[tag + 1])
        return false;
    kept.version = static_cast<DwgVersion>(data[tag]);
    const auto* name = reinterpret_cast<const char*>(data.data() + tag + 2);
    kept.className.assign(name, data[tag + 1]);
    kept.record.assign(data.begin() + std::ptrdiff_t(tag + 2 + data[tag + 1]), data.end());
    return true;
}

namespace {
std::string handleText(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
    return AcDbHandle(v).ascii();
}
uint64_t handleValue(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
    return v;
}
double rd(const uint8_t* p) {
    double d;
    std::memcpy(&d, p, 8);
    return d;
}
}  // namespace

bool dwgEedToXData(const std::vector<DwgEed>& eed, const std::function<std::string(uint64_t)>& appName,
                   const std::function<std::string(uint64_t)>& layerName, resbuf*& xdata) {
    xdata = nullptr;
    resbuf** tail = &xdata;
    auto add = [&](int type) {
        resbuf* rb = acutNewRb(type);
        *tail = rb;
        tail = &rb->rbnext;
        return rb;
    };
    auto setText = [](resbuf* rb, const std::string& text) { rb->resval.rstring = strdup(text.c_str()); };
    for (const DwgEed& e : eed) {
        const std::string app = appName(e.appHandle);
        if (app.empty()) continue;
        setText(add(1001), app);
        const uint8_t* p = e.bytes.data();
        const uint8_t* end = p + e.bytes.size();
        auto need = [&](size_t n) { return size_t(end - p) >= n; };
        while (p < end) {
            const uint8_t code = *p++;
            switch (code) {
            case 0: {
                if (!need(3)) goto damaged;
                const size_t n = p[0];
                p += 3;  // length, code page
                if (!need(n)) goto damaged;
                setText(add(1000), std::string(reinterpret_cast<const char*>(p), n));
                p += n;
                break;
            }
            case 2:
                if (!need(1) || *p > 1) goto damaged;
                setText(add(1002), *p++ ? "}" : "{");
                break;
            case 3:
                if (!need(8)) goto damaged;
                setText(add(1003), layerName(handleValue(p)));
                p += 8;
                break;
            case 4: {
                if (!need(1)) goto damaged;
                const size_t n = *p++;
                if (!need(n)) goto damaged;
                resbuf* rb = add(1004);
                rb->resval.rbinary.clen = static_cast<short>(n);
                rb->resval.rbinary.buf = static_cast<char*>(std::malloc(n ? n : 1));
                std::memcpy(rb->resval.rbinary.buf, p, n);
                p += n;
                break;
            }
            case 5:
                if (!need(8)) goto damaged;
                setText(add(1005), handleText(p));
                p += 8;
                break;
            case 10: case 11: case 12: case 13: {
                if (!need(24)) goto damaged;
                resbuf* rb = add(1000 + code);
                for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = rd(p + 8 * i);
                p += 24;
                break;
            }
            case 40: case 41: case 42:
                if (!need(8)) goto damaged;
                add(1000 + code)->resval.rreal = rd(p);
                p += 8;
                break;
            case 70:
                if (!need(2)) goto damaged;
                add(1070)->resval.rint = static_cast<short>(p[0] | p[1] << 8);
                p += 2;
                break;
            case 71:
                if (!need(4)) goto damaged;
                add(1071)->resval.rlong = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 |
                                                               uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
                p += 4;
                break;
            default: goto damaged;
            }
        }
    }
    return true;
damaged:
    acutRelRb(xdata);
    xdata = nullptr;
    return false;
}

}  // namespace cadhost::db::dwg
