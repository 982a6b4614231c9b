// Solids, traces, 3-D faces, splines, leaders and multiline text as the program draws them
// (EXPORT) and as the independent reader ezdxf draws them: the two pictures ink the same
// places, each kind alone and all together.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const std::string kProgram = std::string(CADHOST_BINARY_DIR) + "/bin/cadhost";
const std::string kCoverage = std::string(CADHOST_SOURCE_DIR) + "/tests/program/peers/ezdxf_coverage.py";

struct Kind {
    const char* name;
    std::string groups;  // the entities, "0\nNAME\n..." each
};

std::string points(int code, const std::vector<std::pair<double, double>>& pts) {
    std::string out;
    for (auto [x, y] : pts)
        out += std::to_string(code) + "\n" + std::to_string(x) + "\n" + std::to_string(code + 10) + "\n" +
               std::to_string(y) + "\n" + std::to_string(code + 20) + "\n0\n";
    return out;
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k = {
        {"solid", "0\nSOLID\n100\nAcDbEntity\n8\n0\n100\nAcDbTrace\n" +
                      points(10, {{0, 0}}) + points(11, {{40, 0}}) + points(12, {{0, 20}}) + points(13, {{40, 30}}) +
                      "0\nSOLID\n100\nAcDbEntity\n8\n0\n100\nAcDbTrace\n" + points(10, {{50, 0}}) +
                      points(11, {{80, 0}}) + points(12, {{65, 30}}) + points(13, {{65, 30}})},
        {"trace", "0\nTRACE\n100\nAcDbEntity\n8\n0\n100\nAcDbTrace\n" + points(10, {{0, 0}}) +
                      points(11, {{0, 4}}) + points(12, {{60, 20}}) + points(13, {{60, 24}})},
        {"3dface", "0\n3DFACE\n100\nAcDbEntity\n8\n0\n100\nAcDbFace\n" + points(10, {{0, 0}}) +
                       points(11, {{40, 0}}) + points(12, {{40, 30}}) + points(13, {{0, 30}}) + "70\n2\n"},
        {"spline", "0\nSPLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbSpline\n70\n8\n71\n3\n72\n10\n73\n6\n74\n0\n"
                   "40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n2\n40\n3\n40\n3\n40\n3\n40\n3\n" +
                       points(10, {{0, 0}, {10, 40}, {30, -20}, {50, 40}, {70, -10}, {80, 20}}) +
                       "0\nSPLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbSpline\n70\n8\n71\n3\n72\n0\n73\n0\n74\n4\n" +
                       points(11, {{0, 60}, {20, 80}, {50, 55}, {80, 75}})},
        {"leader", "0\nLEADER\n100\nAcDbEntity\n8\n0\n100\nAcDbLeader\n3\nStandard\n71\n1\n72\n0\n76\n3\n" +
                       points(10, {{0, 0}, {30, 30}, {60, 30}}) +
                       "0\nLEADER\n100\nAcDbEntity\n8\n0\n100\nAcDbLeader\n3\nStandard\n71\n0\n72\n1\n76\n4\n" +
                       points(10, {{0, 50}, {20, 70}, {40, 55}, {60, 70}})},
    };
    return k;
}

std::string drawing(const std::string& entities) {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
}

class EntityPictures : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("cadhost-pictures-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        if (!::getenv("CADHOST_KEEP_PICTURES")) fs::remove_all(folder);
    }
    std::string file(const std::string& name) const { return (folder / name).string(); }
    int run(const std::string& command) {
        const int rc = std::system((command + " > '" + file("out.txt") + "' 2>&1").c_str());
        std::ifstream in(file("out.txt"));
        out.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // The last figure of that label (ezdxf's warnings about fonts say "Falling back").
    double figure(const char* label) const {
        const size_t at = out.rfind(label);
        return at == std::string::npos ? -1.0 : std::stod(out.substr(at + std::strlen(label)));
    }
    // Both coverages of one drawing; false when the peers are missing.
    bool compare(const std::string& name, const std::string& entities, double& ours, double& theirs) {
        const std::string dxf = file(name + ".dxf"), png = file(name + ".png");
        std::ofstream(dxf) << drawing(entities);
        std::ofstream(file("run.scr")) << "LIST ALL\n\nEXPORT\n" << png << "\nExtents\n\nQUIT\n";
        EXPECT_EQ(run(kProgram + " '" + dxf + "' --script '" + file("run.scr") + "'"), 0) << out;
        EXPECT_EQ(out.find("Proxy"), std::string::npos) << out;
        const int rc = run("/usr/bin/python3 '" + kCoverage + "' '" + dxf + "' '" + png + "' '" + file(name + "-ezdxf.png") + "'");
        if (rc == 3) return false;
        EXPECT_EQ(rc, 0) << out;
        ours = figure("coverage ");
        theirs = figure(" back ");
        return true;
    }
    // The program's picture of other entities compared with ezdxf's of an earlier drawing.
    bool exportAgainst(const std::string& name, const std::string& entities, const std::string& reference) {
        std::ofstream(file(name + ".dxf")) << drawing(entities);
        std::ofstream(file("run.scr")) << "EXPORT\n" << file(name + ".png") << "\nExtents\n\nQUIT\n";
        if (run(kProgram + " '" + file(name + ".dxf") + "' --script '" + file("run.scr") + "'") != 0) return false;
        return run("/usr/bin/python3 '" + kCoverage + "' '" + file(reference + ".dxf") + "' '" + file(name + ".png") +
                   "' '" + file("x.png") + "'") == 0;
    }
    fs::path folder;
    std::string out;
};

TEST_F(EntityPictures, EzdxfInksWhereTheProgramDoes) {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    std::string all;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        all += k.groups;
        double ours = 0, theirs = 0;
        if (!compare(k.name, k.groups, ours, theirs)) GTEST_SKIP() << "ezdxf or matplotlib is missing: " << out;
        EXPECT_GE(ours, 0.95) << out;
        EXPECT_GE(theirs, 0.95) << out;
    }
    double ours = 0, theirs = 0;
    ASSERT_TRUE(compare("all", all, ours, theirs));
    EXPECT_GE(ours, 0.95) << out;
    EXPECT_GE(theirs, 0.95) << out;
    // The drawing as the program saves it reads and draws the same in ezdxf.
    std::ofstream(file("run.scr")) << "SAVEAS\n" << file("saved.dxf") << "\nQUIT\n";
    ASSERT_EQ(run(kProgram + " '" + file("all.dxf") + "' --script '" + file("run.scr") + "'"), 0) << out;
    ASSERT_EQ(run("/usr/bin/python3 '" + kCoverage + "' '" + file("saved.dxf") + "' '" + file("all.png") + "' '" +
                  file("saved.png") + "'"),
              0)
        << out;
    EXPECT_GE(figure("coverage "), 0.95) << out;
    EXPECT_GE(figure(" back "), 0.95) << out;
    // Without the solids the picture misses what ezdxf inks.
    std::string withoutSolids;
    for (const Kind& k : kinds())
        if (std::string(k.name) != "solid") withoutSolids += k.groups;
    ASSERT_TRUE(exportAgainst("partial", withoutSolids, "all"));
    EXPECT_LT(figure(" back "), 0.9) << out;
}

// Multiline text with changes of face, colour and height, a stacked fraction and words wrapped
// at the reference width: lines break where ezdxf breaks them and runs take its sizes. The same
// text with its codes left unapplied (as plain runs of the base height) inks elsewhere.
TEST_F(EntityPictures, EzdxfLaysOutMultilineTextAsTheProgramDoes) {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    const auto mtext = [](const std::string& contents) {
        return "0\nMTEXT\n100\nAcDbEntity\n8\n0\n100\nAcDbMText\n" + points(10, {{0, 0}}) +
               "40\n2.5\n41\n45\n71\n1\n1\n" + contents + "\n";
    };
    const std::string coded =
        "Plain {\\fDejaVu Serif|b1;Bold} {\\fDejaVu Sans|i1;italic} {\\C1;red} {\\c16711680;blue}\\P"
        "wrap these words at the width of the {\\H2x;box} \\S1/2;";
    double ours = 0, theirs = 0;
    if (!compare("mtext", mtext(coded), ours, theirs)) GTEST_SKIP() << "ezdxf or matplotlib is missing: " << out;
    EXPECT_GE(ours, 0.9) << out;
    EXPECT_GE(theirs, 0.85) << out;

    ASSERT_TRUE(exportAgainst("plain", mtext("Plain Bold italic red blue\\Pwrap these words at the width of the box 1/2"),
                              "mtext"));
    EXPECT_LT(figure("coverage "), 0.85) << out;
}
}  // namespace
