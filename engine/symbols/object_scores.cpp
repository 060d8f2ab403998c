/*
 * Scores each node of the link graph as a belief clamped between kMinimumScore and kMaximumScore.
 * ScoreLinkNode starts from BaseObjectScore, a logistic in the object's match distance whose
 * steepness SizeExponent takes from its kind and size. It then raises that score with evidence
 * from linked nodes. Each raise treats a link as real with the partner's base score, and when real
 * multiplies the odds by the inverse of the link's cost; SingleRaise and TwoClassRaise do this for
 * one or two independent links. Links with a cost of zero or less never raise a score.
 */
#include "engine/symbols/object_scores.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/object_index.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/band_objects.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/stave_scaling.h"
#include "engine/symbols/symbol_list.h"
#include "engine/symbols/text_line_lists.h"

namespace {

// ScoreLinkNode finds a word's line as index / kWordsPerLine.
constexpr int32_t kWordsPerLine = 1000;

// One page space as a double, the unit for the size measures below.
double SpacePixels() {
    return double(PercentOfPageSpace(100));
}

// Any kind other than kObjectTextWord is read as a lyric word.
EngineBox WordBox(int32_t kind, int32_t index) {
    EngineBox box = {};
    if (kind == kObjectTextWord)
        GetTextWordBox(index, &box);
    else
        GetLyricWordBox(index, &box);
    return box;
}

// The raise of a run by the stems at its two ends.
double ScoreRunNode(const LinkNode* node, int32_t index, double x) {
    // A non-zero run flag selects the short-class rules below.
    const bool shortClass = GetRunObjectFlag(index) != 0;
    const int32_t length = GetRunObjectSecondEnd(index).x - GetRunObjectFirstEnd(index).x;
    const int32_t t = PercentOfPageSpace(240);
    // any6 and any4 note a value-6 or value-4 link to any segment. kept6 and kept4 count only
    // positive-cost links to segments that reach past their heads. The defaults b = 0, c = 1 mean
    // no raise.
    bool any6 = false, any4 = false, kept6 = false, kept4 = false;
    double b6 = 0, c6 = 1, b4 = 0, c4 = 1;
    int32_t back6 = 0, back4 = 0;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkEntry& entry = node->links[i];
        const LinkNode* other = NodeAt(entry.other);
        if (other->kind != kObjectSegment)
            continue;
        any6 = any6 || entry.value == 6;
        any4 = any4 || entry.value == 4;
        // Among several kept links with one value, the last one seen supplies b, c and the
        // back-link value.
        if (entry.cost <= 0 || (entry.value != 6 && entry.value != 4) ||
            SegmentExtendsBeyondHeads(other) == 0)
            continue;
        const double b = BaseObjectScore(kObjectSegment, other->index);
        const double c = entry.cost / 1024.0;
        if (entry.value == 6) {
            kept6 = true, b6 = b, c6 = c, back6 = GetBackLinkValue(node, i);
        } else {
            kept4 = true, b4 = b, c4 = c, back4 = GetBackLinkValue(node, i);
        }
    }
    // A run that is not short-class, with both ends kept, is raised by both stems only when the
    // back links agree (both 1 or both 3) or it is longer than 2.4 page spaces. Otherwise it keeps
    // its base score.
    if (!shortClass && kept4 && kept6) {
        if ((back6 == 1 && back4 == 1) || (back6 == 3 && back4 == 3) || length > t)
            return TwoClassRaise(x, b6, c6, b4, c4);
        return x;
    }
    // A short-class run takes a single stem only when no segment link of the other value exists,
    // even one that was not kept.
    if (!any4 && kept6 && shortClass)
        return SingleRaise(x, b6, c6);
    if (!any6 && kept4 && shortClass)
        return SingleRaise(x, b4, c4);
    return x;
}

// A clef shape is most believed one stave space after the stave's first column.
double ScoreFixedPositionSymbol(const EngineBox& box, double x) {
    // Faults when there are no staves, since the nearest-stave lookup needs one.
    EngineCheck(GetEngineStaveCount() > 0);
    const int32_t h =
        FindNearestEngineStave((box.top + box.bottom) / 2, (box.left + box.right) / 2);
    // r is the distance of the box's left edge from one stave space past the stave's first column,
    // in units of five stave spaces, plus 0.2.
    const double r =
        std::abs(box.left - PercentOfStaveSpace(h, 100) - GetEngineStaveFirstColumn(h)) /
            double(PercentOfStaveSpace(h, 500)) +
        0.2;
    const double t = r * r;
    // While t < 1 the odds are multiplied by 1/t. An exact placement gives t = 0.04, lifting x =
    // 0.5 to 0.5 / 0.52 ≈ 0.96; from four stave spaces off (r ≥ 1), x is left as it is.
    return t < 1 ? x / (x + t * (1 - x)) : x;
}

// A key signature after a head of its stave with no barline between them is unlikely.
double ScoreKeySignature(const LinkNode* node, const EngineBox& box, double x) {
    // First raised by the best positive-cost link to a fixed-position kind.
    double x1 = RaiseByBestLink(
        node, [](int32_t kind, int32_t) { return IsFixedPositionKind(kind); }, x);
    EngineCheck(GetEngineStaveCount() > 0);
    const int32_t n =
        FindNearestEngineStave((box.top + box.bottom) / 2, (box.left + box.right) / 2);
    const int32_t w = PercentOfPageSpace(1000);
    int32_t* heads = nullptr;
    // Searches ten page spaces above, below and left of the box, up to its right edge, keeping the
    // rightmost head edge among heads on the same stave (block[1]).
    const int32_t found = QueryObjectIndex(kIndexNoteheadRight, &heads, box.left - w, box.top - w,
                                           box.right, box.bottom + w);
    int32_t d = -1;
    for (int32_t i = 0; i < found; ++i) {
        int32_t block[3];
        GetNoteheadRowBlock(heads[i], block);
        if (block[1] == n)
            d = std::max(d, GetNoteheadRight(heads[i]));
    }
    // QueryObjectIndex fills an arena array, freed right after use; the barline array below is
    // freed the same way, with only its count read.
    ArenaFreeArray(heads);
    if (d < 0)
        return x1;
    int32_t* barlines = nullptr;
    const int32_t between =
        QueryObjectIndex(kIndexBarlineUpper, &barlines, d, box.top - w, box.right, box.bottom + w);
    ArenaFreeArray(barlines);
    // With no barline between that head and the key, the score becomes SingleRaise(x1, 0.9, 10),
    // lowering the odds tenfold with weight 0.9. x1 = 0.5 falls to about 0.13, while x1 = 1 stays
    // 1.
    if (between == 0)
        x1 = x1 * (0.9 / (10 - 9 * x1) + 0.1);
    return x1;
}

double ScoreSymbolNode(const LinkNode* node, double x, int32_t code, int32_t index) {
    // Fixed-position kinds are scored by placement alone and ignore their links.
    if (IsFixedPositionKind(code) != 0)
        return ScoreFixedPositionSymbol(GetSymbolBox(index), x);
    // Code 140 combines its best barline-candidate link with its best link to a code-140 kind.
    if (code == 140)
        return RaiseByTwoLinkClasses(
            node, IsBarlineCandidateKind, [](int32_t kind, int32_t) { return IsCode140Kind(kind); },
            x);
    if (code == 150 || IsCode90Kind(code) != 0)
        return RaiseByBestLinkOfKind(node, kObjectNotehead, x);
    // Code-100 kinds take whichever of their best notehead or best segment link raises more.
    if (IsCode100Kind(code) != 0)
        return std::max(RaiseByBestLinkOfKind(node, kObjectNotehead, x),
                        RaiseByBestLinkOfKind(node, kObjectSegment, x));
    if (IsCodeSeries500Or510Kind(code) != 0)
        return ScoreKeySignature(node, GetSymbolBox(index), x);
    return x;
}

// RaiseByBestLink(node, IsExtendingSegment, x) on the linked nodes themselves.
double RaiseByExtendingSegment(const LinkNode* node, double x) {
    double best = x;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkEntry& entry = node->links[i];
        const LinkNode* other = NodeAt(entry.other);
        // Tests the linked node directly, without the FindLinkNode lookup IsExtendingSegment
        // makes.
        if (entry.cost <= 0 || other->kind != kObjectSegment ||
            SegmentExtendsBeyondHeads(other) == 0)
            continue;
        best = std::max(best,
                        SingleRaise(x, BaseObjectScore(kObjectSegment, other->index), entry.cost));
    }
    return best;
}

} // namespace

// Any kind not listed must be a symbol code, checked as an engine fault, and reads the symbol's
// value.
int32_t GetObjectMatchDistance(int32_t kind, int32_t index) {
    switch (kind) {
    case kObjectSegment:
        return GetSegmentDistance(index);
    case kObjectNotehead:
        return GetNoteheadDistance(index);
    case kObjectRun:
        return GetRunObjectDistance(index);
    case kObjectBand:
        return GetBandDistance(index);
    case kObjectBarline:
        return GetBarlineCost(index);
    case kObjectShortLine:
        return GetShortLineScore(index);
    case kObjectTextWord:
        return GetTextWordScore(index);
    case kObjectLyricWord:
        return GetLyricWordScore(index);
    default:
        EngineCheck(IsSymbolCode(kind) != 0);
        return GetSymbolValue(index);
    }
}

double StaveRelativeSizeScore(int32_t width, int32_t height) {
    const double u = SpacePixels();
    // A box one page space square gives 4, a two-by-two box about 5.66.
    return 4 * std::pow((width / u) * (height / u), 0.25);
}

double ObjectPriorFactor(int32_t kind, int32_t index) {
    // The s that ScoreFromDistance takes for this object.
    return std::exp(SizeExponent(kind, index));
}

double SizeExponent(int32_t kind, int32_t index) {
    double k = 0;
    // Segments and short lines get 2.5 and noteheads 4.5. Runs and bands grow as three times the
    // fourth root of their column span in page spaces. A barline gets 5 instead of 2.5 when
    // IsBarlineLinked holds.
    switch (kind) {
    case kObjectSegment:
    case kObjectShortLine:
        k = 2.5;
        break;
    case kObjectNotehead:
        k = 4.5;
        break;
    case kObjectRun:
        k = 3 * std::pow((GetRunObjectSecondEnd(index).x - GetRunObjectFirstEnd(index).x) /
                             SpacePixels(),
                         0.25);
        break;
    case kObjectBand:
        k = 3 * std::pow(std::abs(GetBandFirstPoint(index).x - GetBandSecondPoint(index).x) /
                             SpacePixels(),
                         0.25);
        break;
    case kObjectBarline:
        k = IsBarlineLinked(index) != 0 ? 5.0 : 2.5;
        break;
    case kObjectTextWord:
    case kObjectLyricWord: {
        const EngineBox box = WordBox(kind, index);
        k = StaveRelativeSizeScore(box.right - box.left, box.bottom - box.top);
        break;
    }
    // Other kinds must be symbol codes and are sized by their box like words.
    default: {
        EngineCheck(IsSymbolCode(kind) != 0);
        const EngineBox box = GetSymbolBox(index);
        k = StaveRelativeSizeScore(box.right - box.left, box.bottom - box.top);
    }
    }
    return k;
}

double ScoreFromDistance(int32_t distance, double s) {
    // The distance is in 1024ths: at 1024 the score is 1/2, at 0 it is s/(s+1), and larger s makes
    // the fall steeper.
    return s / (s + std::pow(s, distance / 1024.0));
}

double BoxScoreFromDistance(int32_t distance, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    return ScoreFromDistance(distance,
                             std::exp(StaveRelativeSizeScore(right - left, bottom - top)));
}

// s / (s + s^m) is 1 / (1 + e^(k (m - 1))) with s = e^k: one exponential instead of three.
double BaseObjectScore(int32_t kind, int32_t index) {
    // A segment (k = 2.5) at distance 512 has m = 0.5 and scores 1 / (1 + e^-1.25) ≈ 0.78.
    const double m = GetObjectMatchDistance(kind, index) / 1024.0;
    return 1 / (1 + std::exp(SizeExponent(kind, index) * (m - 1)));
}

double SingleRaise(double x, double b, double c) {
    // With probability b the link is real and the odds x/(1 - x) are multiplied by 1/c, otherwise
    // x is kept. c = 1 or b = 0 leaves x; x = 0.5, b = 0.8, c = 0.5 gives 0.5 · (0.2 + 0.8/0.75) ≈
    // 0.63.
    return x * ((1 - b) + b / (x + c * (1 - x)));
}

double SingleRaise(double x, double b, int32_t cost) {
    // Integer costs are read as 1024ths.
    return SingleRaise(x, b, cost / 1024.0);
}

double TwoClassRaise(double x, double b1, double c1, double b2, double c2) {
    // The same mixture over whether each of two links is real; both together multiply the odds by
    // 1/(c1 c2). b2 = 0 reduces it to SingleRaise(x, b1, c1).
    return x * ((1 - b1) * (1 - b2) + b1 * (1 - b2) / (x + c1 * (1 - x)) +
                (1 - b1) * b2 / (x + c2 * (1 - x)) + b1 * b2 / (x + c1 * c2 * (1 - x)));
}

double RaiseByBestLink(const LinkNode* node, ObjectPredicate predicate, double x) {
    // Starting best at x means a link never lowers the score, and a node without a qualifying link
    // keeps x.
    double best = x;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkEntry& entry = node->links[i];
        if (entry.cost <= 0)
            continue;
        const LinkNode* other = NodeAt(entry.other);
        if (predicate(other->kind, other->index) == 0)
            continue;
        best =
            std::max(best, SingleRaise(x, BaseObjectScore(other->kind, other->index), entry.cost));
    }
    return best;
}

double RaiseByBestLinkOfKind(const LinkNode* node, int32_t kind, double x) {
    double best = x;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkEntry& entry = node->links[i];
        const LinkNode* other = NodeAt(entry.other);
        if (entry.cost <= 0 || other->kind != kind)
            continue;
        best =
            std::max(best, SingleRaise(x, BaseObjectScore(other->kind, other->index), entry.cost));
    }
    return best;
}

// Each class keeps the link that raises most; the two raises combine as independent evidence.
double RaiseByTwoLinkClasses(const LinkNode* node, ObjectPredicate first, ObjectPredicate second,
                             double x) {
    // A class with no qualifying link keeps b = 0 and c = 1, so it adds nothing to the final
    // TwoClassRaise.
    double b[2] = {0, 0};
    double c[2] = {1, 1};
    double best[2] = {x, x};
    const ObjectPredicate classes[2] = {first, second};
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkEntry& entry = node->links[i];
        if (entry.cost <= 0)
            continue;
        const LinkNode* other = NodeAt(entry.other);
        bool passes[2];
        for (int32_t k = 0; k < 2; ++k)
            passes[k] = classes[k](other->kind, other->index) != 0;
        if (!passes[0] && !passes[1])
            continue;
        const double bo = BaseObjectScore(other->kind, other->index);
        const double co = entry.cost / 1024.0;
        const double v = SingleRaise(x, bo, co);
        // A link that passes both predicates may become the best of both classes.
        for (int32_t k = 0; k < 2; ++k)
            if (passes[k] && v > best[k]) {
                best[k] = v;
                b[k] = bo;
                c[k] = co;
            }
    }
    return TwoClassRaise(x, b[0], c[0], b[1], c[1]);
}

int32_t SegmentExtendsBeyondHeads(const LinkNode* node) {
    // The row bounds come from block[0] of every linked notehead, the stave from the last one
    // seen.
    int32_t smallest = 0, largest = 0, stave = -1;
    bool any = false;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkNode* other = NodeAt(node->links[i].other);
        if (other->kind != kObjectNotehead)
            continue;
        int32_t block[3];
        GetNoteheadRowBlock(other->index, block);
        smallest = any ? std::min(smallest, block[0]) : block[0];
        largest = any ? std::max(largest, block[0]) : block[0];
        stave = block[1];
        any = true;
    }
    // A segment with no linked notehead, or whose heads have no stave, never counts as extending.
    if (!any || stave < 0)
        return 0;
    CheckEngineIndex(stave, GetEngineStaveCount());
    const int32_t e = PercentOfStaveSpace(stave, 100);
    const EnginePoint start = GetSegmentStart(node->index);
    const EnginePoint end = GetSegmentEnd(node->index);
    // Answers 0 only when the start is within one stave space of the smallest head row and the end
    // within one of the largest. With heads at 100 and 140, space 20, start 95 and end 170, it
    // answers 1 because the end is 30 past.
    return std::abs(start.y - smallest) < e && std::abs(end.y - largest) < e ? 0 : 1;
}

int32_t IsNoteheadKind(int32_t kind, int32_t) {
    return kind == kObjectNotehead ? 1 : 0;
}

int32_t IsRunOrFlagKind(int32_t kind, int32_t) {
    return kind == kObjectRun || IsFlagSymbolKind(kind) != 0 ? 1 : 0;
}

int32_t IsBarlineCandidateKind(int32_t kind, int32_t) {
    return kind == kObjectBarline ? 1 : 0;
}

int32_t IsExtendingSegment(int32_t kind, int32_t index) {
    return kind == kObjectSegment && SegmentExtendsBeyondHeads(FindLinkNode(kind, index)) != 0 ? 1
                                                                                               : 0;
}

double ScoreLinkNode(const LinkNode* node) {
    const int32_t kind = node->kind;
    const int32_t index = node->index;
    double x = BaseObjectScore(kind, index);
    switch (kind) {
    case kObjectSegment:
        // Only segments reaching past their heads are raised, by their best notehead link and
        // their best run or flag link.
        if (SegmentExtendsBeyondHeads(node) != 0)
            x = RaiseByTwoLinkClasses(node, IsNoteheadKind, IsRunOrFlagKind, x);
        break;
    case kObjectNotehead:
        x = RaiseByExtendingSegment(node, x);
        break;
    case kObjectRun:
        x = ScoreRunNode(node, index, x);
        break;
    case kObjectBand:
    case kObjectBarline:
    case kObjectShortLine:
        break;
    case kObjectTextWord:
    case kObjectLyricWord: {
        const int32_t line = index / kWordsPerLine;
        const int32_t words = kind == kObjectTextWord ? GetTextLineElementCount(line)
                                                      : GetLyricLineElementCount(line);
        // A two-word line turns 0.25 into 0.5; max keeps a line with no words from dividing by
        // zero.
        x = std::pow(x, 1.0 / std::max(words, 1));
        break;
    }
    default:
        EngineCheck(IsSymbolCode(kind) != 0);
        x = ScoreSymbolNode(node, x, kind, index);
    }
    // Every kind ends clamped to kMinimumScore..kMaximumScore.
    return std::clamp(x, kMinimumScore, kMaximumScore);
}
