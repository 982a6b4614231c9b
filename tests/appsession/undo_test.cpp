// Undo and redo across many insertions of intelligent doors (each converted by the module) and
// attribute edits: each lands on exactly the drawing saved at that point.
#include "appsession_support.h"

using namespace appsession;

namespace {
// Doors inserted in a row at y, each with its own mark.
std::string doors(int first, int count, int y) {
    std::string script;
    for (int i = first; i < first + count; ++i)
        script += "INSERT\nDOOR\n" + std::to_string(i * 20) + "," + std::to_string(y) + "\n1\n0\nM" + std::to_string(i) + "\n";
    return script;
}

// The mark of the door inserted at x,y set in the attribute dialog.
std::string mark(int x, int y, const std::string& text) {
    return "DDATTE\n" + std::to_string(x + 10) + "," + std::to_string(y + 20) + "\nclick #220@150,25\ntype \"" + text +
           "\"\nkey enter\n";
}
}  // namespace

TEST_F(Session, UndoAndRedoAcrossManyDoorsLandOnTheSavedDrawings) {
    auto save = [&](const std::string& name) { return "SAVEAS\n" + path(name) + "\n;open objects\n"; };
    const std::string script = "OPEN\n" + doors.string() + "\n" + save("opened.dxf") + ::doors(0, 12, 0) +
                               save("twelve.dxf") + mark(40, 0, "X2") + ::doors(12, 12, 100) + mark(240, 100, "X12") +
                               save("edited.dxf") + "UNDO\n14\n" + save("undone.dxf") + "REDO\n" + save("redone.dxf") +
                               "UNDO\n26\n" + save("back.dxf") + "REDO\n" + save("again.dxf");
    ASSERT_EQ(run(script), 0) << out;
    EXPECT_EQ(count(dxfEntities(path("edited.dxf")), "ZEFTBLOCKREFERENCE") -
                  count(dxfEntities(path("opened.dxf")), "ZEFTBLOCKREFERENCE"),
              24)
        << out;
    auto same = [&](const std::string& a, const std::string& b) {
        EXPECT_TRUE(readFile(path(a)) == readFile(path(b))) << a << " and " << b << " differ";
    };
    same("undone.dxf", "twelve.dxf");
    same("redone.dxf", "edited.dxf");
    same("back.dxf", "opened.dxf");
    same("again.dxf", "edited.dxf");
    for (int n : openCounts) EXPECT_EQ(n, 0);
    EXPECT_EQ(openCounts.size(), 7u);
}
