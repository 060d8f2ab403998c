/*
 * Turns one stave group of a recognised page into per-staff token streams, one stream per slot,
 * with slot 0 kept for page texts. BuildStaffStreams fills the shared Builder state, finds the
 * metre already in force, then runs BuildStaff on each slot. BuildStaff repeatedly picks the next
 * note or symbol from left to right and writes it as bytes through EmitBytes, adding one anchor
 * row per token through AddAnchor. Builder.barStart and barRow mark the open bar, so
 * CheckBarRhythm can revise a finished bar, after which RelocateOpenCurves finds the slur spans
 * again. Every record that gets written has its grade set to kUsedGrade, and each slot stream ends
 * with a row-end token.
 */
#include "score/page_builder.h"

#include "platform/settings_groups.h"
#include "recognition/interpret/handwriting_modes.h"
#include "recognition/interpret/rhythm_solver.h"
#include "recognition/interpret/stave_units.h"
#include "score/anchor_rows.h"
#include "score/chord_notes.h"
#include "score/neighbours/tracks_handwriting.h"
#include "score/page_builder_state.h"
#include "score/page_texts.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/stream_buffers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Shared by every function here; BuildStaffStreams sets its page pointer, and the helpers
// dereference it, so they only work inside that call, while BuildStaff resets the per-staff
// fields.
PageBuilderState Builder;

namespace {

// Page streams grow in large steps, checked again once this much has been written.
constexpr int32_t kStreamStep = 16384;
// BuildStaff reserves another kStreamStep bytes once more than this many have been written since
// its last reservation.
constexpr int32_t kRegrowAfter = 1783;
// Reserved for each slot past slotCount so it can still take its row-end token.
constexpr int32_t kRowEndReserve = 32;
// Clef kind given to the lowest slot on the first target page when there are more than two slots.
constexpr int16_t kBassClefKind = 8;
// Serves as "no limit" in NextSymbol, as the starting value of the xOrigin minimum, and, negated,
// as "no digit yet" in WriteTimeDigits.
constexpr int32_t kNoKey = 65536;

int32_t PageTextRows() {
    // Slot 0 of the page holds only page texts, one anchor row each, kept after the music.
    int32_t rows = 0;
    // A token whose length cannot be read (size 0) ends the count early.
    for (int32_t at = 0; at < PageStreamLengths[0];) {
        int32_t size =
            GetTokenLengthWithin(PageStreams[0] + at, PageStreamLengths[0] - at, StreamVersion);
        if (size == 0)
            break;
        ++rows;
        at += size;
    }
    return rows;
}

// Set once per BuildStaffStreams call, before any music anchors are added, so MusicRowEnd keeps
// pointing just before the text rows.
int32_t TextRowsOfPage = 0;

// The music's anchor rows end where the page texts' rows begin.
int32_t MusicRowEnd() {
    // AddAnchor inserts at this index, so anchorCount grows and the end moves with it; for example
    // 40 anchors with 3 text rows give 37. It is never below 0.
    return std::max(0, RecognitionPageRecord.anchorCount - TextRowsOfPage);
}

int32_t PageUnits(int32_t pixels, double scale) {
    // Truncates toward zero: 600 pixels at 127/300 give 254.
    return static_cast<int32_t>(pixels * scale);
}

uint16_t Clamp16(int32_t value) {
    // Negative values become 0 and anything over 65535 becomes 65535.
    return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}

// y of a stave position (4 = top line, one step per half space) of a symbol.
int32_t PositionY(const SymbolRecord& symbol, int32_t position) {
    const StaveRecord& stave = CurrentStave();
    // A symbol that carries its own line spacing also uses its own top-line y, otherwise both come
    // from the stave.
    double spacing = symbol.lineSpacing > 0 ? symbol.lineSpacing : stave.lineSpacing;
    int32_t top = symbol.lineSpacing > 0 ? symbol.topLineY : stave.top;
    // Larger positions lie lower: with top 200 and spacing 20, position 8 gives 240, position 4
    // gives 200 and position 0 gives 160.
    return top + static_cast<int32_t>(std::lround((position - 4) * spacing / 2));
}

bool IsCandidateNote(const NoteRecord& note) {
    // Slots count from 1 and staves within the group from 0, hence slot - 1; only notes of grade
    // under 6 are considered.
    return note.stave == Builder.slot - 1 && note.grade < 6;
}

// The note of the staff to write next: the smallest ordering x, the first of equal ones.
int32_t NextNote() {
    const PageArrays& page = *Builder.page;
    int32_t best = -1, bestKey = 0;
    for (int32_t i = 0; i < page.noteCount; ++i) {
        const NoteRecord& note = page.notes[i];
        if (!IsCandidateNote(note))
            continue;
        // Averages the head box centre with GetNoteRecordX: left 100 and right 120 give a centre
        // of 110, and with a record x of 130 the key is 120.
        int32_t key = ((note.left + note.right) / 2 + GetNoteRecordX(page.notes, i, StaveUnit)) / 2;
        // The strict comparison keeps the lowest index among equal keys.
        if (best < 0 || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

// The symbol of the staff to write next: the leftmost that does not lie right of the note.
int32_t NextSymbol(int32_t note) {
    const PageArrays& page = *Builder.page;
    // With no note left, every symbol of the stave qualifies.
    int32_t limit = note >= 0 ? page.notes[note].left : kNoKey;
    int32_t best = -1;
    for (int32_t i = 0; i < page.symbolCount; ++i) {
        const SymbolRecord& symbol = page.symbols[i];
        if (symbol.stave != Builder.slot - 1 || symbol.grade > kLiveGrade)
            continue;
        // A symbol is written before the note only when its centre is at or left of the note's
        // left edge.
        if ((symbol.left + symbol.right) / 2 > limit)
            continue;
        // Ties on the left edge keep the lower index.
        if (best < 0 || symbol.left < page.symbols[best].left)
            best = i;
    }
    return best;
}

bool WritePositionRecord() {
    const StaveRecord& stave = CurrentStave();
    // Both coordinates are in page units: xOrigin is already scaled, and the stave top is scaled
    // here by 127/dpi.
    double scale = 127.0 / Builder.dpi;
    uint16_t x = Clamp16(Builder.xOrigin);
    uint16_t y = Clamp16(PageUnits(stave.top, scale));
    uint8_t token[7];
    int32_t at = 0;
    token[at++] = TextTokenByte0(kTextPosition);
    token[at++] = 4;
    // Newer stream versions put an extra zero byte after the length byte, so the token is 6 or 7
    // bytes long.
    if (StreamVersion >= kWideTextVersion)
        token[at++] = 0;
    token[at++] = static_cast<uint8_t>(x);
    token[at++] = static_cast<uint8_t>(x >> 8);
    token[at++] = static_cast<uint8_t>(y);
    token[at++] = static_cast<uint8_t>(y >> 8);
    if (!EmitBytes(token, at))
        return false;
    // The anchor row spans the stave from its top to its bottom.
    AddAnchor(-100, stave.top, -99, stave.bottom);
    return true;
}

// Two hidden bar-start tokens before the first chord or rest of a staff, so that the page pass
// can give its first bar an inferred time signature.
bool WriteOpeningBarStarts() {
    // Runs at most once per staff, because wroteEvent is set right after the first rest or chord,
    // and only when advanced correction is on.
    if (Builder.wroteEvent || !GeneralSettings.advancedCorrection)
        return true;
    const StaveRecord& stave = CurrentStave();
    // The two anchors sit one pixel apart, just after the last anchor row: with lastRowX 300 they
    // fall at 301 and 302.
    int32_t x = Builder.wroteSymbol ? Builder.lastRowX + 1 : stave.left + 8;
    for (int32_t k = 0; k < 2; ++k, ++x) {
        const uint8_t token[2] = {kBarStart0, kBarStart1};
        if (!EmitBytes(token, 2))
            return false;
        AddAnchor(x, stave.top, x, stave.top);
    }
    return true;
}

// Open curves lie in the bar that was just rewritten: find their span tokens again, in order.
void RelocateOpenCurves(int32_t barStart, int32_t barEnd) {
    // One scan position is shared by all curves, so each open curve at or after barStart takes the
    // next matching span in stream order; a curve that finds none stays closed.
    int32_t at = barStart;
    const uint8_t* stream = PageStreams[Builder.slot];
    for (OpenCurve& curve : Builder.curves) {
        if (!curve.open || curve.position < barStart)
            continue;
        curve.open = false;
        while (at < barEnd) {
            int32_t size = GetTokenLengthWithin(stream + at, barEnd - at, StreamVersion);
            // A token that cannot be read ends the scan here, and since later curves hit the same
            // token, they are closed too.
            if (size == 0)
                break;
            int32_t here = at;
            at += size;
            // Only slur or undecided-curve spans whose next two bytes are both 0xFF count as open.
            if ((stream[here] == kSpanSlur || stream[here] == kSpanUndecidedCurve) &&
                stream[here + 1] == 0xFF && stream[here + 2] == 0xFF) {
                curve.position = here;
                curve.open = true;
                break;
            }
        }
    }
}

// The bar just written gets its voices before its barline (or the row end) closes it.
void CheckBarRhythm() {
    // Track layout skips the rhythm pass entirely.
    if (Builder.trackLayout)
        return;
    int32_t slot = Builder.slot;
    int32_t end = PageStreamLengths[slot];
    // The bar's first row is passed only if the bar has anchor rows of its own before the text
    // rows; otherwise -1.
    int32_t firstRow = Builder.barRow < MusicRowEnd() ? Builder.barRow : -1;
    // PrepareBarRhythm returns the bar's new end, and the open-curve search is limited to that
    // range.
    int32_t newEnd = PrepareBarRhythm(slot, Builder.barStart, end, firstRow, Builder.numerator,
                                      Builder.denominatorCode);
    RelocateOpenCurves(Builder.barStart, newEnd);
}

bool WriteClef(const SymbolRecord& symbol, uint8_t kind, uint8_t value) {
    // The clef kind minus one goes in the upper bits: kind 8 gives 0x38 ORed with kTokenClef.
    const uint8_t token[2] = {static_cast<uint8_t>((kind - 1) << 3 | kTokenClef), value};
    if (!EmitBytes(token, 2))
        return false;
    AddAnchor(symbol.left, PositionY(symbol, symbol.topPos), symbol.right,
              PositionY(symbol, symbol.bottomPos));
    return true;
}

bool WriteKey(const SymbolRecord& symbol) {
    // Natural keys keep the plain 0x02 byte, with no count.
    uint8_t count = static_cast<uint8_t>(std::clamp<int32_t>(symbol.value, 0, 7));
    uint8_t token = 0x02;
    // The count goes in the high nibble: three flats give 0x32 and three sharps 0x3A.
    if (symbol.kind == kSymbolFlatKey)
        token = static_cast<uint8_t>(count << 4 | 0x02);
    else if (symbol.kind == kSymbolSharpKey)
        token = static_cast<uint8_t>(count << 4 | 0x0A);
    if (!EmitBytes(&token, 1))
        return false;
    const StaveRecord& stave = CurrentStave();
    double spacing = symbol.lineSpacing > 0 ? symbol.lineSpacing : stave.lineSpacing;
    // The anchor runs from two spacings above the top line to six below it: with top 200 and
    // spacing 20 that is 160 to 320.
    int32_t top =
        (symbol.lineSpacing > 0 ? symbol.topLineY : stave.top) - static_cast<int32_t>(2 * spacing);
    AddAnchor(symbol.left, top, symbol.right, top + static_cast<int32_t>(8 * spacing));
    return true;
}

bool WriteTimeToken(uint8_t byte0, uint8_t byte1, int32_t left, int32_t right, int32_t top,
                    int32_t bottom) {
    const uint8_t token[2] = {byte0, byte1};
    if (!EmitBytes(token, 2))
        return false;
    AddAnchor(left, top, right, bottom);
    // The metre is kept in Builder for CheckBarRhythm: 0x23 gives numerator 4, and 0x25 gives code
    // 5, matching 7 - log2(4) in WriteTimeDigits.
    Builder.numerator = byte0 >> 3;
    Builder.denominatorCode = byte1 & 7;
    return true;
}

// The longest run of digits (leftmost first among equal lengths) whose value passes.
template <typename Accept> int32_t PickNumber(const int32_t* digits, int32_t count, Accept accept) {
    // Longer runs are tried first: for a numerator from digits {3,2}, 32 is over 31, so 3 is
    // picked; for {1,2,8}, 128 passes as a denominator at once. The result is -1 if no run passes.
    for (int32_t length = count; length >= 1; --length)
        for (int32_t start = 0; start + length <= count; ++start) {
            int32_t value = 0;
            for (int32_t k = start; k < start + length; ++k)
                value = value * 10 + digits[k];
            if (accept(value))
                return value;
        }
    return -1;
}

// A time signature from its printed digits: the digits that follow on the stave make one
// group, the upper ones the numerator, the lower ones the denominator.
bool WriteTimeDigits(int32_t first) {
    PageArrays& page = *Builder.page;
    const SymbolRecord& head = page.symbols[first];
    int32_t upper[3], lower[3], upperCount = 0, lowerCount = 0;
    int32_t upperRight = -kNoKey, lowerRight = -kNoKey;
    int32_t left = head.left, right = head.right;
    int32_t top = PositionY(head, head.topPos), bottom = PositionY(head, head.bottomPos);
    const SymbolRecord* previous = nullptr;
    for (int32_t i = first; i < page.symbolCount; ++i) {
        SymbolRecord& digit = page.symbols[i];
        // Symbols of other staves are skipped without ending the group.
        if (digit.stave != head.stave)
            continue;
        bool isDigit = digit.kind >= kSymbolDigitFirst && digit.kind <= kSymbolDigitLast &&
                       (i == first || digit.grade <= kLiveGrade);
        if (!isDigit)
            break;
        if (previous != nullptr) {
            int32_t width = previous->right - previous->left;
            // A digit more than one and a half widths right of the previous digit's left edge
            // starts no part of this group: with a width of 20, a gap over 30 stops it.
            if (digit.left - previous->left > width + width / 2)
                break;
        }
        int32_t value = digit.kind - kSymbolDigitFirst;
        // Position 4 is the upper row and 8 the lower; each row takes up to three digits, with
        // left edges rising strictly.
        if (digit.topPos == 4 && upperCount < 3 && digit.left > upperRight) {
            upper[upperCount++] = value;
            upperRight = digit.left;
        } else if (digit.topPos == 8 && lowerCount < 3 && digit.left > lowerRight) {
            lower[lowerCount++] = value;
            lowerRight = digit.left;
        } else {
            break;
        }
        digit.grade = kUsedGrade;
        left = std::min<int32_t>(left, digit.left);
        right = std::max<int32_t>(right, digit.right);
        top = std::min(top, PositionY(digit, digit.topPos));
        bottom = std::max(bottom, PositionY(digit, digit.bottomPos));
        previous = &digit;
    }
    // If a row is missing, nothing is written, but the gathered digits stay marked used.
    if (upperCount == 0 || lowerCount == 0)
        return true;
    int32_t numerator = PickNumber(upper, upperCount, [](int32_t v) { return v >= 1 && v <= 31; });
    int32_t denominator = PickNumber(
        lower, lowerCount, [](int32_t v) { return v >= 1 && v <= 128 && (v & (v - 1)) == 0; });
    if (numerator < 0 || denominator < 0)
        return true;
    int32_t log2 = 0;
    // The denominator is a power of two, so this finds its exponent exactly: 8 gives 3.
    while ((1 << log2) < denominator)
        ++log2;
    // 6/8 gives byte1 = 7 - 3 = 4, and 12 when the head has flags, the same 8 that separates 0x2D
    // from 0x25 for common time.
    uint8_t byte1 = static_cast<uint8_t>(7 - log2 + (head.flags != 0 ? 8 : 0));
    return WriteTimeToken(static_cast<uint8_t>(numerator << 3 | kTokenTime), byte1, left, right,
                          top, bottom);
}

bool WriteBarline(const SymbolRecord& symbol) {
    // Beam groups are closed and the bar's rhythm checked before the barline token, so the rhythm
    // pass sees the bar without it.
    for (int32_t voice = 0; voice < kBeamVoices; ++voice)
        if (!CloseBeamGroup(voice))
            return false;
    CheckBarRhythm();
    uint8_t barline = static_cast<uint8_t>((symbol.kind - kSymbolBarlineFirst) << 3);
    int32_t top = PositionY(symbol, symbol.topPos), bottom = PositionY(symbol, symbol.bottomPos);
    if (!EmitBytes(&barline, 1))
        return false;
    AddAnchor(symbol.left, top, symbol.right, bottom);
    // Each barline is followed by bar-start tokens, whose zero-width anchor lies just right of the
    // barline.
    const uint8_t barStart[2] = {kBarStart0, kBarStart1};
    if (!EmitBytes(barStart, 2))
        return false;
    AddAnchor(symbol.right + 1, top, symbol.right + 1, bottom);
    // The next bar begins after these tokens, and its anchor rows will be inserted from the
    // current music row end.
    Builder.barStart = PageStreamLengths[Builder.slot];
    Builder.barRow = MusicRowEnd();
    return true;
}

bool WriteRest(SymbolRecord& rest) {
    if (!WriteOpeningBarStarts())
        return false;
    Builder.wroteEvent = true;
    ChordMarks marks{};
    marks.voice = rest.voice & 3;
    marks.stemOverride = -1;
    uint8_t restMark = 0;
    if (!WriteRestMarks(rest, marks, &restMark))
        return false;
    uint8_t token[2];
    int32_t left = rest.left;
    if (rest.kind == kSymbolMultiBarRest) {
        // The bar count is split: its low four bits go in byte0 and the next six in byte1, so 37
        // bars give byte0 0x5D and byte1 voice << 6 | 2.
        int32_t bars = std::clamp<int32_t>(rest.value, 1, 1023);
        token[0] = static_cast<uint8_t>((bars & 15) << 4 | 13);
        token[1] = static_cast<uint8_t>(marks.voice << 6 | ((bars >> 4) & 0x3F));
        // A multi-bar rest is anchored from its centre rather than its left edge.
        left = (rest.left + rest.right) / 2;
    } else {
        // The rest kind offset sits in bits 4 to 6 and the size in bit 7; byte1 holds the voice in
        // its top two bits and the rest value in its low two.
        token[0] = static_cast<uint8_t>((rest.kind - kSymbolRestFirst) << 4 | kTokenRest |
                                        (rest.size & 1) << 7);
        token[1] = static_cast<uint8_t>(marks.voice << 6 | (rest.flags != 0 ? 0x20 : 0) |
                                        (rest.priority >= kRecogniserSource ? 0x10 : 0) |
                                        restMark << 2 | (rest.value & 3));
    }
    if (!EmitBytes(token, 2))
        return false;
    AddAnchor(left, PositionY(rest, rest.topPos), rest.right, PositionY(rest, rest.bottomPos),
              rest.weight);
    return WriteFollowers(marks, rest.left, true);
}

bool WriteSymbol(int32_t index) {
    PageArrays& page = *Builder.page;
    SymbolRecord& symbol = page.symbols[index];
    // Marked used before dispatch; WriteTimeDigits depends on this when it exempts the head digit
    // from its grade test.
    symbol.grade = kUsedGrade;
    int32_t slot = Builder.slot;
    bool ok = true;
    bool written = true;
    switch (symbol.kind) {
    case kSymbolSameClef:
        // Repeats the clef last remembered for this slot.
        ok = WriteClef(symbol, StaffClefKind[slot], StaffClefValue[slot]);
        break;
    case kSymbolFlatKey:
    case kSymbolSharpKey:
    case kSymbolNaturalKey:
        ok = WriteKey(symbol);
        break;
    case kSymbolCommonTime:
        ok = WriteTimeToken(0x23, symbol.flags != 0 ? 0x2D : 0x25, symbol.left, symbol.right,
                            PositionY(symbol, symbol.topPos), PositionY(symbol, symbol.bottomPos));
        break;
    case kSymbolCutTime:
        ok = WriteTimeToken(0x13, 0x26, symbol.left, symbol.right, PositionY(symbol, symbol.topPos),
                            PositionY(symbol, symbol.bottomPos));
        break;
    case kSymbolMultiBarRest:
        ok = WriteRest(symbol);
        break;
    default:
        if (symbol.kind >= kSymbolClefFirst && symbol.kind <= kSymbolClefLast) {
            // A new clef is remembered per slot for later same-clef symbols.
            StaffClefKind[slot] = static_cast<uint8_t>(symbol.kind);
            StaffClefValue[slot] = static_cast<uint8_t>(symbol.value);
            ok = WriteClef(symbol, static_cast<uint8_t>(symbol.kind),
                           static_cast<uint8_t>(symbol.value));
        } else if (symbol.kind >= kSymbolDigitFirst && symbol.kind <= kSymbolDigitLast) {
            ok = WriteTimeDigits(index);
        } else if (symbol.kind >= kSymbolBarlineFirst && symbol.kind <= kSymbolBarlineLast) {
            ok = WriteBarline(symbol);
        } else if (symbol.kind >= kSymbolRestFirst && symbol.kind <= kSymbolRestLast) {
            ok = WriteRest(symbol);
        } else {
            // Unknown kinds are still marked used but write nothing and leave wroteSymbol
            // unchanged.
            written = false;
        }
        break;
    }
    if (written)
        Builder.wroteSymbol = true;
    return ok;
}

// The chord being gathered.
struct ChordHeads {
    uint8_t heads[kMaxChordHeads];
    int32_t count;
    int32_t left, right, top, bottom;
    int32_t stemDown, stemUp;
    bool certain; // some head's recognition value was 100 or more
    float weight;
};

bool HasHeadAt(const ChordHeads& chord, uint8_t position) {
    // Only the low five bits, the stave position, are compared.
    int32_t found = 0;
    for (int32_t i = 0; i < chord.count; ++i)
        if ((chord.heads[i] & 0x1F) == position)
            ++found;
    // Positions 11 to 21 may carry two heads (a second and a unison of two voices).
    return position >= 11 && position <= 21 ? found >= 2 : found >= 1;
}

uint8_t HeadByte(const NoteRecord& note) {
    // Tablature packs the string into the top three bits and the fret into the low five.
    if (CurrentStave().staveKind == kStaveTablature)
        return static_cast<uint8_t>((note.pitchPos & 7) << 5 | (note.fretNumber & 0x1F));
    uint8_t accidental = 0;
    for (int32_t m = 0; m < std::min<int32_t>(note.markCount, kMaxRecordMarks); ++m)
        if (note.marks[m].kind >= kMarkAccidentalFirst && note.marks[m].kind <= kMarkAccidentalLast)
            accidental = static_cast<uint8_t>(note.marks[m].kind - kMarkAccidentalFirst + 1);
    return static_cast<uint8_t>((note.pitchPos & 0x1F) | accidental << 5);
}

void AddHead(ChordHeads& chord, const NoteRecord& note) {
    uint8_t head = HeadByte(note);
    bool tablature = CurrentStave().staveKind == kStaveTablature;
    // A head past kMaxChordHeads or at a full position is dropped, but its box, stem vote and
    // certainty are still counted.
    if (chord.count < kMaxChordHeads && (tablature || !HasHeadAt(chord, head & 0x1F)))
        chord.heads[chord.count++] = head;
    chord.left = std::min<int32_t>(chord.left, note.left);
    chord.right = std::max<int32_t>(chord.right, note.right);
    chord.top = std::min<int32_t>(chord.top, note.top);
    chord.bottom = std::max<int32_t>(chord.bottom, note.bottom);
    // Articulation marks widen the chord box only outside handwriting and track layout.
    if (!Builder.handwriting && !Builder.trackLayout)
        for (int32_t m = 0; m < std::min<int32_t>(note.markCount, kMaxRecordMarks); ++m) {
            const NoteMark& mark = note.marks[m];
            if (mark.kind < kMarkArticulationFirst || mark.kind > kMarkArticulationLast)
                continue;
            chord.left = std::min<int32_t>(chord.left, mark.left);
            chord.right = std::max<int32_t>(chord.right, mark.right);
            chord.top = std::min<int32_t>(chord.top, mark.top);
            chord.bottom = std::max<int32_t>(chord.bottom, mark.bottom);
        }
    (note.stemDown != 0 ? chord.stemDown : chord.stemUp) += 1;
    chord.certain = chord.certain || note.source >= kRecogniserSource;
    chord.weight = note.weight;
}

int32_t KeyX(int32_t index) {
    const NoteRecord& note = Builder.page->notes[index];
    // Uses the same ordering key as NextNote.
    return ((note.left + note.right) / 2 + GetNoteRecordX(Builder.page->notes, index, StaveUnit)) /
           2;
}

bool CrossStaffDiffers(const NoteRecord& a, const NoteRecord& b) {
    // True when the notes lie on different sides: one above and one not, or one below and one not.
    return (a.staveOffset > 0) != (b.staveOffset > 0) || (a.staveOffset < 0) != (b.staveOffset < 0);
}

bool MayJoin(const NoteRecord& first, const NoteRecord& candidate) {
    // Types must match unless both are under 6.
    bool values = first.type == candidate.type || (first.type < 6 && candidate.type < 6);
    if (!values || CrossStaffDiffers(first, candidate) ||
        (first.smallHead != 0) != (candidate.smallHead != 0))
        return false;
    // Track layout also needs the same stem direction and voice.
    return !Builder.trackLayout ||
           ((first.stemDown != 0) == (candidate.stemDown != 0) && first.voice == candidate.voice);
}

bool Joins(int32_t firstIndex, int32_t candidateIndex) {
    const NoteRecord& first = Builder.page->notes[firstIndex];
    const NoteRecord& candidate = Builder.page->notes[candidateIndex];
    int32_t unit = StaveUnit;
    // An explicit chord number decides alone: the numbers must match, and so must the stem
    // directions.
    if (candidate.chordNumber != 0)
        return candidate.chordNumber == first.chordNumber &&
               (candidate.stemDown != 0) == (first.stemDown != 0);
    // On tablature every remaining candidate joins.
    if (CurrentStave().staveKind == kStaveTablature)
        return true;
    if (first.type >= 7 && candidate.type == first.type) {
        // Same-type heads of type 7 or above join when they start within reach: half the first
        // head's width in handwriting, otherwise two units, 20 when the unit is 10.
        int32_t reach = Builder.handwriting ? (first.right - first.left) / 2 : 2 * unit;
        if (candidate.left <= first.right + reach)
            return true;
    }
    if (std::abs(KeyX(firstIndex) - KeyX(candidateIndex)) <= 2 * unit &&
        StemsPointTogether(first, candidate) && StemsMeet(first, candidate, unit))
        return true;
    // Otherwise the heads join when the stems point the same way and the candidate starts left of
    // the first head's centre.
    return (first.stemDown != 0) == (candidate.stemDown != 0) &&
           candidate.left < (first.left + first.right) / 2;
}

// The next head of the stave to try for the chord of notes[first].
int32_t NextHeadCandidate(int32_t first) {
    const PageArrays& page = *Builder.page;
    int32_t best = -1, bestKey = 0;
    for (int32_t i = 0; i < page.noteCount; ++i) {
        // Heads set aside for the next chord are left out, so each is tried once per chord.
        if (i == first || !IsCandidateNote(page.notes[i]) || Builder.setAside[i])
            continue;
        int32_t key = KeyX(i);
        // Heads on the other side of the staves are pushed two units right, so same-side heads are
        // tried first.
        if (CrossStaffDiffers(page.notes[i], page.notes[first]))
            key += 2 * StaveUnit;
        if (best < 0 || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

// Keeps the beam groups of the note's voice: a beamed note after the first adds to the group,
// the first note of a beam or any note of a quarter or longer closes it.
bool FollowBeams(const NoteRecord& note) {
    int32_t voice = note.voice & 3;
    BeamGroup& group = Builder.beams[voice];
    int32_t units = NoteDurationUnits(note.type & 15, note.dots);
    // A continuing beamed note only counts toward a group that is open.
    if (note.beamed != 0 && note.beamFirst == 0 && note.type < 5) {
        if (group.open) {
            ++group.chords;
            group.units += units;
        }
        return true;
    }
    // An unbeamed note of type under 5 leaves the group as it is.
    if (note.type < 5 && !(note.beamed != 0 && note.beamFirst != 0))
        return true;
    if (!CloseBeamGroup(voice))
        return false;
    if (note.beamed != 0 && note.beamFirst != 0)
        group = BeamGroup{true, PageStreamLengths[Builder.slot], MusicRowEnd(), 1, units};
    return true;
}

bool WriteChord(int32_t firstIndex) {
    PageArrays& page = *Builder.page;
    NoteRecord& first = page.notes[firstIndex];
    if (!WriteOpeningBarStarts())
        return false;
    Builder.wroteEvent = true;
    if (!FollowBeams(first))
        return false;
    CountChordForCurves();

    ChordMarks marks{};
    marks.voice = first.voice & 3;
    marks.stemOverride = -1;
    ChordHeads chord{};
    chord.left = chord.right = first.left;
    chord.top = chord.bottom = first.top;
    AddHead(chord, first);
    first.grade = kUsedGrade;
    if (!WriteNoteMarks(first, firstIndex, marks))
        return false;

    // These flags were set by the previous chord when it set a head aside, and they apply to this
    // chord; they are cleared so that only this chord's own set-aside heads can raise them again.
    bool sameTime = Builder.nextSameTime, partial = Builder.nextPartial;
    Builder.nextSameTime = Builder.nextPartial = false;
    // Cleared before and after the search, so set-aside marks never carry from one chord to the
    // next.
    std::fill(std::begin(Builder.setAside), std::end(Builder.setAside), false);
    for (int32_t candidate = NextHeadCandidate(firstIndex); candidate >= 0;
         candidate = NextHeadCandidate(firstIndex)) {
        NoteRecord& note = page.notes[candidate];
        bool grouped = note.chordNumber != 0 && note.chordNumber == first.chordNumber;
        // Candidates come in rising key order, so the first separate one without a shared chord
        // number ends the search.
        if (!grouped && TestNoteOverlap(first, note) == kNotesSeparate)
            break;
        if (MayJoin(first, note) && Joins(firstIndex, candidate)) {
            AddHead(chord, note);
            note.grade = kUsedGrade;
            if (!WriteNoteMarks(note, candidate, marks))
                return false;
            continue;
        }
        NoteOverlap overlap = TestNoteOverlap(first, note);
        if (overlap == kNotesSeparate)
            break;
        // A head of another stem at the same place: it starts the next chord, sounding with
        // this one.
        Builder.setAside[candidate] = true;
        Builder.nextSameTime = true;
        Builder.nextPartial = Builder.nextPartial || overlap == kNotesPartlyOverlap;
    }
    std::fill(std::begin(Builder.setAside), std::end(Builder.setAside), false);

    if (!WriteFingering(marks))
        return false;
    SortChordNotes(chord.heads, chord.count, CurrentStave().staveKind, nullptr);
    uint8_t token[5 + kMaxChordHeads];
    int32_t code = first.type & 15;
    // With 3 heads, byte0 is 0x18 ORed with kTokenChord, and the token is 5 + 3 bytes long.
    token[0] = static_cast<uint8_t>(chord.count << 3 | kTokenChord);
    // Byte1 holds the dots in bits 6 and 7, the type code in bits 2 to 5, certainty in bit 1 and
    // the sounds-with-previous flag in bit 0.
    token[1] = static_cast<uint8_t>((first.dots & 3) << 6 | code << 2 | (chord.certain ? 2 : 0) |
                                    (sameTime ? 1 : 0));
    uint8_t crossStaff = first.staveOffset < 0 ? 0x08 : (first.staveOffset > 0 ? 0x10 : 0);
    token[2] = static_cast<uint8_t>((partial ? 0x04 : 0) | crossStaff | marks.valueMark << 5);
    token[3] =
        static_cast<uint8_t>((first.smallHead != 0 ? 0x80 : 0) | (marks.articulations & 0x7F));
    // The stem goes with the majority of votes, and a tie gives down, unless a mark set an
    // override.
    bool stemDown = chord.stemDown >= chord.stemUp;
    if (marks.stemOverride >= 0)
        stemDown = marks.stemOverride != 0;
    token[4] = static_cast<uint8_t>((first.beamed != 0 ? 0x40 : 0) |
                                    (first.beamed != 0 && first.beamFirst != 0 ? 0x80 : 0) |
                                    (stemDown ? 0x20 : 0) | marks.voice << 3 |
                                    (first.grace != 0 ? 0x04 : 0) | (first.headStyle & 3));
    std::memcpy(token + 5, chord.heads, static_cast<size_t>(chord.count));
    if (!EmitBytes(token, 5 + chord.count))
        return false;
    AddAnchor(chord.left, chord.top, chord.right, chord.bottom, chord.weight);
    return WriteFollowers(marks, chord.left, false);
}

bool BuildStaff(int32_t slot) {
    PageArrays& page = *Builder.page;
    Builder.slot = slot;
    // The stave may be -1 when the group has none for this slot; CurrentStave then falls back to
    // firstStave.
    Builder.stave = FindStaveInGroup(page.staves, page.staveCount, Builder.firstStave, slot - 1);
    if (Builder.stave >= 0)
        SetStaveUnits(page.staves, Builder.stave);
    Builder.wroteSymbol = Builder.wroteEvent = false;
    Builder.nextSameTime = Builder.nextPartial = false;
    Builder.lastRowX = CurrentStave().left;
    for (OpenCurve& curve : Builder.curves)
        curve = OpenCurve{};
    for (int32_t v = 0; v < kBeamVoices; ++v) {
        Builder.beams[v] = BeamGroup{};
        Builder.pendingTuplet[v] = 0;
    }
    Builder.barStart = PageStreamLengths[slot];
    Builder.barRow = MusicRowEnd();

    bool positioned = false;
    // Outside track layout the position record comes first; in track layout it is written only
    // once the staff has something to write, so an empty staff gets none.
    if (!Builder.trackLayout && Builder.stave >= 0) {
        if (!WritePositionRecord())
            return false;
        positioned = true;
    }
    int32_t checked = PageStreamLengths[slot];
    for (;;) {
        // Large writes are handled by EmitBytes' own reservation; this only grows the stream in
        // bulk steps.
        if (PageStreamLengths[slot] - checked > kRegrowAfter) {
            if (!ReservePageStream(slot, kStreamStep))
                return false;
            checked = PageStreamLengths[slot];
        }
        int32_t note = NextNote();
        int32_t symbol = NextSymbol(note);
        if (note < 0 && symbol < 0)
            break;
        if (!positioned && Builder.stave >= 0) {
            if (!WritePositionRecord())
                return false;
            positioned = true;
        }
        // A symbol is written whenever one qualifies, since NextSymbol already keeps only those
        // not right of the next note.
        if (!(symbol >= 0 ? WriteSymbol(symbol) : WriteChord(note)))
            return false;
    }
    // The last bar has no closing barline, so its beams and rhythm are finished here.
    for (int32_t voice = 0; voice < kBeamVoices; ++voice)
        if (!CloseBeamGroup(voice))
            return false;
    CheckBarRhythm();
    return true;
}

// The metre in force before this stave group: the last time signature in the highest row of
// the score's streams and then the page's.
void FindMetreInForce() {
    // Both stay -1 when no time signature is found.
    Builder.numerator = Builder.denominatorCode = -1;
    int32_t bestRow = -1;
    for (int32_t slot = 1; slot < Builder.slotCount; ++slot) {
        // Rows are counted per slot, going on from the score stream into the page stream.
        int32_t row = 0;
        for (bool pageStream : {false, true}) {
            const uint8_t* stream = pageStream ? PageStreams[slot] : ScoreStreams[slot];
            int32_t length = pageStream ? PageStreamLengths[slot] : ScoreStreamLengths[slot];
            for (int32_t at = 0; stream != nullptr && at < length;) {
                const uint8_t* token = stream + at;
                int32_t size = GetTokenLengthWithin(token, length - at, StreamVersion);
                if (size == 0)
                    break;
                if (token[0] == kRowEnd) {
                    ++row;
                } else if (TokenClass(token[0]) == kTokenTime && (token[1] & 0x80) == 0 &&
                           row >= bestRow) {
                    bestRow = row;
                    Builder.numerator = token[0] >> 3;
                    Builder.denominatorCode = token[1] & 7;
                }
                at += size;
            }
        }
    }
}

} // namespace

const StaveRecord& CurrentStave() {
    const PageArrays& page = *Builder.page;
    // Builder.stave, or firstStave when the slot has no stave, is clamped into the stave array.
    int32_t index = Builder.stave >= 0 ? Builder.stave : Builder.firstStave;
    return page.staves[std::clamp(index, 0, std::max(page.staveCount - 1, 0))];
}

bool EmitBytes(const uint8_t* bytes, int32_t n) {
    int32_t slot = Builder.slot;
    // On failure nothing is appended and the length stays as it was.
    if (!ReservePageStream(slot, n))
        return false;
    std::memcpy(PageStreams[slot] + PageStreamLengths[slot], bytes, static_cast<size_t>(n));
    PageStreamLengths[slot] += n;
    return true;
}

void AddAnchor(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float weight) {
    ObjectAnchor row{x0, x1, y0, y1};
    // Replaces zero rows with one at the music row end, keeping the page-text rows last.
    ReplaceObjectAnchors(RecognitionPageRecord, MusicRowEnd(), 0, &row, &weight, 1);
    // WriteOpeningBarStarts places its tokens just right of this x.
    Builder.lastRowX = x1;
}

uint8_t OffsetByte(double pixels, bool round) {
    double units = pixels * 50.8 / Builder.dpi;
    // Rounding and truncation differ past the half: at 300 dpi, 9 pixels are 1.524, giving 2 when
    // rounded and 1 when truncated.
    int32_t value = static_cast<int32_t>(round ? std::lround(units) : std::trunc(units));
    int32_t magnitude = std::min(std::abs(value), 127);
    // Sign and magnitude: -30 pixels at 300 dpi give 5 with the sign bit set, 0x85, and magnitudes
    // are capped at 127.
    return static_cast<uint8_t>((value < 0 ? 0x80 : 0) | magnitude);
}

bool BuildStaffStreams(PageArrays& page, int32_t firstStave, bool handwriting) {
    // An out-of-range first stave writes nothing and counts as success.
    if (firstStave < 0 || firstStave >= page.staveCount)
        return true;
    Builder.page = &page;
    Builder.firstStave = firstStave;
    Builder.handwriting = handwriting;
    Builder.trackLayout = ScoreCreationMode;
    // Slot 0 holds page texts, so staves fill slots 1 to slotCount - 1.
    Builder.slotCount = std::clamp(RecognitionPageRecord.pageStaffSlots, 1, kStaffSlots);
    // A missing or zero resolution falls back to 300.
    Builder.dpi = RecognitionPageRecord.resolution > 0 ? RecognitionPageRecord.resolution : 300;
    // Counted before any music anchor is added, so MusicRowEnd stays consistent.
    TextRowsOfPage = PageTextRows();

    for (int32_t slot = 1; slot < Builder.slotCount; ++slot)
        if (!ReservePageStream(slot, kStreamStep))
            return false;
    const StaveRecord& head = page.staves[firstStave];
    // Clefs are reset only for the first stave group of the first target page.
    if (head.group == 0 && TargetScorePage == 1)
        for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
            bool lowest = Builder.slotCount > 2 && slot == Builder.slotCount - 1;
            StaffClefKind[slot] = lowest ? kBassClefKind : kDefaultClefKind;
            StaffClefValue[slot] = 0;
        }
    Builder.xOrigin = kNoKey;
    double scale = 127.0 / Builder.dpi;
    // The x origin is the leftmost scaled left edge among the consecutive staves of the group:
    // lefts of 150 and 120 at 300 dpi give 63 and 50, so 50.
    for (int32_t i = firstStave; i < page.staveCount && page.staves[i].group == head.group; ++i)
        Builder.xOrigin = std::min(Builder.xOrigin, PageUnits(page.staves[i].left, scale));
    Builder.staveCount = page.staveCount;
    FindMetreInForce();
    // Saved because WriteTimeToken overwrites Builder's metre while a staff is built.
    int32_t numerator = Builder.numerator, denominatorCode = Builder.denominatorCode;

    for (int32_t slot = 1; slot < Builder.slotCount; ++slot) {
        // Every staff reads its bars from the metre in force where the group begins.
        Builder.numerator = numerator;
        Builder.denominatorCode = denominatorCode;
        if (!BuildStaff(slot))
            return false;
    }
    if (!EncodePageTexts(page.textChars, &page.textCharCount, page.textWords, &page.textWordCount))
        return false;
    // Every slot up to kStaffSlots gets a row end, including slots past slotCount, which first get
    // a small reservation.
    for (int32_t slot = 1; slot < kStaffSlots; ++slot) {
        Builder.slot = slot;
        const uint8_t rowEnd = kRowEnd;
        if (slot >= Builder.slotCount && !ReservePageStream(slot, kRowEndReserve))
            return false;
        if (!EmitBytes(&rowEnd, 1))
            return false;
    }
    return true;
}
