// Linetype dash patterns and point symbols in exported pictures against ezdxf's drawing add-on
// with its linetypes laid out: a dashed line, a dashed circle, a dash-dot polyline and points of
// PDMODE 35. The same entities drawn solid are the control: their picture must not pass.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string kProgram = std::string(CADHOST_BINARY_DIR) + "/bin/cadhost";
const std::string kPeer = std::string(CADHOST_SOURCE_DIR) + "/tests/program/peers/ezdxf_linetypes.py";

class LinetypePeers : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
        folder = fs::temp_directory_path() / ("cadhost-linetypes-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string file(const std::string& name) const { return (folder / name).string(); }

    int run(const std::string& command) {
        const int rc = std::system((command + " > '" + file("out.txt") + "' 2>&1").c_str());
        std::ifstream in(file("out.txt"));
        out.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // The drawing made by ezdxf (solid: in Continuous), exported by the program; false when
    // the peer is missing.
    bool exportDrawing(const std::string& name, bool solid) {
        const int made = run("/usr/bin/python3 '" + kPeer + "' make '" + file(name + ".dxf") + "'" + (solid ? " solid" : ""));
        if (made == 3) return false;
        EXPECT_EQ(made, 0) << out;
        std::ofstream(file("run.scr")) << "EXPORT\n" << file(name + ".png") << "\nExtents\n\nQUIT\n";
        EXPECT_EQ(run(kProgram + " '" + file(name + ".dxf") + "' --script '" + file("run.scr") + "'"), 0) << out;
        return true;
    }
    // Shares of our ink ezdxf inks and of ezdxf's ink ours does, for the dashed drawing.
    void coverage(const std::string& picture, double& ours, double& theirs) {
        ASSERT_EQ(run("/usr/bin/python3 '" + kPeer + "' compare '" + file("dashed.dxf") + "' '" + file(picture) + "' '" +
                      file("ezdxf.png") + "'"),
                  0)
            << out;
        const size_t at = out.find("coverage ");
        ASSERT_NE(at, std::string::npos) << out;
        size_t used = 0;
        ours = std::stod(out.substr(at + 9), &used);
        theirs = std::stod(out.substr(at + 9 + used));
    }

    fs::path folder;
    std::string out;
};

TEST_F(LinetypePeers, DashesAndPointSymbolsMatchEzdxfWhereSolidLinesDoNot) {
    if (!exportDrawing("dashed", false) || !exportDrawing("solid", true)) GTEST_SKIP() << "ezdxf is missing: " << out;
    double ours = 0, theirs = 0;
    coverage("dashed.png", ours, theirs);
    EXPECT_GE(ours, 0.93) << out;
    // ezdxf draws the cross of the point symbol larger, reaching past the circle.
    EXPECT_GE(theirs, 0.85) << out;
    coverage("solid.png", ours, theirs);
    EXPECT_LT(ours, 0.88) << "solid lines where ezdxf draws dashes must not pass\n" << out;
}

}  // namespace
