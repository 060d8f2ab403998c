/*
 * Derives a chord's duration and related readings from the result records, gives new records their
 * non-zero defaults, and moves pixel points between the skewed and the deskewed page.
 * GetChordDuration picks a base value from the notes' shapes, halves it once per flag or beam,
 * lengthens it for dots and packs it into a Fraction. DeskewPointWithOffsets and
 * SkewPointWithOffsets both read PageSkew and the offsets the caller passes.
 */
#include "engine/result/result_records.h"

#include <algorithm>

#include "engine/core/engine_fault.h"
#include "engine/core/object_shapes.h"
#include "engine/symbols/stave_search_state.h"

namespace {

// Base value of a note shape as numerator and denominator of a whole note.
struct NoteValue {
    int64_t n;
    int64_t d;
};

// A multi-bar rest takes its bar count from the low 16 bits of nofmmrestbars, over 1; a grace note
// is worth 0.
NoteValue BaseValueOfShape(int32_t shape, const ResultChord& chord) {
    switch (shape) {
    case kShapeBreve:
    case kShapeBreveRest:
        return {2, 1};
    case kShapeSBreve:
    case kShapeSBreveRest:
        return {1, 1};
    case kShapeMinim:
    case kShapeMinimRest:
        return {1, 2};
    case kShapeSolid:
    case kShapeCrotchetRest:
        return {1, 4};
    case kShapeGrace:
        return {0, 1};
    case kShapeQuaverRest:
        return {1, 8};
    case kShapeSQuaverRest:
        return {1, 16};
    case kShapeDSQuaverRest:
        return {1, 32};
    case kShapeHDSQuaverRest:
        return {1, 64};
    case kShapeMultiBarRest:
        return {chord.nofmmrestbars & 0xFFFF, 1};
    default:
        AbortEngineThread(); // an invisible rest, or no shape at all, has no written duration
    }
}

bool IsRestShape(int32_t shape) {
    return shape >= kShapeBreveRest && shape <= kShapeMultiBarRest;
}

} // namespace

Fraction GetChordDuration(const ResultChord& chord) {
    const int32_t count = std::clamp(chord.noteCount, 0, kMaxChordNotes);
    // The base value comes from the last non-grace note among the counted ones, or from note 0
    // when all of them are grace or none is counted.
    int32_t deciding = chord.notes[0].shape;
    for (int32_t i = 0; i < count; ++i)
        if (chord.notes[i].shape != kShapeGrace)
            deciding = chord.notes[i].shape;
    NoteValue v = BaseValueOfShape(deciding, chord);

    // Halvings are decided by note 0 alone: a grace note in front keeps a chord unflagged.
    const int32_t first = chord.notes[0].shape;
    int32_t halvings = 0;
    if ((first == kShapeMinim || first == kShapeSolid) && chord.beam.nofnodes > 1) {
        if (first == kShapeMinim)
            v = {1, 4}; // a beamed minim counts from a crotchet
        // For example, a solid head beamed with 2 beams on the left and 1 on the right: 1/4 halved
        // twice is 1/16.
        halvings = std::max(chord.beam.nofleft, chord.beam.nofright);
    } else if (first == kShapeSolid) {
        halvings = chord.nflags;
    }
    for (int32_t i = 0; i < halvings; ++i)
        v.d *= 2;

    // Dots multiply the value by 3/2, 7/4 or 15/8, so a dotted crotchet's 1/4 becomes 3/8; other
    // dot counts leave the value as it is.
    switch (chord.naugdots) {
    case 1:
        v = {v.n * 3, v.d * 2};
        break;
    case 2:
        v = {v.n * 7, v.d * 4};
        break;
    case 3:
        v = {v.n * 15, v.d * 8};
        break;
    default:
        break;
    }
    // The denominator goes in the high 16 bits and the numerator in the low, unreduced, so 3/8
    // packs as 0x00080003.
    const uint32_t packed =
        (static_cast<uint32_t>(v.d & 0xFFFF) << 16) | static_cast<uint32_t>(v.n & 0xFFFF);
    return static_cast<Fraction>(packed);
}

int32_t GetChordHeadEnd(const ResultChord& chord) {
    // At least 1, so note 0 is always read; a stem-up chord's end is the highest p and a stem-down
    // chord's the lowest.
    const int32_t count = std::clamp(chord.noteCount, 1, kMaxChordNotes);
    int32_t end = chord.notes[0].p;
    for (int32_t i = 1; i < count; ++i)
        end = chord.stemup ? std::max(end, chord.notes[i].p) : std::min(end, chord.notes[i].p);
    return end;
}

int32_t IsGraceChord(const ResultChord& chord) {
    const int32_t count = std::clamp(chord.noteCount, 0, kMaxChordNotes);
    // A chord with no counted notes is reported as grace.
    for (int32_t i = 0; i < count; ++i)
        if (chord.notes[i].shape != kShapeGrace)
            return 0;
    return 1;
}

int32_t IsRestChord(const ResultChord& chord) {
    return IsRestShape(chord.notes[0].shape) ? 1 : 0;
}

int32_t ChordCentreColumn(const ResultChord& chord) {
    if (chord.virtualstem)
        return chord.flagposn.column;
    // Ten columns left of the flag position for an up stem and ten right for a down stem; a
    // virtual stem uses the flag column itself.
    return chord.stemup ? chord.flagposn.column - 10 : chord.flagposn.column + 10;
}

// Negative when a comes first; extenders are placed at the middle of c0 and c1.
int32_t CompareLyricElements(const ResultLyricElement& a, const ResultLyricElement& b) {
    auto position = [](const ResultLyricElement& e) {
        return e.extender ? (e.c0 + e.c1) / 2 : e.midc;
    };
    return position(a) - position(b);
}

ResultChord InitResultChord() {
    ResultChord chord{};
    chord.tuplettransform = (1 << 16) | 1;
    chord.tupletID = -1;
    chord.noteCount = 1;
    chord.notes[0].shape = kShapeSolid;
    chord.notes[0].normalside = 1;
    chord.beam = {0, 1, 0, 0};
    chord.stemup = 1;
    return chord;
}

ResultSlur InitResultSlur() {
    ResultSlur slur{};
    // The first, fifth, ninth and tenth link words start unset; the others at 0.
    for (int32_t i : {0, 4, 8, 9})
        slur.linkWords[i] = -1;
    return slur;
}

ResultStave InitResultStave() {
    ResultStave stave{};
    stave.stavelink = -1;
    stave.size = 4 * kResultUnitsPerSpace;
    return stave;
}

PageResultRecord InitPageResultRecord() {
    PageResultRecord result{};
    result.miditempo = 120;
    result.midivelocity = 64;
    return result;
}

ResultLyricLine InitResultLyricLine() {
    ResultLyricLine line{};
    line.style = 4;
    line.height = 60;
    return line;
}

ResultText InitResultText() {
    ResultText text{};
    text.style = 5;
    text.type = 0;
    return text;
}

void ClearResultBar(ResultBar* bar) {
    *bar = {};
}

EnginePoint DeskewPointWithOffsets(int32_t rowOffset, int32_t row, int32_t column,
                                   int32_t colOffset) {
    const int64_t k = PageSkew;
    // Adds the row offset less PageSkew x column to the row, in pixels x1024, rounded by adding
    // 512 and flooring. With PageSkew 2 and width 1000 (row offset 2000), column 0 moves down by 2
    // rows and column 1000 not at all.
    const int64_t y = row + FloorDivide(rowOffset - k * column + 512, 1024);
    const int64_t x = column + FloorDivide(colOffset + k * row + 512, 1024);
    // A point that would land outside the non-negative int32 range is an engine fault.
    EngineCheck(y >= 0 && x >= 0 && y <= INT32_MAX && x <= INT32_MAX);
    return {static_cast<int32_t>(y), static_cast<int32_t>(x)};
}

EnginePoint SkewPointWithOffsets(int32_t rowOffset, int32_t row, int32_t column,
                                 int32_t colOffset) {
    const int64_t k = PageSkew;
    // Subtracts the same shifts, clamping to 0..INT32_MAX instead of faulting.
    const int64_t y = row - FloorDivide(rowOffset - k * column + 512, 1024);
    const int64_t x = column - FloorDivide(colOffset + k * row + 512, 1024);
    return {static_cast<int32_t>(std::clamp<int64_t>(y, 0, INT32_MAX)),
            static_cast<int32_t>(std::clamp<int64_t>(x, 0, INT32_MAX))};
}
