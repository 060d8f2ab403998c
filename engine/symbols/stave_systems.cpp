/*
 * Finishes the stave table: it numbers systems from barlines, flags braces between staves, brings
 * each system's ends onto one skewed line, and marks the vertical segments that lie on stave
 * lines. AssignSystemNumbers asks AreStavesBarlineJoined about each stave and the one above it.
 * That check walks the pair's width and uses IsSlantedLineInked to test for slanted ink running
 * from the upper stave's top line to the lower stave's bottom line. FindSystemBraces and
 * AlignSystemEnds read the system numbers it sets. Lengths scale with PageStaveSpace through
 * Spaces.
 */
#include "engine/symbols/stave_systems.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/directional_features.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/page_bitmap.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/vertical_segments.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/glyph_matching.h"
#include "engine/symbols/stave_candidates.h"

namespace {

// A brace's box must be under 100000 pixels.
constexpr int64_t kBraceLargestArea = 100000;

// A length of so many page stave spaces, in whole pixels, at least 1.
int32_t Spaces(double spaces) {
    // PageStaveSpace is x1024, so a 20-pixel space (20480) makes Spaces(0.6) = lround(12.0) = 12;
    // a result that rounds to 0, such as Spaces(0.01) = lround(0.2), is raised to 1.
    return std::max(1, static_cast<int32_t>(std::lround(spaces * PageStaveSpace / 1024.0)));
}

// True only for a black pixel on the page; positions off the page read as white.
bool BlackOrOff(int32_t row, int32_t column) {
    return IsOnPage(row, column) && PagePixel(row, column);
}

int32_t BottomLine(int32_t stave) {
    return EngineStaves[stave].lineCount - 1;
}

} // namespace

bool IsSlantedLineInked(int32_t top, int32_t s, int32_t bottom, int32_t x, int32_t allowedGap) {
    const int32_t h = bottom - top;
    if (h <= 0)
        return false;
    int32_t white = 0, gap = 0;
    for (int32_t r = top; r <= bottom; ++r) {
        // The column moves linearly from s at the top row to x at the bottom row, truncated toward
        // zero; the 64-bit product keeps row times column from overflowing.
        const int32_t c = s + static_cast<int32_t>((int64_t{r - top} * (x - s)) / h);
        // A black pixel or black left neighbour counts, which tolerates the one-column steps of
        // the truncated path; each black pixel restarts the white stretch.
        if (BlackOrOff(r, c) || BlackOrOff(r, c - 1)) {
            gap = 0;
            continue;
        }
        ++white;
        if (++gap > allowedGap)
            return false;
    }
    // Example: top 100 and bottom 140 give h = 40, so the line holds only with at most 9 white
    // rows in all.
    return white < h / 4;
}

int32_t GetStavePairHeight(int32_t stave) {
    CheckEngineIndex(stave, EngineStaveCount);
    EngineCheck(stave >= 1);
    const EngineStave& u = EngineStaves[stave - 1];
    const EngineStave& l = EngineStaves[stave];
    // g averages both staves' first and end columns, so both lines are read at one shared column.
    const int32_t g = (u.firstColumn + l.firstColumn + u.endColumn + l.endColumn) / 4;
    return GetEngineStaveLineY(stave, BottomLine(stave), g) - GetEngineStaveLineY(stave - 1, 0, g);
}

bool AreStavesBarlineJoined(int32_t i) {
    CheckEngineIndex(i, EngineStaveCount);
    EngineCheck(i >= 1);
    const EngineStave& u = EngineStaves[i - 1];
    const EngineStave& l = EngineStaves[i];
    // Pairs whose starts or ends differ by more than 20 spaces are refused before any pixel is
    // read.
    const int32_t apart = Spaces(20);
    if (std::abs(u.firstColumn - l.firstColumn) > apart ||
        std::abs(u.endColumn - l.endColumn) > apart)
        return false;
    const int32_t width = PageBits.width;
    // How far the barlines lean over the pair's height along the page skew.
    const int32_t lean =
        static_cast<int32_t>((int64_t{GetStavePairHeight(i)} * PageSkew + 512) >> 10);
    const int32_t v = Spaces(0.6), a = Spaces(0.5), b = Spaces(1);
    const int32_t startZoneEnd = std::max(u.firstColumn, l.firstColumn) + Spaces(2);
    // The step after a hit is 5 spaces, without the floor of Spaces, so one thick barline is not
    // counted twice; with a 20-pixel space x jumps by 101, and a skip of 0 still advances by 2.
    const int32_t skip = static_cast<int32_t>(std::lround(5.0 * PageStaveSpace / 1024.0));
    int32_t hits = 0;
    const int32_t end = std::min(width, std::max(u.endColumn, l.endColumn) + a);
    for (int32_t x = std::max(0, std::min(u.firstColumn, l.firstColumn) - a);
         x < end && hits <= 1;) {
        const int32_t bottom = GetEngineStaveLineY(i, BottomLine(i), x);
        const int32_t xt = x + lean;
        const int32_t top = GetEngineStaveLineY(i - 1, 0, std::clamp(xt, 0, width - 1));
        const int32_t ym = (bottom + top) / 2, xm = (x + xt - v) / 2;
        // A cheap look between the staves first: ink above and below the middle.
        if (CountBlackInRect(ym, xm, ym + a + 1, xm + v + 1) == 0 ||
            CountBlackInRect(ym - a, xm, ym + 1, xm + v + 1) == 0) {
            ++x;
            continue;
        }
        // A bracket or brace at the start may leave a wider gap.
        const int32_t allowedGap = x < l.firstColumn + b ? b : a;
        // Start columns within v of xt are tried at the top row, each drawn down to (bottom, x);
        // the first that holds ends the search.
        const int32_t first = std::min(width - 1, std::max(0, xt - v));
        const int32_t last = std::min(width - 1, std::max(0, xt + v));
        bool held = false;
        for (int32_t s = first; s <= last && !held; ++s)
            held = IsSlantedLineInked(top, s, bottom, x, allowedGap);
        if (!held) {
            ++x;
            continue;
        }
        // A hit within two spaces of the later start counts twice, so one barline at the system's
        // start is enough; elsewhere two separate barlines are needed.
        hits += x < startZoneEnd ? 2 : 1;
        x += skip == 0 ? 2 : skip + 1;
    }
    return hits >= 2;
}

// Numbers start at 0 and grow by one at each pair that is not joined: with joins only at staves 1
// and 3 of four staves, the numbers are 0, 0, 1, 1.
void AssignSystemNumbers() {
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        EngineStaves[i].system =
            i == 0 ? 0 : EngineStaves[i - 1].system + (AreStavesBarlineJoined(i) ? 0 : 1);
}

bool IsBraceBetween(int32_t upper, int32_t lower) {
    const EngineStave& u = EngineStaves[upper];
    const EngineStave& l = EngineStaves[lower];
    const int32_t width = PageBits.width;
    const int32_t f = (u.firstColumn + l.firstColumn) / 2;
    // The band is the columns from 1.5 to 0.5 spaces left of the pair's mean start, clamped to the
    // page; a pair starting at the left edge has an empty band and so no brace.
    const int32_t bandFirst = std::clamp(f - Spaces(1.5), 0, width);
    const int32_t bandEnd = std::clamp(f - Spaces(0.5), 0, width);
    if (bandFirst >= bandEnd)
        return false;

    // The object's rows: the first inked row of the band in the upper half of the upper stave,
    // and the last in the lower half of the lower stave.
    int32_t top = -1;
    const int32_t upperTop = GetEngineStaveLineY(upper, 0, u.firstColumn);
    const int32_t upperCentre = GetEngineStaveCentreY(upper, u.firstColumn);
    for (int32_t r = upperTop; r < upperCentre && top < 0; ++r)
        if (CountBlackInRow(r, bandFirst, bandEnd) > 0)
            top = r;
    int32_t bottom = -1;
    const int32_t lowerBottom = GetEngineStaveLineY(lower, BottomLine(lower), l.firstColumn);
    const int32_t lowerCentre = GetEngineStaveCentreY(lower, l.firstColumn);
    for (int32_t r = lowerBottom; r >= lowerCentre && bottom < 0; --r)
        if (CountBlackInRow(r, bandFirst, bandEnd) > 0)
            bottom = r + 1;
    if (top < 0 || bottom < 0 || bottom <= top)
        return false;

    // Its thickest column must be inked over more than three spaces.
    int32_t best = -1, bestCount = 0;
    for (int32_t c = bandFirst; c < bandEnd; ++c) {
        const int32_t count = CountBlackInColumn(c, top, bottom);
        if (count > bestCount) {
            best = c;
            bestCount = count;
        }
    }
    if (best < 0 || bestCount <= Spaces(3))
        return false;

    // Its width: the inked columns around that one.
    const int32_t leftLimit = std::max(0, f - Spaces(2.5));
    const int32_t rightLimit = std::min(width - 1, f - Spaces(0.25));
    // The object grows from its thickest column while each next column has ink in those rows:
    // leftward up to 2.5 spaces before the mean start, rightward up to a quarter space before it.
    int32_t left = best, right = best;
    while (left - 1 >= leftLimit && CountBlackInColumn(left - 1, top, bottom) != 0)
        --left;
    while (right + 1 <= rightLimit && CountBlackInColumn(right + 1, top, bottom) != 0)
        ++right;
    const int32_t objectWidth = right - left + 1;
    // The height is 64-bit so that the area product cannot overflow.
    const int64_t height = bottom - top;
    if (objectWidth <= Spaces(0.5) || height * objectWidth >= kBraceLargestArea)
        return false;

    // With no glyph class counted as a reject class there is nothing to match, so the bitmap is
    // never built.
    bool anyBraceClass = false;
    for (int32_t k = 0; k < GetClassCount(); ++k)
        anyBraceClass = anyBraceClass || IsRejectClass(GetClassCode(k)) != 0;
    if (!anyBraceClass)
        return false;

    ByteMap map{top, left, static_cast<int32_t>(height), objectWidth, nullptr, nullptr};
    BuildPageByteMap(&map);
    // The map's rows are copied into one contiguous buffer of height by width, row after row, and
    // the map is freed before matching.
    ArenaScratch<uint8_t> image(height * objectWidth);
    for (int32_t r = 0; r < height; ++r)
        std::copy_n(map.rowTable[r], objectWidth, &image[int64_t{r} * objectWidth]);
    FreeByteMap(&map);
    return MatchesRejectClass(objectWidth, image.get(), static_cast<int32_t>(height)) != 0;
}

void FindSystemBraces() {
    // Only pairs within one system are tested; the last stave of each system keeps whatever
    // joinFlag it held before.
    for (int32_t i = 0; i + 1 < EngineStaveCount; ++i)
        if (EngineStaves[i].system == EngineStaves[i + 1].system)
            EngineStaves[i].joinFlag = IsBraceBetween(i, i + 1) ? 1 : 0;
}

void AlignSystemEnds() {
    const int32_t width = PageBits.width;
    auto along = [](int32_t centre) {
        return static_cast<int32_t>((int64_t{PageSkew} * centre + 512) >> 10);
    };
    for (int32_t first = 0; first < EngineStaveCount;) {
        int32_t end = first + 1;
        while (end < EngineStaveCount && EngineStaves[end].system == EngineStaves[first].system)
            ++end;
        const int32_t count = end - first;
        // Each end is shifted along the skew before averaging. Example: starts 100 and 104 with
        // offsets 10 and 14 give 110 and 118, whose mean is 114, so the new starts are 104 and
        // 100.
        int64_t sumFirst = 0, sumEnd = 0;
        for (int32_t i = first; i < end; ++i) {
            sumFirst += EngineStaves[i].firstColumn +
                        along(GetEngineStaveCentreY(i, EngineStaves[i].firstColumn));
            sumEnd += EngineStaves[i].endColumn +
                      along(GetEngineStaveCentreY(i, EngineStaves[i].endColumn));
        }
        const int32_t commonFirst = static_cast<int32_t>(std::lround(double(sumFirst) / count));
        const int32_t commonEnd = static_cast<int32_t>(std::lround(double(sumEnd) / count));
        for (int32_t i = first; i < end; ++i) {
            EngineStave& s = EngineStaves[i];
            const int32_t atFirst = along(GetEngineStaveCentreY(i, s.firstColumn));
            const int32_t atEnd = along(GetEngineStaveCentreY(i, s.endColumn));
            s.firstColumn = std::clamp(commonFirst - atFirst, 0, width - 1);
            s.endColumn = std::clamp(commonEnd - atEnd, 0, width - 1);
            ExtendStaveLineEnds(&s);
        }
        first = end;
    }
}

void MarkSegmentsOnStaveLines() {
    ClearSegmentFlags();
    if (EngineStaveCount == 0)
        return;
    // Forcing -1 makes the first segment prepare its column's spans; they are prepared again
    // whenever a segment's column differs from the last one prepared.
    StaveSpanColumn = -1;
    for (int32_t i = 0; i < VerticalSegmentCount; ++i) {
        const VerticalSegment& v = VerticalSegments[i];
        if (v.column != StaveSpanColumn)
            PrepareStaveSpans(v.column);
        const int64_t top = v.top * int64_t{1024}, end = v.end * int64_t{1024};
        auto lineAt = [&v](int64_t y1024, int64_t& y, int64_t& t, int64_t& d) {
            const StaveLinePlace at = FindStaveLineAtPrepared(static_cast<int32_t>(y1024));
            const EngineStave& s = EngineStaves[at.stave];
            y = s.lines[at.line][v.column];
            t = s.lineThickness;
            d = s.lineSpread;
        };
        int64_t y, t, d;
        // A piece of the line, a segment ending on it, and one starting on it.
        lineAt((v.top + v.end) * int64_t{512}, y, t, d);
        if (y + 1024 >= top && top >= y - 2 * d - t / 2 && y + t / 2 + 2 * d >= end &&
            end >= y - 1024)
            SetSegmentThirdFlag(i);
        // The second flag tests only the end, against the line found at the end; the first tests
        // only the top, against the line found at the top.
        lineAt(end, y, t, d);
        if (y + t / 2 + 2 * d >= end && end >= y - 1024)
            SetSegmentSecondFlag(i);
        lineAt(top, y, t, d);
        if (y + 1024 >= top && top >= y - 2 * d - t / 2)
            SetSegmentFirstFlag(i);
    }
    // Reset so that later lookups do not reuse the spans prepared here.
    StaveSpanColumn = -1;
}
