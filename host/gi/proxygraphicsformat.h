// The proxy-graphics format: how a file keeps the drawing of an entity for readers that do
// not know its class. Little-endian, every item 4-byte aligned:
//
//   int32 size of the whole data (this header included), int32 number of commands,
//   then per command: int32 size (its 8 header bytes included), int32 type, its data.
//
// Points and vectors are 3 doubles; strings end in a zero byte and are padded with zeros to
// a multiple of 4 bytes (in the drawing's code page, Windows-1252; the Unicode forms in
// UTF-16LE ending in two zero bytes). Layer and linetype commands name records by their
// index in the drawing's table (the order of the file); the linetype index 0xFFFFFFFF is
// ByLayer and 0xFFFFFFFE ByBlock.
#pragma once
#include <cstdint>

namespace cadhost::gi::proxy {

enum Command : int32_t {
    kExtents = 1,          // min point, max point
    kCircle = 2,           // center, radius, normal
    kCircle3Points = 3,    // three points
    kCircularArc = 4,      // center, radius, normal, start vector, sweep, int32 arc type
    kCircularArc3Points = 5,  // three points, int32 arc type
    kPolyline = 6,         // int32 count, points
    kPolygon = 7,          // int32 count, points
    kMesh = 8,             // int32 rows, int32 columns, points, then edge/face/vertex traits
    kShell = 9,            // int32 count, points, int32 face entries, entries, then traits
    kText = 10,            // position, normal, direction, height, width, oblique, string
    kText2 = 11,           // position, normal, direction, string, int32 length, int32 raw, height,
                           // width, oblique, tracking, 5 int32 flags, font file, big font file
    kXline = 12,           // two points
    kRay = 13,             // base point, a point on the ray
    kColor = 14,           // int32 colour index
    kLayer = 16,           // int32 layer index
    kLinetype = 18,        // int32 linetype index
    kMarker = 19,          // int32 selection marker
    kFill = 20,            // int32 1 on, 0 off
    kTrueColor = 22,       // colour bytes
    kLineweight = 23,      // int32 lineweight
    kLinetypeScale = 24,   // double
    kThickness = 25,       // double
    kPlotStyle = 26,       // int32 type, int32 index
    kPushClip = 27,
    kPopClip = 28,
    kPushTransform = 29,   // 16 doubles, row by row
    kPushTransform2 = 30,  // 16 doubles, then more
    kPopTransform = 31,
    kPolylineWithNormal = 32,  // int32 count, points, normal
    kLwPolyline = 33,
    kMaterial = 34,
    kMapper = 35,
    kUnicodeText = 36,     // as kText with a UTF-16 string
    kUnknown37 = 37,
    kUnicodeText2 = 38,    // as kText2 with UTF-16 strings and a font descriptor
};

constexpr uint32_t kLinetypeByLayer = 0xFFFFFFFFu;
constexpr uint32_t kLinetypeByBlock = 0xFFFFFFFEu;
constexpr uint32_t kHeaderSize = 8;

}  // namespace cadhost::gi::proxy
