/*
 * Serves read access to the engine's page result: every lookup descends page 0, then the system,
 * stave and list through the checked helpers below, so a bad index stops at the first level that
 * fails. Single records and counts come straight from the nested lists. Bar contents are stored as
 * one mixed list of entries, so chords, clefs and key signatures are filtered by kind into
 * file-scope arrays, and the returned pointer aliases those arrays. GetObjectBox and
 * GetObjectDistance send an engine object to the symbol lookups or to the notehead, segment, run
 * or band lookups by its kind.
 */
#include "engine/result/result_accessors.h"

#include <algorithm>

#include "engine/core/engine_fault.h"
#include "engine/result/object_lists.h"
#include "engine/symbols/engine_staves.h"

namespace {

// The shared bar-content buffers: overwritten by the next call of the same accessor.
ResultChord BarChordBuffer[kBarChordBufferSize];
ResultClef BarClefBuffer[kBarClefBufferSize];
ResultKeySignature BarKeyBuffer[kBarKeyBufferSize];

// Only page 0 is ever read. The check also rejects a count that is set while the array is null, so
// an empty or released result faults here instead of being dereferenced.
const ResultPage& CheckedPage() {
    EngineCheck(PageResult.pages.count > 0 && PageResult.pages.items != nullptr);
    return PageResult.pages.items[0];
}

// Checks the page first and then the system index, so each caller of a system-level count or
// accessor gets both checks from this one call.
const ResultSystem& CheckedSystem(int32_t system) {
    const ResultPage& page = CheckedPage();
    CheckEngineIndex(system, page.systems.count);
    return page.systems.items[system];
}

// The single index check shared by every list in the result; the template lets slurs, bars, texts
// and the other lists use it alike.
template <class T> const T& CheckedItem(const T* items, int32_t count, int32_t index) {
    CheckEngineIndex(index, count);
    return items[index];
}

// Shared by the three lyric accessors, so the line index is checked the same way whether a caller
// wants the line, its element count or one element.
const ResultLyricLine& CheckedLyricLine(int32_t system, int32_t stave, int32_t line) {
    const ResultStave& s = GetResultStave(system, stave);
    return CheckedItem(s.lyriclines.items, s.lyriclines.count, line);
}

// Copies the items of one kind of the bar's entries, in bar order, up to the buffer's size.
template <class T, class Item>
int32_t CopyBarItems(const ResultBar& bar, int32_t kind, T* buffer, int32_t size, Item item) {
    // Stops when the buffer is full as well as at the end of the bar. A bar with 120 chords yields
    // 100; the chords after the first 100 are not reported, and the count says 100.
    int32_t copied = 0;
    for (int32_t i = 0; i < bar.count && copied < size; ++i)
        if (bar.items[i].kind == kind)
            buffer[copied++] = item(bar.items[i]);
    return copied;
}

} // namespace

// The stave lookup that the bar, mark, text and lyric accessors build on.
const ResultStave& GetResultStave(int32_t system, int32_t stave) {
    const ResultSystem& s = CheckedSystem(system);
    return CheckedItem(s.staves.items, s.staves.count, stave);
}

const ResultBar& GetResultBar(int32_t system, int32_t stave, int32_t bar) {
    const ResultStave& s = GetResultStave(system, stave);
    return CheckedItem(s.bars.items, s.bars.count, bar);
}

// The pointer is the shared chord array, not a copy. A second call for another bar overwrites what
// the first returned, so callers must use or copy the chords before asking again.
const ResultChord* GetResultBarChords(int32_t system, int32_t stave, int32_t bar, int32_t* count) {
    *count = CopyBarItems(GetResultBar(system, stave, bar), kEntryChord, BarChordBuffer,
                          kBarChordBufferSize, [](const ResultBarEntry& e) { return e.chord; });
    return BarChordBuffer;
}

const ResultClef* GetResultBarClefs(int32_t system, int32_t stave, int32_t bar, int32_t* count) {
    *count = CopyBarItems(GetResultBar(system, stave, bar), kEntryClef, BarClefBuffer,
                          kBarClefBufferSize, [](const ResultBarEntry& e) { return e.clef; });
    return BarClefBuffer;
}

const ResultKeySignature* GetResultBarKeySignatures(int32_t system, int32_t stave, int32_t bar,
                                                    int32_t* count) {
    *count = CopyBarItems(GetResultBar(system, stave, bar), kEntryKeySignature, BarKeyBuffer,
                          kBarKeyBufferSize, [](const ResultBarEntry& e) { return e.keysig; });
    return BarKeyBuffer;
}

// The record and the flag are cleared before the scan, so a bar without a time signature leaves
// both defined. Only the first time signature in bar order is returned; any later one is ignored.
void GetResultBarTimeSignature(int32_t system, int32_t stave, int32_t bar, ResultTimeSignature* out,
                               int32_t* found) {
    const ResultBar& b = GetResultBar(system, stave, bar);
    *out = {};
    *found = 0;
    for (int32_t i = 0; i < b.count; ++i) {
        if (b.items[i].kind == kEntryTimeSignature) {
            *out = b.items[i].timesig;
            *found = 1;
            return;
        }
    }
}

void GetResultBarBarline(int32_t system, int32_t stave, int32_t bar, ResultBarline* out,
                         int32_t* found) {
    const ResultBar& b = GetResultBar(system, stave, bar);
    *out = {};
    *found = 0;
    // An empty bar has no last entry to look at, so it reports not found.
    if (b.count == 0)
        return;
    // Only the last entry is examined. This relies on FinishResultBar sorting every barline after
    // all other entries; a barline anywhere else in the bar is not found.
    const ResultBarEntry& last = b.items[b.count - 1];
    // A barline that was added to close the stave rather than read from the page reports not
    // found, the same as a bar with no barline.
    if (last.kind == kEntryBarline && last.barline.invented == 0) {
        *out = last.barline;
        *found = 1;
    }
}

// Slurs belong to the system rather than to a stave, so only the system index is checked before
// the slur index.
void GetResultSlur(int32_t system, int32_t slur, ResultSlur* out) {
    const ResultSystem& s = CheckedSystem(system);
    *out = CheckedItem(s.slurs.items, s.slurs.count, slur);
}

void GetResultDynamic(int32_t system, int32_t stave, int32_t index, ResultDynamic* out) {
    const ResultStave& s = GetResultStave(system, stave);
    *out = CheckedItem(s.dynamics.items, s.dynamics.count, index);
}

void GetResultFlowControl(int32_t system, int32_t stave, int32_t index, ResultFlowControl* out) {
    const ResultStave& s = GetResultStave(system, stave);
    *out = CheckedItem(s.flowcontrols.items, s.flowcontrols.count, index);
}

void GetResultFloatingSymbol(int32_t system, int32_t stave, int32_t index,
                             ResultFloatingSymbol* out) {
    const ResultStave& s = GetResultStave(system, stave);
    *out = CheckedItem(s.floatingsymbols.items, s.floatingsymbols.count, index);
}

// The count lets callers loop over GetResultText with indices from 0 to count minus 1.
int32_t GetResultTextCount(int32_t system, int32_t stave) {
    return GetResultStave(system, stave).texts.count;
}

void GetResultText(int32_t system, int32_t stave, int32_t index, ResultText* out) {
    const ResultStave& s = GetResultStave(system, stave);
    *out = CheckedItem(s.texts.items, s.texts.count, index);
}

int32_t GetResultLyricLineCount(int32_t system, int32_t stave) {
    return GetResultStave(system, stave).lyriclines.count;
}

void GetResultLyricLine(int32_t system, int32_t stave, int32_t line, ResultLyricLine* out) {
    *out = CheckedLyricLine(system, stave, line);
}

// Checks the line index before it reads the element count, so asking about a missing line faults
// instead of returning 0.
int32_t GetResultLyricElementCount(int32_t system, int32_t stave, int32_t line) {
    return CheckedLyricLine(system, stave, line).elements.count;
}

void GetResultLyricElement(int32_t system, int32_t stave, int32_t line, int32_t element,
                           ResultLyricElement* out) {
    const ResultLyricLine& l = CheckedLyricLine(system, stave, line);
    *out = CheckedItem(l.elements.items, l.elements.count, element);
}

// Like every count here, it faults when the page is missing instead of returning 0.
int32_t GetResultSystemCount() {
    return CheckedPage().systems.count;
}

int32_t GetResultStaveCount(int32_t system) {
    return CheckedSystem(system).staves.count;
}

int32_t GetResultSlurCount(int32_t system) {
    return CheckedSystem(system).slurs.count;
}

int32_t GetResultBarCount(int32_t system, int32_t stave) {
    return GetResultStave(system, stave).bars.count;
}

int32_t GetResultDynamicCount(int32_t system, int32_t stave) {
    return GetResultStave(system, stave).dynamics.count;
}

int32_t GetResultFlowControlCount(int32_t system, int32_t stave) {
    return GetResultStave(system, stave).flowcontrols.count;
}

int32_t GetResultFloatingSymbolCount(int32_t system, int32_t stave) {
    return GetResultStave(system, stave).floatingsymbols.count;
}

// The range bounds are inclusive; a kind matches when any pair contains it.
int32_t IsSymbolObjectKind(int32_t kind) {
    // The code ranges of the recognised-symbol list; 111 to 119 are not symbol codes.
    static constexpr struct {
        int32_t first;
        int32_t last;
    } kRanges[] = {{40, 46},   {61, 64},   {71, 74},   {80, 82},    {90, 96},
                   {100, 110}, {120, 122}, {490, 491}, {500, 507},  {510, 517},
                   {700, 706}, {710, 716}, {720, 726}, {1001, 1999}};
    // The table is scanned in a line. With 14 pairs, a table lookup or a search would gain little.
    for (const auto& range : kRanges)
        if (kind >= range.first && kind <= range.last)
            return 1;
    return 0;
}

// Symbol kinds are tested first, so a symbol code that happens to equal one of the named object
// kinds is still treated as a symbol.
EngineBox GetObjectBox(int32_t kind, int32_t index) {
    if (IsSymbolObjectKind(kind))
        return GetSymbolBox(index);
    if (kind == kObjectNotehead) {
        const int32_t left = GetNoteheadLeft(index);
        const int32_t right = GetNoteheadRight(index);
        int32_t block[3]; // row, engine stave, pitch position
        GetNoteheadRowBlock(index, block);
        const int32_t y = GetEnginePitchY(block[1], block[2], (left + right) / 2);
        // Rounds a value held in units of 1/1024 to the nearest pixel: y = 10752 (10.5 px) gives
        // (10752 + 512) >> 10 = 11.
        const int32_t row = (y + 512) >> 10;
        // The stave space is rounded to pixels in the same way and then halved. A space of 20480
        // gives 20 px and half = 10, so a head centred on row 11 gets top 1 and bottom 21.
        const int32_t half = ((GetEngineStaveSpace(block[1]) + 512) >> 10) / 2;
        return {left, row - half, right, row + half};
    }
    // Kinds that have no box, including segments, runs and bands, get the marker on all four
    // sides, so callers can test any one side.
    return {kNoBoxSide, kNoBoxSide, kNoBoxSide, kNoBoxSide};
}

// Symbols report their stored value as the distance. Of the other kinds, only the four named below
// have a distance; the rest get 0.
int32_t GetObjectDistance(int32_t kind, int32_t index) {
    if (IsSymbolObjectKind(kind))
        return GetSymbolValue(index);
    switch (kind) {
    case kObjectSegment:
        return GetSegmentDistance(index);
    case kObjectNotehead:
        return GetNoteheadDistance(index);
    case kObjectRun:
        return GetRunObjectDistance(index);
    case kObjectBand:
        return GetBandDistance(index);
    default:
        return 0;
    }
}
