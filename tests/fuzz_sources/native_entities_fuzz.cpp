// Feeds arbitrary bytes to the DWG and DXF readers of solids, traces, 3-D faces, splines,
// leaders, multiline text (its inline codes laid out) and multilines, then draws, measures and
// queries what was read. The first byte picks the class (bit 32 a multiline, bit 16 multiline
// text, bit 8 a leader, else bits 1 and 2) and the filer (bit 4).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include "db/core/database.h"
#include "db/core/dwgmemfiler.h"
#include "db/dxf/dxffiler.h"
#include "db/dxf/dxftokens.h"
#include "db/entities/face.h"
#include "db/entities/leader.h"
#include "db/entities/mline.h"
#include "db/entities/mtext.h"
#include "db/entities/solid.h"
#include "db/entities/spline.h"
#include "gi/fontcaches.h"
#include "gi/recorder.h"

// Multiline text measures its runs in fonts: fontconfig's allocations live to the end.
CADHOST_LEAK_CHECK_RULES

namespace {
AcDbDatabase* database() {
    static AcDbDatabase* db = new AcDbDatabase(true, true);
    return db;
}

std::unique_ptr<AcDbEntity> make(int kind) {
    if (kind & 32) return std::make_unique<AcDbMline>();
    if (kind & 16) return std::make_unique<AcDbMText>();
    if (kind & 8) return std::make_unique<AcDbLeader>();
    switch (kind & 3) {
    case 0: return std::make_unique<AcDbSolid>();
    case 1: return std::make_unique<AcDbTrace>();
    case 2: return std::make_unique<AcDbFace>();
    default: return std::make_unique<AcDbSpline>();
    }
}
}  // namespace

// With ENTITY_FUZZ_SEEDS=folder, writes one DWG and DXF record of each class there.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("ENTITY_FUZZ_SEEDS");
    if (!folder) return 0;
    AcDbDatabase* db = database();
    for (int kind : {0, 1, 2, 3, 8, 16, 32}) {
        std::unique_ptr<AcDbEntity> entity = make(kind);
        if (kind == 3)
            entity = std::make_unique<AcDbSpline>(
                AcGePoint3dArray{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(3, 1, 0)});
        if (auto* leader = AcDbLeader::cast(entity.get())) {
            for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0), AcGePoint3d(4, 1, 0)})
                leader->appendVertex(p);
            leader->setToSplineLeader();
        }
        if (auto* mline = AcDbMline::cast(entity.get())) {
            std::vector<AcDbMline::Vertex> vertices;
            for (double x : {0.0, 4.0, 8.0})
                vertices.push_back({AcGePoint3d(x, x / 2, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0),
                                    {{{0.0, 0.0}, {}}, {{-1.0, 0.0, 1.0, 2.0}, {0.5}}}});
            mline->setVertices(vertices);
        }
        if (auto* mtext = AcDbMText::cast(entity.get())) {
            mtext->setWidth(10);
            mtext->setContents("a{\\fSerif|b1;\\H2x;\\C1;b} \\S1/2; {\\c255;c}\\Pd");
        }
        AcDbDwgMemoryFiler dwg(AcDb::kFileFiler, db);
        entity->dwgOutFields(&dwg);
        std::string bytes(1, static_cast<char>(kind | 4));
        bytes.append(reinterpret_cast<const char*>(dwg.data()), dwg.size());
        cadhost::dxf::TokenWriter writer;
        AcDbDxfOutFiler dxf(writer, db);
        entity->dxfOutFields(&dxf);
        std::string text(1, static_cast<char>(kind));
        text += writer.str();
        for (const std::string* seed : {&bytes, &text}) {
            std::string path = std::string(folder) + "/native" + std::to_string(kind) + (seed == &bytes ? "dwg" : "dxf");
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(seed->data(), 1, seed->size(), f);
                std::fclose(f);
            }
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    AcDbDatabase* db = database();
    std::unique_ptr<AcDbEntity> entity = make(data[0]);
    Acad::ErrorStatus es;
    if (data[0] & 4) {
        AcDbDwgMemoryFiler filer(data + 1, size - 1, AcDb::kFileFiler, db);
        es = entity->dwgInFields(&filer);
    } else {
        std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        cadhost::dxf::TokenReader reader(std::move(text));
        AcDbDxfInFiler filer(reader, db);
        es = entity->dxfInFields(&filer);
    }
    if (es != Acad::eOk) return 0;
    AcGiRecordingDraw rec;
    rec.setDeviation(1e-3);
    rec.draw(entity.get());
    AcDbExtents ext;
    (void)entity->getGeomExtents(ext);
    if (auto* curve = AcDbCurve::cast(entity.get())) {
        double start = 0, end = 0, dist = 0;
        AcGePoint3d p;
        if (curve->getStartParam(start) == Acad::eOk && curve->getEndParam(end) == Acad::eOk) {
            (void)curve->getDistAtParam(end, dist);
            (void)curve->getParamAtDist(dist * 0.5, start);
            (void)curve->getClosestPointTo(AcGePoint3d(1, 1, 1), p);
        }
    }
    AcGePoint3dArray grips;
    if (entity->getStretchPoints(grips) == Acad::eOk && !grips.isEmpty())
        (void)entity->moveStretchPointsAt(AcDbIntArray{0}, AcGeVector3d(1, 0, 0));
    AcDbDwgMemoryFiler out(AcDb::kCopyFiler, db);
    (void)entity->dwgOutFields(&out);
    return 0;
}
