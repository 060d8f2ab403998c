// The link passes on a graph of an engraved page. The page's heads, stems, beams and barlines
// become objects and nodes at the engraver's own positions (tests/data/objects: LilyPond's SVG
// names each grob), linked as the association stages would link them, with decoys beside them:
// a weaker head of another outline over a true one, a stemless crotchet head, a stem without a
// head and a beam on no stem. The passes the page pipeline runs must keep every true object and
// delete every decoy.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine_arena.h"
#include "engine/core/object_index.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/link_pruning.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/support_rules.h"
#include "engine/symbols/trial_prune.h"
#include "tests/engine/symbols/links/link_doubles.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr int32_t kHeadDistance = 200; // scaled: a good match
constexpr int32_t kRoom = 400;

int32_t Round(double v) {
    return int32_t(std::lround(v));
}

class EngravedGraphTest : public EngravedObjectsTest {
protected:
    struct Node {
        int32_t kind;
        int32_t index;
    };
    std::vector<Node> truthNodes;
    std::vector<Node> decoys;

    void SetUp() override {
        EngravedObjectsTest::SetUp();
        links_test::Doubles = {};
    }

    void AllocateLists() {
        ASSERT_NE(ArenaAllocArray(Noteheads.objects, kRoom), 0);
        ASSERT_NE(ArenaAllocArray(RunObjects.objects, kRoom), 0);
        RunObjects.capacity = kRoom;
        ASSERT_NE(ArenaAllocArray(BarlineCandidates.candidates, kRoom), 0);
        BarlineCandidates.capacity = kRoom;
    }

    int32_t TruthStaveOf(double row) const {
        int32_t best = 0;
        for (size_t i = 1; i < truth.staves.size(); ++i)
            if (std::fabs(row - truth.staves[i].Middle()) <
                std::fabs(row - truth.staves[best].Middle()))
                best = int32_t(i);
        return best;
    }

    int32_t AddHead(int32_t left, int32_t right, int32_t row, int32_t type, int32_t distance) {
        const int32_t n = Noteheads.count++;
        NoteheadObject& head = Noteheads.objects[n];
        head = {};
        head.left = left;
        head.right = right;
        head.row = row;
        head.stave = engineStave[size_t(TruthStaveOf(row))];
        head.position =
            LocateOnEngineStave(row, (left + right) / 2, head.stave).position;
        head.type = type;
        const int32_t offset = HeadDistanceOffset(type);
        head.distance = offset + distance * (HeadHistogramThreshold(type) - offset) / 1024;
        AddToObjectIndex(kIndexNoteheadLeft, n, row, left);
        AddToObjectIndex(kIndexNoteheadRight, n, row, right);
        AddLinkNode(kObjectNotehead, n);
        return n;
    }

    int32_t AddBeam(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness) {
        const int32_t n = RunObjects.count++;
        RunObjects.objects[n] = {x0, x1, y0, y1, thickness, 100, 0};
        AddToObjectIndex(kIndexRunFirst, n, y0, x0);
        AddToObjectIndex(kIndexRunSecond, n, y1, x1);
        AddLinkNode(kObjectRun, n);
        return n;
    }

    int32_t AddStem(int32_t top, int32_t bottom, int32_t x) {
        const int32_t n = AddSegmentObject({top, x, bottom, x, 2048, 200, 0});
        AddLinkNode(kObjectSegment, n);
        return n;
    }

    // The graph of the page: every head, stem, beam and barline of the engraving, linked.
    void BuildTruthGraph() {
        AllocateLists();
        const double space = Space();
        struct Stem {
            int32_t index;
            double x, top, bottom;
        };
        std::vector<Stem> stems;
        for (const TruthItem* s : truth.Of("Stem")) {
            const Stem stem = {AddStem(Round(s->Top()), Round(s->Bottom()), Round(s->CentreX())),
                               s->CentreX(), s->Top(), s->Bottom()};
            stems.push_back(stem);
            truthNodes.push_back({kObjectSegment, stem.index});
        }
        for (const TruthItem* h : truth.Of("NoteHead")) {
            const int32_t type = h->size < 0 ? 4 : h->log >= 2 ? 0 : h->log == 1 ? 1 : 2;
            const int32_t n = AddHead(Round(h->Left()), Round(h->Right()), Round(h->CentreY()),
                                      type, kHeadDistance);
            truthNodes.push_back({kObjectNotehead, n});
            for (const Stem& s : stems) {
                const bool beside = std::fabs(s.x - h->Left()) < 0.2 * space ||
                                    std::fabs(s.x - h->Right()) < 0.2 * space;
                const double row = h->CentreY();
                if (!beside || row < s.top - space || row > s.bottom + space)
                    continue;
                // A head at the stem's lower end has the stem above it.
                if (std::fabs(row - s.bottom) < std::fabs(row - s.top))
                    LinkObjects(6, 10, 200, kObjectNotehead, n, kObjectSegment, s.index);
                else
                    LinkObjects(4, 9, 200, kObjectNotehead, n, kObjectSegment, s.index);
            }
        }
        for (const TruthItem* b : truth.Of("Beam")) {
            const double xl = b->v[4], yl = b->v[5], xr = b->v[6], yr = b->v[7];
            const double thickness = (b->Bottom() - b->Top()) - std::fabs(yr - yl);
            const int32_t n =
                AddBeam(Round(xl), Round(yl), Round(xr) + 1, Round(yr), Round(thickness * 1024));
            truthNodes.push_back({kObjectRun, n});
            for (const Stem& s : stems) {
                if (s.x < xl - 0.2 * space || s.x > xr + 0.2 * space)
                    continue;
                const double y = yl + (yr - yl) * (s.x - xl) / (xr - xl);
                // A second beam crosses the stem a little inside its end.
                if (y < s.top - thickness || y > s.bottom + thickness)
                    continue;
                const bool atTop = y - s.top < s.bottom - y;
                const int32_t runValue = std::fabs(s.x - xl) < 0.3 * space   ? 4
                                         : std::fabs(s.x - xr) < 0.3 * space ? 6
                                                                               : 5;
                LinkObjects(runValue, atTop ? 1 : 3, 200, kObjectRun, n, kObjectSegment, s.index);
            }
        }
        for (const TruthItem* b : truth.Of("BarLine")) {
            const int32_t n = BarlineCandidates.count++;
            const int32_t stave = engineStave[size_t(TruthStaveOf(b->CentreY()))];
            BarlineCandidates.candidates[n] = {stave, int32_t(std::floor(b->Left())),
                                               int32_t(std::ceil(b->Right())), 0, 0, -1, 300, 0};
            AddLinkNode(kObjectBarline, n);
            truthNodes.push_back({kObjectBarline, n});
        }
    }

    // The decoys, in the page's top margin or over a true head.
    void AddDecoys() {
        const int32_t u = PercentOfPageSpace(100);
        // A weaker head of another outline over the first crotchet head that has a stem.
        for (int32_t i = 0; i < Noteheads.count; ++i) {
            const NoteheadObject head = Noteheads.objects[i];
            const int32_t stem =
                FindCheapestLinkedOfKind(kObjectSegment, kAnyLinkValue, kObjectNotehead, i);
            if (head.type != 0 || stem < 0)
                continue;
            const int32_t d = AddHead(head.left, head.right, head.row, 1, 900);
            const int32_t value = FindSegmentOfNotehead(i, 1) == stem ? 6 : 4;
            LinkObjects(value, value == 6 ? 10 : 9, 200, kObjectNotehead, d, kObjectSegment, stem);
            LinkObjects(-1, -1, -1, kObjectNotehead, d, kObjectNotehead, i);
            decoys.push_back({kObjectNotehead, d});
            break;
        }
        ASSERT_EQ(decoys.size(), 1u);
        decoys.push_back({kObjectNotehead, AddHead(10 * u, 11 * u, 2 * u, 0, kHeadDistance)});
        decoys.push_back({kObjectSegment, AddStem(u, 4 * u, 14 * u)});
        decoys.push_back({kObjectRun, AddBeam(16 * u, 2 * u, 20 * u, 2 * u, u * 512)});
    }

    void ExpectKeptAndDropped() {
        for (const Node& n : truthNodes)
            EXPECT_EQ(FindLinkNode(n.kind, n.index)->deleted, 0)
                << "true object of kind " << n.kind << " index " << n.index;
        for (const Node& n : decoys)
            EXPECT_EQ(FindLinkNode(n.kind, n.index)->deleted, 1)
                << "decoy of kind " << n.kind << " index " << n.index;
    }
};

TEST_P(EngravedGraphTest, ThePassesKeepTheTrueObjectsAndDropTheDecoys) {
    PREPARE_ENGRAVED_PAGE();
    BuildTruthGraph();
    AddDecoys();
    ASSERT_GT(truth.Of("Stem").size(), 50u);
    ASSERT_GE(truth.Of("Beam").size(), 8u);

    // The trial prune works on a copy: afterwards every node is back.
    const int32_t live = CountLiveLinkNodes();
    TrialPruneLinkGraph();
    EXPECT_EQ(CountLiveLinkNodes(), live);

    // The passes of the page pipeline, in its order.
    CheckSupportUntilStable(1);
    PruneLinkGraph(1);
    ForEachLinkNode(DropWeakObject, nullptr);
    CheckSupportUntilStable(1);
    FinalPruneLinkGraph();
    ExpectKeptAndDropped();
    // The decoys left their lists' index; the true objects are still there.
    int32_t* found = nullptr;
    const int32_t u = PercentOfPageSpace(100);
    EXPECT_EQ(QueryObjectIndex(kIndexRunFirst, &found, 15 * u, u, 17 * u, 3 * u), 0);
    ArenaFreeArray(found);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, EngravedGraphTest, ::testing::Values(200, 300), DpiName);

} // namespace
