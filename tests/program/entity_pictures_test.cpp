// Solids, traces, 3-D faces, splines, leaders and multiline text as the program draws them
// (EXPORT) and as the independent reader ezdxf draws them: the two pictures ink the same
// places, each kind alone and all together.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <cmath>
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

// A drawing of the entities, and of objects (an OBJECTS section, the first a root dictionary)
// when there are any.
std::string drawing(const std::string& entities, const std::string& objects = "") {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n" + (objects.empty() ? "" : "0\nSECTION\n2\nOBJECTS\n" + objects + "0\nENDSEC\n") + "0\nEOF\n";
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
    bool compare(const std::string& name, const std::string& entities, double& ours, double& theirs,
                 const std::string& objects = "") {
        const std::string dxf = file(name + ".dxf"), png = file(name + ".png");
        std::ofstream(dxf) << drawing(entities, objects);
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

// A multiline of three elements in its style's colours with caps at both ends (lines, or half
// circles), its style an object of the drawing: ezdxf draws it alike, also as the program saves
// it; rotated and undone it is saved as it was read.
TEST_F(EntityPictures, EzdxfDrawsMultilinesAsTheProgramDoes) {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    const double r = std::sqrt(0.5);
    std::string mline = "0\nMLINE\n5\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbMline\n2\nTRIPLE\n340\n2F\n40\n2\n70\n0\n"
                        "71\n1\n72\n3\n73\n3\n" + points(10, {{0, 0}});
    const struct {
        double x, y, dx, dy, mx, my, stretch;
    } vertices[] = {{0, 0, 1, 0, 0, 1, 1}, {40, 0, 0, 1, -r, r, std::sqrt(2.0)}, {40, 30, 0, 1, -1, 0, 1}};
    for (const auto& v : vertices) {
        mline += points(11, {{v.x, v.y}}) + points(12, {{v.dx, v.dy}}) + points(13, {{v.mx, v.my}});
        for (double offset : {0.0, -3.0, -6.0})
            mline += "74\n2\n41\n" + std::to_string(offset * v.stretch) + "\n41\n0\n75\n0\n";
    }
    const std::string objects =
        "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n3\nACAD_MLINESTYLE\n350\nD\n"
        "0\nDICTIONARY\n5\nD\n330\nC\n100\nAcDbDictionary\n3\nTRIPLE\n350\n2F\n"
        "0\nMLINESTYLE\n5\n2F\n330\nD\n100\nAcDbMlineStyle\n2\nTRIPLE\n70\n272\n3\n\n62\n256\n51\n90\n52\n90\n"
        "71\n3\n49\n1.5\n62\n1\n6\nBYLAYER\n49\n0\n62\n3\n6\nBYLAYER\n49\n-1.5\n62\n5\n6\nBYLAYER\n";
    double ours = 0, theirs = 0;
    if (!compare("mline", mline, ours, theirs, objects)) GTEST_SKIP() << "ezdxf or matplotlib is missing: " << out;
    EXPECT_GE(ours, 0.95) << out;
    EXPECT_GE(theirs, 0.95) << out;
    EXPECT_EQ(out.find("Proxy"), std::string::npos);
    // Round caps at both ends (64 and 1024) in place of the line caps.
    std::string round = objects;
    const std::string lineCaps = "70\n272\n";
    round.replace(round.find(lineCaps), lineCaps.size(), "70\n1088\n");
    ASSERT_TRUE(compare("mline-round", mline, ours, theirs, round));
    EXPECT_GE(ours, 0.95) << out;
    EXPECT_GE(theirs, 0.95) << out;

    std::ofstream(file("run.scr")) << "SAVEAS\n" << file("saved.dxf") << "\nROTATE\nALL\n\n0,0\n30\nSAVEAS\n"
                                   << file("rotated.dxf") << "\nU\nSAVEAS\n" << file("undone.dxf") << "\nQUIT\n";
    ASSERT_EQ(run(kProgram + " '" + file("mline.dxf") + "' --script '" + file("run.scr") + "'"), 0) << out;
    ASSERT_EQ(run("/usr/bin/python3 '" + kCoverage + "' '" + file("saved.dxf") + "' '" + file("mline.png") + "' '" +
                  file("saved.png") + "'"),
              0)
        << out;
    EXPECT_GE(figure("coverage "), 0.95) << out;
    EXPECT_GE(figure(" back "), 0.95) << out;
    const auto entity = [this](const std::string& name) {
        std::ifstream in(file(name));
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t from = text.find("\nMLINE\n");
        return from == std::string::npos ? std::string() : text.substr(from, text.find("\n  0\n", from + 1) - from);
    };
    EXPECT_NE(entity("saved.dxf").find("AcDbMline"), std::string::npos);
    EXPECT_NE(entity("rotated.dxf"), entity("saved.dxf"));
    EXPECT_EQ(entity("undone.dxf"), entity("saved.dxf"));
}

// Leaders whose own dimension style overrides set the arrow size and choose the arrow blocks
// _NONE and _OPEN: the program draws the arrows ezdxf draws; without the overrides it draws
// the drawing's closed filled arrows, which ezdxf does not ink.
TEST_F(EntityPictures, EzdxfDrawsTheArrowsOfLeaderOverrides) {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    const std::string peer = std::string(CADHOST_SOURCE_DIR) + "/tests/program/peers/ezdxf_leaders.py";
    for (const char* kind : {"overrides", "plain"}) {
        const int made = run("/usr/bin/python3 '" + peer + "' '" + file(std::string(kind) + ".dxf") + "'" +
                             (kind[0] == 'p' ? " plain" : ""));
        if (made == 3) GTEST_SKIP() << "ezdxf is missing: " << out;
        ASSERT_EQ(made, 0) << out;
    }
    std::ofstream(file("run.scr")) << "EXPORT\n" << file("overrides.png") << "\nExtents\n\nQUIT\n";
    ASSERT_EQ(run(kProgram + " '" + file("overrides.dxf") + "' --script '" + file("run.scr") + "'"), 0) << out;
    const int rc = run("/usr/bin/python3 '" + kCoverage + "' '" + file("overrides.dxf") + "' '" +
                       file("overrides.png") + "' '" + file("overrides-ezdxf.png") + "'");
    if (rc == 3) GTEST_SKIP() << "ezdxf or matplotlib is missing: " << out;
    ASSERT_EQ(rc, 0) << out;
    EXPECT_GE(figure("coverage "), 0.98) << out;
    EXPECT_GE(figure(" back "), 0.98) << out;
    std::ofstream(file("run.scr")) << "EXPORT\n" << file("plain.png") << "\nExtents\n\nQUIT\n";
    ASSERT_EQ(run(kProgram + " '" + file("plain.dxf") + "' --script '" + file("run.scr") + "'"), 0) << out;
    ASSERT_EQ(run("/usr/bin/python3 '" + kCoverage + "' '" + file("overrides.dxf") + "' '" + file("plain.png") +
                  "' '" + file("x.png") + "'"),
              0);
    EXPECT_LT(figure(" back "), 0.96) << out;
}
}  // namespace
