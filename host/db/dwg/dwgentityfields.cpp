#include "db/dwg/dwgentityfields.h"

namespace cadhost::db::dwg {

bool countFits(DwgBitReader& stream, int64_t count, size_t minBits) {
    if (!stream.ok()) return false;
    if (count < 0 || (minBits && static_cast<uint64_t>(count) > stream.bitsLeft() / minBits)) {
        stream.fail();
        return false;
    }
    return true;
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

}  // namespace cadhost::db::dwg
