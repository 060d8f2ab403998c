/*
 * Turns the assembled stave table into the page's final staves. TidyStaves sorts the staves by the
 * top line's row at each stave's middle column, rates each one by how much of its lines is inked,
 * and drops narrow staves and the weaker of two that are too close. FinishStaves then settles
 * PageStaveSpace from a weighted histogram of stave spaces and locates each stave's true ends from
 * per-column scores. It then re-rates and drops staves that look odd, and passes on to system
 * numbering. Values named or suffixed 1024 are fixed point ×1024. PageStaveSpace must be set
 * before LocateAllStaveEnds and FilterFinishedStaves, because both measure in page spaces.
 */
#include "engine/symbols/stave_finish.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/integer_profiles.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/smoothing.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_systems.h"

namespace {

// Histogram bins are stave spaces in whole pixels; five-line staves only count in bins below
// kFiveLineSizeBins, other staves up to kStaveSizeBins.
constexpr int32_t kStaveSizeBins = 70;
constexpr int32_t kFiveLineSizeBins = 50;
// A five-line stave weighs ten times as much as another in the page's stave size.
constexpr int32_t kFiveLineWeight = 100;
constexpr int32_t kOtherWeight = 10;
// Peaks of the smoothed histogram at or below this height are ignored when choosing the rightmost
// and highest peaks.
constexpr int32_t kSizePeakFloor = 50;
// Added to the estimate's numerator with weight + 1 as divisor, so with nothing in the first 50
// bins the estimate is 25600 / 1.
constexpr int32_t kNoStaveSize = 25600; // 25 pixels
// A stave narrower than this many of its spaces is not one.
constexpr int32_t kNarrowestStaveSpaces = 25;
// Score of a stave column with no faults in ScoreStaveColumns; faults subtract from it down to 0.
constexpr int32_t kCleanColumnScore = 1000;
// Width of the blocks FindCleanestStaveBlock averages the column profile over.
constexpr int32_t kEndBlockColumns = 16;

// Nearest integer, halves away from zero.
int32_t Round(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// The page's stave space in whole pixels, at least 1.
int32_t PageSpacePixels() {
    return std::max(1, Round(PageStaveSpace / 1024.0));
}

// Rounds a ×1024 row to the nearest whole row, halves up: 2560 gives (3072 >> 10) = 3.
int32_t RoundedRow(int64_t value1024) {
    return static_cast<int32_t>((value1024 + 512) >> 10);
}

// Both rows inclusive: the count's end is passed as lastRow + 1.
bool InkIn(int32_t column, int32_t firstRow, int32_t lastRow) {
    return CountBlackInColumn(column, firstRow, lastRow + 1) > 0;
}

// Columns run from firstColumn up to endColumn exclusive, as every loop here uses them.
int32_t MidColumn(const EngineStave& s) {
    return (s.firstColumn + s.endColumn) / 2;
}

} // namespace

// Negative when a's top line is higher on the page; each stave is sampled at its own middle
// column, so staves with different spans still compare.
int32_t CompareStavesByTop(const EngineStave& a, const EngineStave& b) {
    return RoundedRow(a.lines[0][MidColumn(a)]) - RoundedRow(b.lines[0][MidColumn(b)]);
}

int32_t GetStaveTopAtMiddle(int32_t stave) {
    CheckEngineIndex(stave, EngineStaveCount);
    const EngineStave& s = EngineStaves[stave];
    return RoundedRow(s.lines[0][MidColumn(s)]);
}

int32_t GetStaveBottomAtMiddle(int32_t stave) {
    CheckEngineIndex(stave, EngineStaveCount);
    const EngineStave& s = EngineStaves[stave];
    return RoundedRow(s.lines[s.lineCount - 1][MidColumn(s)]);
}

bool HasBlackInColumnRange(int32_t column, int32_t first, int32_t end) {
    return CountBlackInColumn(column, first, end) > 0;
}

// Per line, counts the columns where the line's rounded row or a row next to it is black; over all
// lines, it counts the columns holding a segment. The quality is e × 50 / √staveSpace, rounded,
// with e at least 0. Example: five lines over 100 columns, all inked and all with segments, give
// total 500, 3 × 100, 5 × 100 and an outer-line term of 0, so e = 1300. With staveSpace 16384 (√ =
// 128) the quality is 65000 / 128 ≈ 508.
void RateEngineStave(EngineStave* stave) {
    const int32_t n = stave->lineCount;
    int32_t samples = 0;
    int32_t inked[kMaxStaveLines] = {};
    const int32_t from = std::max(stave->firstColumn, 0);
    const int32_t end = std::min(stave->endColumn, PageBits.width);
    for (int32_t c = from; c < end; ++c)
        for (int32_t j = 0; j < n; ++j) {
            if (stave->segments[j][2 * c] != -1)
                ++samples;
            const int64_t v = stave->lines[j][c];
            const int32_t r = RoundedRow(v);
            // Row 0, rows above the page and the last row are skipped, so r − 1 and r + 1 stay
            // inside the page.
            if (r != 0 && v + 512 >= 0 && r + 1 < PageBits.height &&
                (PagePixel(r - 1, c) || PagePixel(r, c) || PagePixel(r + 1, c)))
                ++inked[j];
        }
    int32_t fewest = 15000, total = 0;
    for (int32_t j = 0; j < n; ++j) {
        fewest = std::min(fewest, inked[j]);
        total += inked[j];
    }
    stave->segmentSamples = samples;
    stave->fewestInked = fewest;
    stave->inkedColumns = total;
    // The last term takes off ten times the amount by which the less inked outer line falls short
    // of the mean line, so staves with weak top or bottom lines rate lower.
    const int64_t e = int64_t{total} + 3 * int64_t{samples} + int64_t{n} * fewest +
                      10 * (int64_t{std::min(inked[0], inked[n - 1])} - total / n);
    // At least 1, so a zero stave space cannot divide by zero.
    const int64_t q =
        std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(double(stave->staveSpace))));
    stave->quality = static_cast<int32_t>(DivideRoundHalfAway(std::max<int64_t>(e, 0) * 50, q));
}

// The largest stave space in the table, 0 when it is empty.
int32_t ComputeMaxStaveSpace() {
    int32_t largest = 0;
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        largest = std::max(largest, EngineStaves[i].staveSpace);
    return largest;
}

void RemoveNarrowStaves() {
    for (int32_t i = 0; i < EngineStaveCount;) {
        const EngineStave& s = EngineStaves[i];
        // The width limit is 25 stave spaces rounded to whole pixels: a 16-pixel space needs at
        // least 400 columns.
        if (s.endColumn - s.firstColumn < kNarrowestStaveSpaces * ((s.staveSpace + 512) >> 10))
            RemoveEngineStave(i); // the next stave moves into place i
        else
            ++i;
    }
}

// Compares neighbours in table order, so the table must already be sorted by top. It returns after
// the first removal because RemoveEngineStave shifts the later indices.
bool RemoveOneOverlappingStave() {
    for (int32_t k = 0; k + 1 < EngineStaveCount; ++k) {
        const EngineStave& a = EngineStaves[k];
        const EngineStave& b = EngineStaves[k + 1];
        // Closer than a stave space between the upper one's bottom line and the lower one's top.
        const bool tooClose =
            GetStaveTopAtMiddle(k + 1) <
            GetStaveBottomAtMiddle(k) + ((a.staveSpace + b.staveSpace + 512) >> 10);
        if (!tooClose)
            continue;
        const bool overlap = a.firstColumn < b.endColumn && b.firstColumn < a.endColumn;
        if (!overlap && a.lineCount == b.lineCount)
            continue; // side by side: two pieces of one stave
        RemoveEngineStave(b.quality >= a.quality ? k : k + 1); // the upper one on a tie
        return true;
    }
    return false;
}

// A stable sort keeps staves with equal tops in their previous order. Rating must come before the
// overlap pass, which keeps the stave with the better quality.
void TidyStaves() {
    std::stable_sort(
        EngineStaves, EngineStaves + EngineStaveCount,
        [](const EngineStave& a, const EngineStave& b) { return CompareStavesByTop(a, b) < 0; });
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        RateEngineStave(&EngineStaves[i]);
    RemoveNarrowStaves();
    // Repeats single removals until a full scan removes nothing.
    while (EngineStaveCount > 1 && RemoveOneOverlappingStave()) {
    }
}

// Counts five-line staves ten times as heavily as other staves. Peaks are sought from bin 4 up,
// and the peak window w is about a tenth of the highest peak's bin: e = 16 gives w = (21 / 10) =
// 2.
int32_t EstimatePageStaveSize() {
    int32_t h[kStaveSizeBins] = {};
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        const EngineStave& st = EngineStaves[i];
        const int32_t s = (st.staveSpace + 512) >> 10;
        if (st.lineCount == 5 && s >= 0 && s < kFiveLineSizeBins)
            h[s] += kFiveLineWeight;
        else if (st.lineCount >= 2 && s >= 0 && s < kStaveSizeBins)
            h[s] += kOtherWeight;
    }
    int64_t weight = 0;
    // The weight covers only the first 50 bins, summed before smoothing.
    for (int32_t i = 0; i < kFiveLineSizeBins; ++i)
        weight += h[i];
    GaussianSmooth(h, kStaveSizeBins, 1.0, 0);
    const int32_t e = ArgMaxInRange(h, 4, kStaveSizeBins - 1);
    const int32_t f = h[e];
    const int32_t w = std::max(1, (e + 5) / 10);
    int32_t peaks[kStaveSizeBins];
    KeepLocalMaxima(peaks, h, kStaveSizeBins, w);
    // The rightmost clear peak (each later peak outranks the earlier ones) and the highest one.
    int32_t rightmost = 0, highest = 0;
    int64_t bestRanked = INT64_MIN, bestPlain = INT64_MIN;
    for (int32_t j = 4, rank = 0; j < kStaveSizeBins; ++j) {
        if (peaks[j] <= kSizePeakFloor)
            continue;
        // Adding rank × f (the highest smoothed height) makes each later peak above the floor
        // outrank all earlier ones, so bestRanked ends on the rightmost peak.
        const int64_t ranked = peaks[j] + int64_t{rank} * f;
        if (ranked > bestRanked) {
            bestRanked = ranked;
            rightmost = j;
        }
        if (peaks[j] > bestPlain) {
            bestPlain = peaks[j];
            highest = j;
        }
        ++rank;
    }
    // Refines a peak within ±w bins. When that window leaves bins 4 to 49, it searches the whole
    // range from bin 4 instead.
    auto peakAt = [&](int32_t j) {
        int32_t first = j - w, last = j + w;
        if (first < 4 || last >= kFiveLineSizeBins) {
            first = 4;
            last = kStaveSizeBins - 1;
        }
        return int64_t{PeakPositionInRange(h, first, last)};
    };
    const int64_t b1 = peakAt(rightmost), b2 = peakAt(highest);
    // The highest peak counts twice, the rightmost once, and 25 pixels once more in all.
    const int64_t num = 2 * b2 * weight / 3 + b1 * weight / 3 + kNoStaveSize;
    return static_cast<int32_t>(DivideRoundHalfAway(num, weight + 1));
}

// A column loses 1 fault for each inked gap centre and 3 for each blank line, each tested a fifth
// of a stave space either side. The penalty is scaled so that the worst case, 4n − 1 faults, costs
// at least 1000: five lines give 1140 / 19 = 60 per fault. Columns outside the stave stay 0.
void ScoreStaveColumns(int32_t stave, int32_t* profile) {
    std::fill_n(profile, PageBits.width, 0);
    const EngineStave& s = EngineStaves[stave];
    const int32_t n = s.lineCount;
    const int32_t a = std::max(1, PercentOfScaled(20, s.staveSpace));
    const int32_t penalty = Round(1140.0 / (4 * n - 1));
    int32_t y[kMaxStaveLines];
    for (int32_t c = std::max(s.firstColumn, 0); c < std::min(s.endColumn, PageBits.width); ++c) {
        for (int32_t j = 0; j < n; ++j)
            y[j] = GetEngineStaveLineY(stave, j, c);
        int32_t bad = 0;
        for (int32_t j = 0; j + 1 < n; ++j) {
            const int32_t mid = (y[j] + y[j + 1]) / 2;
            if (InkIn(c, mid - a, mid + a))
                ++bad;
        }
        for (int32_t j = 0; j < n; ++j)
            if (!InkIn(c, y[j] - a, y[j] + a))
                bad += 3;
        profile[c] = std::max(0, kCleanColumnScore - bad * penalty);
    }
}

static double EndSmoothingSigma(int32_t divisor) {
    return double(PageSpacePixels()) / divisor;
}

// The last block is also divided by 16, so a short final block averages lower. The blocks are
// smoothed with σ = a sixth of the page space, counted in blocks. The result is the centre column
// of the best block: block 10 gives 168.
int32_t FindCleanestStaveBlock(const int32_t* profile) {
    const int32_t width = PageBits.width;
    const int32_t blocks = (width + kEndBlockColumns - 1) / kEndBlockColumns;
    ArenaScratch<int32_t> b(blocks);
    for (int32_t i = 0; i < blocks; ++i) {
        int64_t sum = 0;
        for (int32_t c = i * kEndBlockColumns; c < std::min(width, (i + 1) * kEndBlockColumns); ++c)
            sum += profile[c];
        b[i] = static_cast<int32_t>(sum / kEndBlockColumns);
    }
    SmoothProfile(b.get(), blocks, EndSmoothingSigma(6));
    return kEndBlockColumns * ArgMaxInRange(b.get(), 0, blocks - 1) + kEndBlockColumns / 2;
}

// Works on pairs of columns and walks out from the centre each way while the smoothed values stay
// above the threshold. It returns odd columns 2i + 1 and 2j + 1. Example: a thinness of 1536 gives
// t = 128 and a threshold of 428; 2048 would give 556, which is capped at 500.
ColumnStretch FindCleanStaveStretch(const int32_t* profile, int32_t centre, int32_t thinness) {
    const int32_t width = PageBits.width;
    // Thin lines score lower where symbols cross them, so the threshold rises with thickness.
    const int32_t t = (thinness - 1024) / 4;
    const int32_t threshold = std::min(500, t < 0 ? 300 : 300 + t);
    const int32_t halves = (width + 1) / 2;
    ArenaScratch<int32_t> h(halves);
    for (int32_t i = 0; i < halves; ++i)
        h[i] = (profile[2 * i] + (2 * i + 1 < width ? profile[2 * i + 1] : 0)) / 2;
    SmoothProfile(h.get(), halves, EndSmoothingSigma(6));
    int32_t i = std::min(centre / 2 - 1, halves - 1);
    while (i > 0 && h[i] > threshold)
        --i;
    int32_t j = centre / 2 + 1;
    while (j < halves - 1 && h[j] > threshold)
        ++j;
    return {2 * i + 1, 2 * j + 1};
}

// Scores every column within two page spaces of the seed; all other columns score 0. The outside
// column lies about 0.3 page spaces beyond c and the inside column about 0.3 spaces plus one
// before it, mirrored for the End side. The scores are smoothed with σ = a twelfth of the page
// space. Start takes the first maximum and End the last, so ties favour the widest stave. For five
// lines, a column can score at most 4500 outside, 1000 for a barline and 7000 inside.
int32_t LocateStaveEnd(int32_t stave, int32_t seed, StaveSide side, int32_t* scores) {
    const int32_t width = PageBits.width;
    std::fill_n(scores, width, 0);
    const EngineStave& s = EngineStaves[stave];
    const int32_t n = s.lineCount;
    const int32_t a20 = std::max(1, PercentOfScaled(20, s.staveSpace));
    const int32_t a30 = std::max(1, PercentOfScaled(30, s.staveSpace));
    const int32_t a50 = std::max(1, PercentOfScaled(50, s.staveSpace));
    const int32_t a70 = std::max(1, PercentOfScaled(70, s.staveSpace));
    const int32_t o = std::min(-1, PercentOfScaled(-30, PageStaveSpace));
    const int32_t h = std::max(1, Round(0.6 * PageStaveSpace / 1024.0));
    const int32_t r = std::max(1, Round(2.0 * PageStaveSpace / 1024.0));
    int32_t y[kMaxStaveLines];
    for (int32_t c = std::max(0, seed - r); c < std::min(seed + r, width - 1); ++c) {
        const int32_t inside = side == StaveSide::Start ? c + o + h + 1 : c - o - h - 1;
        const int32_t outside = side == StaveSide::Start ? c + o : c - o;
        for (int32_t j = 0; j < n; ++j)
            y[j] = GetEngineStaveLineY(stave, j, c);
        int32_t score = 0;
        // Outside the end the lines and the gaps between them are empty...
        for (int32_t j = 0; j + 1 < n; ++j) {
            const int32_t mid = (y[j] + y[j + 1]) / 2;
            if (!InkIn(outside, mid - a20, mid + a20))
                score += 500;
        }
        for (int32_t j = 0; j < n; ++j)
            if (!InkIn(outside, y[j] - a20, y[j] + a20))
                score += 500;
        // ...at the end a barline may cross the lines...
        for (int32_t j = 0; j < n; ++j) {
            if (InkIn(c, y[j] - a50, y[j] - a20))
                score += 100;
            if (InkIn(c, y[j] + a20, y[j] + a50))
                score += 100;
        }
        // ...and inside it the lines are there, with clear gaps and nothing just above or below.
        for (int32_t j = 0; j + 1 < n; ++j) {
            const int32_t mid = (y[j] + y[j + 1]) / 2;
            if (!InkIn(inside, mid - a20, mid + a20))
                score += 500;
        }
        if (!InkIn(inside, y[0] - a70, y[0] - a30))
            score += 500;
        if (!InkIn(inside, y[n - 1] + a30, y[n - 1] + a70))
            score += 500;
        for (int32_t j = 0; j < n; ++j)
            if (InkIn(inside, y[j] - a20, y[j] + a20))
                score += 800;
        scores[c] = score;
    }
    SmoothProfile(scores, width, EndSmoothingSigma(12));
    return side == StaveSide::Start ? ArgMaxInRange(scores, 0, width - 1)
                                    : LastArgMaxInRange(scores, width - 1);
}

// The same two scratch arrays serve every stave. The clean stretch's first column seeds the Start
// search and its last column seeds the End search. The line ends are extended once both new ends
// are set.
void LocateAllStaveEnds() {
    ArenaScratch<int32_t> profile(PageBits.width);
    ArenaScratch<int32_t> scores(PageBits.width);
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        EngineStave& s = EngineStaves[i];
        ScoreStaveColumns(i, profile.get());
        const int32_t g = FindCleanestStaveBlock(profile.get());
        const ColumnStretch stretch =
            FindCleanStaveStretch(profile.get(), g, s.lineThickness - 2 * s.lineSpread);
        s.firstColumn = LocateStaveEnd(i, stretch.first, StaveSide::Start, scores.get());
        s.endColumn = LocateStaveEnd(i, stretch.last, StaveSide::End, scores.get());
        ExtendStaveLineEnds(&s);
    }
}

// Only staves of four or more lines count. Another stave's ends are shifted by its vertical
// distance times PageSkew / 1024, and both ends must then lie within three page spaces of this
// stave's ends.
void CountAlignedStaves(int32_t stave) {
    EngineStave& k = EngineStaves[stave];
    const int32_t centre = GetEngineStaveCentreY(stave, MidColumn(k));
    const int32_t t = std::max(1, Round(3.0 * PageStaveSpace / 1024.0));
    int32_t aligned = 0;
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        const EngineStave& other = EngineStaves[i];
        if (i == stave || other.lineCount <= 3)
            continue;
        // Along the skew, a stave lower on the page starts further left.
        const int32_t shift = static_cast<int32_t>(
            (int64_t{GetEngineStaveCentreY(i, MidColumn(other)) - centre} * PageSkew + 512) >> 10);
        if (std::abs(other.firstColumn + shift - k.firstColumn) < t &&
            std::abs(other.endColumn + shift - k.endColumn) < t)
            ++aligned;
    }
    k.alignedStaves = aligned;
}

// Re-rates first, because the ends have moved. Alignment counts are taken only after the first
// removals, so removed staves add no company. An oddness above 100 drops a stave. Example: a
// five-line stave 60 spaces wide whose least inked line covers 95% of its columns scores 0 + 0 +
// 10 and stays. A one- to three-line stave with no aligned company on a page with a four-line or
// taller stave gets at least 240 and always goes.
void FilterFinishedStaves() {
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        RateEngineStave(&EngineStaves[i]);
    for (int32_t i = 0; i < EngineStaveCount;) {
        const EngineStave& s = EngineStaves[i];
        const int32_t w = s.endColumn - s.firstColumn;
        // Narrow, or a line inked in fewer than three quarters of the columns.
        if (w < kNarrowestStaveSpaces * ((s.staveSpace + 512) >> 10) ||
            4 * int64_t{s.fewestInked} < 3 * int64_t{w})
            RemoveEngineStave(i);
        else
            ++i;
    }
    bool tall = false;
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        CountAlignedStaves(i);
        tall = tall || EngineStaves[i].lineCount >= 4;
    }
    const int32_t sp = PageSpacePixels();
    for (int32_t i = 0; i < EngineStaveCount;) {
        const EngineStave& s = EngineStaves[i];
        const int32_t w = s.endColumn - s.firstColumn;
        if (w <= 0) {
            RemoveEngineStave(i);
            continue;
        }
        // Oddness: short (in stave spaces), lines with gaps, and few lines without company.
        const int32_t g = Round(double(w) / sp);
        // m is 200 times the share of columns where the least inked line has no ink.
        const int32_t m = Round(double(w - s.fewestInked) * 200 / w);
        int32_t odd = std::max(0, 30 - g) + std::max(0, 50 - g) + m;
        const bool alone = tall && s.alignedStaves == 0;
        switch (s.lineCount) {
        case 1:
            odd += (alone ? 200 : 0) + 40;
            break;
        case 2:
        case 3:
            odd += (alone ? 200 : 0) + 60;
            break;
        case 4:
        case 6:
            odd += 30;
            break;
        default:
            break;
        }
        if (odd > 100)
            RemoveEngineStave(i);
        else
            ++i;
    }
    // Table order is still top to bottom here, so the staves lowest on the page are dropped first.
    while (EngineStaveCount > kFinishedStaveLimit)
        RemoveEngineStave(EngineStaveCount - 1);
}

// PageStaveSpace is only replaced when the estimate is small enough. MaxStaveSpace is taken from
// the tidied table before the ends are located.
ErrorToken FinishStaves() {
    TidyStaves();
    if (EngineStaveCount == 0)
        return kTokenNoStaves;
    const int32_t size = EstimatePageStaveSize();
    if (size > kLargestPageStaveSpace)
        return kTokenBigStaves;
    PageStaveSpace = size;
    MaxStaveSpace = ComputeMaxStaveSpace();
    LocateAllStaveEnds();
    FilterFinishedStaves();
    if (EngineStaveCount == 0)
        return kTokenNoStaves;
    AssignSystemNumbers();
    FindSystemBraces();
    MarkSegmentsOnStaveLines();
    return nullptr;
}
