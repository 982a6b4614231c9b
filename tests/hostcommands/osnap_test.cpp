// Object snaps at point prompts: each override on each kind of entity that has it, running
// snaps, and a snap that finds nothing.
#include <cmath>
#include "commands_fixture.h"
#include "db/entities/ellipse.h"
#include "db/entities/line.h"
#include "db/entities/point.h"
#include "ed/sysvar.h"

namespace {
class Osnap : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        setVar("OSMODE", 0);
        // A view 60 units high on a screen 600 pixels high: the aperture is 1 unit, the pick box 0.3.
        resbuf rb;
        rb.restype = RTREAL;
        rb.resval.rreal = 60;
        acedHostSetVar("VIEWSIZE", &rb, false);
    }
    void TearDown() override {
        setVar("OSMODE", 0);
        CommandTest::TearDown();
    }
    static void setVar(const char* name, int value) {
        resbuf rb;
        rb.restype = RTSHORT;
        rb.resval.rint = static_cast<short>(value);
        acedHostSetVar(name, &rb, false);
    }
    // The point a LINE drawn from the answers starts at ("END\n9.8,0.2" ...).
    AcGePoint3d snapped(const std::string& answers, const std::string& before = "") {
        const std::string text = before + "LINE\n" + answers + "\n200,200\n\n";
        EXPECT_EQ(script(text), 0) << text << "\n" << out;
        AcGePoint3d start(-1, -1, -1);
        const std::vector<AcDbObjectId> ids = entities();
        if (!ids.empty()) read<AcDbLine>(ids.back(), [&](AcDbLine* l) { start = l->startPoint(); });
        EXPECT_EQ(script("ERASE L\n\n"), 0) << "the probe goes, so that later snaps do not find it";
        return start;
    }
};

struct Case {
    const char* what;
    const char* answers;
    AcGePoint3d expected;
};

TEST_F(Osnap, EveryOverrideOnEveryKindThatHasIt) {
    // A line, a circle, an arc, a polyline, a point, a text, a block reference holding a
    // line, two crossing lines and an ellipse.
    ASSERT_EQ(script("LINE 0,0 10,0\n\nCIRCLE 20,0 5\nARC C 40,0 45,0 40,5\nPLINE 0,20 10,20 10,30\n\n"
                     "LINE 0,40 10,50\n\nLINE 0,50 10,40\n\nTEXT 60,60 2.5 0 Hi\n"
                     "LINE 100,0 110,0\n\nBLOCK B 100,0 L\n\nINSERT B 100,10 1 0\n"),
              0)
        << out;
    append(new AcDbPoint(AcGePoint3d(50, 50, 0)));
    append(new AcDbEllipse(AcGePoint3d(80, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(6, 0, 0), 0.5));
    const double s = std::sqrt(0.5) * 5;
    const Case cases[] = {
        {"line END", "END\n9.8,0.2", {10, 0, 0}},
        {"line MID", "MID\n4,0.3", {5, 0, 0}},
        {"line NEA", "NEA\n3,0.5", {3, 0, 0}},
        {"circle CEN", "CEN\n25,0.3", {20, 0, 0}},
        {"circle QUA", "QUA\n20.3,4.9", {20, 5, 0}},
        {"arc END", "ENDP\n45.2,0.1", {45, 0, 0}},
        {"arc MID", "MID\n43.6,3.4", {40 + s, s, 0}},
        {"arc CEN", "CEN\n40.2,4.9", {40, 0, 0}},
        {"polyline END", "END\n10.2,29.6", {10, 30, 0}},
        {"polyline MID", "MID\n5.2,20.3", {5, 20, 0}},
        {"intersection", "INT\n5.2,45.1", {5, 45, 0}},
        {"point NOD", "NOD\n50.2,50.1", {50, 50, 0}},
        {"text INS", "INS\n60.1,60.05", {60, 60, 0}},
        {"block INS", "INS\n105,10.2", {100, 10, 0}},
        {"line inside a block END", "END\n109.7,10.2", {110, 10, 0}},
        {"ellipse CEN", "CEN\n86.2,0.1", {80, 0, 0}},
        {"ellipse QUA", "QUA\n80.2,3.1", {80, 3, 0}},
    };
    for (const Case& c : cases) expectPoint(snapped(c.answers), c.expected, c.what);
    // Perpendicular and tangent start from the point before.
    ASSERT_EQ(script("LINE 3,5 PER 6,0.2\n\n"), 0) << out;
    AcGePoint3d foot, touch;
    read<AcDbLine>(entities().back(), [&](AcDbLine* l) { foot = l->endPoint(); });
    expectPoint(foot, AcGePoint3d(3, 0, 0), "line PER");
    ASSERT_EQ(script("LINE 30,0 TAN 22.6,4.2\n\n"), 0) << out;
    read<AcDbLine>(entities().back(), [&](AcDbLine* l) { touch = l->endPoint(); });
    expectPoint(touch, AcGePoint3d(22.5, std::sqrt(18.75), 0), "circle TAN");
}

TEST_F(Osnap, ASnapThatFindsNothingSaysSo) {
    ASSERT_EQ(script("LINE 0,0 10,0\n\n"), 0) << out;
    EXPECT_EQ(script("LINE END 50,50\n"), 1) << out;
    EXPECT_TRUE(printed("No endpoint found near 50,50.")) << out;
    EXPECT_EQ(entities().size(), 1u);
    // A person is asked again.
    AcEdLineSource person(true, false);
    line().setInput(&person);
    person.push("LINE END 50,50\n9.9,0.1\n20,20\n\n");
    EXPECT_EQ(line().run(true), 0) << out;
    line().setInput(&input);
    ASSERT_EQ(entities().size(), 2u);
    read<AcDbLine>(entities().back(), [](AcDbLine* l) { expectPoint(l->startPoint(), AcGePoint3d(10, 0, 0)); });
}

TEST_F(Osnap, RunningSnapsApplyUnlessNoneIsTyped) {
    ASSERT_EQ(script("LINE 0,0 10,0\n\n"), 0) << out;
    setVar("OSMODE", 1 | 2);
    expectPoint(snapped("9.8,0.2"), AcGePoint3d(10, 0, 0), "running END");
    expectPoint(snapped("5.1,0.1"), AcGePoint3d(5, 0, 0), "running MID");
    expectPoint(snapped("NON\n9.8,0.2"), AcGePoint3d(9.8, 0.2, 0), "NON");
    expectPoint(snapped("70,70"), AcGePoint3d(70, 70, 0), "nothing near");
    setVar("OSMODE", 1 | 16384);
    expectPoint(snapped("9.8,0.2"), AcGePoint3d(9.8, 0.2, 0), "snaps off");
}
}  // namespace
