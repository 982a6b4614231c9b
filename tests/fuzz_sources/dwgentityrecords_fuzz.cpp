// libFuzzer target for the class-specific fields of the native entities as records of .dwg
// files give them: arbitrary bytes read as the record of one class, then what was read is
// measured and drawn.
//
// Input: byte 0 picks the class, byte 1 the release (bits 1-2) and where the handle stream
// begins (the other bits, in eighths of the rest), the rest is the record.
//
//   tests/fuzz_sources/build.sh dwgentityrecords_fuzz
//   out/fuzz/dwgentityrecords_fuzz -max_len=512 out/fuzz/corpus/dwgentityrecords
#include <cstddef>
#include <cstdint>
#include <memory>
#include "db/core/database.h"
#include "db/core/extents.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/entities/aligneddim.h"
#include "db/entities/arc.h"
#include "db/entities/attdef.h"
#include "db/entities/attribute.h"
#include "db/entities/blockref.h"
#include "db/entities/circle.h"
#include "db/entities/ellipse.h"
#include "db/entities/face.h"
#include "db/entities/hatch.h"
#include "db/entities/leader.h"
#include "db/entities/line.h"
#include "db/entities/minsert.h"
#include "db/entities/mtext.h"
#include "db/entities/point.h"
#include "db/entities/polyline.h"
#include "db/entities/polyline2d.h"
#include "db/entities/ray.h"
#include "db/entities/rotateddim.h"
#include "db/entities/seqend.h"
#include "db/entities/solid.h"
#include "db/entities/spline.h"
#include "db/entities/text.h"
#include "db/entities/trace.h"
#include "db/entities/vertex2d.h"

namespace {

constexpr int kClasses = 24;

std::unique_ptr<AcDbEntity> make(int kind) {
    switch (kind % kClasses) {
    case 0: return std::make_unique<AcDbLine>();
    case 1: return std::make_unique<AcDbPoint>();
    case 2: return std::make_unique<AcDbCircle>();
    case 3: return std::make_unique<AcDbArc>();
    case 4: return std::make_unique<AcDbEllipse>();
    case 5: return std::make_unique<AcDbRay>();
    case 6: return std::make_unique<AcDbText>();
    case 7: return std::make_unique<AcDbAttribute>();
    case 8: return std::make_unique<AcDbAttributeDefinition>();
    case 9: return std::make_unique<AcDbMText>();
    case 10: return std::make_unique<AcDbBlockReference>();
    case 11: return std::make_unique<AcDbMInsertBlock>();
    case 12: return std::make_unique<AcDbPolyline>();
    case 13: return std::make_unique<AcDb2dPolyline>();
    case 14: return std::make_unique<AcDb2dVertex>();
    case 15: return std::make_unique<AcDbSequenceEnd>();
    case 16: return std::make_unique<AcDbRotatedDimension>();
    case 17: return std::make_unique<AcDbAlignedDimension>();
    case 18: return std::make_unique<AcDbFace>();
    case 19: return std::make_unique<AcDbSolid>();
    case 20: return std::make_unique<AcDbTrace>();
    case 21: return std::make_unique<AcDbSpline>();
    case 22: return std::make_unique<AcDbHatch>();
    default: return std::make_unique<AcDbLeader>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using cadhost::db::dwg::DwgVersion;
    if (size < 3) return 0;
    static const DwgVersion releases[] = {DwgVersion::R13, DwgVersion::R14, DwgVersion::R2000, DwgVersion::R2004};
    std::unique_ptr<AcDbEntity> entity = make(data[0]);
    const DwgVersion release = releases[data[1] & 3];
    const uint8_t* record = data + 2;
    const size_t bytes = size - 2;
    const size_t handleStart = bytes * 8 * ((data[1] >> 2) % 9) / 8;
    // A database of its own: the handles a record names become ids of it.
    AcDbDatabase db(false, true);
    cadhost::db::dwg::DwgFileFiler filer(&db, release);
    filer.beginObject(record, bytes, 0, handleStart, 0x200);
    if (entity->dwgInFields(&filer) == Acad::eOk) {
        AcDbExtents extents;
        entity->getGeomExtents(extents);
        AcGePoint3dArray grips;
        AcDbIntArray modes, ids;
        entity->getGripPoints(grips, modes, ids);
    }
    return 0;
}
