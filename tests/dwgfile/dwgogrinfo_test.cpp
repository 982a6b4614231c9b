// An independent reader: what GDAL's ogrinfo finds in each real R2000 drawing, the host finds in
// the same drawing read from .dwg, of the same kind and at the same place.
#include <cstdio>
#include <cmath>
#include <map>
#include <sstream>
#include "dwgtest.h"
#include "db/dwg/dwgsections.h"
#include "db/entities/ellipse.h"
#include "db/entities/point.h"
#include "rx/rxclass.h"

namespace {

struct Feature {
    std::string kind, text;
    std::vector<double> coords;  // every number of its geometry, in order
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
        const size_t text = line.find("  text (String) = ");
        if (text == 0) out.back().text = line.substr(18);
        // The geometry: "  KIND Z (x y z,x y z,...)".
        const size_t open = line.find(" (");
        if (line.size() > 3 && line[2] >= 'A' && line[2] <= 'Z' && open != std::string::npos &&
            line.find(" = ") == std::string::npos) {
            std::string numbers = line.substr(open + 2);
            std::replace_if(numbers.begin(), numbers.end(), [](char c) { return c == ',' || c == '(' || c == ')'; }, ' ');
            std::istringstream in(numbers);
            double v;
            while (in >> v) out.back().coords.push_back(v);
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
            if (f.coords.size() < 2) continue;
            const auto& near = f.kind == "CADPoint" ? points : f.kind == "CADLine" ? lineStarts : std::vector<AcGePoint3d>();
            if (f.kind != "CADPoint" && f.kind != "CADLine") continue;
            const bool found = std::any_of(near.begin(), near.end(), [&](const AcGePoint3d& p) {
                return std::fabs(p.x - f.coords[0]) < 1e-9 && std::fabs(p.y - f.coords[1]) < 1e-9;
            });
            EXPECT_TRUE(found) << f.kind << " at " << f.coords[0] << "," << f.coords[1];
        }
        for (const auto& [cls, n] : gdalCount) EXPECT_GE(hostCount[cls], n) << cls;
        EXPECT_EQ(db.numOpenObjects(), 0);
    }
    if (compared == 0) GTEST_SKIP() << "no R2000 drawings";
}

std::string savedAsR2000(AcDbDatabase& db, const std::string& name) {
    const std::string path = ::testing::TempDir() + name + ".dwg";
    EXPECT_EQ(db.saveAs(path.c_str(), false, AcDb::kDHL_1015), Acad::eOk) << db.lastError();
    return path;
}

bool near(const std::vector<double>& a, size_t at, double x, double y) {
    return at + 1 < a.size() && std::fabs(a[at] - x) < 1e-9 && std::fabs(a[at + 1] - y) < 1e-9;
}

TEST(DwgOgrinfo, DrawingWrittenAsR2000ReadsInGdal) {
    if (!haveOgrinfo()) GTEST_SKIP() << "no ogrinfo (gdal-bin)";
    AcDbDatabase db(true, true);
    const AcDbObjectId ms = db.modelSpaceId();
    dwgtest::append(ms, new AcDbPoint(AcGePoint3d(1.5, -2.25, 0)));
    dwgtest::append(ms, new AcDbLine(AcGePoint3d(0.1, 0.2, 0), AcGePoint3d(100.0 / 3, -2.5, 0)));
    dwgtest::append(ms, new AcDbLine(AcGePoint3d(5, 5, 0), AcGePoint3d(60, 70, 0)));
    dwgtest::append(ms, new AcDbCircle(AcGePoint3d(30, 40, 0), AcGeVector3d::kZAxis, 12.75));
    dwgtest::append(ms, new AcDbCircle(AcGePoint3d(-3, 4, 0), AcGeVector3d::kZAxis, 0.5));
    dwgtest::append(ms, new AcDbArc(AcGePoint3d(-30, 40, 0), 15, 0.25, 2.0));
    dwgtest::append(ms, new AcDbArc(AcGePoint3d(7, 8, 0), 2, 3.0, 5.5));
    dwgtest::append(ms, new AcDbEllipse(AcGePoint3d(10, 20, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5));
    dwgtest::append(ms, new AcDbText(AcGePoint3d(2, 3, 0), "Hello R2000", AcDbObjectId::kNull, 3.5, 0.0));
    auto* pline = new AcDbPolyline;
    pline->addVertexAt(0, AcGePoint2d(0, 0));
    pline->addVertexAt(1, AcGePoint2d(20, 0));
    pline->addVertexAt(2, AcGePoint2d(20, 20));
    dwgtest::append(ms, pline);
    const std::vector<Feature> features = featuresOf(savedAsR2000(db, "gdal_entities"));
    EXPECT_EQ(db.numOpenObjects(), 0);

    std::map<std::string, std::vector<const Feature*>> byKind;
    for (const Feature& f : features) byKind[f.kind].push_back(&f);
    ASSERT_EQ(features.size(), 10u);
    ASSERT_EQ(byKind["CADPoint"].size(), 1u);
    EXPECT_TRUE(near(byKind["CADPoint"][0]->coords, 0, 1.5, -2.25));
    ASSERT_EQ(byKind["CADLine"].size(), 2u);
    EXPECT_TRUE(near(byKind["CADLine"][0]->coords, 0, 0.1, 0.2));
    EXPECT_TRUE(near(byKind["CADLine"][0]->coords, 3, 100.0 / 3, -2.5));
    EXPECT_TRUE(near(byKind["CADLine"][1]->coords, 3, 60, 70));
    // A circle's arc string runs from its leftmost point through its top.
    ASSERT_EQ(byKind["CADCircle"].size(), 2u);
    EXPECT_TRUE(near(byKind["CADCircle"][0]->coords, 0, 30 - 12.75, 40));
    EXPECT_TRUE(near(byKind["CADCircle"][0]->coords, 3, 30, 40 + 12.75));
    EXPECT_TRUE(near(byKind["CADCircle"][1]->coords, 0, -3.5, 4));
    // An arc's points lie on its circle.
    ASSERT_EQ(byKind["CADArc"].size(), 2u);
    const double arcs[2][3] = {{-30, 40, 15}, {7, 8, 2}};
    for (int a = 0; a < 2; ++a) {
        const std::vector<double>& c = byKind["CADArc"][a]->coords;
        ASSERT_EQ(c.size(), 9u);
        for (size_t i = 0; i < c.size(); i += 3)
            EXPECT_NEAR(std::hypot(c[i] - arcs[a][0], c[i + 1] - arcs[a][1]), arcs[a][2], 1e-9) << a;
    }
    // The ellipse's points lie on it.
    ASSERT_EQ(byKind["CADEllipse"].size(), 1u);
    const std::vector<double>& e = byKind["CADEllipse"][0]->coords;
    ASSERT_GE(e.size(), 12u);
    for (size_t i = 0; i + 2 < e.size(); i += 3)
        EXPECT_NEAR(std::pow((e[i] - 10) / 4, 2) + std::pow((e[i + 1] - 20) / 2, 2), 1.0, 1e-6) << i;
    ASSERT_EQ(byKind["CADText"].size(), 1u);
    EXPECT_EQ(byKind["CADText"][0]->text, "Hello R2000");
    EXPECT_TRUE(near(byKind["CADText"][0]->coords, 0, 2, 3));
    ASSERT_EQ(byKind["CADLWPolyline"].size(), 1u);
    const std::vector<double>& p = byKind["CADLWPolyline"][0]->coords;
    ASSERT_EQ(p.size(), 9u);
    EXPECT_TRUE(near(p, 0, 0, 0) && near(p, 3, 20, 0) && near(p, 6, 20, 20));
}

// Every real R2000 drawing the host reads and saves as R2000 gives GDAL the features the
// original gives it.
TEST(DwgOgrinfo, RealDrawingsSavedAsR2000ReadTheSameInGdal) {
    if (!haveOgrinfo()) GTEST_SKIP() << "no ogrinfo (gdal-bin)";
    int compared = 0;
    for (const std::string& path : dwgtest::dwgFiles(dwgtest::realDrawingFolder())) {
        const std::vector<uint8_t> bytes = dwgtest::readBytes(path);
        cadhost::db::dwg::DwgVersion version;
        if (!cadhost::db::dwg::dwgVersionOf(bytes.data(), bytes.size(), version) ||
            version != cadhost::db::dwg::DwgVersion::R2000)
            continue;
        const std::vector<Feature> original = featuresOf(path);
        if (original.empty()) continue;  // GDAL does not read it
        SCOPED_TRACE(path);
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << db.lastError();
        const std::vector<Feature> written = featuresOf(savedAsR2000(db, "gdal_" + std::to_string(compared)));
        EXPECT_EQ(db.numOpenObjects(), 0);
        ASSERT_EQ(written.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i) {
            EXPECT_EQ(written[i].kind, original[i].kind) << i;
            EXPECT_EQ(written[i].text, original[i].text) << i;
            ASSERT_EQ(written[i].coords.size(), original[i].coords.size()) << i;
            for (size_t k = 0; k < original[i].coords.size(); ++k)
                EXPECT_NEAR(written[i].coords[k], original[i].coords[k], 1e-9 * (1 + std::fabs(original[i].coords[k]))) << i;
        }
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "no R2000 drawings GDAL reads";
}

}  // namespace
