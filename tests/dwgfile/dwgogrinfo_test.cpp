// An independent reader: what GDAL's ogrinfo finds in each real R2000 drawing, the host finds in
// the same drawing read from .dwg, of the same kind and at the same place.
#include <cstdio>
#include <cmath>
#include <map>
#include <sstream>
#include "dwgtest.h"
#include "db/dwg/dwgsections.h"
#include "db/entities/point.h"
#include "rx/rxclass.h"

namespace {

struct Feature {
    std::string kind;
    std::vector<double> first;  // the first coordinates of its geometry
};

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

bool haveOgrinfo() { return std::system("ogrinfo --version >/dev/null 2>&1") == 0; }

std::vector<Feature> featuresOf(const std::string& path) {
    std::vector<Feature> out;
    std::istringstream in(run("ogrinfo -ro -al '" + path + "' 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("OGRFeature(", 0) == 0) out.push_back({});
        if (out.empty()) continue;
        const size_t type = line.find("cadgeom_type (String) = ");
        if (type != std::string::npos) out.back().kind = line.substr(type + 24);
        const size_t open = line.find(" (");
        if (line.rfind("  POINT", 0) == 0 || line.rfind("  LINESTRING", 0) == 0) {
            std::istringstream numbers(line.substr(open + 2));
            double v;
            while (out.back().first.size() < 2 && numbers >> v) out.back().first.push_back(v);
        }
    }
    return out;
}

const std::map<std::string, std::string> kClassOf = {
    {"CADPoint", "AcDbPoint"},   {"CADLine", "AcDbLine"},         {"CADCircle", "AcDbCircle"},
    {"CADArc", "AcDbArc"},       {"CADText", "AcDbText"},         {"CADMText", "AcDbMText"},
    {"CADEllipse", "AcDbEllipse"}, {"CADLWPolyline", "AcDbPolyline"}, {"CADSpline", "AcDbSpline"}};

TEST(DwgOgrinfo, EntitiesGdalFindsAreTheHostsToo) {
    if (!haveOgrinfo()) GTEST_SKIP() << "no ogrinfo (gdal-bin)";
    std::vector<std::string> files = dwgtest::dwgFiles(dwgtest::realDrawingFolder());
    for (const std::string& f : dwgtest::dwgFiles("/usr/share/z88")) files.push_back(f);
    int compared = 0;
    for (const std::string& path : files) {
        const std::vector<uint8_t> bytes = dwgtest::readBytes(path);
        cadhost::db::dwg::DwgVersion version;
        if (!cadhost::db::dwg::dwgVersionOf(bytes.data(), bytes.size(), version) ||
            version != cadhost::db::dwg::DwgVersion::R2000)
            continue;
        SCOPED_TRACE(path);
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << db.lastError();
        std::map<std::string, int> hostCount;
        std::vector<AcGePoint3d> points, lineStarts;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
        for (AcDbObjectId id : space->entityIds()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
            ++hostCount[e->isA()->name()];
            if (auto* p = AcDbPoint::cast(e)) points.push_back(p->position());
            if (auto* l = AcDbLine::cast(e)) lineStarts.push_back(l->startPoint());
            e->close();
        }
        space->close();
        std::map<std::string, int> gdalCount;
        for (const Feature& f : featuresOf(path)) {
            const auto cls = kClassOf.find(f.kind);
            if (cls == kClassOf.end()) continue;
            ++gdalCount[cls->second];
            ++compared;
            if (f.first.size() < 2) continue;
            const auto& near = f.kind == "CADPoint" ? points : f.kind == "CADLine" ? lineStarts : std::vector<AcGePoint3d>();
            if (f.kind != "CADPoint" && f.kind != "CADLine") continue;
            const bool found = std::any_of(near.begin(), near.end(), [&](const AcGePoint3d& p) {
                return std::fabs(p.x - f.first[0]) < 1e-9 && std::fabs(p.y - f.first[1]) < 1e-9;
            });
            EXPECT_TRUE(found) << f.kind << " at " << f.first[0] << "," << f.first[1];
        }
        for (const auto& [cls, n] : gdalCount) EXPECT_GE(hostCount[cls], n) << cls;
        EXPECT_EQ(db.numOpenObjects(), 0);
    }
    if (compared == 0) GTEST_SKIP() << "no R2000 drawings";
}

}  // namespace
