#include "db/dwg/dwgentityfields.h"
#include "db/dxf/dxftext.h"

namespace cadhost::db::dwg {

bool countFits(DwgBitReader& stream, int64_t count, size_t minBits) {
    if (!stream.ok()) return false;
    if (count < 0 || (minBits && static_cast<uint64_t>(count) > stream.bitsLeft() / minBits)) {
        stream.fail();
        return false;
    }
    return true;
}

void writeText(DwgBitWriter& data, const std::string& text) {
    std::string escaped;
    cadhost::dxf::escapeUnicode(text, escaped);
    data.TV(escaped);
}

std::string readText(DwgBitReader& data) {
    const std::string raw = data.TV();
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (raw.compare(i, 3, "\\U+") == 0 && i + 7 <= raw.size()) {
            char32_t cp = 0;
            bool hex = true;
            for (size_t k = i + 3; k < i + 7 && hex; ++k) {
                const int d = cadhost::dxf::hexDigit(raw[k]);
                hex = d >= 0;
                cp = cp * 16 + static_cast<char32_t>(d);
            }
            if (hex) {
                cadhost::dxf::appendUtf8(out, cp);
                i += 6;
                continue;
            }
        }
        if (byte < 0x80) out += raw[i];
        else cadhost::dxf::appendUtf8(out, cadhost::dxf::cp1252CodePoint(byte));
    }
    return out;
}

Acad::ErrorStatus rejectRecord(DwgFileFiler& filer) {
    filer.setFilerStatus(Acad::eFilerError);
    return filer.filerStatus();
}

bool readCircleFields(DwgBitReader& r, CircleFields& out) {
    out.center = r.BD3();
    out.radius = r.BD();
    out.thickness = r.BT();
    out.normal = r.BE();
    return r.ok() && isFinite(out.center) && std::isfinite(out.radius) && out.radius >= 0 &&
           std::isfinite(out.thickness);
}

void writeCircleFields(DwgBitWriter& w, const CircleFields& c) {
    w.BD3(c.center);
    w.BD(c.radius);
    w.BT(c.thickness);
    w.BE(c.normal);
}

bool readOwnedEntities(DwgFileFiler& filer, int64_t ownedCount, OwnedEntities& out) {
    out = {};
    if (ownedCount < 0) {
        const AcDbObjectId first = filer.readId();
        const AcDbObjectId last = filer.readId();
        if (!first.isNull()) out.ids.push_back(first);
        if (!last.isNull() && last != first) out.ids.push_back(last);
    } else {
        // A handle takes at least its code and size byte.
        if (!countFits(filer.handles(), ownedCount, 8)) return false;
        out.ids.reserve(static_cast<size_t>(ownedCount));
        for (int64_t i = 0; i < ownedCount && filer.filerStatus() == Acad::eOk; ++i) {
            const AcDbObjectId id = filer.readId();
            if (!id.isNull()) out.ids.push_back(id);
        }
    }
    out.sequenceEnd = filer.readId();
    return filer.filerStatus() == Acad::eOk;
}

std::vector<AcDbObjectId> liveEntities(const std::vector<AcDbObjectId>& ids) {
    std::vector<AcDbObjectId> out;
    for (const AcDbObjectId& id : ids)
        if (!id.isNull() && !id.isErased()) out.push_back(id);
    return out;
}

void writeOwnedEntities(DwgFileOutFiler& filer, const std::vector<AcDbObjectId>& ids, const AcDbObjectId& sequenceEnd) {
    if (filer.version() < DwgVersion::R2004) {
        // First and last; the ones between follow the first by the next-entity links.
        filer.writeId(ids.empty() ? AcDbObjectId::kNull : ids.front(), 4);
        filer.writeId(ids.empty() ? AcDbObjectId::kNull : ids.back(), 4);
    } else {
        for (const AcDbObjectId& id : ids) filer.writeId(id, 3);
    }
    filer.writeId(sequenceEnd, 3);
}

}  // namespace cadhost::db::dwg
