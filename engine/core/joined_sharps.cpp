/*
 * Finds blobs that are several sharps of a key signature touching one another and replaces each
 * with one blob per sharp. SplitJoinedSharps picks the nearest stave, runs the size and place
 * tests and unpacks the bits into SharpSplit.unpacked. FindSharpCount then reads those bytes to
 * choose a count and the sharps' stave positions. CutSharpPieces reads the same bytes again to cut
 * the pieces, so the unpack must come before both. SplitAllBlobs runs this over the blobs present
 * at its start and compacts the list once at the end.
 */
#include "engine/core/joined_sharps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/bit_ranges.h"
#include "engine/core/blob_bitmaps.h"
#include "engine/core/blobs.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/object_shapes.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"

// Shared by the split's steps: unpacked holds the current blob, piece is rebuilt for each cut
// piece, and counts and centroids hold one entry per column.
SharpSplitBuffers SharpSplit = {};

namespace {

// p percent of the stave's space in whole pixels, at least 1.
int32_t StavePercent(int32_t stave, int32_t p) {
    return std::max(1, PercentOfScaled(p, GetEngineStaveSpace(stave)));
}

double StaveSpacePixels(int32_t stave) {
    // staveSpace is held in 1/1024 pixels, so 12800 gives 12.5 pixels.
    CheckEngineIndex(stave, GetEngineStaveCount());
    return EngineStaves[stave].staveSpace / 1024.0;
}

// The row of a pitch position at the blob's left column, relative to the blob's top.
int32_t PositionRow(int32_t stave, int32_t position, const Blob& blob) {
    // GetEnginePitchY answers in 1/1024 pixels. Adding 512 before the floor division rounds to the
    // nearest row with halves going up, so 5632 (5.5 rows) gives row 6, and negative values round
    // the same way.
    return static_cast<int32_t>(
               FloorDivide(int64_t{GetEnginePitchY(stave, position, blob.left)} + 512, 1024)) -
           blob.top;
}

} // namespace

void ClearSharpSplitBuffers() {
    std::memset(&SharpSplit, 0, sizeof(SharpSplit));
}

int32_t InterpolateClamped(int32_t a, int32_t b, int32_t v, int32_t start, int32_t end) {
    if (v <= start)
        return a;
    if (v >= end)
        return b;
    // The step is computed in 64 bits. For a = 10, b = 20, v = 3, start = 0 and end = 4, it is 10
    // + round(30 / 4) = 10 + 8 = 18.
    return a + static_cast<int32_t>(DivideRoundHalfAway(int64_t{b - a} * (v - start), end - start));
}

int32_t IsSharpSplitCandidate(int32_t stave, int32_t top, int32_t left, int32_t height,
                              int32_t width) {
    // The area is computed in 64 bits. These bounds keep row * width + column inside the
    // SharpSplit byte buffers and keep every column inside counts and centroids.
    if (int64_t{height} * width >= kSharpSplitArea || width >= kSharpSplitColumns)
        return 0;
    const int32_t lines = GetEngineStaveLineCount(stave);
    // The top must lie between 2.5 spaces above the first line and 1.5 spaces below the last, both
    // lines measured at the blob's left column.
    if (top < GetEngineStaveLineY(stave, 0, left) - StavePercent(stave, 250) ||
        top > GetEngineStaveLineY(stave, lines - 1, left) + StavePercent(stave, 150))
        return 0;
    // The blob must be at least two spaces wide and three and a half spaces tall.
    return width >= StavePercent(stave, 200) && height >= StavePercent(stave, 350) ? 1 : 0;
}

int32_t FindSharpCount(const Blob& blob, int32_t stave, int32_t* positions) {
    const int32_t w = blob.width;
    const int32_t h = blob.height;
    // For each column, counts the ink pixels and takes their mean row; an empty column gets 0.
    for (int32_t c = 0; c < w; ++c) {
        int64_t rows = 0;
        int32_t count = 0;
        for (int32_t r = 0; r < h; ++r)
            if (SharpSplit.unpacked[r * w + c] != 0) {
                rows += r;
                ++count;
            }
        SharpSplit.counts[c] = count;
        SharpSplit.centroids[c] = count > 0 ? double(rows) / count : 0.0;
    }
    const double s = StaveSpacePixels(stave);
    const double* centroid = SharpSplit.centroids;
    // Counts are tried from 2 upward, and the first that passes every test wins. A count is tried
    // only when its piece width g lies between 0.9 and 1.4 spaces. For w = 30 and s = 10, n = 2
    // gives g = 15, which is skipped, and n = 3 gives g = 10, which is tried.
    for (int32_t n = 2; n <= kMostJoinedSharps; ++n) {
        const double g = double(w) / n;
        if (g < 0.9 * s || g > 1.4 * s)
            continue;
        double means[kMostJoinedSharps] = {};
        int32_t firsts[kMostJoinedSharps] = {};
        int32_t ends[kMostJoinedSharps] = {};
        bool fits = true;
        // The middle 60 % of each piece: its mean ink row and its stave position.
        for (int32_t i = 0; i < n && fits; ++i) {
            // With g = 10, piece 1 covers columns 12 up to, but not including, 18.
            firsts[i] = RoundHalfAway((i + 0.2) * g);
            ends[i] = RoundHalfAway((i + 0.8) * g);
            if (ends[i] <= firsts[i]) {
                fits = false;
                break;
            }
            double sum = 0;
            for (int32_t c = firsts[i]; c < ends[i]; ++c)
                sum += centroid[c];
            means[i] = sum / (ends[i] - firsts[i]);
            const StavePlace place =
                LocateOnEngineStave(RoundHalfAway(means[i]) + blob.top, blob.left, stave);
            positions[i] = place.position;
            // The piece's mean ink row must lie within 0.2 spaces of the stave position it rounds
            // to. A failure ends the loop and rejects this count.
            fits = std::abs(place.remainder) <= 0.2 * s;
        }
        // A key signature's sharps step down three half spaces or up four.
        for (int32_t i = 1; i < n && fits; ++i)
            fits = positions[i] == positions[i - 1] + 3 || positions[i] == positions[i - 1] - 4;
        if (!fits)
            continue;
        // The ink rises a quarter pixel per column, as a sharp's slanted bars do.
        double deviation = 0;
        int32_t columns = 0;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t c = firsts[i]; c < ends[i]; ++c) {
                // The expected centroid is the piece's mean row plus a quarter pixel for each
                // column left of the piece centre (i + 0.5) g. The mean absolute difference over
                // all middle columns must be at most 0.15 spaces.
                deviation += std::fabs(((i + 0.5) * g - c) * 0.25 + means[i] - centroid[c]);
                ++columns;
            }
        if (deviation / columns <= 0.15 * s)
            return n;
    }
    // When no count passes, positions may still hold values written while testing rejected counts.
    return 0;
}

void CutSharpPieces(int32_t index, int32_t n, int32_t stave, const int32_t* positions) {
    const Blob blob = GetBlob(index);
    const double s = StaveSpacePixels(stave);
    const double d = double(blob.width) / n;
    const int32_t hs = RoundHalfAway(s / 2);
    const int32_t r2 = RoundHalfAway(2 * s);
    const int32_t width = blob.width;
    for (int32_t i = 0; i < n; ++i) {
        auto column = [&](double f) { return std::clamp(RoundHalfAway(f * d), 0, width); };
        // Piece i spans a0 to b0, from 0.12 d before its nominal start to 0.12 d past its end, so
        // neighbours overlap. a1 and b1 are the inner columns that the slanted boundary reaches.
        // For d = 20 and i = 1, a0 = 18, a1 = 22, b1 = 36 and b0 = 42, so w = 24. For i = 0, a0
        // clamps to 0.
        const int32_t a0 = column(i - 0.12), a1 = column(i + 0.12);
        const int32_t b1 = column(i + 0.78), b0 = column(i + 1.12);
        const int32_t w = b0 - a0;
        // The piece is cleared each time because only the rows within two spaces of yc are written
        // below.
        std::memset(SharpSplit.piece, 0, sizeof(SharpSplit.piece));
        const int32_t yc = PositionRow(stave, positions[i], blob);
        const int32_t yp = i > 0 ? PositionRow(stave, positions[i - 1], blob) : 0;
        // yp and yn are 0 when there is no neighbour; they are read only when that neighbour
        // exists.
        const int32_t yn = i + 1 < n ? PositionRow(stave, positions[i + 1], blob) : 0;
        // The boundary to each neighbour is one slanted line seen from both sides: between the
        // two centres brought half a space closer for a step up, between the centres for a step
        // down.
        for (int32_t r = std::max(0, yc - r2); r < std::min(blob.height, yc + r2); ++r) {
            int32_t from = 0;
            if (i > 0)
                from = positions[i] < positions[i - 1]
                           ? InterpolateClamped(a0, a1, r, yc + hs, yp - hs)
                           : InterpolateClamped(a1, a0, r, yp, yc);
            int32_t to = width;
            if (i + 1 < n)
                to = positions[i] < positions[i + 1]
                         ? InterpolateClamped(b0, b1, r, yc, yn)
                         : InterpolateClamped(b1, b0, r, yn + hs, yc - hs);
            // Columns are clipped to [a0, b0) and shifted to the piece's own origin at a0, with a
            // row stride of w.
            for (int32_t c = std::max(from, a0); c < std::min(to, b0); ++c)
                SharpSplit.piece[r * w + (c - a0)] = SharpSplit.unpacked[r * width + c];
        }
        if (w <= 0)
            continue;
        // AddBlob may move the blob array: the pieces are written through their own index.
        uint32_t* bits = AddBlob(blob.top, blob.left + a0, blob.height, w);
        // Pixel k = r * w + c sets bit k & 31 of word k >> 5.
        for (int64_t k = 0; k < int64_t{blob.height} * w; ++k)
            if (SharpSplit.piece[k] != 0)
                bits[k >> 5] |= 1u << (k & 31);
        // The piece just appended is the last blob, and TrimBlob shrinks it.
        TrimBlob(&BlobList.blobs[BlobList.count - 1]);
    }
    // The joined blob is only marked here; CompactBlobs in SplitAllBlobs takes it out of the list.
    BlobList.blobs[index].state = kBlobRemoved;
}

void SplitJoinedSharps(int32_t index) {
    const Blob blob = GetBlob(index);
    if (blob.pixels == nullptr || GetEngineStaveCount() == 0)
        return;
    // The stave nearest the blob's vertical centre, measured at its left column.
    const int32_t stave = FindNearestEngineStave(blob.top + blob.height / 2, blob.left);
    if (IsSharpSplitCandidate(stave, blob.top, blob.left, blob.height, blob.width) == 0)
        return;
    UnpackBits(SharpSplit.unpacked, blob.height, blob.width, blob.pixels);
    int32_t positions[kMostJoinedSharps] = {};
    const int32_t n = FindSharpCount(blob, stave, positions);
    // A result of 0 leaves the blob unchanged.
    if (n > 1)
        CutSharpPieces(index, n, stave, positions);
}

void SplitAllBlobs() {
    // Pieces added during the loop are not examined again.
    const int32_t count = GetBlobCount();
    for (int32_t i = 0; i < count; ++i)
        SplitJoinedSharps(i);
    // Compaction runs once, after the loop, so the blob indices stay valid while the loop runs.
    CompactBlobs();
}
