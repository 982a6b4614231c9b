// Hatches drawn by the program look as the independent reader ezdxf draws them: a solid
// fill, a 45-degree line pattern and a solid ring around an island, each in a drawing of its
// own (nothing else inks the picture, so a hatch left out fails), and the ring in a block
// inserted with unequal scales.
#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>
#include "program_run.h"

namespace {

std::string groups(std::initializer_list<std::pair<int, const char*>> g) {
    std::string out;
    for (const auto& [code, value] : g) out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

std::string squareEdges(const char* lo, const char* hi) {
    return groups({{93, "4"}, {72, "1"}, {10, lo}, {20, lo}, {11, hi}, {21, lo}, {72, "1"}, {10, hi}, {20, lo},
                   {11, hi}, {21, hi}, {72, "1"}, {10, hi}, {20, hi}, {11, lo}, {21, hi}, {72, "1"}, {10, lo},
                   {20, hi}, {11, lo}, {21, lo}, {97, "0"}});
}

std::string hatchHead(const char* name, bool solid, const char* loops) {
    return groups({{0, "HATCH"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {62, "5"}, {100, "AcDbHatch"}, {10, "0"},
                   {20, "0"}, {30, "0"}, {210, "0"}, {220, "0"}, {230, "1"}, {2, name}, {70, solid ? "1" : "0"},
                   {71, "0"}, {91, loops}});
}

std::string drawing(const std::string& entities, const std::string& blocks = "") {
    return groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1018"}, {0, "ENDSEC"}}) +
           (blocks.empty() ? "" : groups({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + groups({{0, "ENDSEC"}})) +
           groups({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + groups({{0, "ENDSEC"}, {0, "EOF"}});
}

std::string solidSquare() {
    return drawing(hatchHead("SOLID", true, "1") + groups({{92, "1"}}) + squareEdges("0", "100") +
                   groups({{75, "0"}, {76, "1"}, {98, "0"}}));
}

// ANSI31 as the files have it: lines at 45 degrees, 3.175 apart, here scaled by 2.
std::string linePattern() {
    return drawing(hatchHead("ANSI31", false, "1") + groups({{92, "1"}}) + squareEdges("0", "100") +
                   groups({{75, "0"}, {76, "1"}, {52, "0"}, {41, "2"}, {77, "0"}, {78, "1"}, {53, "45"}, {43, "0"},
                           {44, "0"}, {45, "-4.490128"}, {46, "4.490128"}, {79, "0"}, {98, "0"}}));
}

// ANSI31 named without its lines, scaled by 2: drawn with the pattern's own lines.
std::string namedPattern() {
    return drawing(hatchHead("ANSI31", false, "1") + groups({{92, "1"}}) + squareEdges("0", "100") +
                   groups({{75, "0"}, {76, "1"}, {52, "0"}, {41, "2"}, {77, "0"}, {78, "0"}, {98, "0"}}));
}

// A square with a round island (a full circle edge) and a clockwise polyline square inside that.
std::string island() {
    return drawing(hatchHead("SOLID", true, "3") + groups({{92, "1"}}) + squareEdges("0", "100") +
                   groups({{92, "16"}, {93, "1"}, {72, "2"}, {10, "50"}, {20, "50"}, {40, "35"}, {50, "0"},
                           {51, "360"}, {73, "1"}, {97, "0"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "4"}, {10, "40"},
                           {20, "40"}, {10, "40"}, {20, "60"}, {10, "60"}, {20, "60"}, {10, "60"}, {20, "40"},
                           {97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}}));
}

// The ring with its island in a block, inserted stretched (2 by 1) and turned.
std::string stretchedInBlock() {
    std::string ring = island();
    const size_t from = ring.find("0\nHATCH\n"), to = ring.find("0\nENDSEC\n", from);
    const std::string block = groups({{0, "BLOCK"}, {8, "0"}, {2, "RING"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                      {3, "RING"}}) +
                              ring.substr(from, to - from) + groups({{0, "ENDBLK"}, {8, "0"}});
    return drawing(groups({{0, "INSERT"}, {5, "50"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockReference"},
                           {2, "RING"}, {10, "0"}, {20, "0"}, {30, "0"}, {41, "2"}, {42, "1"}, {43, "1"}, {50, "30"}}),
                   block);
}

class HatchPictures : public ProgramRunTest {
protected:
    HatchPictures() : ProgramRunTest("cadhost-hatch-") {}
    // The program's picture of the drawing and the drawing as it saves it; then what ezdxf
    // makes of the saved drawing: both coverages (-1 when the peers are missing).
    std::pair<double, double> compare(const std::string& name, const std::string& dxf) {
        exportAndSave(name, dxf);
        return peerCoverage(file(name + "-saved.dxf"), file(name + ".png"));
    }
    // The program's picture of the drawing (name.png) and the drawing as it saves it (name-saved.dxf).
    void exportAndSave(const std::string& name, const std::string& dxf) {
        std::ofstream(file(name + ".dxf")) << dxf;
        EXPECT_EQ(program("'" + file(name + ".dxf") + "'", "EXPORT\n" + file(name + ".png") + "\nExtents\n\nSAVEAS\n" +
                                                                file(name + "-saved.dxf") + "\nQUIT\n"),
                  0)
            << out;
    }
    // How much of the picture's ink ezdxf inks too, and of ezdxf's the picture (-1 without peers).
    std::pair<double, double> peerCoverage(const std::string& dxf, const std::string& png) {
        if (::access("/usr/bin/python3", X_OK) != 0) return {-1, -1};
        const int rc = run("/usr/bin/python3 '" + kCoverage + "' '" + dxf + "' '" + png + "' '" + png + "-ezdxf.png'");
        if (rc == 3) return {-1, -1};
        EXPECT_EQ(rc, 0) << out;
        const size_t at = out.find("coverage "), back = out.find(" back ");
        if (at == std::string::npos || back == std::string::npos) {
            ADD_FAILURE() << png << ": " << out;
            return {0, 0};
        }
        return {std::stod(out.substr(at + 9)), std::stod(out.substr(back + 6))};
    }
};

TEST_F(HatchPictures, TheProgramAndEzdxfInkTheSameHatches) {
    for (const auto& [name, dxf] : {std::pair{"solid", solidSquare()}, std::pair{"pattern", linePattern()},
                                    std::pair{"island", island()}, std::pair{"block", stretchedInBlock()}}) {
        SCOPED_TRACE(name);
        const auto [covered, back] = compare(name, dxf);
        if (covered < 0) GTEST_SKIP() << "ezdxf or matplotlib is missing";
        EXPECT_GE(covered, 0.9) << out;
        EXPECT_GE(back, 0.9) << out;
    }
}

// A hatch that names a predefined pattern without carrying its lines is drawn as ezdxf draws
// the same hatch with the lines the pattern file gives; it is saved naming it still.
TEST_F(HatchPictures, NamedPatternsWithoutLinesDrawThePredefinedLines) {
    std::ofstream(file("lines.dxf")) << linePattern();
    exportAndSave("named", namedPattern());  // ezdxf draws no lines for a name alone
    const auto [ours, theirs] = peerCoverage(file("lines.dxf"), file("named.png"));
    if (ours < 0) GTEST_SKIP() << "ezdxf or matplotlib is missing";
    EXPECT_GE(ours, 0.95) << out;
    EXPECT_GE(theirs, 0.95) << out;
    std::ifstream in(file("named-saved.dxf"));
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(saved.find("ANSI31"), std::string::npos);
    EXPECT_EQ(saved.find("\n 53\n"), std::string::npos);  // no pattern lines written
}

// MOVE, ROTATE, MIRROR (keeping the source) and SCALE: the pictures still agree, and four
// undos give back the hatch as it was written before, group for group.
TEST_F(HatchPictures, EditsAreDrawnAndUndone) {
    std::ofstream(file("ring.dxf")) << island();
    const std::string script = "SAVEAS\n" + file("before.dxf") +
                               "\nMOVE\nALL\n\n0,0\n10,5\nROTATE\nALL\n\n0,0\n30\nMIRROR\nALL\n\n0,0\n0,10\nN\n"
                               "SCALE\nALL\n\n0,0\n2\nEXPORT\n" +
                               file("edited.png") + "\nExtents\n\nSAVEAS\n" + file("edited.dxf") + "\nU\nU\nU\nU\nSAVEAS\n" +
                               file("undone.dxf") + "\nQUIT\n";
    ASSERT_EQ(program("'" + file("ring.dxf") + "'", script), 0) << out;
    auto hatches = [this](const std::string& name) {
        std::ifstream in(file(name));
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t from = text.find("\nHATCH\n");
        return from == std::string::npos ? std::string() : text.substr(from, text.find("\nENDSEC\n", from) - from);
    };
    EXPECT_FALSE(hatches("before.dxf").empty());
    EXPECT_NE(hatches("edited.dxf"), hatches("before.dxf"));
    EXPECT_EQ(hatches("undone.dxf"), hatches("before.dxf"));
    const auto [covered, back] = peerCoverage(file("edited.dxf"), file("edited.png"));
    if (covered < 0) GTEST_SKIP() << "ezdxf or matplotlib is missing";
    EXPECT_GE(covered, 0.9) << out;
    EXPECT_GE(back, 0.9) << out;
}

// Lines a ten-millionth apart over a square kilometre: the picture shows the boundary at once.
TEST_F(HatchPictures, APatternTooDenseToDrawShowsItsBoundary) {
    std::ofstream(file("dense.dxf")) << drawing(
        hatchHead("DENSE", false, "1") + groups({{92, "1"}}) + squareEdges("0", "1000000") +
        groups({{75, "0"}, {76, "1"}, {52, "0"}, {41, "1"}, {77, "0"}, {78, "1"}, {53, "0"}, {43, "0"}, {44, "0"},
                {45, "0"}, {46, "0.0000001"}, {79, "0"}, {98, "0"}}));
    ASSERT_EQ(program("'" + file("dense.dxf") + "'", "EXPORT\n" + file("dense.png") + "\nExtents\n\nQUIT\n"), 0) << out;
    EXPECT_NE(out.find("Exported"), std::string::npos) << out;
    EXPECT_NE(out.find("1 primitive(s)"), std::string::npos) << "the boundary, one closed line\n" << out;
}

}  // namespace
