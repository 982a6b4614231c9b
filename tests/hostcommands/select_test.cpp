// Selection modes of "Select objects:": remove and add, previous, fence, window and crossing
// polygons.
#include "commands_fixture.h"
#include "ed/sysvar.h"

namespace {
class Selection : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // A view 60 units high: the pick box is 0.3 units.
        resbuf rb;
        rb.restype = RTREAL;
        rb.resval.rreal = 60;
        acedHostSetVar("VIEWSIZE", &rb, false);
        // Three vertical lines at x = 0, 10, 20 and a circle about 40,5.
        ASSERT_EQ(script("LINE 0,0 0,10\n\nLINE 10,0 10,10\n\nLINE 20,0 20,10\n\nCIRCLE 40,5 3\n"), 0) << out;
    }
};

TEST_F(Selection, RemoveAndAddModes) {
    ASSERT_EQ(script("ERASE ALL R 10,5 0,2 A 10,3\n\n"), 0) << out;
    EXPECT_TRUE(printed("Remove objects: ")) << out;
    EXPECT_TRUE(printed("1 found, 1 removed, 3 total")) << out;
    ASSERT_EQ(entities().size(), 1u) << "the line at 0 stays";
    EXPECT_EQ(className(entities()[0]), "AcDbLine");
}

TEST_F(Selection, PreviousTakesTheLastSelectionAgain) {
    ASSERT_EQ(script("MOVE 0,5 10,5\n\n0,0 0,100\nERASE P\n\n"), 0) << out;
    EXPECT_EQ(entities().size(), 2u) << out;
    // Erased objects of the previous selection are left out.
    ASSERT_EQ(script("LIST P\n\n"), 0) << out;
    EXPECT_TRUE(printed("0 found")) << out;
    // Each drawing keeps its own.
    ASSERT_EQ(script("LIST ALL\n\n"), 0) << out;
    ASSERT_NE(acDocManager->newDocument(), nullptr);
    out.clear();
    ASSERT_EQ(script("LIST P\n\n"), 0) << out;
    EXPECT_TRUE(printed("0 found")) << out;
}

TEST_F(Selection, FenceTakesWhatItCrosses) {
    ASSERT_EQ(script("ERASE F -5,5 15,5\n\n\n"), 0) << out;
    EXPECT_EQ(entities().size(), 2u) << out;
    ASSERT_EQ(script("ERASE F 15,1 45,5\n\n\n"), 0) << out;
    EXPECT_TRUE(entities().empty()) << out;
}

TEST_F(Selection, WindowAndCrossingPolygons) {
    // A triangle holding the line at 10 whole and crossing the one at 20.
    ASSERT_EQ(script("LIST WP 5,-1 25,-1 5,20\n\n\n"), 0) << out;
    EXPECT_TRUE(printed("1 found")) << out;
    ASSERT_EQ(script("ERASE CP 5,-1 25,-1 5,20\n\n\n"), 0) << out;
    EXPECT_EQ(entities().size(), 2u) << "the lines at 10 and 20 are gone\n" << out;
    // A polygon needs three points.
    EXPECT_EQ(script("ERASE WP 0,0 1,1\n\n"), 1) << out;
}
}  // namespace
