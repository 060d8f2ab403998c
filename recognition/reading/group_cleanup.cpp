/*
 * Clean-up passes that delete records two stages made of the same ink: notes read from both
 * staves, barlines that are really stems, rests over notes or inside other symbols, and curves
 * beyond the page's text bounds; one pass instead adds a tempo text item. Each removal goes
 * through RemoveNoteRecord or RemoveSymbolRecord, which close the gap in the array, so every loop
 * steps its index back or holds it to examine the record that slid into the freed slot. The passes
 * that look a stave up with FindStaveInGroup skip records whose stave lies outside the group.
 */
#include "recognition/reading/group_cleanup.h"

#include "recognition/interpret/record_removal.h"
#include "recognition/interpret/stave_units.h"
#include "recognition/reading/interpretation_stages.h"
#include "recognition/reading/stave_rows_at.h"
#include "recognition/reading/text_item_stages.h"
#include "score/chord_notes.h"
#include "score/score_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Certain means a source of kRecogniserSource or more; the passes use it to spare such records
// from removal.
bool Certain(const NoteRecord& note) {
    return note.source >= kRecogniserSource;
}
// For symbols the same threshold is read from priority.
bool Certain(const SymbolRecord& symbol) {
    return symbol.priority >= kRecogniserSource;
}

// Integer division rounded toward minus infinity, where C++ truncates toward zero: FloorDiv(-5,
// 16) gives 0 - 1 = -1 rather than 0, so a stem starting just above the stave lands in cell -1
// before clamping.
int32_t FloorDiv(int32_t a, int32_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Length of the up stem on the side stemOnRight selects; ChosenDownStem does the same for the down
// stems.
int32_t ChosenUpStem(const NoteRecord& note) {
    return note.stemOnRight != 0 ? note.stemUpRight : note.stemUpLeft;
}
int32_t ChosenDownStem(const NoteRecord& note) {
    return note.stemOnRight != 0 ? note.stemDownRight : note.stemDownLeft;
}

// The stave of a note that the cross-stave test considers: found, ordinary, live, uncertain and
// outside its stave; -1 otherwise.
int32_t CrossStaveCandidate(const PageArrays& page, int32_t firstStave, const NoteRecord& note) {
    const int32_t s = FindStaveInGroup(page.staves, page.staveCount, firstStave, note.stave);
    if (s < 0 || page.staves[s].staveKind != kStaveFiveLine || note.grade > kLiveGrade ||
        Certain(note) || IsPosInStaveRange(page.staves[s], note.pitchPos))
        return -1;
    return s;
}

// Top and bottom rows of a note as NoteExtent computes them.
struct Extent {
    int32_t top, bottom;
};

// The note's head with its stem, measured with the stave space given.
Extent NoteExtent(const NoteRecord& note, int32_t space) {
    // The head fills one space from note.top, and a stem of length L adds (2L + 1) half spaces on
    // the side stemDown picks. Example: space 20 and an up stem of 3 give top = note.top - 70,
    // bottom note.top + 20.
    const int32_t half = space / 2;
    Extent e = {note.top, note.top + space};
    if (note.stemDown == 0 && ChosenUpStem(note) >= 1)
        e.top = note.top - (2 * ChosenUpStem(note) + 1) * half;
    if (note.stemDown != 0 && ChosenDownStem(note) >= 1)
        e.bottom = note.top + space + (2 * ChosenDownStem(note) + 1) * half;
    return e;
}

// Which of two cross-stave copies goes: 0 the first, 1 the second, -1 neither.
int32_t CrossStaveLoser(const PageArrays& page, int32_t n, int32_t sn, int32_t q, int32_t sq) {
    const NoteRecord& a = page.notes[n];
    const NoteRecord& b = page.notes[q];
    // Only types 6 and below go through the reach test; the others go straight to the count and
    // stem rules.
    const bool stemmed = a.type <= 6;
    if (stemmed) {
        // The lower stave is the later one of the group.
        const bool aLower = a.stave > b.stave;
        const int32_t lowerStave = aLower ? sn : sq;
        const int32_t upperStave = aLower ? sq : sn;
        const NoteRecord& lower = aLower ? a : b;
        const NoteRecord& upper = aLower ? b : a;
        // Both copies are measured with the first copy's stave space.
        const Extent le = NoteExtent(lower, a.staveSpace);
        const Extent ue = NoteExtent(upper, a.staveSpace);
        const bool lowerReaches =
            le.top <= StaveBottomLineRow(page.staves, upperStave, lower.left) &&
            le.bottom < StaveLineRow(page.staves, lowerStave, 0, lower.left);
        const bool upperReaches =
            ue.bottom >= StaveLineRow(page.staves, lowerStave, 0, upper.left) &&
            ue.top > StaveBottomLineRow(page.staves, upperStave, upper.left);
        // The copy that reaches across goes. Trace: lowerReaches true with a lower returns 0, a;
        // lowerReaches false, so the upper reaches, with a lower returns 1, the upper b. When both
        // reach, neither is removed.
        if (lowerReaches != upperReaches)
            return (lowerReaches == aLower) ? 0 : 1;
        if (lowerReaches)
            return -1;
    }
    // Then the copy with the larger count goes.
    if (a.count != b.count)
        return a.count > b.count ? 0 : 1;
    auto upOnly = [](const NoteRecord& x) {
        return (x.stemUpLeft >= 1 || x.stemUpRight >= 1) && x.stemDownLeft < 1 &&
               x.stemDownRight < 1;
    };
    auto downOnly = [](const NoteRecord& x) {
        return (x.stemDownLeft >= 1 || x.stemDownRight >= 1) && x.stemUpLeft < 1 &&
               x.stemUpRight < 1;
    };
    // A copy whose stems point only toward the other stave (up from the lower, down from the
    // upper) goes; when both or neither do, neither is removed.
    const bool aLower = a.stave > b.stave;
    const bool aCandidate = aLower ? upOnly(a) : downOnly(a);
    const bool bCandidate = aLower ? downOnly(b) : upOnly(b);
    if (aCandidate == bCandidate)
        return -1;
    return aCandidate ? 0 : 1;
}

} // namespace

// Each candidate note n is compared with every other candidate q on an adjacent stave number; n
// advances only when it survives, since after its removal the next note sits in slot n.
void RemoveCrossStaveDuplicates(PageArrays& page, int32_t firstStave) {
    int32_t n = 0;
    while (n < page.noteCount) {
        // sn indexes staves, not notes, so it stays right while removals of q shift n.
        const int32_t sn = CrossStaveCandidate(page, firstStave, page.notes[n]);
        bool removedN = false;
        for (int32_t q = 0; sn >= 0 && q < page.noteCount; ++q) {
            if (q == n)
                continue;
            const NoteRecord& a = page.notes[n];
            const NoteRecord& b = page.notes[q];
            const int32_t sq = CrossStaveCandidate(page, firstStave, b);
            if (sq < 0 || std::abs(b.stave - a.stave) != 1)
                continue;
            // Both must be above type 6 or both at or below it.
            if ((a.type > 6) != (b.type > 6))
                continue;
            // staveSpace 20 gives half 10: copies whose tops or lefts differ by more than 10 are
            // not treated as one head.
            const int32_t half = a.staveSpace / 2;
            if (std::abs(b.top - a.top) > half || std::abs(b.left - a.left) > half)
                continue;
            const int32_t loser = CrossStaveLoser(page, n, sn, q, sq);
            if (loser == 0) {
                RemoveNoteRecord(page.notes, page.noteCount, n);
                removedN = true;
                break;
            }
            if (loser == 1) {
                RemoveNoteRecord(page.notes, page.noteCount, q);
                // Removing an earlier note shifts n down by one so it still names the same note;
                // --q keeps the loop on the note that moved into slot q.
                if (q < n)
                    --n;
                --q;
            }
        }
        if (!removedN)
            ++n;
    }
}

// For a barline-first symbol, or a flagged symbol on a one-line stave, splits the stave height at
// the symbol into 16 cells and marks the cells covered by stems of live, uncertain, non-rest notes
// on its stave; 8 or more marked cells remove the symbol.
void RemoveStemBarlines(PageArrays& page, int32_t firstStave) {
    for (int32_t i = 0; i < page.symbolCount; ++i) {
        const SymbolRecord& symbol = page.symbols[i];
        const int32_t s = FindStaveInGroup(page.staves, page.staveCount, firstStave, symbol.stave);
        if (s < 0)
            continue;
        // Runs for stave s before the StaveUnit margin below is read; keep that order.
        SetStaveUnits(page.staves, s);
        if (symbol.kind != kSymbolBarlineFirst &&
            !(page.staves[s].lineCount == 1 && symbol.flags != 0))
            continue;
        const int32_t top = StaveLineRow(page.staves, s, 0, symbol.left);
        const int32_t bottom = StaveBottomLineRow(page.staves, s, symbol.left);
        // At least 1 so the cell scaling never divides by zero.
        const int32_t span = std::max(1, bottom - top);
        bool cells[16] = {};
        for (int32_t j = 0; j < page.noteCount; ++j) {
            const NoteRecord& note = page.notes[j];
            if (note.stave != symbol.stave || note.grade > kLiveGrade || Certain(note) ||
                note.rest != 0)
                continue;
            // Only these types take part: 5 and below, 15, and 6 with a grade below -2.
            if (!(note.type <= 5 || note.type == 15 || (note.type == 6 && note.grade < -2)))
                continue;
            const PartBox box = GetNotePartBounds(page, firstStave, j, kPartStem);
            if (box.left == kEmptyPartBound)
                continue;
            // The stem must overlap the stave between its top and bottom lines and lie within one
            // StaveUnit of the symbol's columns.
            if (box.top >= bottom || box.bottom <= top || box.left > symbol.right + StaveUnit ||
                box.right < symbol.left - StaveUnit)
                continue;
            // Example: top 100, bottom 180, span 80; a stem from 90 to 140 gives from =
            // FloorDiv(-160, 80) = -2, clamped to 0, and to = FloorDiv(640, 80) = 8, marking cells
            // 0 to 8, nine cells, enough alone to remove the symbol.
            const int32_t from = std::clamp(FloorDiv((box.top - top) * 16, span), 0, 15);
            const int32_t to = std::clamp(FloorDiv((box.bottom - top) * 16, span), 0, 15);
            for (int32_t c = from; c <= to; ++c)
                cells[c] = true;
        }
        if (std::count(cells, cells + 16, true) >= 8) {
            RemoveSymbolRecord(page.symbols, page.symbolCount, i);
            // Step back so the symbol that moved into slot i is tested next.
            --i;
        }
    }
}

// For each live, unflagged symbol of kinds 69 to 72, finds the first live non-rest note on its
// stave whose rows and columns overlap it; the symbol then goes, unless it is a crotchet rest over
// an uncertain type-5 note with a matching partner, when both notes go and the symbol stays.
void ResolveRestNoteOverlaps(PageArrays& page, int32_t firstStave) {
    constexpr int16_t kCrotchetRest = 69;
    for (int32_t i = 0; i < page.symbolCount; ++i) {
        const SymbolRecord symbol = page.symbols[i];
        if (symbol.kind < 69 || symbol.kind > 72 || symbol.grade > kLiveGrade || symbol.flags != 0)
            continue;
        const int32_t s = FindStaveInGroup(page.staves, page.staveCount, firstStave, symbol.stave);
        if (s < 0)
            continue;
        SetStaveUnits(page.staves, s);
        // Stave spacing rounded to whole rows; here a stem adds a full sp per unit of length,
        // unlike NoteExtent's half spaces.
        const int32_t sp = int32_t(std::lround(GetStaveSpacing(page.staves, page.staveCount, s)));
        const int32_t y1 =
            StavePositionToY(page.staves, page.staveCount, s, symbol.left, symbol.topPos);
        const int32_t y2 =
            StavePositionToY(page.staves, page.staveCount, s, symbol.left, symbol.bottomPos);
        int32_t hit = -1;
        for (int32_t j = 0; j < page.noteCount && hit < 0; ++j) {
            const NoteRecord& note = page.notes[j];
            if (note.stave != symbol.stave || note.grade > kLiveGrade || note.rest != 0)
                continue;
            int32_t top = note.top;
            int32_t bottom = note.top + sp;
            if (note.type <= 6) {
                if (note.stemDown != 0)
                    bottom += sp * ChosenDownStem(note);
                else
                    top -= sp * ChosenUpStem(note);
            }
            const int32_t x = GetNoteRecordX(page.notes, j, StaveUnit);
            // The note counts as across when its x lies within the symbol's columns or its box
            // overlaps them.
            const bool across = (x >= symbol.left && x <= symbol.right) ||
                                (note.left <= symbol.right && note.right >= symbol.left);
            if (across && bottom >= y1 && top <= y2)
                hit = j;
        }
        if (hit < 0)
            continue;
        const NoteRecord& note = page.notes[hit];
        int32_t partner = -1;
        if (symbol.kind == kCrotchetRest && note.type == 5 && !Certain(note)) {
            // Two heads a third apart with stems both ways: the rest was their crossed stems.
            const int32_t wanted = note.pitchPos + (note.stemDown != 0 ? 2 : -2);
            for (int32_t k = 0; k < page.noteCount && partner < 0; ++k) {
                const NoteRecord& other = page.notes[k];
                if (k != hit && other.grade <= kLiveGrade && !Certain(other) && other.type == 5 &&
                    other.rest == 0 && other.stave == note.stave && other.left <= note.right &&
                    other.right >= note.left && (other.stemDown != 0) != (note.stemDown != 0) &&
                    other.pitchPos == wanted)
                    partner = k;
            }
        }
        if (partner >= 0) {
            // The larger index goes first so the smaller one still names its note.
            RemoveNoteRecord(page.notes, page.noteCount, std::max(hit, partner));
            RemoveNoteRecord(page.notes, page.noteCount, std::min(hit, partner));
        } else {
            RemoveSymbolRecord(page.symbols, page.symbolCount, i);
            // --i revisits slot i, now holding the next symbol.
            --i;
        }
    }
}

// Removes every live, uncertain rest note whose box meets a live, uncertain symbol's box widened
// vertically by a third of the stave spacing; barline-first symbols and kinds 70 to 74 remove
// nothing. Only rows and columns are compared, not the note's stave.
void RemoveRestsUnderSymbols(PageArrays& page, int32_t firstStave) {
    for (int32_t i = 0; i < page.symbolCount; ++i) {
        const SymbolRecord& symbol = page.symbols[i];
        if (symbol.grade > kLiveGrade || Certain(symbol) || symbol.kind == kSymbolBarlineFirst ||
            (symbol.kind >= 70 && symbol.kind <= 74))
            continue;
        const int32_t s = FindStaveInGroup(page.staves, page.staveCount, firstStave, symbol.stave);
        if (s < 0)
            continue;
        const int32_t y1 =
            StavePositionToY(page.staves, page.staveCount, s, symbol.left, symbol.topPos);
        const int32_t y2 =
            StavePositionToY(page.staves, page.staveCount, s, symbol.left, symbol.bottomPos);
        // Spacing rounded to the nearest row, then divided by three: 20.4 gives int(20.9) = 20 and
        // f = 6.
        const int32_t f = int32_t(GetStaveSpacing(page.staves, page.staveCount, s) + 0.5) / 3;
        for (int32_t j = 0; j < page.noteCount; ++j) {
            const NoteRecord& note = page.notes[j];
            if (note.grade <= kLiveGrade && !Certain(note) && note.rest != 0 &&
                note.top <= y2 + f && note.bottom >= y1 - f && note.left <= symbol.right &&
                note.right >= symbol.left) {
                RemoveNoteRecord(page.notes, page.noteCount, j);
                // --j keeps the scan on the note that moved into slot j.
                --j;
            }
        }
    }
}

// Takes the smallest centre row of above-music text and the largest of below-music text, chars and
// words alike, then marks each curve whose two ends both lie at or before the first or both at or
// after the second. Curves are marked kCurveDeleted in place, so curveCount and curve indices do
// not change.
void DropItemsOutsideTextBounds(PageArrays& page) {
    int32_t least = INT_MAX;
    int32_t greatest = 0;
    auto consider = [&](int32_t state, int32_t top, int32_t bottom) {
        const int32_t centre = (top + bottom) / 2;
        if (state == kTextStateAboveMusic)
            least = std::min(least, centre);
        if (state == kTextStateBelowMusic)
            greatest = std::max(greatest, centre);
    };
    for (int32_t i = 0; i < page.textCharCount; ++i)
        consider(page.textChars[i].type, page.textChars[i].top, page.textChars[i].bottom);
    for (int32_t i = 0; i < page.textWordCount; ++i)
        consider(page.textWords[i].type, page.textWords[i].top, page.textWords[i].bottom);
    for (int32_t i = 0; i < page.curveCount; ++i) {
        CurveRecord& curve = page.curves[i];
        // INT_MAX and 0 mean no such text and turn the test off. Example: an above-music word from
        // 100 to 140 gives least 120; a curve with ends at 110 and 118 is marked, one with ends at
        // 110 and 125 is not.
        const bool above = least != INT_MAX && curve.leftY <= least && curve.rightY <= least;
        const bool below = greatest != 0 && curve.leftY >= greatest && curve.rightY >= greatest;
        if (above || below)
            curve.apexPos = kCurveDeleted;
    }
}

// Runs only for the first group (firstStave 0) while ScorePageCount is 0, with a stave present and
// a free text-char slot; an existing tempo char or word stops it.
void AddDefaultTempoMark(PageArrays& page, int32_t firstStave) {
    if (firstStave != 0 || ScorePageCount != 0 || page.staveCount < 1 ||
        page.textCharCount >= kMaxPageTextChars)
        return;
    for (int32_t i = 0; i < page.textCharCount; ++i)
        if (page.textChars[i].type == kTextStateTempo)
            return;
    for (int32_t i = 0; i < page.textWordCount; ++i)
        if (page.textWords[i].type == kTextStateTempo)
            return;
    const StaveRecord& stave = page.staves[0];
    // The box scales with the first stave's height h. Example: top 400, bottom 480, h 80: top 300,
    // bottom and baseline 340, left stave.left + 80, right stave.left + 280; top is held at 1 or
    // more.
    const int32_t h = stave.bottom - stave.top;
    TextCharRecord& item = page.textChars[page.textCharCount];
    // The slot is reset first so no field from earlier use survives.
    item = TextCharRecord{};
    item.top = int16_t(std::max(1, stave.top - 5 * h / 4));
    item.bottom = item.baseline = int16_t(item.top + 2 * h / 4);
    item.left = int16_t(stave.left + h);
    item.right = int16_t(stave.left + 14 * h / 4);
    item.type = kTextStateTempo;
    // "~", a crotchet (note codes 8 and 4), " = 100".
    const char16_t text[] = u"~\x08\x04 = 100";
    // The element count from sizeof includes the terminating zero, which is copied too.
    std::copy(text, text + sizeof text / sizeof text[0], item.text);
    // The count grows before ClassifyTempo runs, so the new item at index lies within
    // page.textCharCount when it is classified.
    const int32_t index = page.textCharCount++;
    ClassifyTempo(page, index, true);
}
