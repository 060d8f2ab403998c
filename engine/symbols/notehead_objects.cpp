/*
 * Finds the page's noteheads: each candidate from the notehead search is scored against the
 * notehead prototypes by directional features, the lists are sorted and their rejected candidates
 * trimmed, and distances are then raised by how far a candidate's width lies from the typical
 * width estimated for its head type. FindNoteheads runs these steps in that order, because the
 * width statistics rely on lists sorted by stave and position. The penalties leave a total weight
 * on each list (widthWeights), which both the per-type acceptance limit and GetNoteheadDistance
 * read. Accepted candidates become NoteheadObject entries, each indexed at its left and right
 * edge; the rest of the file reads them by number and builds each head's outline as a fan of
 * triangles.
 */
#include "engine/symbols/notehead_objects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/directional_features.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/object_index.h"
#include "engine/core/object_shapes.h"
#include "engine/core/page_bitmap.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_scaling.h"

NoteheadObjectState Noteheads = {};

namespace {

// Sizes the stack image in VerifyNoteheadCandidate; a larger window is rejected before any pixels
// are copied.
constexpr int32_t kWindowArea = 10000; // pixels of the largest window checked
constexpr int32_t kHistogramBins = 96;
constexpr int32_t kNeighbourReach = 10; // candidates compared on either side

// Per head type, offset is subtracted from a distance before types are compared, and threshold is
// the distance from which a candidate no longer counts in the width histogram.
struct HeadTypeConstants {
    int32_t type;
    int32_t offset;
    int32_t threshold;
};
constexpr HeadTypeConstants kHeadConstants[kHeadTypeCount] = {
    {0, 1400, 3000}, {1, 1800, 2900}, {2, 1800, 3000}, {4, 1200, 2700}};

// The outlines in thousandths of a head unit, (y, x) per point.
constexpr int32_t kUprightOutline[kNoteheadOutlinePoints][2] = {
    {0, -690},   {-250, -630}, {-410, -480}, {-500, -300}, {-500, 300},
    {-410, 480}, {-250, 630},  {0, 690},     {250, 630},   {410, 480},
    {500, 300},  {500, -300},  {410, -480},  {250, -630},  {0, -690}};
constexpr int32_t kSlantedOutline[kNoteheadOutlinePoints][2] = {
    {0, -690},   {-250, -520}, {-420, -230}, {-490, -120}, {-480, 450},
    {-400, 610}, {-250, 680},  {0, 690},     {250, 520},   {420, 230},
    {490, -120}, {480, -450},  {400, -610},  {250, -680},  {0, -690}};

const HeadTypeConstants& ConstantsOf(int32_t type) {
    return kHeadConstants[HeadTypeIndex(type)];
}

// The page's stave space rounded to whole pixels, x1024.
int32_t RoundedPageSpace() {
    // Adding half a pixel (512) and clearing the low ten bits rounds to the nearest whole pixel;
    // for example 5734 (about 5.6 px) becomes 6144 (6 px).
    return (PageStaveSpace + 512) & ~1023;
}

CandidateList& ListOf(int32_t type) {
    return NoteheadSearch.lists[HeadTypeIndex(type)];
}

const NoteheadObject& ObjectAt(int32_t i) {
    CheckEngineIndex(i, Noteheads.count);
    return Noteheads.objects[i];
}

// The width index of a candidate: its width in 1/320 of the stave's space.
int32_t WidthIndex(const NoteheadCandidate& c) {
    return static_cast<int32_t>(
        DivideRoundHalfAway(320 * int64_t{c.right - c.left}, PercentOfStaveSpace(c.stave, 1000)));
}

bool Overlaps(const NoteheadCandidate& a, const NoteheadCandidate& b) {
    // Strict comparisons, so heads that only touch (a.right == b.left) do not overlap.
    return a.left < b.right && b.left < a.right;
}

} // namespace

int32_t HeadDistanceOffset(int32_t type) {
    return ConstantsOf(type).offset;
}

int32_t HeadHistogramThreshold(int32_t type) {
    return ConstantsOf(type).threshold;
}

int32_t HeadAcceptanceBase(int32_t type) {
    switch (type) {
    case 0:
        // Normal heads get a looser limit when the rounded space is above 5 px; hollow heads get a
        // tighter one above 12 px.
        return RoundedPageSpace() <= 5 * 1024 ? 3280 : 3440;
    case 1:
        return RoundedPageSpace() <= 12 * 1024 ? 3390 : 3280;
    case 2:
    case 4:
        return 3000;
    default:
        AbortEngineThread();
    }
}

// Returns the nearest distance to a prototype of this head class, or kNoteheadRejected when the
// window is too large or no prototype comes within HeadAcceptanceBase.
int32_t VerifyNoteheadCandidate(const NoteheadCandidate& candidate, int32_t type) {
    const int32_t space = GetEngineStaveSpace(candidate.stave);
    const double fh = type == 2 ? 0.66 : type == 4 ? 0.41 : 0.62;
    const double fw = type == 4 ? 0.07 : 0.105;
    const int32_t l = RoundHalfAway(space * fh);
    const int32_t y = candidate.row1024;
    // Space and row are x1024, so the window spans l above and below the centre row, rounded to
    // pixels; for example, with a space of 10 px and type 0, l = 6349 and a centre at row 50 give
    // rows 44 to 55, height 12.
    const int32_t top = (y - l + 512) >> 10;
    const int32_t height = ((y + l + 512) >> 10) - top;
    const int32_t margin = RoundHalfAway((candidate.right - candidate.left) * fw);
    const int32_t left = candidate.left - margin;
    const int32_t width = candidate.right + margin - left;
    // Checked before the copy because image holds only kWindowArea bytes; a candidate 14 px wide
    // gets a margin of 1 px each side, so 12 x 16 = 192 passes.
    if (int64_t{height} * width > kWindowArea)
        return kNoteheadRejected;
    EngineCheck(height > 0 && width > 0 && height < kGlyphImageLimit && width < kGlyphImageLimit);
    uint8_t image[kWindowArea];
    uint8_t features[90];
    CopyPixelsToBytes(image, top, left, height, width);
    ComputeDirectionalFeatures(features, nullptr, nullptr, image, width, height);
    int32_t best = INT32_MAX;
    for (int32_t i = 0; i < NoteheadPrototypes.count; ++i) {
        const NoteheadPrototype& p = NoteheadPrototypes.prototypes[i];
        const int32_t kind = p.Kind();
        // Only prototypes of kinds 0, 1 and 3 whose head class equals this type count; the
        // smallest feature distance over them wins.
        if ((kind == 0 || kind == 1 || kind == 3) && p.HeadClass() == type)
            best = std::min(best, FeatureDistance(features, p.Features(), 90));
    }
    EngineCheck(best != INT32_MAX); // a page's head type without a prototype
    return best <= HeadAcceptanceBase(type) ? best : kNoteheadRejected;
}

void VerifyNoteheadCandidates(int32_t type) {
    CandidateList& list = ListOf(type);
    for (int32_t i = 0; i < list.count; ++i)
        list.items[i].distance = VerifyNoteheadCandidate(list.items[i], type);
}

bool NoteheadCandidateBefore(const NoteheadCandidate& a, const NoteheadCandidate& b) {
    // Accepted candidates sort before rejected ones; among accepted ones the order is stave, then
    // position, then left and right edge.
    const bool va = a.distance < kNoteheadRejected;
    const bool vb = b.distance < kNoteheadRejected;
    if (va != vb)
        return va;
    if (a.stave != b.stave)
        return a.stave < b.stave;
    if (a.position != b.position)
        return a.position < b.position;
    if (a.left != b.left)
        return a.left < b.left;
    return a.right < b.right;
}

void SortAndTrimCandidates(CandidateList* list) {
    std::stable_sort(list->items, list->items + list->count, NoteheadCandidateBefore);
    // After the sort every rejected candidate is at the end, so trimming from the back removes all
    // of them.
    while (list->count > 0 && list->items[list->count - 1].distance >= kNoteheadRejected)
        --list->count;
}

// Builds a histogram of width indexes from the unbeaten candidates of this type with distance
// below the type's threshold, then reads a peak, a half-height span and a confidence from it;
// confidence is 0 when the peak is too weak or too spread.
void EstimateHeadWidth(int32_t type, int32_t* confidence, int32_t* width) {
    int64_t histogram[kHistogramBins] = {};
    const int32_t g = HeadHistogramThreshold(type);
    CandidateList& merged = NoteheadSearch.merged;
    // The lists are sorted by stave and position: each (stave, position) is a run of each list.
    int32_t cursor[kHeadTypeCount] = {};
    for (int32_t stave = 0; stave < GetEngineStaveCount(); ++stave) {
        const int32_t lines = GetEngineStaveLineCount(stave);
        // Five-line staves are searched at positions -15 to 15, other staves from -1 to 2 x lines
        // - 1; candidates at other positions are skipped by the cursors and never counted.
        const int32_t lowest = lines == 5 ? -15 : -1;
        const int32_t highest = lines == 5 ? 15 : 2 * lines - 1;
        for (int32_t position = lowest; position <= highest; ++position) {
            merged.count = 0;
            for (int32_t t = 0; t < kHeadTypeCount; ++t) {
                const CandidateList& list = NoteheadSearch.lists[t];
                int32_t& k = cursor[t];
                // Each cursor only moves forward across all staves and positions, so each list is
                // walked once in total.
                while (k < list.count &&
                       (list.items[k].stave < stave ||
                        (list.items[k].stave == stave && list.items[k].position < position)))
                    ++k;
                for (; k < list.count && list.items[k].stave == stave &&
                       list.items[k].position == position;
                     ++k) {
                    NoteheadCandidate c = list.items[k];
                    c.type = kHeadTypes[t];
                    AppendCandidate(&merged, c);
                }
            }
            // All merged candidates are accepted, so within one (stave, position) this orders them
            // by left edge, which keeps overlapping heads near each other for the neighbour scan.
            std::stable_sort(merged.items, merged.items + merged.count, NoteheadCandidateBefore);
            for (int32_t i = 0; i < merged.count; ++i) {
                const NoteheadCandidate& c = merged.items[i];
                const int32_t d = c.distance;
                if (c.type != type || d >= g)
                    continue;
                // A better overlapping head of any type near it in the list takes the place.
                bool beaten = false;
                for (int32_t j = std::max(0, i - kNeighbourReach);
                     j <= std::min(merged.count - 1, i + kNeighbourReach) && !beaten; ++j) {
                    const NoteheadCandidate& o = merged.items[j];
                    // Offsets put the types on one scale; the candidate is dropped when any
                    // overlapping neighbour of another or the same type scores lower after its own
                    // offset is subtracted.
                    beaten = j != i && Overlaps(c, o) &&
                             o.distance - HeadDistanceOffset(o.type) < d - HeadDistanceOffset(type);
                }
                if (beaten)
                    continue;
                const int64_t gap = g - d;
                // The weight is 300 x (gap / g)^2: d = 0 gives 300, and with g = 3000 and d = 1500
                // it gives 75, so better matches count more.
                const int64_t m = DivideRoundHalfAway(DivideRoundHalfAway(gap * gap, g) * 300, g);
                const int32_t w = WidthIndex(c);
                EngineCheck(w >= 1 && w <= 95 && m <= 1000);
                histogram[w] += m;
            }
        }
    }
    // p is the first highest bin from 1 upward, so ties keep the narrower width.
    int32_t p = 1;
    for (int32_t b = 2; b < kHistogramBins; ++b)
        if (histogram[b] > histogram[p])
            p = b;
    // i and j are the outermost bins on each side of the peak that reach half its height (integer
    // half), or p itself when none does.
    int32_t i = p;
    for (int32_t b = 1; b < p; ++b)
        if (histogram[b] >= histogram[p] / 2) {
            i = b;
            break;
        }
    int32_t j = p;
    for (int32_t b = kHistogramBins - 1; b > p; --b)
        if (histogram[b] >= histogram[p] / 2) {
            j = b;
            break;
        }
    static constexpr int32_t kWeights[] = {1, 2, 3, 4, 3, 2, 1};
    // A 1-2-3-4-3-2-1 weighted sum of the seven bins centred on p, taken from bins 0 to 94 only.
    int64_t s = 0;
    for (int32_t k = 0; k < 7; ++k) {
        const int32_t b = p - 4 + k;
        if (b >= 0 && b <= 94)
            s += kWeights[k] * histogram[b];
    }
    // x falls as the half-height span widens against the peak; for p = 40, i = 36 and j = 44, x =
    // 0.4, and with s = 16000 the confidence is (500 - 200) x 0.4 = 120 and the width is 80, twice
    // the span's middle.
    const double x = 1 - 3.0 * (j - i) / p;
    *confidence = x > 0 && s >= 6432 ? static_cast<int32_t>((s / 32.0 - 200) * x) : 0;
    *width = i + j;
}

// Adds a x^2 to each distance, where x is the distance of 200 x width index from c, measured in
// units of (c - b) below c and (d - c) above; a is also added to the list's widthWeights.
void PenaliseHeadWidth(CandidateList* list, int32_t a, int32_t b, int32_t c, int32_t d) {
    list->widthWeights += a;
    for (int32_t k = 0; k < list->count; ++k) {
        NoteheadCandidate& entry = list->items[k];
        const double v = 200.0 * WidthIndex(entry);
        double x = 0;
        // A bound of 0 or below switches off the penalty on that side.
        if (b > 0 && v < c)
            x = (c - v) / (c - b);
        else if (d > 0 && v > c)
            x = (v - c) / (d - c);
        const int64_t grown = entry.distance + static_cast<int64_t>(x * x * a);
        // Capped below kNoteheadRejected so that a penalised candidate still sorts among the
        // accepted ones.
        entry.distance = static_cast<int32_t>(std::min<int64_t>(grown, kNoteheadRejected - 1));
    }
}

void ApplyHeadWidthStatistics() {
    for (CandidateList& list : NoteheadSearch.lists)
        list.widthWeights = 0;
    int32_t c0 = 0, w0 = 0, c1 = 0, w1 = 0, c2 = 0, w2 = 0, c4 = 0, w4 = 0;
    EstimateHeadWidth(0, &c0, &w0);
    EstimateHeadWidth(4, &c4, &w4);
    EstimateHeadWidth(1, &c1, &w1);
    EstimateHeadWidth(2, &c2, &w2);
    // Normal and small heads apart: the width between their two estimates.
    const int64_t e = int64_t{c0} + c4;
    if (e > 0) {
        // Both sides use the scale of 200 x width index: w x 100 is the centre of a type's span,
        // so t mixes 125% of the small heads' width and 80% of the normal heads', weighted by
        // their confidences.
        const int64_t t = DivideRoundHalfAway(int64_t{c4} * w4 * 125 + int64_t{c0} * w0 * 80, e);
        // Uses the confidences before clamping; small heads wider than t and normal heads narrower
        // than t get up to 2000 added.
        const int32_t f = static_cast<int32_t>(std::min<int64_t>(e, 2000));
        for (int32_t type : {4, 0}) {
            CandidateList& list = ListOf(type);
            for (int32_t k = 0; k < list.count; ++k) {
                const int64_t v = 200 * int64_t{WidthIndex(list.items[k])};
                if ((type == 4 && v > t) || (type == 0 && v < t))
                    list.items[k].distance =
                        std::min(list.items[k].distance + f, kNoteheadRejected - 1);
            }
        }
    }
    // Clamped so that no one type's penalty weight exceeds 1000.
    c0 = std::clamp(c0, 0, 1000);
    c4 = std::clamp(c4, 0, 1000);
    c1 = std::clamp(c1, 0, 1000);
    c2 = std::clamp(c2, 0, 1000);
    const int32_t confidences[] = {c0, c1, c2, c4};
    // Each list is penalised around its own width: from 80% to 125% of its centre, with no penalty
    // at exactly 100%.
    const int32_t widths[] = {w0, w1, w2, w4};
    for (int32_t t = 0; t < kHeadTypeCount; ++t)
        if (confidences[t] > 0)
            PenaliseHeadWidth(&NoteheadSearch.lists[t], confidences[t], 80 * widths[t],
                              100 * widths[t], 125 * widths[t]);
    // Without confident widths of their own, hollow and wide heads go by the normal heads'.
    if (c0 > 0) {
        // The borrowed penalty has half the normal heads' weight and is centred at 110% (hollow)
        // or 120% (wide) of the normal width.
        if (c1 == 0)
            PenaliseHeadWidth(&ListOf(1), c0 / 2, 80 * w0, 110 * w0, 170 * w0);
        if (c2 == 0)
            PenaliseHeadWidth(&ListOf(2), c0 / 2, 90 * w0, 120 * w0, 210 * w0);
    }
}

void MakeNoteheadObjects(int32_t type) {
    const CandidateList& list = ListOf(type);
    // The limit rises by an eighth of all the width-penalty weight put on this list; for example a
    // base of 3000 with widthWeights 400 gives 3050.
    const int64_t limit = list.widthWeights / 8 + HeadAcceptanceBase(type);
    for (int32_t k = 0; k < list.count; ++k) {
        const NoteheadCandidate& c = list.items[k];
        const int32_t row = (c.row1024 + 512) >> 10;
        // Candidates whose row or edges fall outside the page bitmap are dropped.
        if (row < 0 || row >= PageBits.height || c.left < 0 || c.right >= PageBits.width ||
            c.distance >= limit)
            continue;
        // Room is there because FindNoteheads allocated as many objects as all the trimmed lists
        // hold.
        NoteheadObject& o = Noteheads.objects[Noteheads.count++];
        o = {};
        o.left = c.left;
        o.right = c.right;
        o.row = row;
        o.stave = c.stave;
        o.position = c.position;
        o.type = type;
        o.distance = c.distance;
        // {-1, -1} marks that no accidental is attached yet.
        o.firstAccidental = {-1, -1};
        o.secondAccidental = {-1, -1};
    }
}

void IndexNoteheads() {
    for (int32_t i = 0; i < Noteheads.count; ++i) {
        const NoteheadObject& o = Noteheads.objects[i];
        // Each head is entered twice on its row, once at each edge, so a search from either side
        // finds it.
        AddToObjectIndex(kIndexNoteheadLeft, i, o.row, o.left);
        AddToObjectIndex(kIndexNoteheadRight, i, o.row, o.right);
    }
}

void RemoveNoteheadFromIndex(int32_t i) {
    // Called for the index check on i only.
    ObjectAt(i);
    RemoveFromObjectIndex(kIndexNoteheadLeft, i);
    RemoveFromObjectIndex(kIndexNoteheadRight, i);
}

void FindNoteheads() {
    FreeNoteheads();
    PrepareNoteheadSearch();
    SearchNoteheads();
    int32_t valid = 0;
    for (int32_t type : kHeadTypes) {
        VerifyNoteheadCandidates(type);
        SortAndTrimCandidates(&ListOf(type));
        valid += ListOf(type).count;
    }
    ApplyHeadWidthStatistics();
    // Allocated for at least one object so the array exists even when no candidate remains.
    if (ArenaAllocArray(Noteheads.objects, std::max(valid, 1)) == 0)
        FailHeap();
    Noteheads.count = 0;
    for (int32_t type : kHeadTypes)
        MakeNoteheadObjects(type);
    IndexNoteheads();
}

void FreeNoteheads() {
    FreeNoteheadSearch();
    ArenaFreeArray(Noteheads.objects);
    Noteheads = {};
}

int32_t GetNoteheadLeft(int32_t i) {
    return ObjectAt(i).left;
}
int32_t GetNoteheadRight(int32_t i) {
    return ObjectAt(i).right;
}
int32_t GetNoteheadRow(int32_t i) {
    return ObjectAt(i).row;
}
int32_t GetNoteheadType(int32_t i) {
    return ObjectAt(i).type;
}

int32_t GetNoteheadDistance(int32_t i) {
    const NoteheadObject& o = ObjectAt(i);
    const int64_t offset = HeadDistanceOffset(o.type);
    const int64_t mean = ListOf(o.type).widthWeights / 8;
    // Maps the offset-adjusted distance onto 0 to 1024 of the type's threshold range; type 0 with
    // no width weight and distance 2200 gives 1024 x 800 / 1600 = 512, and anything at or below
    // the offset gives 0.
    const int64_t scale = HeadHistogramThreshold(o.type) + mean - offset;
    return static_cast<int32_t>(
        DivideRoundHalfAway(1024 * std::max<int64_t>(0, o.distance - offset), scale));
}

void GetNoteheadRowBlock(int32_t i, int32_t* out) {
    const NoteheadObject& o = ObjectAt(i);
    // out must hold three values: row, stave and position.
    out[0] = o.row;
    out[1] = o.stave;
    out[2] = o.position;
}

int32_t IsNoteheadUsed(int32_t i) {
    return ObjectAt(i).used;
}

void MarkNoteheadUsed(int32_t i) {
    ObjectAt(i);
    Noteheads.objects[i].used = 1;
}

EnginePoint GetNoteheadOutlinePoint(int32_t type, int32_t point) {
    HeadTypeIndex(type);
    CheckEngineIndex(point, kNoteheadOutlinePoints);
    // Only type 2 uses the upright outline; every other type uses the slanted one.
    const auto& outline = type == 2 ? kUprightOutline : kSlantedOutline;
    return {outline[point][0], outline[point][1]};
}

int32_t NoteheadOutlineX(int32_t point, int32_t width, int32_t type) {
    const EnginePoint p = GetNoteheadOutlinePoint(type, point);
    // An outline x of 690 gives 544 x width in x1024 units, 6.25% beyond each side edge; for width
    // 12 that is 6528 against a half width of 6144.
    return RoundHalfAway(p.x / 1000.0 * 1088 * width / 1.38);
}

int32_t NoteheadOutlineY(int32_t point, int32_t space, int32_t type) {
    const EnginePoint p = GetNoteheadOutlinePoint(type, point);
    // Result in x1024 units; a y of 500 for type 0 with space 10240 gives 6400, plus 1024, which
    // is 7424.
    return RoundHalfAway(p.y / 1000.0 * (type == 4 ? 1.0 : 1.25) * space) + 1024;
}

void BuildNoteheadShape(int32_t index, ObjectShape* shape) {
    const NoteheadObject& o = ObjectAt(index);
    const int32_t width = o.right - o.left;
    const int32_t space = GetEngineStaveSpace(o.stave);
    // Centre in x1024 units with half a pixel added, so the >> 10 in corner rounds to the nearest
    // pixel.
    const int32_t cx = (o.left + o.right) * 512 + 512;
    const int32_t cy = o.row * 1024 + 512;
    constexpr int32_t kTriangles = kNoteheadOutlinePoints - 1;
    if (ArenaAllocArray(shape->triangles, kTriangles) == 0)
        FailHeap();
    shape->triangleCount = kTriangles;
    auto corner = [&](int32_t point) {
        return ShapeCorner{(cy + NoteheadOutlineY(point, space, o.type)) >> 10,
                           (cx + NoteheadOutlineX(point, width, o.type)) >> 10};
    };
    // Each triangle joins two consecutive outline points to the centre pixel; the outline's first
    // and last points are equal, so the fan closes.
    for (int32_t j = 1; j <= kTriangles; ++j)
        shape->triangles[j - 1] = {{corner(j - 1), corner(j), {o.row, cx >> 10}}};
}
