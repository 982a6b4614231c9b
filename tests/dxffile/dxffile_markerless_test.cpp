// Entities without subclass markers (release 12 files and small writers), and entities whose
// groups come before their marker, read completely.
#include <gtest/gtest.h>
#include <strings.h>
#include <cstdlib>
#include "db/entities/attdef.h"
#include "db/dxf/dxffiler.h"
#include "db/entities/line.h"
#include "dxftestutil.h"

using namespace dxftest;

namespace {

struct Group {
    int code;
    std::string value;
};

// One entity as a file gives it, without markers, and the class it reads as.
struct Record {
    const char* dxfName;
    const char* className;
    std::vector<Group> groups;
};

// Every entity kind the host reads, each group with a value that is not the default.
const std::vector<Record>& records() {
    static const std::vector<Record> r = {
        {"ATTDEF", "AcDbAttributeDefinition",
         {{8, "WALLS"}, {62, "4"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "2.5"}, {1, "default"}, {50, "30"},
          {41, "0.8"}, {51, "10"}, {7, "NARROW"}, {72, "1"}, {11, "3"}, {21, "4"}, {31, "0"}, {3, "Prompt?"},
          {2, "NAME"}, {70, "8"}, {74, "2"}}},
        {"LINE", "AcDbLine",
         {{8, "WALLS"}, {62, "1"}, {6, "DASHED"}, {39, "2"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "4"}, {21, "5"},
          {31, "6"}}},
        {"CIRCLE", "AcDbCircle", {{8, "WALLS"}, {39, "1.5"}, {10, "5"}, {20, "6"}, {30, "0"}, {40, "2"}}},
        {"ARC", "AcDbArc",
         {{8, "WALLS"}, {39, "1.25"}, {10, "1"}, {20, "1"}, {30, "0"}, {40, "3"}, {50, "15"}, {51, "200"}}},
        {"ELLIPSE", "AcDbEllipse",
         {{8, "WALLS"}, {10, "2"}, {20, "3"}, {30, "0"}, {11, "4"}, {21, "0"}, {31, "0"}, {40, "0.5"}, {41, "0"},
          {42, "6.28318530718"}}},
        {"POINT", "AcDbPoint", {{8, "WALLS"}, {39, "0.5"}, {10, "7"}, {20, "8"}, {30, "9"}, {50, "45"}}},
        {"TEXT", "AcDbText",
         {{8, "WALLS"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "2.5"}, {1, "Hello"}, {50, "30"}, {41, "0.8"},
          {51, "10"}, {7, "NARROW"}, {71, "2"}, {72, "1"}, {11, "3"}, {21, "4"}, {31, "0"}, {73, "2"}}},
        {"INSERT", "AcDbBlockReference",
         {{8, "WALLS"}, {66, "1"}, {2, "TAG"}, {10, "10"}, {20, "20"}, {30, "0"}, {41, "2"}, {42, "3"}, {43, "1.5"},
          {50, "90"}}},
        {"ATTRIB", "AcDbAttribute",
         {{8, "WALLS"}, {10, "10"}, {20, "20"}, {30, "0"}, {40, "1.5"}, {1, "Bob"}, {50, "90"}, {41, "0.9"},
          {7, "NARROW"}, {2, "NAME"}, {70, "0"}}},
        {"SEQEND", "AcDbSequenceEnd", {{8, "WALLS"}}},
        {"INSERT", "AcDbMInsertBlock",
         {{8, "WALLS"}, {2, "TAG"}, {10, "30"}, {20, "20"}, {30, "0"}, {70, "2"}, {71, "3"}, {44, "5"}, {45, "6"}}},
        {"POLYLINE", "AcDb2dPolyline",
         {{8, "WALLS"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "1.5"}, {70, "1"}, {40, "0.1"}, {41, "0.2"},
          {39, "0.7"}}},
        {"VERTEX", "AcDb2dVertex",
         {{8, "WALLS"}, {10, "0"}, {20, "0"}, {30, "1.5"}, {42, "0.5"}, {40, "0.3"}, {41, "0.4"}}},
        {"VERTEX", "AcDb2dVertex", {{8, "WALLS"}, {10, "5"}, {20, "5"}, {30, "1.5"}, {42, "-0.25"}}},
        {"SEQEND", "AcDbSequenceEnd", {{8, "WALLS"}}},
        {"LWPOLYLINE", "AcDbPolyline",
         {{8, "WALLS"}, {90, "2"}, {70, "1"}, {43, "0.5"}, {38, "2"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "3"},
          {20, "4"}}},
        {"RAY", "AcDbRay", {{8, "WALLS"}, {10, "1"}, {20, "1"}, {30, "1"}, {11, "0"}, {21, "1"}, {31, "0"}}},
        {"MTEXT", "AcDbMText",
         {{8, "WALLS"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "2"}, {41, "30"}, {71, "5"}, {72, "1"},
          {1, "Multi line"}, {7, "NARROW"}, {11, "0"}, {21, "1"}, {31, "0"}}},
        {"DIMENSION", "AcDbRotatedDimension",
         {{8, "WALLS"}, {2, "*D1"}, {10, "10"}, {20, "5"}, {30, "0"}, {11, "5"}, {21, "6"}, {31, "0"}, {70, "160"},
          {1, "<>mm"}, {13, "1"}, {23, "0"}, {33, "0"}, {14, "10"}, {24, "0"}, {34, "0"}, {50, "15"}}},
        {"DIMENSION", "AcDbAlignedDimension",
         {{8, "WALLS"}, {2, "*D2"}, {10, "10"}, {20, "5"}, {30, "0"}, {11, "4"}, {21, "7"}, {31, "0"},
          {70, "161"}, {13, "1"}, {23, "0"}, {33, "0"}, {14, "10"}, {24, "3"}, {34, "0"}, {52, "20"}}},
        {"SOLID", "AcDbSolid",
         {{8, "WALLS"}, {39, "0.5"}, {10, "1"}, {20, "0"}, {30, "2"}, {11, "4"}, {21, "0"}, {31, "2"}, {12, "1"},
          {22, "2"}, {32, "2"}, {13, "4"}, {23, "3"}, {33, "2"}}},
        {"TRACE", "AcDbTrace",
         {{8, "WALLS"}, {10, "0"}, {20, "5"}, {30, "0"}, {11, "4"}, {21, "5"}, {31, "0"}, {12, "0"}, {22, "6"},
          {32, "0"}, {13, "4"}, {23, "6"}, {33, "0"}}},
        {"3DFACE", "AcDbFace",
         {{8, "WALLS"}, {10, "0"}, {20, "0"}, {30, "1"}, {11, "2"}, {21, "0"}, {31, "2"}, {12, "2"}, {22, "2"},
          {32, "3"}, {13, "0"}, {23, "2"}, {33, "4"}, {70, "5"}}},
        {"SPLINE", "AcDbSpline",
         {{8, "WALLS"}, {70, "12"}, {71, "2"}, {72, "6"}, {73, "3"}, {74, "2"}, {42, "0.001"}, {43, "0.002"},
          {44, "0.003"}, {12, "0"}, {22, "1"}, {32, "0"}, {13, "-1"}, {23, "0"}, {33, "0"}, {40, "0"}, {40, "0"},
          {40, "0"}, {40, "2"}, {40, "2"}, {40, "2"}, {41, "1"}, {41, "0.5"}, {41, "1"}, {10, "1"}, {20, "0"},
          {30, "0"}, {10, "1"}, {20, "1"}, {30, "0"}, {10, "0"}, {20, "1"}, {30, "0"}, {11, "1"}, {21, "0"},
          {31, "0"}, {11, "0"}, {21, "1"}, {31, "0"}}},
        {"LEADER", "AcDbLeader",
         {{8, "WALLS"}, {3, "ARROWS"}, {71, "0"}, {72, "1"}, {73, "2"}, {74, "1"}, {75, "1"}, {40, "2.5"},
          {41, "12"}, {76, "2"}, {10, "1"}, {20, "2"}, {30, "0"}, {10, "5"}, {20, "6"}, {30, "0"}, {77, "5"},
          {211, "0"}, {221, "1"}, {231, "0"}, {212, "0.5"}, {222, "0.25"}, {232, "0"}, {213, "1"}, {223, "2"},
          {233, "0"}}},
    };
    return r;
}

std::string groupText(const std::vector<Group>& groups) {
    std::string out;
    for (const Group& g : groups) out += std::to_string(g.code) + "\n" + g.value + "\n";
    return out;
}

// The drawing with the records, each entity's groups after `head` (its markers or none).
// The attribute definition goes into block TAG.
std::string drawing(const char* version, const std::string& head) {
    std::string text = groupText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {0, "ENDSEC"},
                                  {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {70, "1"},
                                  {0, "LTYPE"}, {2, "DASHED"}, {70, "0"}, {3, "__ __"}, {72, "65"}, {73, "0"},
                                  {40, "0"}, {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {70, "1"},
                                  {0, "LAYER"}, {2, "WALLS"}, {70, "0"}, {62, "3"}, {6, "CONTINUOUS"},
                                  {0, "ENDTAB"}, {0, "TABLE"}, {2, "STYLE"}, {70, "1"}, {0, "STYLE"},
                                  {2, "NARROW"}, {70, "0"}, {40, "0"}, {41, "0.8"}, {50, "0"}, {71, "0"},
                                  {42, "2.5"}, {3, "txt"}, {4, ""}, {0, "ENDTAB"}, {0, "ENDSEC"},
                                  {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "TAG"}, {70, "2"},
                                  {10, "0"}, {20, "0"}, {30, "0"}});
    const std::vector<Record>& r = records();
    text += "0\nATTDEF\n" + head + groupText(r[0].groups);
    text += groupText({{0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    for (size_t i = 1; i < r.size(); ++i) text += std::string("0\n") + r[i].dxfName + "\n" + head + groupText(r[i].groups);
    return text + groupText({{0, "ENDSEC"}, {0, "EOF"}});
}

bool sameValue(const std::string& expected, const AcDbDxfGroup& g) {
    AcDbDxfMemoryFiler one;
    one.groups().push_back(g);
    std::string text = one.text();  // "code\nvalue\n"; points give three groups
    std::string value = text.substr(text.find('\n') + 1);
    value = value.substr(0, value.find('\n'));
    char* end = nullptr;
    double want = std::strtod(expected.c_str(), &end);
    if (!expected.empty() && *end == '\0') {
        double got = std::strtod(value.c_str(), &end);
        return *end == '\0' && std::fabs(got - want) <= 1e-9 * std::max(1.0, std::fabs(want));
    }
    return strcasecmp(value.c_str(), expected.c_str()) == 0;
}

// A group of the record found among the groups the entity writes (coordinates by their code).
bool written(const Group& want, const std::vector<AcDbDxfGroup>& groups, std::vector<bool>& used) {
    for (size_t i = 0; i < groups.size(); ++i) {
        const AcDbDxfGroup& g = groups[i];
        int component = -1;
        if (g.code == want.code) component = 0;
        else if (AcDbDxfFilerBase::isPointCode(g.code) && want.code == g.code + 10) component = 1;
        else if (AcDbDxfFilerBase::isPointCode(g.code) && want.code == g.code + 20) component = 2;
        if (component < 0 || used[i * 3 + static_cast<size_t>(component)]) continue;
        AcDbDxfGroup single = g;
        if (component > 0) {
            single.type = AcDbDxfGroup::kReal;
            single.xyz[0] = g.xyz[component];
        } else if (g.type == AcDbDxfGroup::kPoint3d || g.type == AcDbDxfGroup::kPoint2d) {
            single.type = AcDbDxfGroup::kReal;
        }
        if (!sameValue(want.value, single)) continue;
        used[i * 3 + static_cast<size_t>(component)] = true;
        return true;
    }
    return false;
}

// Reads the text and checks that every entity is of its class and keeps every group.
void expectEveryFieldRead(const std::string& text) {
    TempDir dir;
    const std::string path = dir.file("drawing.dxf");
    writeText(path, text);
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDxfFile(path.c_str()), Acad::eOk) << db.lastError();
    std::vector<AcDbObjectId> entities;
    for (AcDbObjectId id : db.allIds()) {
        AcDbEntity* ent = nullptr;
        if (id.isErased() || acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) continue;
        ent->close();
        entities.push_back(id);
    }
    const std::vector<Record>& r = records();
    ASSERT_EQ(entities.size(), r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        const ObjectDump d = dumpObject(entities[i]);
        SCOPED_TRACE(d.head);
        EXPECT_EQ(d.head.substr(0, d.head.find(' ')), r[i].className);
        std::vector<bool> used(d.groups.size() * 3, false);
        for (const Group& g : r[i].groups) {
            if (g.code == 66) continue;  // attributes follow: told by the entities that do
            EXPECT_TRUE(written(g, d.groups, used)) << "group " << g.code << " " << g.value << " lost";
        }
    }
    EXPECT_EQ(db.numOpenObjects(), 0);
}

}  // namespace

TEST(DxfMarkerless, ReleaseTwelveEntitiesReadEveryField) {
    expectEveryFieldRead(drawing("AC1009", ""));
}

// Small writers put "100 AcDbEntity" and no marker of the class.
TEST(DxfMarkerless, EntitiesWithTheEntityMarkerOnlyReadEveryField) {
    expectEveryFieldRead(drawing("AC1015", "100\nAcDbEntity\n"));
}

// Groups of a part before its marker are the part's; common groups there too.
TEST(DxfMarkerless, GroupsBeforeTheirMarkerBelongToItsPart) {
    const std::string text = groupText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"},
                                        {0, "SECTION"}, {2, "ENTITIES"}, {0, "ATTDEF"}, {100, "AcDbEntity"},
                                        {8, "0"}, {1, "default"}, {62, "5"}, {100, "AcDbText"}, {10, "1"}, {20, "2"},
                                        {30, "0"}, {40, "2.5"}, {100, "AcDbAttributeDefinition"}, {3, "Prompt?"},
                                        {2, "NAME"}, {70, "0"}, {0, "ENDSEC"}, {0, "EOF"}});
    TempDir dir;
    const std::string path = dir.file("before.dxf");
    writeText(path, text);
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDxfFile(path.c_str()), Acad::eOk) << db.lastError();
    int found = 0;
    for (AcDbObjectId id : db.allIds()) {
        AcDbAttributeDefinition* def = nullptr;
        if (acdbOpenObject(def, id, AcDb::kForRead) != Acad::eOk) continue;
        ++found;
        EXPECT_STREQ(def->textStringConst(), "default");
        EXPECT_STREQ(def->tagConst(), "NAME");
        EXPECT_EQ(def->colorIndex(), 5);
        EXPECT_DOUBLE_EQ(def->height(), 2.5);
        def->close();
    }
    EXPECT_EQ(found, 1);

    // The same through a filer in memory, where nothing puts the groups in order first.
    AcDbDxfMemoryFiler mem(&db);
    for (const auto& [code, value] : std::vector<std::pair<int, const char*>>{
             {100, "AcDbEntity"}, {8, "0"}, {1, "default"}, {100, "AcDbText"}, {40, "2.5"},
             {100, "AcDbAttributeDefinition"}, {2, "NAME"}})
        mem.writeString(code, value);
    mem.rewind();
    AcDbAttributeDefinition def;
    ASSERT_EQ(def.dxfInFields(&mem), Acad::eOk) << mem.errorMessage();
    EXPECT_STREQ(def.textStringConst(), "default");
    EXPECT_STREQ(def.tagConst(), "NAME");
    EXPECT_TRUE(mem.atEOF());

    // A record without any marker: the entity part comes first.
    AcDbDxfMemoryFiler bare(&db);
    bare.writeString(8, "0");
    bare.writeInt16(62, 3);
    bare.writePoint3d(10, AcGePoint3d(1, 2, 3));
    bare.writePoint3d(11, AcGePoint3d(4, 5, 6));
    bare.rewind();
    AcDbLine line;
    ASSERT_EQ(line.dxfInFields(&bare), Acad::eOk) << bare.errorMessage();
    EXPECT_EQ(line.colorIndex(), 3);
    EXPECT_TRUE(line.endPoint().isEqualTo(AcGePoint3d(4, 5, 6)));
}
