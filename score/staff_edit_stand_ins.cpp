// Stand-ins for the services of the score editor, the renderer and the score walker that the
// staff operations call, until those subsystems build them. The stream lookups do what the
// editor's own will do, since the staff operations rest on them; the window services do
// nothing (there is no score window yet).

#include "score/page_offsets.h"
#include "score/score_tokens.h"
#include "score/staff_edit_services.h"

#include <algorithm>

// ---- Score editing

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

// ---- Score rendering

// Stand in for the renderer's name labels and the score window's redraw: no window exists.
void ComputeStaffNameRects() {}
void RedrawScoreWindow() {}

// ---- Score output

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
