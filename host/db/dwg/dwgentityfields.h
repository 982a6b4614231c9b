#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "db/core/objectid.h"
#include "db/dwg/dwgbitwriter.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/dwg/dwgfileoutfiler.h"

// Pieces of the class-specific fields of entity records that several classes share.
namespace cadhost::db::dwg {

// Whether count items of at least minBits each can still be in the stream; a negative count,
// or one the stream cannot hold, fails the reader (so that nothing is allocated for it).
CADHOST_API bool countFits(DwgBitReader& stream, int64_t count, size_t minBits);

inline bool isFinite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
inline bool isFinite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(const AcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A text value (TV) as UTF-8: bytes beyond ASCII taken as Windows-1252, the code page the DXF
// files of these releases are read in, and \U+XXXX escapes decoded.
CADHOST_API std::string readText(DwgBitReader& data);
// Its writing side: UTF-8 as ASCII with \U+XXXX escapes.
CADHOST_API void writeText(DwgBitWriter& data, const std::string& text);

// Marks a record whose values are out of range; answers the filer's status.
CADHOST_API Acad::ErrorStatus rejectRecord(DwgFileFiler& filer);

// The start of a CIRCLE or ARC record: the centre (in the plane of the normal), radius,
// thickness and normal; false when the reader failed or the values are not usable.
struct CircleFields {
    AcGePoint3d center;
    double radius = 0.0, thickness = 0.0;
    AcGeVector3d normal;
};
CADHOST_API bool readCircleFields(DwgBitReader& data, CircleFields& out);
// Its writing side.
CADHOST_API void writeCircleFields(DwgBitWriter& data, const CircleFields& fields);

// The sub-entities an owner (block reference, polyline) names in its handle stream, and its
// SEQEND. R13 to R2000 name the first and the last only (ids holds them, one when they are the
// same; the entities between follow the first in the file's entity chain); R2004 names each.
struct OwnedEntities {
    std::vector<AcDbObjectId> ids;
    AcDbObjectId sequenceEnd;
};

// Reads the owned handles: ownedCount is the count the data gave (R2004), or -1 where the
// release names the first and last instead.
CADHOST_API bool readOwnedEntities(DwgFileFiler& filer, int64_t ownedCount, OwnedEntities& out);
// The owned entities still in the database (neither null nor erased), in order.
CADHOST_API std::vector<AcDbObjectId> liveEntities(const std::vector<AcDbObjectId>& ids);
// Its writing side: the handles of ids (live ones, see liveEntities) and of the SEQEND. The
// data's count (R2004) is the caller's, before.
CADHOST_API void writeOwnedEntities(DwgFileOutFiler& filer, const std::vector<AcDbObjectId>& ids, const AcDbObjectId& sequenceEnd);

}  // namespace cadhost::db::dwg
