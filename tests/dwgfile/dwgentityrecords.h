// Records of native entities as .dwg files of each release give them (class-specific fields
// only), written with the bit writer, and the reading of one through a file filer.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "db/core/database.h"
#include "db/dwg/dwgbitwriter.h"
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

namespace dwgrecords {

using cadhost::db::dwg::DwgBitWriter;
using cadhost::db::dwg::DwgFileFiler;
using cadhost::db::dwg::DwgHandleRef;
using cadhost::db::dwg::DwgVersion;

constexpr uint64_t kOwnHandle = 0x200;

struct Record {
    DwgBitWriter data, handles;
    explicit Record(DwgVersion v) : data(v), handles(v) {}
    bool r2000() const { return data.atLeast(DwgVersion::R2000); }
    bool r2004() const { return data.atLeast(DwgVersion::R2004); }
    // A hard pointer to an absolute handle.
    void ref(uint64_t handle) { handles.H({5, handle}); }
};

// Reads an entity's own fields from a record: keepData bytes of its data, keepHandles of its
// handles (all by default).
inline Acad::ErrorStatus readRecord(AcDbDatabase& db, AcDbObject& object, const Record& r, size_t keepData = SIZE_MAX,
                                    size_t keepHandles = SIZE_MAX) {
    std::vector<uint8_t> bytes(r.data.bytes().begin(),
                               r.data.bytes().begin() + std::min(keepData, r.data.bytes().size()));
    const size_t handleStart = bytes.size() * 8;
    bytes.insert(bytes.end(), r.handles.bytes().begin(),
                 r.handles.bytes().begin() + std::min(keepHandles, r.handles.bytes().size()));
    bytes.push_back(0);  // a zero-length range is not a null pointer
    DwgFileFiler filer(&db, r.data.version());
    filer.beginObject(bytes.data(), bytes.size() - 1, 0, handleStart, kOwnHandle);
    return object.dwgInFields(&filer);
}

inline Record lineRecord(DwgVersion v, bool flat) {
    Record r(v);
    const AcGePoint3d s(1, 2, flat ? 0 : 3), e(4, 2, flat ? 0 : -3);
    if (r.r2000()) {
        r.data.B(flat);
        r.data.RD(s.x);
        r.data.DD(e.x, s.x);
        r.data.RD(s.y);
        r.data.DD(e.y, s.y);
        if (!flat) {
            r.data.RD(s.z);
            r.data.DD(e.z, s.z);
        }
    } else {
        r.data.BD3(s);
        r.data.BD3(e);
    }
    r.data.BT(0.5);
    r.data.BE(AcGeVector3d::kZAxis);
    return r;
}

inline Record pointRecord(DwgVersion v) {
    Record r(v);
    r.data.BD3(AcGePoint3d(7, 8, 9));
    r.data.BT(1.5);
    r.data.BE(AcGeVector3d::kZAxis);
    r.data.BD(0.25);
    return r;
}

inline Record circleRecord(DwgVersion v) {
    Record r(v);
    r.data.BD3(AcGePoint3d(1, 2, 3));
    r.data.BD(5);
    r.data.BT(0.25);
    r.data.BE(AcGeVector3d(0, 0, -1));
    return r;
}

inline Record arcRecord(DwgVersion v) {
    Record r(v);
    r.data.BD3(AcGePoint3d(1, 2, 0));
    r.data.BD(2);
    r.data.BT(0);
    r.data.BE(AcGeVector3d::kZAxis);
    r.data.BD(0.5);
    r.data.BD(2.0);
    return r;
}

inline Record ellipseRecord(DwgVersion v) {
    Record r(v);
    r.data.BD3(AcGePoint3d(1, 1, 0));
    r.data.BD3(AcGePoint3d(4, 0, 0));
    r.data.BD3(AcGePoint3d(0, 0, 1));
    r.data.BD(0.5);
    r.data.BD(0.0);
    r.data.BD(3.0);
    return r;
}

inline Record rayRecord(DwgVersion v) {
    Record r(v);
    r.data.BD3(AcGePoint3d(1, 2, 3));
    r.data.BD3(AcGePoint3d(0, 3, 0));
    return r;
}

// The text part; with omit (R2000 on) the data flags leave out every field that may be.
inline void writeTextPart(Record& r, bool omit) {
    DwgBitWriter& w = r.data;
    if (r.r2000()) {
        const uint8_t flags = omit ? 0xFF : 0x00;
        w.RC(flags);
        if (!(flags & 0x01)) w.RD(0.5);
        w.RD2(AcGePoint2d(1, 2));
        if (!(flags & 0x02)) {
            w.DD(3, 1);
            w.DD(2, 2);
        }
        w.BE(AcGeVector3d::kZAxis);
        w.BT(0);
        if (!(flags & 0x04)) w.RD(0.2);
        if (!(flags & 0x08)) w.RD(0.75);
        w.RD(2.5);
        if (!(flags & 0x10)) w.RD(0.8);
        w.TV("Hello");
        if (!(flags & 0x20)) w.BS(0);
        if (!(flags & 0x40)) w.BS(AcDb::kTextCenter);
        if (!(flags & 0x80)) w.BS(AcDb::kTextTop);
    } else {
        w.BD(0.5);
        w.RD2(AcGePoint2d(1, 2));
        w.RD2(AcGePoint2d(3, 2));
        w.BD3(AcGePoint3d(0, 0, 1));
        w.BD(0);
        w.BD(0.2);
        w.BD(0.75);
        w.BD(2.5);
        w.BD(0.8);
        w.TV("Hello");
        w.BS(0);
        w.BS(AcDb::kTextCenter);
        w.BS(AcDb::kTextTop);
    }
    r.ref(0x11);  // the text style
}

inline Record textRecord(DwgVersion v, bool omit) {
    Record r(v);
    writeTextPart(r, omit);
    return r;
}

inline Record attributeRecord(DwgVersion v, bool definition) {
    Record r(v);
    writeTextPart(r, false);
    r.data.TV("PART");
    r.data.BS(12);
    r.data.RC(1 | 8);
    if (definition) r.data.TV("Part number?");
    return r;
}

inline Record mtextRecord(DwgVersion v) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.BD3(AcGePoint3d(5, 6, 0));
    w.BD3(AcGePoint3d(0, 0, 1));
    w.BD3(AcGePoint3d(0, 2, 0));
    w.BD(10);
    w.BD(0.5);
    w.BS(AcDbMText::kMiddleCenter);
    w.BS(AcDbMText::kLtoR);
    w.BD(1);
    w.BD(9);
    w.TV("Two\\Plines");
    if (r.r2000()) {
        w.BS(1);
        w.BD(1.5);
        w.B(false);
    }
    if (r.r2004()) {
        w.BL(1);
        w.BD(1.5);
        w.CMC({3, 0, 0, {}, {}});
        w.BL(0);
    }
    r.ref(0x11);
    return r;
}

// INSERT (or MINSERT) with three attributes; scaleForm (R2000 on) picks the scale's encoding,
// with 1 to 3 and no attributes.
inline Record insertRecord(DwgVersion v, bool array, int scaleForm) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.BD3(AcGePoint3d(10, 20, 0));
    if (r.r2000()) {
        w.BB(static_cast<uint8_t>(scaleForm));
        switch (scaleForm) {
        case 0:
            w.RD(2);
            w.DD(3, 2);
            w.DD(2, 2);
            break;
        case 1:
            w.DD(0.5, 1);
            w.DD(4, 1);
            break;
        case 2: w.RD(6); break;
        default: break;
        }
    } else {
        w.BD(2);
        w.BD(3);
        w.BD(2);
    }
    w.BD(0.5);
    w.BD3(AcGePoint3d(0, 0, 1));
    const bool attributes = scaleForm == 0;
    w.B(attributes);
    if (attributes && r.r2004()) w.BL(3);
    if (array) {
        w.BS(3);
        w.BS(2);
        w.BD(5);
        w.BD(7.5);
    }
    r.ref(0x1F);
    if (attributes) {
        if (r.r2004()) {
            for (uint64_t h : {0x41, 0x42, 0x43}) r.handles.H({3, h});
        } else {
            r.handles.H({4, 0x41});
            r.handles.H({4, 0x43});
        }
        r.handles.H({3, 0x44});
    }
    return r;
}

inline Record lwplineRecord(DwgVersion v) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.BS(4 | 8 | 2 | 1 | 16 | 32 | 512);
    w.BD(0.25);
    w.BD(1.5);
    w.BD(2.0);
    w.BD3(AcGePoint3d(0, 0, -1));
    w.BL(3);
    w.BL(3);
    w.BL(2);
    const AcGePoint2d pts[] = {{0, 0}, {4, 0}, {4, 3}};
    for (int i = 0; i < 3; ++i) {
        if (i == 0 || !r.r2000()) {
            w.RD2(pts[i]);
        } else {
            w.DD(pts[i].x, pts[i - 1].x);
            w.DD(pts[i].y, pts[i - 1].y);
        }
    }
    for (double b : {0.0, 0.5, 0.0}) w.BD(b);
    w.BD(0.1);
    w.BD(0.2);
    w.BD(0.3);
    w.BD(0.4);
    return r;
}

inline Record polyline2dRecord(DwgVersion v) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.BS(1 | 4);
    w.BS(5);
    w.BD(0.5);
    w.BD(0.75);
    w.BT(0);
    w.BD(3);
    w.BE(AcGeVector3d::kZAxis);
    if (r.r2004()) {
        w.BL(3);
        for (uint64_t h : {0x51, 0x52, 0x53}) r.handles.H({3, h});
    } else {
        r.handles.H({4, 0x51});
        r.handles.H({4, 0x53});
    }
    r.handles.H({3, 0x54});
    return r;
}

inline Record vertex2dRecord(DwgVersion v, bool sameWidths) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.RC(8);
    w.BD3(AcGePoint3d(1, 2, 3));
    if (sameWidths) {
        w.BD(-0.5);
    } else {
        w.BD(0.5);
        w.BD(0.25);
    }
    w.BD(-0.5);
    w.BD(1.25);
    return r;
}

inline Record dimensionRecord(DwgVersion v, bool rotated) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.BD3(AcGePoint3d(0, 0, 1));
    w.RD2(AcGePoint2d(5, 5));
    w.BD(0);
    w.RC(0);  // bit 0 clear: the text was placed by the user
    w.TV("<> mm");
    w.BD(0.1);
    w.BD(0);
    for (double d : {1.0, 1.0, 1.0, 0.0}) w.BD(d);
    if (r.r2000()) {
        w.BS(5);
        w.BS(1);
        w.BD(1.0);
        w.BD(10.0);
    }
    w.RD2(AcGePoint2d(0, 0));
    w.BD3(AcGePoint3d(0, 0, 0));
    w.BD3(AcGePoint3d(10, 0, 0));
    w.BD3(AcGePoint3d(10, 5, 0));
    w.BD(0.2);
    if (rotated) w.BD(0.3);
    r.ref(0x27);
    r.ref(0x60);
    return r;
}

// With flat (R2000 on) the first z is left out and no invisibility flags follow.
inline Record faceRecord(DwgVersion v, bool flat) {
    Record r(v);
    DwgBitWriter& w = r.data;
    const double z = flat && r.r2000() ? 0.0 : 1.0;
    const AcGePoint3d p[] = {{0, 0, z}, {2, 0, z}, {2, 2, z + 1}, {0, 2, z + 1}};
    if (r.r2000()) {
        w.B(flat);
        w.B(flat);
        w.RD(p[0].x);
        w.RD(p[0].y);
        if (!flat) w.RD(p[0].z);
        for (int i = 1; i < 4; ++i) {
            w.DD(p[i].x, p[i - 1].x);
            w.DD(p[i].y, p[i - 1].y);
            w.DD(p[i].z, p[i - 1].z);
        }
        if (!flat) w.BS(5);
    } else {
        for (const AcGePoint3d& q : p) w.BD3(q);
        w.BS(5);
    }
    return r;
}

inline Record traceRecord(DwgVersion v) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.BT(0.5);
    w.BD(2);
    for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(3, 0), AcGePoint2d(3, 4), AcGePoint2d(0, 4)}) w.RD2(p);
    w.BE(AcGeVector3d::kZAxis);
    return r;
}

inline Record splineRecord(DwgVersion v, int scenario) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.BL(scenario);
    if (scenario == 1) {
        w.BL(2);
        w.B(true);
        w.B(false);
        w.B(false);
        w.BD(1e-9);
        w.BD(1e-9);
        w.BL(6);
        w.BL(3);
        w.B(true);
        for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) w.BD(k);
        const double weights[] = {1.0, 0.5, 1.0};
        for (int i = 0; i < 3; ++i) {
            w.BD3(AcGePoint3d(i, i == 1 ? 1 : 0, 0));
            w.BD(weights[i]);
        }
    } else {
        w.BL(3);
        w.BD(1e-9);
        w.BD3(AcGePoint3d(1, 0, 0));
        w.BD3(AcGePoint3d(1, 0, 0));
        w.BL(4);
        for (int i = 0; i < 4; ++i) w.BD3(AcGePoint3d(i, i % 2, 0));
    }
    return r;
}

inline Record hatchRecord(DwgVersion v) {
    Record r(v);
    DwgBitWriter& w = r.data;
    if (r.r2004()) {
        w.BL(1);  // a gradient
        w.BL(0);
        w.BD(0);
        w.BD(0);
        w.BL(0);
        w.BD(0);
        w.BL(2);
        for (int i = 0; i < 2; ++i) {
            w.BD(i);
            w.BS(5);
            w.BL(static_cast<int32_t>(0xC2FF0000u));
            w.RC(0);
        }
        w.TV("LINEAR");
    }
    w.BD(1.0);
    w.BD3(AcGePoint3d(0, 0, 1));
    w.TV("ANSI31");
    w.B(false);
    w.B(true);
    w.BL(2);
    // A polyline loop of three vertices with bulges, from one boundary object.
    w.BL(AcDbHatch::kPolyline | AcDbHatch::kDerived | AcDbHatch::kExternal);
    w.B(true);
    w.B(true);
    w.BL(3);
    for (int i = 0; i < 3; ++i) {
        w.RD2(AcGePoint2d(i, i * i));
        w.BD(i == 1 ? 0.5 : 0.0);
    }
    w.BL(1);
    // Edges: a line, an arc, an elliptic arc and a rational spline, from two objects.
    w.BL(0);
    w.BL(4);
    w.RC(1);
    w.RD2(AcGePoint2d(0, 0));
    w.RD2(AcGePoint2d(1, 0));
    w.RC(2);
    w.RD2(AcGePoint2d(1, 1));
    w.BD(1);
    w.BD(0);
    w.BD(std::acos(-1.0) / 2);
    w.B(true);
    w.RC(3);
    w.RD2(AcGePoint2d(1, 1));
    w.RD2(AcGePoint2d(2, 0));
    w.BD(0.5);
    w.BD(0);
    w.BD(1);
    w.B(false);
    w.RC(4);
    w.BL(2);
    w.B(true);
    w.B(false);
    w.BL(6);
    w.BL(3);
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) w.BD(k);
    for (int i = 0; i < 3; ++i) {
        w.RD2(AcGePoint2d(i, 1));
        w.BD(i == 1 ? 2.0 : 1.0);
    }
    w.BL(2);
    w.BS(AcDbHatch::kNormal);
    w.BS(AcDbHatch::kPreDefined);
    w.BD(0.5);
    w.BD(2.0);
    w.B(false);
    w.BS(1);
    w.BD(std::acos(-1.0) / 4);
    w.BD2(AcGePoint2d(0, 0));
    w.BD2(AcGePoint2d(-0.1, 0.1));
    w.BS(2);
    w.BD(0.25);
    w.BD(-0.125);
    w.BD(0.125);  // pixel size: a loop is derived
    w.BL(1);
    w.RD2(AcGePoint2d(0.5, 0.5));
    for (uint64_t h : {0x70, 0x71, 0x72}) r.handles.H({4, h});
    return r;
}

inline Record leaderRecord(DwgVersion v) {
    Record r(v);
    DwgBitWriter& w = r.data;
    w.B(false);
    w.BS(0);
    w.BS(1);
    w.BL(3);
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0), AcGePoint3d(5, 5, 0)}) w.BD3(p);
    w.BD3(AcGePoint3d(0, 0, 0));
    w.BD3(AcGePoint3d(0, 0, 1));
    w.BD3(AcGePoint3d(1, 0, 0));
    w.BD3(AcGePoint3d(0, 0, 0));
    if (v >= DwgVersion::R14) w.BD3(AcGePoint3d(1, 0, 0));
    if (!r.r2000()) w.BD(0.09);
    w.BD(0.18);
    w.BD(2.0);
    w.B(true);
    w.B(false);
    if (r.r2000()) {
        w.BS(0);
        w.B(false);
        w.B(false);
    } else {
        w.BS(0);
        w.BD(0.18);
        w.B(false);
        w.B(false);
        w.BS(0);
        w.BS(2);
        w.B(false);
        w.B(false);
    }
    r.handles.H({5, 0x80});
    r.ref(0x27);
    return r;
}

// The classes, each with a record and a way to make one.
struct Case {
    std::string name;
    std::function<AcDbEntity*()> make;
    std::function<Record(DwgVersion)> record;
};

inline const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"LINE", [] { return new AcDbLine; }, [](DwgVersion v) { return lineRecord(v, false); }},
        {"POINT", [] { return new AcDbPoint; }, pointRecord},
        {"CIRCLE", [] { return new AcDbCircle; }, circleRecord},
        {"ARC", [] { return new AcDbArc; }, arcRecord},
        {"ELLIPSE", [] { return new AcDbEllipse; }, ellipseRecord},
        {"RAY", [] { return new AcDbRay; }, rayRecord},
        {"TEXT", [] { return new AcDbText; }, [](DwgVersion v) { return textRecord(v, false); }},
        {"ATTRIB", [] { return new AcDbAttribute; }, [](DwgVersion v) { return attributeRecord(v, false); }},
        {"ATTDEF", [] { return new AcDbAttributeDefinition; }, [](DwgVersion v) { return attributeRecord(v, true); }},
        {"MTEXT", [] { return new AcDbMText; }, mtextRecord},
        {"INSERT", [] { return new AcDbBlockReference; }, [](DwgVersion v) { return insertRecord(v, false, 0); }},
        {"MINSERT", [] { return new AcDbMInsertBlock; }, [](DwgVersion v) { return insertRecord(v, true, 0); }},
        {"LWPOLYLINE", [] { return new AcDbPolyline; }, lwplineRecord},
        {"POLYLINE_2D", [] { return new AcDb2dPolyline; }, polyline2dRecord},
        {"VERTEX_2D", [] { return new AcDb2dVertex; }, [](DwgVersion v) { return vertex2dRecord(v, false); }},
        {"DIMENSION_LINEAR", [] { return new AcDbRotatedDimension; }, [](DwgVersion v) { return dimensionRecord(v, true); }},
        {"DIMENSION_ALIGNED", [] { return new AcDbAlignedDimension; }, [](DwgVersion v) { return dimensionRecord(v, false); }},
        {"3DFACE", [] { return new AcDbFace; }, [](DwgVersion v) { return faceRecord(v, false); }},
        {"SOLID", [] { return new AcDbSolid; }, traceRecord},
        {"TRACE", [] { return new AcDbTrace; }, traceRecord},
        {"SPLINE", [] { return new AcDbSpline; }, [](DwgVersion v) { return splineRecord(v, 1); }},
        {"HATCH", [] { return new AcDbHatch; }, hatchRecord},
        {"LEADER", [] { return new AcDbLeader; }, leaderRecord},
    };
    return all;
}

}  // namespace dwgrecords
