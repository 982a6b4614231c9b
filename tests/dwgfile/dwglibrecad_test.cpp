// Drawings of another program (librecad-data's DXF library, one in 25) saved into real .dwg files
// of both releases and read again keep every entity: the same kinds under the same handles, each
// native one writing the same DXF groups.
#include <filesystem>
#include <map>
#include "dwgentitycompare.h"
#include "dwgtest.h"
#include "db/entities/proxyentity.h"
#include "rx/rxclass.h"

namespace {

std::vector<std::string> librecadDrawings(size_t every) {
    std::vector<std::string> out;
    std::error_code ec;
    const std::string root = "/usr/share/librecad/library";
    if (!std::filesystem::is_directory(root, ec)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec))
        if (e.path().extension() == ".dxf") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    std::vector<std::string> sample;
    for (size_t i = 0; i < out.size(); i += every) sample.push_back(out[i]);
    return sample;
}

TEST(DwgLibrecad, DrawingsOfAnotherProgramKeepTheirEntitiesThroughBothReleases) {
    const std::vector<std::string> files = librecadDrawings(25);
    if (files.empty()) GTEST_SKIP() << "no librecad-data";
    dwgtest::TempDir dir;
    int compared = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        AcDbDatabase original(false, true);
        if (original.readDxfFile(path.c_str()) != Acad::eOk) continue;
        for (const auto version : {AcDb::kDHL_1015, AcDb::kDHL_1800}) {
            const std::string saved = dir.file(version == AcDb::kDHL_1015 ? "r2000.dwg" : "r2004.dwg");
            ASSERT_EQ(original.saveAs(saved.c_str(), false, version), Acad::eOk) << original.lastError();
            AcDbDatabase back(false, true);
            ASSERT_EQ(back.readDwgFile(saved.c_str()), Acad::eOk) << back.lastError();
            for (AcDbObjectId id : original.allIds()) {
                AcDbEntity* want = nullptr;
                if (acdbOpenObject(want, id, AcDb::kForRead) != Acad::eOk) continue;
                AcDbObjectId other;
                AcDbEntity* got = nullptr;
                const bool found = back.getAcDbObjectId(other, false, id.handle()) == Acad::eOk &&
                                   acdbOpenObject(got, other, AcDb::kForRead) == Acad::eOk;
                EXPECT_TRUE(found) << want->isA()->name() << " " << id.handle().ascii();
                if (found) {
                    EXPECT_STREQ(got->isA()->name(), want->isA()->name()) << id.handle().ascii();
                    if (!AcDbProxyEntity::cast(want)) {
                        EXPECT_EQ(dwgcompare::differences(*got, *want), "") << id.handle().ascii();
                        ++compared;
                    }
                    got->close();
                }
                want->close();
            }
            EXPECT_EQ(back.numOpenObjects(), 0);
        }
        EXPECT_EQ(original.numOpenObjects(), 0);
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
