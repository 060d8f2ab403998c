/*
 * Refingers fretted chord shapes when music is transposed. A grid holds, for each string, a played
 * flag and a fret, plus a list of pitches pushed off the grid. Refinger shifts every fret, may
 * move the whole shape across strings, chooses a base fret, displaces strings too far above it,
 * and tries to put displaced pitches back into gaps, scoring each layout with ShapeCost.
 * TransposeGridRecord chains reading, refingering and writing back. CGuitarTabStaffChord reads
 * packed tab chord groups and rewrites them in a staff stream, where the rewritten group may
 * differ in length.
 */
#include "output/transpose/guitar_grid.h"

#include "output/walker/export_error.h"
#include "output/walker/text_records.h"

#include <cstdio>

CGuitarGrid::CGuitarGrid(int32_t stringCount) : strings(stringCount) {
    if (stringCount < 1 || stringCount > kMaxGridStrings)
        ThrowExportError();
}

void CGuitarGrid::Assign(const CGuitarGrid& other) {
    // Whole-grid copy is allowed only between grids with the same string count.
    if (other.strings != strings)
        ThrowExportError();
    *this = other;
}

int32_t CGuitarGrid::OpenStringPitch(int32_t string) {
    static constexpr int32_t kOpen[6] = {0, 5, 10, 15, 19, 24};
    // Only six strings have an open pitch here, so any grid operation that reaches a string above
    // 5 aborts.
    if (string < 0 || string > 5)
        ThrowExportError();
    return kOpen[string];
}

void CGuitarGrid::SetPitch(int32_t string, int32_t pitch) {
    played[string] = 1;
    // Stores the pitch as a fret relative to that string's open pitch, so the same pitch gives
    // different frets on different strings.
    frets[string] = pitch - OpenStringPitch(string);
}

void CGuitarGrid::ShiftFretted(int32_t by) {
    // Open strings (fret 0) are never shifted, so they stay open whatever the base fret is.
    for (int32_t s = 0; s < strings; ++s)
        if (played[s] && frets[s] != 0)
            frets[s] += by;
}

void CGuitarGrid::ReadFromRecord(const uint8_t* record) {
    if (strings != 6)
        ThrowExportError();
    FretGrid g = DecodeFretGrid(record);
    for (int32_t s = 0; s < 6; ++s) {
        played[s] = g.played[s];
        frets[s] = g.values[s];
    }
    displacedCount = 0;
    // The record's frets are relative to its base fret; this shift makes them absolute, and
    // WriteToRecord undoes it on a copy.
    ShiftFretted(g.baseFret);
}

void CGuitarGrid::WriteToRecord(uint8_t* record, int32_t baseFret, StaffStreamEdit*,
                                int32_t) const {
    CGuitarGrid relative = *this;
    relative.ShiftFretted(-baseFret);
    EncodeFretGrid(record, relative.frets, relative.played, baseFret);
}

void CGuitarGrid::RemoveString(int32_t string) {
    if (!played[string])
        return;
    // The displaced list has one slot per string, and a pitch is added only when its string is
    // cleared.
    if (displacedCount >= strings)
        ThrowExportError();
    displaced[displacedCount++] = GetPitch(string);
    played[string] = 0;
}

int32_t CGuitarGrid::PlayedCount() const {
    int32_t n = 0;
    for (int32_t s = 0; s < strings; ++s)
        n += played[s] ? 1 : 0;
    return n;
}

int32_t CGuitarGrid::FirstPlayed() const {
    for (int32_t s = 0; s < strings; ++s)
        if (played[s])
            return s;
    return -1;
}

int32_t CGuitarGrid::LastPlayed() const {
    for (int32_t s = strings - 1; s >= 0; --s)
        if (played[s])
            return s;
    return -1;
}

bool CGuitarGrid::HasNegativeFret() const {
    for (int32_t s = 0; s < strings; ++s)
        if (played[s] && frets[s] < 0)
            return true;
    return false;
}

int32_t CGuitarGrid::CountGaps() const {
    // Counts unplayed strings strictly between the first and last played ones, and gives 0 when
    // nothing is played because first is then -1.
    int32_t first = FirstPlayed(), last = LastPlayed(), gaps = 0;
    for (int32_t s = first + 1; first >= 0 && s < last; ++s)
        gaps += played[s] ? 0 : 1;
    return gaps;
}

int32_t CGuitarGrid::ComputeBaseFret() const {
    if (PlayedCount() == 0)
        return 0;
    int32_t low = 32, high = 0;
    for (int32_t s = 0; s < strings; ++s)
        if (played[s] && frets[s] != 0) {
            low = frets[s] < low ? frets[s] : low;
            high = frets[s] > high ? frets[s] : high;
        }
    int32_t base = low - 1 < high - 5 ? low - 1 : high - 5;
    return base < 0 ? 0 : (base > 15 ? 15 : base);
}

void CGuitarGrid::DropFarStrings(int32_t base) {
    for (int32_t s = 0; s < strings; ++s) {
        if (!played[s])
            continue;
        if (frets[s] < 0)
            ThrowExportError();
        // Strings more than five frets above the base go to the displaced list instead of being
        // lost.
        if (frets[s] > base + 5)
            RemoveString(s);
    }
}

void CGuitarGrid::DropUnplayable() {
    for (int32_t s = 0; s < strings; ++s)
        if (played[s] && (GetPitch(s) > 48 || GetPitch(s) < 0))
            played[s] = 0;
}

double CGuitarGrid::FretCost() const {
    int32_t n = 0;
    double sum = 0;
    for (int32_t s = 0; s < strings; ++s)
        if (played[s] && frets[s] != 0)
            ++n, sum += frets[s];
    double mean = n > 0 ? sum / n : 0;
    double spread = 0;
    for (int32_t s = 0; s < strings; ++s)
        if (played[s] && frets[s] != 0)
            spread += (frets[s] - mean) * (frets[s] - mean);
    // Counts only fretted strings. For frets 2 and 4, n is 2, the mean is 3 and the spread is 2,
    // so the cost is 40 + 4 + 15 = 59.
    return 20.0 * n + 2 * spread + 5 * mean;
}

double CGuitarGrid::ShapeCost() const {
    // Gaps weigh most, and each displaced pitch costs both a flat 20 and through the last ratio,
    // which grows as fewer strings stay played.
    return 100.0 * CountGaps() + FretCost() + 20.0 * displacedCount +
           60.0 * (displacedCount + 1) / (PlayedCount() + 1);
}

void CGuitarGrid::MoveStrings(int32_t k) {
    // Strings that would leave the grid are displaced first, so was[] holds only the strings that
    // actually move.
    for (int32_t s = 0; s < strings; ++s)
        if (played[s] && (s + k < 0 || s + k >= strings))
            RemoveString(s);
    int32_t pitches[kMaxGridStrings];
    uint8_t was[kMaxGridStrings];
    for (int32_t s = 0; s < strings; ++s) {
        was[s] = played[s];
        pitches[s] = GetPitch(s);
        played[s] = 0;
    }
    for (int32_t s = 0; s < strings; ++s)
        if (was[s])
            SetPitch(s + k, pitches[s]);
}

CGuitarGrid CGuitarGrid::FindPlayableOffset() const {
    int32_t first = FirstPlayed(), last = LastPlayed();
    CGuitarGrid best = *this;
    double bestCost = best.ShapeCost();
    bool bestUsable = !best.HasNegativeFret();
    // The range starts one step past the first string, so the shifts at its ends push at least one
    // string off the grid.
    for (int32_t k = -first - 1; first >= 0 && k <= strings - last; ++k) {
        if (k == 0)
            continue;
        CGuitarGrid candidate = *this;
        candidate.MoveStrings(k);
        if (candidate.HasNegativeFret())
            continue;
        double cost = candidate.ShapeCost();
        // Until a usable layout is found, any usable candidate wins whatever its cost; after that,
        // only a lower cost replaces it.
        if (!bestUsable || cost < bestCost) {
            best = candidate;
            bestCost = cost;
            bestUsable = true;
        }
    }
    // Aborts when neither the shape as it stands nor any shift avoids a negative fret.
    if (best.HasNegativeFret())
        ThrowExportError();
    return best;
}

CGuitarGrid CGuitarGrid::RefillGaps(const CGuitarGrid& grid, const CGuitarGrid& bestIn,
                                    int32_t base) {
    CGuitarGrid best = bestIn;
    int32_t first = grid.FirstPlayed(), last = grid.LastPlayed();
    // Depth-first search: each displaced pitch is tried in each inner gap, leaving the list, and
    // the result is refilled again in case gaps remain.
    for (int32_t p = first + 1; first >= 0 && p < last; ++p) {
        if (grid.played[p])
            continue;
        for (int32_t d = 0; d < grid.displacedCount; ++d) {
            CGuitarGrid copy = grid;
            copy.SetPitch(p, grid.displaced[d]);
            for (int32_t j = d; j + 1 < copy.displacedCount; ++j)
                copy.displaced[j] = copy.displaced[j + 1];
            --copy.displacedCount;
            int32_t f = copy.frets[p];
            // A pitch is placed only on an open string or at one to five frets above the base, the
            // range DropFarStrings keeps.
            if ((f - base > 0 && f - base < 6) || f == 0) {
                CGuitarGrid r = RefillGaps(copy, copy, base);
                if (r.ShapeCost() < best.ShapeCost())
                    best = r;
            }
        }
    }
    return best;
}

int32_t CGuitarGrid::Refinger(int32_t semitones) {
    // The old cost is measured before the shift, so the check below can tell whether plain
    // shifting made the shape harder.
    double oldCost = FretCost();
    for (int32_t s = 0; s < strings; ++s)
        if (played[s])
            frets[s] += semitones;
    DropUnplayable();
    bool fretted = false, allHigh = true;
    for (int32_t s = 0; s < strings; ++s)
        if (played[s] && frets[s] != 0) {
            fretted = true;
            allHigh = allHigh && frets[s] >= 5;
        }
    // The layout is searched again when every fretted string sits at fret 5 or higher, when a fret
    // went negative, or when the cost rose.
    if ((fretted && allHigh) || HasNegativeFret() || FretCost() > oldCost)
        *this = FindPlayableOffset();
    int32_t base = 0;
    // Dropping far strings can change the lowest and highest frets, so a second pass recomputes
    // the base from what remains.
    for (int32_t pass = 0; pass < 2; ++pass) {
        base = ComputeBaseFret();
        DropFarStrings(base);
    }
    *this = RefillGaps(*this, *this, base);
    return base;
}

void CGuitarTabStaffChord::ReadFromRecord(const uint8_t* group) {
    // Byte 0's upper five bits give the note count, and each note byte after the 5-byte header
    // holds the string in its top three bits and the fret in its low five.
    int32_t count = group[0] >> 3;
    if ((strings != 4 && strings != 6) || count > strings)
        ThrowExportError();
    // Low bits of byte 4 equal to 1 mark the chord as invalid, and WriteTabChordRecord sets
    // exactly that when no string remains played.
    valid = (group[4] & 3) == 1 ? 0 : 1;
    for (int32_t s = 0; s < strings; ++s)
        played[s] = 0, frets[s] = 0;
    displacedCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t string = group[5 + i] >> 5;
        if (string >= strings)
            ThrowExportError();
        played[string] = 1;
        frets[string] = group[5 + i] & 0x1F;
    }
}

void CGuitarTabStaffChord::WriteToRecord(uint8_t*, int32_t, StaffStreamEdit* edit,
                                         int32_t offset) const {
    if (edit == nullptr)
        ThrowExportError();
    WriteTabChordRecord(*edit, offset, frets, played, strings, PlayedCount());
}

void WriteTabChordRecord(StaffStreamEdit& edit, int32_t offset, const int32_t frets[],
                         const uint8_t played[], int32_t strings, int32_t playedCount) {
    if (offset < 0 || offset + 5 > static_cast<int32_t>(edit.bytes.size()))
        ThrowExportError();
    uint8_t* group = edit.bytes.data() + offset;
    int32_t oldCount = group[0] >> 3;
    // An empty chord keeps its note bytes and is only marked invalid, so the group length does not
    // change.
    if (playedCount == 0) {
        group[4] = static_cast<uint8_t>((group[4] & 0xFC) | 1);
        return;
    }
    if ((strings != 4 && strings != 6) || playedCount > strings || oldCount < 1 ||
        oldCount > strings || offset + 5 + oldCount > static_cast<int32_t>(edit.bytes.size()))
        ThrowExportError();
    uint8_t rewritten[5 + kMaxGridStrings];
    for (int32_t i = 0; i < 5; ++i)
        rewritten[i] = group[i];
    int32_t n = 0;
    for (int32_t s = 0; s < strings; ++s) {
        if (!played[s])
            continue;
        if (frets[s] < 0 || frets[s] > 31)
            ThrowExportError();
        // s * 32 + fret is the inverse of the read packing, and frets must fit the five low bits
        // (0..31).
        rewritten[5 + n++] = static_cast<uint8_t>(s * 32 + frets[s]);
    }
    // Keeps byte 0's low three bits and stores the new count above them.
    rewritten[0] = static_cast<uint8_t>((group[0] & 7) | n << 3);
    // The old group of 5 + oldCount bytes becomes 5 + n bytes, so later offsets in the stream can
    // move.
    edit.Replace(offset, 5 + oldCount, rewritten, 5 + n);
}

void TransposeGridRecord(uint8_t* record, int32_t semitones, const CGuitarGrid& shape,
                         StaffStreamEdit* edit, int32_t offset) {
    // Works on a clone, so shape itself is never changed; an invalid chord returns with the record
    // untouched.
    std::unique_ptr<CGuitarGrid> grid = shape.Clone();
    grid->ReadFromRecord(record);
    if (!grid->valid)
        return;
    int32_t base = grid->Refinger(semitones);
    grid->WriteToRecord(record, base, edit, offset);
}
