/*
 * Packs chords, rests, multi-bar rests, tuplets and digits into token bytes for the rhythm tests,
 * and joins tokens into one bar. Events are built with no anchor rows unless AddRowsFor first adds
 * one row per token. SetUp resets the global settings and the page record that the tests change,
 * and TearDown frees the page stream of each staff slot.
 */
#include "rhythm_fixture.h"

#include "platform/headless/recorded_ui.h"
#include "platform/settings_groups.h"
#include "recognition/interpret/handwriting_modes.h"
#include "recognition/interpret/rhythm_solver_state.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/stream_buffers.h"

#include <algorithm>

namespace rhythm_test {

Bytes ChordToken(const Chord& c) {
    Bytes token(5);
    // Fields are shifted without masks, so each must fit its bits: dots 0–3, code 0–15, voice 0–3.
    // Heads follow the five fixed bytes.
    token[0] = static_cast<uint8_t>(c.heads.size() << 3 | 4);
    token[1] =
        static_cast<uint8_t>(c.dots << 6 | c.code << 2 | (c.keep ? 2 : 0) | (c.sameTime ? 1 : 0));
    token[2] = static_cast<uint8_t>((c.slotBreak ? 4 : 0) | c.crossStaff << 3);
    token[3] = c.small ? 0x80 : 0;
    token[4] = static_cast<uint8_t>((c.beamed ? 0x40 : 0) | (c.beamFirst ? 0x80 : 0) |
                                    (c.stemDown ? 0x20 : 0) | c.voice << 3 | (c.grace ? 4 : 0));
    token.insert(token.end(), c.heads.begin(), c.heads.end());
    return token;
}

Bytes RestToken(int code, int dots, int voice, bool optional, bool sameTime, bool keep) {
    // The code must be 0–7 to stay clear of the same-time bit 0x80.
    return {static_cast<uint8_t>((sameTime ? 0x80 : 0) | code << 4 | 5),
            static_cast<uint8_t>(voice << 6 | (optional ? 0x20 : 0) | (keep ? 0x10 : 0) | dots)};
}

Bytes MultiBarRestToken(int bars) {
    // The low 4 bits of the count go in the first byte's high nibble and the next 6 in the second
    // byte, so 12 gives {0xCD, 0}.
    return {static_cast<uint8_t>((bars & 15) << 4 | 13), static_cast<uint8_t>((bars >> 4) & 0x3F)};
}

Bytes TupletToken(int wordUnits128, int number, int unitMinusOne, int voice) {
    // The word value has 14 bits, split into a low byte and 6 high bits that share a byte with the
    // voice.
    return {0x86, static_cast<uint8_t>(wordUnits128 & 0xFF),
            static_cast<uint8_t>(voice << 6 | ((wordUnits128 >> 8) & 0x3F)),
            static_cast<uint8_t>(number), static_cast<uint8_t>(unitMinusOne)};
}

Bytes DigitToken(std::initializer_list<uint8_t> values) {
    // Up to five values fit, in bytes 3 to 7, and unused bytes stay 0.
    Bytes token = {0x7F, 5, 0, 0, 0, 0, 0, 0};
    int at = 3;
    for (uint8_t v : values)
        token[at++] = v;
    return token;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes BeamedRun(int n, int code, int voice, bool stemDown) {
    Bytes all;
    for (int i = 0; i < n; ++i) {
        Chord c;
        c.code = code;
        c.voice = voice;
        c.beamed = true;
        c.beamFirst = i == 0;
        c.stemDown = stemDown;
        Bytes token = ChordToken(c);
        all.insert(all.end(), token.begin(), token.end());
    }
    return all;
}

void BuildBar(const Bytes& bytes, RhythmBar& bar) {
    // -1 stands where the height test passes the first row returned by AddRowsFor.
    BuildRhythmEvents(bytes.data(), 0, static_cast<int32_t>(bytes.size()), -1, bar);
}

int32_t AddRowsFor(const Bytes& bytes) {
    ScoreRecord& record = RecognitionPageRecord;
    int32_t first = record.anchorCount;
    // The loop steps by GetTokenLength, so each token gets one 8 × 6 box. After SetUp the third
    // token's box spans x 20 to 28 and y 120 to 126.
    for (size_t at = 0; at < bytes.size();) {
        int32_t y = 100 + 10 * (record.anchorCount - first);
        AddObjectAnchor(record, 10 * record.anchorCount, y, 10 * record.anchorCount + 8, y + 6);
        at += static_cast<size_t>(GetTokenLength(bytes.data() + at));
    }
    return first;
}

void RhythmTest::SetUp() {
    ResetRecordedUi();
    GeneralSettings.advancedCorrection = true;
    GeneralSettings.readOneVoiceOnly = false;
    GlobalSettings.bracketTuplets = false;
    StreamVersion = kCurrentStreamVersion;
    HandwrittenBarMode = 0;
    // Resetting the count makes AddRowsFor start at anchor 0.
    RecognitionPageRecord.anchorCount = 0;
    RecognitionPageRecord.resolution = 300;
    std::fill(std::begin(RecognitionPageRecord.oneVoiceStaves),
              std::end(RecognitionPageRecord.oneVoiceStaves), int16_t{0});
    SetSolverTimeSignature(-1, -1);
}

void RhythmTest::TearDown() {
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        FreePageStream(slot);
    HandwrittenBarMode = 0;
}

} // namespace rhythm_test
