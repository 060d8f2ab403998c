// Barline candidates: on drawn staves (a stroke through a stave, a stem ending inside it, a stroke
// on to the next stave) and on the engraved page, where every barline stroke must give a
// candidate at its columns, linked where the engraver drew it through the gap, and no stem ending
// inside a stave may.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/object_index.h"
#include "engine/core/object_shapes.h"
#include "engine/core/pixel_queries.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace stave_test;
using namespace objects_test;

namespace {

class DrawnBarlineTest : public ObjectsEngineTest {
protected:
    DrawnStave upper, lower;

    // Two staves of one system, 20 pixels apart between lines, 100 rows between them.
    TestPage TwoStaves() {
        TestPage drawn = BlankPage(800, 400);
        upper.top = 99;
        upper.left = 40;
        upper.right = 760;
        lower = upper;
        lower.top = 279;
        DrawStaveLines(drawn, upper);
        DrawStaveLines(drawn, lower);
        return drawn;
    }

    void AddStaves(int32_t system1) {
        AddStraightStave(5, 100 * 1024 + 512, 20 * 1024, 40, 760).system = 0;
        AddStraightStave(5, 280 * 1024 + 512, 20 * 1024, 40, 760).system = system1;
        PageStaveSpace = 20 * 1024;
        PageLineThickness = 3 * 1024;
        PageSkew = 0;
        BuildObjectIndex();
    }

    // The candidate of a stave whose columns hold x, or -1.
    static int32_t CandidateAt(int32_t stave, int32_t x) {
        for (int32_t i = 0; i < BarlineCandidates.count; ++i) {
            const BarlineCandidate& c = BarlineCandidates.candidates[i];
            if (c.stave == stave && c.left <= x && x < c.right)
                return i;
        }
        return -1;
    }
};

} // namespace

TEST_F(DrawnBarlineTest, FindsStrokesLinksThemAndLeavesStems) {
    TestPage drawn = TwoStaves();
    DrawBarline(drawn, upper, lower, 300, 3);                     // through both staves and the gap
    FillRect(drawn, 500, upper.top, 503, upper.top + 4 * 20 + 3); // on the upper stave only
    FillRect(drawn, 500, lower.top, 503, lower.top + 4 * 20 + 3); // and on the lower
    FillRect(drawn, 600, upper.top + 30, 603, upper.top + 130);   // a stem ending inside
    FillRect(drawn, 650, lower.top - 60, 653, lower.top + 83);    // a stem running on above
    Install(drawn);
    AddStaves(0);

    FindBarlineCandidates();

    const int32_t through = CandidateAt(0, 301);
    ASSERT_GE(through, 0);
    EXPECT_EQ(BarlineCandidates.candidates[through].left, 300);
    EXPECT_EQ(BarlineCandidates.candidates[through].right, 303);
    EXPECT_EQ(BarlineCandidates.candidates[through].below, CandidateAt(1, 301));
    EXPECT_EQ(IsBarlineLinked(through), 1);
    const int32_t alone = CandidateAt(0, 501);
    ASSERT_GE(alone, 0);
    EXPECT_EQ(IsBarlineLinked(alone), 0) << "no line through the gap";
    EXPECT_GE(CandidateAt(1, 501), 0);
    EXPECT_LT(CandidateAt(0, 601), 0) << "a stem ending inside the stave";
    EXPECT_LT(CandidateAt(1, 651), 0) << "a stroke running on above a stave that is not first";
    const EnginePoint top = GetBarlineTop(through);
    EXPECT_EQ(top.x, 301);
    EXPECT_EQ(top.y, 100);
    EXPECT_EQ(GetBarlineBottom(through).y, 180);
    EXPECT_EQ(GetBarlineWidth(through), 3 * 1024);
    // Linked candidates report half their cost; every cost is in range.
    for (int32_t i = 0; i < BarlineCandidates.count; ++i)
        EXPECT_LE(GetBarlineCost(i), kBarlinePruneCost);
}

TEST_F(DrawnBarlineTest, StavesOfDifferentSystemsAreNeverLinked) {
    TestPage drawn = TwoStaves();
    DrawBarline(drawn, upper, lower, 300, 3);
    Install(drawn);
    AddStaves(1);

    FindBarlineCandidates();

    const int32_t first = CandidateAt(0, 301);
    ASSERT_GE(first, 0);
    EXPECT_EQ(IsBarlineLinked(first), 0);
}

// The stroke's first column is the page's: without a rise before it, its edge cost keeps it out
// of the list, but finding its edges is no engine fault.
TEST_F(DrawnBarlineTest, AStrokeAtTheLeftPageEdgeIsNoFault) {
    TestPage drawn = BlankPage(400, 300);
    DrawnStave s;
    s.top = 99;
    s.left = 0;
    s.right = 380;
    DrawStaveLines(drawn, s);
    FillRect(drawn, 0, s.top, 3, s.top + 83);
    Install(drawn);
    AddStraightStave(5, 100 * 1024 + 512, 20 * 1024, 0, 380);
    PageStaveSpace = 20 * 1024;
    PageLineThickness = 3 * 1024;
    BuildObjectIndex();

    EXPECT_NO_THROW(FindBarlineCandidates());
    for (int32_t i = 0; i < BarlineCandidates.count; ++i)
        EXPECT_GE(BarlineCandidates.candidates[i].left, 0);
}

TEST_F(DrawnBarlineTest, TheOutlineCoversTheStrokeAndTheBandBelow) {
    TestPage drawn = TwoStaves();
    DrawBarline(drawn, upper, lower, 300, 3);
    Install(drawn);
    AddStaves(0);
    FindBarlineCandidates();
    const int32_t through = CandidateAt(0, 301);
    ASSERT_GE(through, 0);

    ObjectShape shape{};
    BuildObjectShape(&shape, kObjectBarline, through);
    EXPECT_EQ(shape.triangleCount, 4);
    FreeObjectShape(&shape);
    EraseObject(kObjectBarline, through);
    int32_t left = 0;
    for (int32_t y = 100; y < 283; ++y)
        for (int32_t x = 300; x < 303; ++x)
            left += drawn.Black(x, y) && PagePixel(y, x) ? 1 : 0;
    EXPECT_LE(left, 3 * 3) << "the stroke is erased down to the next stave's top line";
}

TEST_P(EngravedObjectsTest, EveryBarlineIsACandidateLinkedWhereDrawnThroughTheGap) {
    PREPARE_ENGRAVED_PAGE();
    FindBarlineCandidates();

    auto candidateOver = [&](int32_t stave, const TruthItem& stroke) {
        for (int32_t i = 0; i < BarlineCandidates.count; ++i) {
            const BarlineCandidate& c = BarlineCandidates.candidates[i];
            if (c.stave == stave && std::fabs(c.left - stroke.Left()) <= 1 &&
                std::fabs(c.right - stroke.Right()) <= 1)
                return i;
        }
        return -1;
    };
    const std::vector<const TruthItem*> spans = truth.Of("SpanBar");
    int32_t strokes = 0, spannedStrokes = 0;
    for (const TruthItem* stroke : truth.Of("BarLine")) {
        if (stroke->primitive != "rect")
            continue; // the dots of a repeat sign
        ++strokes;
        const int32_t t = truth.StaveNear(stroke->CentreY());
        const int32_t i = candidateOver(engineStave[t], *stroke);
        EXPECT_GE(i, 0) << "barline stroke at columns " << stroke->Left() << ".." << stroke->Right()
                        << " on stave " << engineStave[t];
        if (i < 0)
            continue;
        // Drawn on through the gap below: linked to the stroke of the next stave.
        bool spanned = false;
        for (const TruthItem* span : spans)
            spanned =
                spanned || (std::fabs(span->CentreX() - stroke->CentreX()) < 1 &&
                            std::fabs(span->Top() - stroke->Bottom()) < truth.staves[t].Space());
        if (spanned) {
            ++spannedStrokes;
            EXPECT_EQ(BarlineCandidates.candidates[i].linkedBelow, 1)
                << "barline at " << stroke->CentreX() << " on stave " << engineStave[t];
        }
    }
    EXPECT_GT(strokes, 40);
    EXPECT_GT(spannedStrokes, 10);
    // A stem that ends inside its stave is never a candidate: one whose end (with the head
    // there) stops a space and a half short of an outer line leaves a gap of the stave white.
    // (A stem from one outer line to a head in the last space is black in every gap.)
    for (const TruthItem* stem : truth.Of("Stem")) {
        const int32_t t = truth.StaveNear(stem->CentreY());
        const TruthStave& s = truth.staves[t];
        const double sp = s.Space();
        if (stem->Top() - s.lines[0] < 1.5 * sp && s.lines[4] - stem->Bottom() < 1.5 * sp)
            continue;
        for (int32_t i = 0; i < BarlineCandidates.count; ++i) {
            const BarlineCandidate& c = BarlineCandidates.candidates[i];
            EXPECT_FALSE(c.stave == engineStave[t] && c.left < stem->Right() &&
                         c.right > stem->Left())
                << "stem at " << stem->CentreX() << " on stave " << engineStave[t] << " rows "
                << stem->Top() << ".." << stem->Bottom() << " lines " << s.lines[0] << ".."
                << s.lines[4] << " candidate " << c.left << ".." << c.right << " cost " << c.cost
                << " links " << c.linkedFromAbove << c.linkedBelow;
        }
    }
}
