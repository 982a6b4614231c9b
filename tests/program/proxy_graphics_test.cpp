// Intelligent doors saved with the modules are drawn by readers that do not know their classes:
// by the program without the modules (from the DXF and the binary file alike) exactly as with
// them, and by the independent reader ezdxf where the program draws them.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "program_run.h"

namespace fs = std::filesystem;

namespace {
const std::string kDoors = std::string(CADHOST_BINARY_DIR) + "/examples/doors.dxf";

class ProxyGraphicsSession : public ProgramRunTest {
protected:
    ProxyGraphicsSession() : ProgramRunTest("cadhost-proxygfx-") {}
    void SetUp() override {
        ProgramRunTest::SetUp();
        ASSERT_TRUE(fs::exists(kDoors)) << "the build makes the example drawing";
    }

    static std::string exportTo(const std::string& png) { return "EXPORT\n" + png + "\nExtents\n\n"; }
    static std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // With the modules: a door dragged by a grip and a door inserted with its attribute, then
    // a picture and the drawing in both file kinds.
    void saveWithModules() {
        const std::string script = "GRIPEDIT\n30,10\n2\n45,10\nINSERT\nDOOR\n70,0\n1\n0\nD3\n" +
                                   exportTo(file("modules.png")) + "SAVEAS\n" + file("doors.dwg") + "\nSAVEAS\n" +
                                   file("doors.dxf") + "\nQUIT\n";
        ASSERT_EQ(program("'" + kDoors + "' --load '" + QUILLMARK_MODULE + "'", script), 0) << out;
        ASSERT_TRUE(fs::exists(file("doors.dxf")) && fs::exists(file("doors.dwg")) && fs::exists(file("modules.png"))) << out;
    }
};

TEST_F(ProxyGraphicsSession, WithoutTheModulesTheDoorsAreDrawnAsWithThem) {
    saveWithModules();
    for (const char* kind : {"dxf", "dwg"}) {
        SCOPED_TRACE(kind);
        const std::string picture = file(std::string("plain-") + kind + ".png");
        ASSERT_EQ(program("'" + file(std::string("doors.") + kind) + "'", "LIST ALL\n\n" + exportTo(picture) + "QUIT\n"), 0)
            << out;
        EXPECT_NE(out.find("Proxy entity"), std::string::npos) << "opened without the modules\n" << out;
        EXPECT_EQ(bytes(picture), bytes(file("modules.png"))) << "the picture differs from the one with the modules";
    }
    // A proxy written back keeps its graphics.
    ASSERT_EQ(program("'" + file("doors.dxf") + "'", "SAVEAS\n" + file("again.dwg") + "\nSAVEAS\n" + file("again.dxf") + "\nQUIT\n"),
              0)
        << out;
    for (const char* again : {"again.dwg", "again.dxf"}) {
        SCOPED_TRACE(again);
        ASSERT_EQ(program("'" + file(again) + "'", exportTo(file("again.png")) + "QUIT\n"), 0) << out;
        EXPECT_EQ(bytes(file("again.png")), bytes(file("modules.png")));
    }
}

TEST_F(ProxyGraphicsSession, EzdxfDrawsTheDoorsWhereTheProgramDoes) {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    saveWithModules();
    const int rc = run("/usr/bin/python3 '" + kCoverage + "' '" + file("doors.dxf") + "' '" + file("modules.png") +
                       "' '" + file("ezdxf.png") + "'");
    if (rc == 3) GTEST_SKIP() << "ezdxf or matplotlib is missing: " << out;
    ASSERT_EQ(rc, 0) << out;
    const size_t at = out.find("coverage ");
    ASSERT_NE(at, std::string::npos) << out;
    // The door outlines alone cover about 93 % of the program's ink, the attribute text the rest.
    EXPECT_GE(std::stod(out.substr(at + 9)), 0.95) << out;
}

}  // namespace
