// The support rules: which stems, heads, beams, flags, short lines and symbols survive a walk,
// and the walks repeated until nothing changes.

#include "engine/symbols/link_pruning.h"
#include "engine/symbols/support_rules.h"
#include "tests/engine/symbols/links/link_fixture.h"

using namespace links_test;

namespace {

bool Survives(LinkNode* node) {
    int32_t removeObjects = 1;
    SupportChanged = 0;
    CheckObjectSupport(node, &removeObjects);
    return node->deleted == 0;
}

} // namespace

TEST_F(LinkGraphTest, StemsNeedAHeadAtAnEndOrAHeadPairAcrossThem) {
    const int32_t s = Stem(100, 160, 318);
    LinkObjects(2, 5, 300, kObjectNotehead, Head(300, -2), kObjectSegment, s);
    LinkObjects(2, 5, 300, kObjectNotehead, Head(300, 2), kObjectSegment, s);
    EXPECT_FALSE(Survives(Node(kObjectSegment, s)));
    EXPECT_EQ(SupportChanged, 1);

    const int32_t t = Stem(100, 160, 418);
    LinkObjects(6, 10, 300, kObjectNotehead, Head(400, 2), kObjectSegment, t);
    EXPECT_TRUE(Survives(Node(kObjectSegment, t)));

    // Heads at positions 4 and 5 on either side of the stem's middle column.
    const int32_t u = Stem(100, 200, 530);
    LinkObjects(2, 5, 300, kObjectNotehead, Head(510, 4), kObjectSegment, u);
    LinkObjects(2, 5, 300, kObjectNotehead, Head(532, 5), kObjectSegment, u);
    EXPECT_TRUE(Survives(Node(kObjectSegment, u)));
}

TEST_F(LinkGraphTest, HeadsNeedAStemOnTheSideTheirLinkSays) {
    struct Case {
        const char* what;
        int32_t type;
        int32_t linked;  // 0 none, 4 stem below, 6 stem above
        bool stemAbove;  // where the stem really stands
        int32_t partner; // value of another head one position away on the stem, 0 none
        bool survives;
    };
    const Case cases[] = {
        {"no stem", 0, 0, false, 0, false},
        {"a whole note needs none", 2, 0, false, 0, true},
        {"a stem above as linked", 1, 6, true, 0, true},
        {"a stem below as linked", 0, 4, false, 0, true},
        {"linked below, standing above, no partner", 0, 4, true, 0, false},
        {"linked below, standing above, partner linked above", 0, 4, true, 6, true},
        {"the same for a grace head", 4, 4, true, 6, false},
        {"linked above, standing below, partner linked below", 0, 6, false, 4, true},
        {"linked above, standing below, no partner", 0, 6, false, 0, false},
    };
    int32_t x = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t h = Head(x, 0, c.type);
        if (c.linked != 0) {
            const int32_t top = c.stemAbove ? PositionRow(0) - 60 : PositionRow(0);
            const int32_t s = Stem(top, top + 60, x + 19);
            // The stem's own end head decides where it stands.
            const int32_t end = c.stemAbove ? 10 : 9;
            LinkObjects(c.linked, end, 300, kObjectNotehead, h, kObjectSegment, s);
            if (c.partner != 0)
                LinkObjects(c.partner, end, 300, kObjectNotehead, Head(x + 20, 1), kObjectSegment,
                            s);
        }
        EXPECT_EQ(Survives(Node(kObjectNotehead, h)), c.survives);
        x += 75;
    }
}

TEST_F(LinkGraphTest, BeamsNeedStemsAtBothEndsOrAStackReachingALongBeam) {
    // Stems hold heads at their lower ends; a beam that they hold at its ends survives.
    const auto held = [this](int32_t top, int32_t x) {
        const int32_t s = Stem(top, top + 60, x);
        LinkObjects(6, 10, 300, kObjectNotehead, HeadAt(x - 19, top + 60, 0, 0, 0, 200),
                    kObjectSegment, s);
        return s;
    };
    const int32_t left = held(100, 100);
    const int32_t right = held(100, 200);
    const int32_t beam = Beam(99, 100, 201, 100);
    LinkObjects(4, 1, 300, kObjectRun, beam, kObjectSegment, left);
    LinkObjects(6, 1, 300, kObjectRun, beam, kObjectSegment, right);
    EXPECT_TRUE(Survives(Node(kObjectRun, beam)));

    // Held at one end only: kept only when long, cheaply linked, well matched and thick.
    const int32_t a = held(200, 300);
    const int32_t oneEnd = Beam(260, 200, 320, 200, 0, 100);
    LinkObjects(6, 1, 100, kObjectRun, oneEnd, kObjectSegment, a);
    EXPECT_TRUE(Survives(Node(kObjectRun, oneEnd)));
    const int32_t b = held(200, 400);
    const int32_t thin = Beam(360, 200, 420, 200, 0, 100, 2048);
    LinkObjects(6, 1, 100, kObjectRun, thin, kObjectSegment, b);
    EXPECT_FALSE(Survives(Node(kObjectRun, thin)));

    // A short beam a space below a long one on the same stem survives; alone it does not.
    const int32_t c = held(300, 600);
    const int32_t longBeam = Beam(560, 300, 601, 300, 0);
    const int32_t shortBeam = Beam(585, 300 + kSpace, 601, 300 + kSpace, 1);
    LinkObjects(6, 1, 300, kObjectRun, longBeam, kObjectSegment, c);
    LinkObjects(6, 1, 300, kObjectRun, shortBeam, kObjectSegment, c);
    EXPECT_TRUE(Survives(Node(kObjectRun, shortBeam)));
    UnlinkObjects(kObjectRun, longBeam, kObjectSegment, c);
    EXPECT_FALSE(Survives(Node(kObjectRun, shortBeam)));
}

TEST_F(LinkGraphTest, FlagsShortLinesAndSymbolsNeedTheirPartners) {
    // A flag on a solid stem with a free end is dropped; with a head at its other end it stays.
    const int32_t s = Stem(100, 160, 100);
    const int32_t flag = Symbol(61, {100, 100, 112, 130});
    LinkObjects(11, 1, 300, 61, flag, kObjectSegment, s);
    EXPECT_FALSE(Survives(Node(61, flag)));
    const int32_t t = Stem(100, 160, 200);
    const int32_t held = Symbol(61, {200, 100, 212, 130});
    LinkObjects(11, 1, 300, 61, held, kObjectSegment, t);
    LinkObjects(6, 10, 300, kObjectNotehead, Head(180, 3), kObjectSegment, t);
    EXPECT_TRUE(Survives(Node(61, held)));

    // A short line chained with value 7 stays, with value 6 it goes.
    const int32_t a = ShortLine(70, 300, 330);
    const int32_t b = ShortLine(86, 300, 330);
    const int32_t c = ShortLine(70, 400, 430);
    const int32_t d = ShortLine(86, 400, 430);
    LinkObjects(7, 7, 300, kObjectShortLine, a, kObjectShortLine, b);
    LinkObjects(6, 6, 300, kObjectShortLine, c, kObjectShortLine, d);
    EXPECT_TRUE(Survives(Node(kObjectShortLine, a)));
    EXPECT_FALSE(Survives(Node(kObjectShortLine, c)));

    // A repeat dot needs a barline candidate and another dot; a dot a head; bands always stay.
    const int32_t dot = Symbol(140, {500, 110, 505, 115});
    const int32_t other = Symbol(140, {500, 126, 505, 131});
    LinkObjects(1, 1, 300, 140, dot, 140, other);
    EXPECT_FALSE(Survives(Node(140, dot)));
    const int32_t other2 = Symbol(140, {520, 110, 525, 115});
    const int32_t dot2 = Symbol(140, {520, 126, 525, 131});
    LinkObjects(1, 1, 300, 140, dot2, 140, other2);
    LinkObjects(1, 1, 300, 140, dot2, kObjectBarline, Barline(0, 510));
    EXPECT_TRUE(Survives(Node(140, dot2)));
    EXPECT_FALSE(Survives(Node(150, Symbol(150, {600, 110, 605, 115}))));
    EXPECT_TRUE(Survives(Node(kObjectBand, Band(200, 100, 200))));
}

TEST_F(LinkGraphTest, SupportWalksRepeatUntilADeletionExposesNoMore) {
    // A head that loses its only stem leaves its beam without support in turn.
    const int32_t h = Head(100, 0);
    const int32_t s = Stem(50, PositionRow(0), 119, 200);
    const int32_t beam = Beam(119, 50, 200, 50);
    LinkObjects(6, 10, 300, kObjectNotehead, h, kObjectSegment, s);
    LinkObjects(4, 1, 300, kObjectRun, beam, kObjectSegment, s);
    LinkObjects(-1, -1, -1, kObjectNotehead, h, kObjectNotehead, Head(100, 0, 2, 0));
    DeleteLinkNode(Node(kObjectNotehead, h), 1); // as a prune would
    CheckSupportUntilStable(1);
    EXPECT_EQ(Node(kObjectSegment, s)->deleted, 1);
    EXPECT_EQ(Node(kObjectRun, beam)->deleted, 1);
    EXPECT_EQ(SupportChanged, 0);
}
