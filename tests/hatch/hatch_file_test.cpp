// Hatches read from DXF keep every group (with and without subclass markers) and survive the
// binary filers (copies, the drawing file) unchanged.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "db/core/database.h"
#include "db/core/dwgmemfiler.h"
#include "db/dxf/dxffiler.h"
#include "db/entities/hatch.h"
#include "db/entities/proxyentity.h"

namespace {

struct Group {
    int code;
    std::string value;
};

std::string text(const std::vector<Group>& groups) {
    std::string out;
    for (const Group& g : groups) out += std::to_string(g.code) + "\n" + g.value + "\n";
    return out;
}

// A hatch with a polyline loop (bulges), an edge loop of every edge kind, boundary objects,
// a two-line pattern, pixel size, seeds and gradient groups.
std::vector<Group> hatchGroups() {
    return {{10, "0"}, {20, "0"}, {30, "2.5"}, {210, "0"}, {220, "0"}, {230, "1"}, {2, "ANSI31"}, {70, "0"},
            {71, "1"}, {91, "2"},
            // polyline path
            {92, "7"}, {72, "1"}, {73, "1"}, {93, "3"}, {10, "0"}, {20, "0"}, {42, "0"}, {10, "10"}, {20, "0"},
            {42, "0.5"}, {10, "10"}, {20, "10"}, {42, "0"}, {97, "1"}, {330, "1F"},
            // edge path
            {92, "16"}, {93, "4"}, {72, "1"}, {10, "20"}, {20, "0"}, {11, "30"}, {21, "0"},
            {72, "2"}, {10, "30"}, {20, "5"}, {40, "5"}, {50, "270"}, {51, "90"}, {73, "1"},
            {72, "3"}, {10, "25"}, {20, "10"}, {11, "5"}, {21, "0"}, {40, "0.5"}, {50, "0"}, {51, "180"}, {73, "0"},
            {72, "4"}, {94, "3"}, {73, "1"}, {74, "0"}, {95, "8"}, {96, "4"}, {40, "0"}, {40, "0"}, {40, "0"},
            {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}, {10, "20"}, {20, "10"}, {42, "1"}, {10, "18"},
            {20, "7"}, {42, "2"}, {10, "18"}, {20, "3"}, {42, "2"}, {10, "20"}, {20, "0"}, {42, "1"}, {97, "2"},
            {11, "20"}, {21, "10"}, {11, "20"}, {21, "0"}, {12, "-1"}, {22, "0"}, {13, "1"}, {23, "0"},
            {97, "0"},
            {75, "1"}, {76, "1"}, {52, "15"}, {41, "2"}, {77, "0"}, {78, "2"},
            {53, "45"}, {43, "0"}, {44, "0"}, {45, "-1.25"}, {46, "1.25"}, {79, "0"},
            {53, "135"}, {43, "0.5"}, {44, "0"}, {45, "-1.25"}, {46, "-1.25"}, {79, "2"}, {49, "3"}, {49, "-1"},
            {47, "0.75"}, {98, "2"}, {10, "5"}, {20, "2"}, {10, "25"}, {20, "2"},
            {450, "1"}, {451, "0"}, {452, "0"}, {453, "2"}, {460, "0.5"}, {461, "0"}, {462, "1"}, {463, "0"},
            {63, "5"}, {421, "255"}, {463, "1"}, {63, "2"}, {421, "16776960"}, {470, "LINEAR"}};
}

std::string drawing(bool markers) {
    std::string out = text({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1018"}, {0, "ENDSEC"},
                            {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {5, "1F"}, {100, "AcDbEntity"}, {8, "0"},
                            {100, "AcDbLine"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"},
                            {0, "HATCH"}, {5, "2A"}});
    if (markers) out += text({{100, "AcDbEntity"}});
    out += text({{8, "0"}, {62, "3"}});
    if (markers) out += text({{100, "AcDbHatch"}});
    return out + text(hatchGroups()) + text({{0, "ENDSEC"}, {0, "EOF"}});
}

std::string tempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("cadhost_hatch_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

AcDbObjectId firstHatch(AcDbDatabase& db) {
    for (AcDbObjectId id : db.allIds()) {
        AcDbHatch* h = nullptr;
        if (acdbOpenObject(h, id, AcDb::kForRead) != Acad::eOk) continue;
        h->close();
        return id;
    }
    return AcDbObjectId();
}

// The hatch's groups as DXF text (the handle-free part after the entity's).
std::string groupsOf(const AcDbHatch* h) {
    AcDbDxfMemoryFiler mem(h->database());
    h->dxfOutFields(&mem);
    std::string all = mem.text();
    return all.substr(all.find("AcDbHatch"));
}

std::string groupsOf(AcDbObjectId id) {
    AcDbHatch* h = nullptr;
    if (acdbOpenObject(h, id, AcDb::kForRead) != Acad::eOk) return "<cannot open>";
    std::string s = groupsOf(h);
    h->close();
    return s;
}

std::string readAndDump(const std::string& dxf, AcDbDatabase& db) {
    const std::string path = tempFile("in.dxf");
    std::ofstream(path) << dxf;
    EXPECT_EQ(db.readDxfFile(path.c_str()), Acad::eOk) << db.lastError();
    std::remove(path.c_str());
    AcDbObjectId id = firstHatch(db);
    EXPECT_FALSE(id.isNull()) << "HATCH is read as a hatch";
    return groupsOf(id);
}

}  // namespace

TEST(HatchFile, EveryGroupIsReadAndWrittenWithAndWithoutMarkers) {
    AcDbDatabase marked(false, true), bare(false, true);
    const std::string withMarkers = readAndDump(drawing(true), marked);
    const std::string without = readAndDump(drawing(false), bare);
    EXPECT_EQ(withMarkers, without);
    // Every group of the record comes back in order (the counts as the data has them).
    std::string expected = "AcDbHatch\n";
    for (const Group& g : hatchGroups()) expected += std::to_string(g.code) + "\n";
    std::string codes;
    std::istringstream in(withMarkers);
    std::string code, value;
    std::getline(in, code);  // the marker's value line
    codes = "AcDbHatch\n";
    while (std::getline(in, code) && std::getline(in, value)) codes += code.substr(code.find_first_not_of(' ')) + "\n";
    EXPECT_EQ(codes, expected) << withMarkers;

    AcDbHatch* h = nullptr;
    ASSERT_EQ(acdbOpenObject(h, firstHatch(marked), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(h->numLoops(), 2);
    EXPECT_EQ(h->loops()[0].sources.size(), 1u);
    EXPECT_EQ(h->loops()[0].sources[0].handle().ascii(), std::string("1F"));
    ASSERT_EQ(h->loops()[1].edges.size(), 4u);
    const AcDbHatch::Edge& spline = h->loops()[1].edges[3];
    EXPECT_EQ(spline.knots.size(), 8u);
    EXPECT_EQ(spline.weights.size(), 4u);
    EXPECT_EQ(spline.fitPoints.size(), 2u);
    EXPECT_TRUE(h->loops()[1].sources.empty());
    EXPECT_EQ(h->patternLines().size(), 2u);
    EXPECT_EQ(h->patternLines()[1].dashes.size(), 2u);
    EXPECT_EQ(h->seedPoints().size(), 2u);
    EXPECT_EQ(h->hatchStyle(), AcDbHatch::kOuter);
    EXPECT_DOUBLE_EQ(h->elevation(), 2.5);
    EXPECT_TRUE(h->associative());
    EXPECT_TRUE(h->isGradient());
    h->close();
    EXPECT_EQ(marked.numOpenObjects(), 0);
}

TEST(HatchFile, CopiesAndTheDrawingFileKeepEverything) {
    AcDbDatabase db(false, true);
    const std::string original = readAndDump(drawing(true), db);
    AcDbHatch* h = nullptr;
    ASSERT_EQ(acdbOpenObject(h, firstHatch(db), AcDb::kForRead), Acad::eOk);
    // A clone (the copy filer) and a binary round trip.
    auto* copy = AcDbHatch::cast(h->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(groupsOf(copy), original);
    AcDbDwgMemoryFiler mem(AcDb::kCopyFiler, &db);
    ASSERT_EQ(h->dwgOutFields(&mem), Acad::eOk);
    AcDbHatch back;
    mem.rewind();
    ASSERT_EQ(back.dwgInFields(&mem), Acad::eOk);
    EXPECT_EQ(groupsOf(&back), original);
    delete copy;
    h->close();
    // The drawing file, and DXF again.
    const std::string dwg = tempFile("out.dwg"), dxf = tempFile("out.dxf");
    ASSERT_EQ(db.saveAs(dwg.c_str()), Acad::eOk);
    AcDbDatabase fromDwg(false, true);
    ASSERT_EQ(fromDwg.readDwgFile(dwg.c_str()), Acad::eOk);
    EXPECT_EQ(groupsOf(firstHatch(fromDwg)), original);
    ASSERT_EQ(fromDwg.dxfOut(dxf.c_str()), Acad::eOk);
    AcDbDatabase fromDxf(false, true);
    ASSERT_EQ(fromDxf.readDxfFile(dxf.c_str()), Acad::eOk) << fromDxf.lastError();
    EXPECT_EQ(groupsOf(firstHatch(fromDxf)), original);
    std::remove(dwg.c_str());
    std::remove(dxf.c_str());
    EXPECT_EQ(db.numOpenObjects(), 0);
    EXPECT_EQ(fromDwg.numOpenObjects(), 0);
}

TEST(HatchFile, BadRecordsAreRefusedWithAMessage) {
    for (const std::vector<Group>& bad : {std::vector<Group>{{91, "1"}, {92, "0"}, {93, "1"}, {72, "9"}},
                                          std::vector<Group>{{91, "1"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "1"},
                                                             {10, "nan"}, {20, "0"}}}) {
        std::string dxf = text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "HATCH"}, {5, "2A"}, {100, "AcDbEntity"},
                                {8, "0"}, {100, "AcDbHatch"}, {2, "SOLID"}, {70, "1"}}) +
                          text(bad) + text({{75, "0"}, {76, "1"}, {98, "0"}, {0, "ENDSEC"}, {0, "EOF"}});
        const std::string path = tempFile("bad.dxf");
        std::ofstream(path) << dxf;
        AcDbDatabase db(false, true);
        EXPECT_NE(db.readDxfFile(path.c_str()), Acad::eOk);
        EXPECT_NE(db.lastError().find("hatch"), std::string::npos) << db.lastError();
        std::remove(path.c_str());
    }
}
