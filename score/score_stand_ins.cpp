// Stand-ins for the services of neighbouring subsystems that the score model calls and that do
// not exist yet, grouped by the subsystem that will provide them. Each does the least that lets
// the score model link and work: a query answers "none", a command does nothing; the stream
// lookups of the editor do what the editor's own will do, since the staff operations rest on
// them. Each is a plain definition: the subsystem that builds a service deletes its stand-in
// here in the same commit (a definition left behind clashes at link, or in the duplicate-symbol
// check of the test command) and moves its declaration from score/neighbours/ (one header per
// provider) to its own header. The shell's own
// services, which programs without the shell need, are in shell/headless/.

#include "score/chord_symbol_services.h"
#include "score/neighbours/editor.h"
#include "score/neighbours/playback.h"
#include "score/neighbours/recognition_driver.h"
#include "score/neighbours/render.h"
#include "score/neighbours/shell.h"
#include "score/neighbours/tracks_handwriting.h"
#include "score/page_offsets.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/staff_edit_services.h"

#include <algorithm>
#include <cstring>

// ---- Score rendering (the page painter and the score window)

DrawnObjectList DrawnObjectTable;
DrawnStaveList DrawnStaveTable = {{}, 0, -1};
StaveRowLayoutList StaveRowLayoutRecord;

// Stands in for the painter's instrument test: every row is its own instrument.
bool IsSameInstrumentAsPrevious(int32_t, const ScoreRecord&) {
    return false;
}
// Stands in for the page painter: lays nothing out, so the drawn tables stay empty.
void PaintScorePage(int32_t, int32_t, void*, int32_t, int32_t, bool) {}
// Stands in for the rhythm check before saving: nothing is checked, the save goes on.
bool CheckBarRhythms(bool, bool) {
    return true;
}
// Stand in for the score window's caption, layout and refresh: there is no score window yet.
void UpdateOutputTitle(const char16_t*) {}
void LayoutOutputWindow(bool, bool) {}
void UpdateOutputLayout() {}
void RefreshOutputView(bool, bool) {}
void ResetOutputScroll() {}

// ---- Score editing

// Stands in for fitting the page margins to the content: the page keeps its margins.
void FitPageToContent() {}
// Stands in for the undo ring: there are no undo steps to clear yet.
void ClearUndoRing() {}
uint8_t* EditorTokenPointer;

// ---- Score output and playback

// Stands in for playback: nothing plays, so there is nothing to stop.
void StopScorePlayback() {}

// ---- Recognition driver

// Stands in for the stave-line model: straight, evenly spaced lines between the row's top and
// bottom lines.
void CalculateStavePositions(const StaffLayoutRow& row, int32_t staffIndex, ScoreRecord& record,
                             int32_t) {
    if (staffIndex < 0 || staffIndex >= kStaffLayoutRows)
        return;
    int32_t lines =
        row.lineCount < 1 ? 1 : (row.lineCount > kMaxStaveLines ? kMaxStaveLines : row.lineCount);
    for (int32_t line = 0; line < lines; ++line) {
        int32_t y = lines > 1 ? (row.bottom - row.top) * line / (lines - 1) : 0;
        for (int16_t& sample : record.lineSamples[staffIndex][line])
            sample = static_cast<int16_t>(y);
    }
    record.samplesPresent[staffIndex] = 1;
}

// ---- Note tracks and handwriting

bool ScoreCreationMode;
bool HandwrittenScoreMode;

// ---- The notation program
#ifndef _WIN32
// The native build has no notation program to hand scores to.
int32_t FindNotationProgram() {
    return 0;
}
double NotationProgramVersion;
#endif

// ---- Score editing: the staff operations' lookups

// Stands in for the editor's current stave row.
int32_t EditorCurrentStaveRow = -1;
// Stands in for the instrument chooser's edit buffer.
char16_t InstrumentNameBuffer[kStaffNameUnits];

// Stands in for the editor's row lookup.
void FindBarOffsets(int32_t system, int32_t slot, int32_t* start, int32_t* end) {
    const uint8_t* stream = ScoreStreams[slot];
    int32_t length = ScoreStreamLengths[slot];
    int32_t at = 0;
    if (CurrentScorePage >= 1 && CurrentScorePage <= ScorePageCount)
        at = std::clamp(PageStaffOffsets[CurrentScorePage][slot], 0, length);
    for (int32_t rows = 0; rows < system && at < length;) {
        int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
        if (size == 0)
            break;
        if (stream[at] == kRowEnd)
            ++rows;
        at += size;
    }
    if (at >= length) {
        *start = length - 1;
        *end = length;
        return;
    }
    *start = at;
    while (at < length && stream[at] != kRowEnd) {
        int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
        if (size == 0) {
            at = length;
            break;
        }
        at += size;
    }
    *end = at;
}

// Stands in for the editor's page index of one slot.
void IndexStaffPageStarts(int32_t slot) {
    static int32_t offsets[kMaxScorePages + 2][kPageOffsetColumns];
    ComputePageOffsets(ScoreStreams, ScoreStreamLengths, StreamVersion, offsets);
    for (int32_t page = 1; page <= kMaxScorePages + 1; ++page)
        PageStaffOffsets[page][slot] = offsets[page][slot];
}

// Stands in for the editor's empty-staff test.
bool IsStaffStreamEmpty(int32_t slot) {
    if (slot < 1 || slot >= StaffCount)
        return false;
    const uint8_t* stream = ScoreStreams[slot];
    for (int32_t at = 0; stream != nullptr && at < ScoreStreamLengths[slot];) {
        if (!IsSkeletonMarker(stream[at]))
            return false;
        at += 1;
    }
    return true;
}

// ---- Score rendering: the staff operations' labels and redraw

// Stand in for the renderer's name labels and the score window's redraw: no window exists.
void ComputeStaffNameRects() {}
void RedrawScoreWindow() {}

// ---- Score output: the score walker

// Stands in for the score walker's musical state: the last clef, key and time signature met in
// each slot's stream before its position.
void GetMusicalStateAt(const ScoreRecord& record, const int32_t* positions, MusicalState& state) {
    state.beats = 4;
    state.beatCode = 5;
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        state.keyCount[slot] = 0;
        state.keySharps[slot] = false;
        state.clefKind[slot] = 0;
        state.clefValue[slot] = 0;
        const uint8_t* stream = record.streams != nullptr ? record.streams[slot] : nullptr;
        int32_t length = record.streamLengths != nullptr ? record.streamLengths[slot] : 0;
        int32_t end = std::min(positions[slot], length);
        for (int32_t at = 0; stream != nullptr && at < end;) {
            const uint8_t* token = stream + at;
            int32_t size = GetTokenLengthWithin(token, length - at, StreamVersion);
            if (size == 0)
                break;
            switch (TokenClass(token[0])) {
            case kTokenClef:
                state.clefKind[slot] = (token[0] >> 3) & 7;
                state.clefValue[slot] = token[1];
                break;
            case kTokenKey:
                state.keyCount[slot] = static_cast<int8_t>((token[0] >> 4) & 7);
                state.keySharps[slot] = (token[0] & 0x08) != 0;
                break;
            case kTokenTime:
                if ((token[1] & 0x80) == 0) {
                    state.beats = token[0] >> 3;
                    state.beatCode = token[1] & 7;
                }
                break;
            default:
                break;
            }
            at += size;
        }
    }
}

// ---- Text items: the chord-symbol reader

// No text is read as a chord symbol, so the page builder stores every chord symbol as unparsed
// (root 0, type 0), as it does for a name it cannot read.
int32_t ParseChordRoot(const char16_t*, int32_t* length) {
    *length = 0;
    return -1;
}

int32_t ParseChordType(const char16_t*, int32_t* length) {
    *length = 0;
    return -1;
}

int32_t ParseChordBass(char16_t*, int32_t* length) {
    *length = 0;
    return -1;
}
