#include "db/dwg/dwgobjecttypes.h"
#include <cstring>

namespace cadhost::db::dwg {

namespace {
struct Row {
    int type;
    DwgFixedType info;
};
// clang-format off
const Row kTypes[] = {
    {1, {"TEXT", "AcDbText", true}},
    {2, {"ATTRIB", "AcDbAttribute", true}},
    {3, {"ATTDEF", "AcDbAttributeDefinition", true}},
    {4, {"BLOCK", "", true}},
    {5, {"ENDBLK", "", true}},
    {6, {"SEQEND", "AcDbSequenceEnd", true}},
    {7, {"INSERT", "AcDbBlockReference", true}},
    {8, {"INSERT", "AcDbMInsertBlock", true}},
    {10, {"VERTEX", "AcDb2dVertex", true}},
    {11, {"VERTEX", "", true}},
    {12, {"VERTEX", "", true}},
    {13, {"VERTEX", "", true}},
    {14, {"VERTEX", "", true}},
    {15, {"POLYLINE", "AcDb2dPolyline", true}},
    {16, {"POLYLINE", "", true}},
    {17, {"ARC", "AcDbArc", true}},
    {18, {"CIRCLE", "AcDbCircle", true}},
    {19, {"LINE", "AcDbLine", true}},
    {20, {"DIMENSION", "", true}},
    {21, {"DIMENSION", "AcDbRotatedDimension", true}},
    {22, {"DIMENSION", "AcDbAlignedDimension", true}},
    {23, {"DIMENSION", "", true}},
    {24, {"DIMENSION", "", true}},
    {25, {"DIMENSION", "", true}},
    {26, {"DIMENSION", "", true}},
    {27, {"POINT", "AcDbPoint", true}},
    {28, {"3DFACE", "AcDbFace", true}},
    {29, {"POLYLINE", "", true}},
    {30, {"POLYLINE", "", true}},
    {31, {"SOLID", "AcDbSolid", true}},
    {32, {"TRACE", "AcDbTrace", true}},
    {33, {"SHAPE", "", true}},
    {34, {"VIEWPORT", "", true}},
    {35, {"ELLIPSE", "AcDbEllipse", true}},
    {36, {"SPLINE", "AcDbSpline", true}},
    {37, {"REGION", "", true}},
    {38, {"3DSOLID", "", true}},
    {39, {"BODY", "", true}},
    {40, {"RAY", "AcDbRay", true}},
    {41, {"XLINE", "", true}},
    {42, {"DICTIONARY", "AcDbDictionary", false}},
    {43, {"OLEFRAME", "", true}},
    {44, {"MTEXT", "AcDbMText", true}},
    {45, {"LEADER", "AcDbLeader", true}},
    {46, {"TOLERANCE", "", true}},
    {47, {"MLINE", "", true}},
    {48, {"BLOCK_CONTROL", "AcDbBlockTable", false}},
    {49, {"BLOCK_RECORD", "AcDbBlockTableRecord", false}},
    {50, {"LAYER_CONTROL", "AcDbLayerTable", false}},
    {51, {"LAYER", "AcDbLayerTableRecord", false}},
    {52, {"STYLE_CONTROL", "AcDbTextStyleTable", false}},
    {53, {"STYLE", "AcDbTextStyleTableRecord", false}},
    {56, {"LTYPE_CONTROL", "AcDbLinetypeTable", false}},
    {57, {"LTYPE", "AcDbLinetypeTableRecord", false}},
    {60, {"VIEW_CONTROL", "AcDbViewTable", false}},
    {61, {"VIEW", "AcDbViewTableRecord", false}},
    {62, {"UCS_CONTROL", "AcDbUCSTable", false}},
    {63, {"UCS", "AcDbUCSTableRecord", false}},
    {64, {"VPORT_CONTROL", "AcDbViewportTable", false}},
    {65, {"VPORT", "AcDbViewportTableRecord", false}},
    {66, {"APPID_CONTROL", "AcDbRegAppTable", false}},
    {67, {"APPID", "AcDbRegAppTableRecord", false}},
    {68, {"DIMSTYLE_CONTROL", "AcDbDimStyleTable", false}},
    {69, {"DIMSTYLE", "AcDbDimStyleTableRecord", false}},
    {70, {"VX_CONTROL", "", false}},
    {71, {"VX_TABLE_RECORD", "", false}},
    {72, {"GROUP", "AcDbGroup", false}},
    {73, {"MLINESTYLE", "AcDbMlineStyle", false}},
    {74, {"OLE2FRAME", "", true}},
    {76, {"LONG_TRANSACTION", "", false}},
    {77, {"LWPOLYLINE", "AcDbPolyline", true}},
    {78, {"HATCH", "AcDbHatch", true}},
    {79, {"XRECORD", "AcDbXrecord", false}},
    {80, {"ACDBPLACEHOLDER", "AcDbPlaceHolder", false}},
    {81, {"VBA_PROJECT", "", false}},
    {82, {"LAYOUT", "AcDbLayout", false}},
    {498, {"ACAD_PROXY_ENTITY", "", true}},
    {499, {"ACAD_PROXY_OBJECT", "", false}},
};
// clang-format on
}  // namespace

bool dwgFixedType(int type, DwgFixedType& out) {
    for (const Row& row : kTypes)
        if (row.type == type) {
            out = row.info;
            return true;
        }
    return false;
}

int dwgFixedTypeOf(const char* className) {
    if (!className || !*className) return 0;
    for (const Row& row : kTypes)
        if (std::strcmp(row.info.className, className) == 0) return row.type;
    return 0;
}

}  // namespace cadhost::db::dwg
