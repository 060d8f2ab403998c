// The slur records of a page: chord counts become durations, and a slur that joins a chord to
// the next one of the same heads and length becomes a tie.

#include "score/page_finishing.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>

namespace {

// When both extent bytes hold this value, the curve's end chord was never found.
constexpr uint8_t kUnclosed = 0xFF;

// The extent is 14 bits: byte 1 is the low part and the low six bits of byte 2 the high part, and
// byte 2's top two bits are the voice. Bytes 0x20 and 0x41 give 288 in voice 1.
int32_t SpanExtent(const uint8_t* span) {
    return span[1] + (span[2] & 0x3F) * 256;
}

void SetExtent(uint8_t* span, int32_t extent, int32_t voice) {
    span[1] = static_cast<uint8_t>(extent & 0xFF);
    span[2] = static_cast<uint8_t>((voice & 3) << 6 | ((extent >> 8) & 0x3F));
}

// The head count is the top five bits of a chord's first byte, and its head bytes start at byte 5.
int32_t HeadCount(const uint8_t* chord) {
    return chord[0] >> 3;
}

// Whether the candidate chord holds the start chord's heads again: nearly as many heads, and
// two thirds of the start chord's (one of a smaller chord) found at the same places.
bool SameHeads(const uint8_t* start, const uint8_t* candidate, bool tablature) {
    int32_t a = HeadCount(start), b = HeadCount(candidate);
    // The counts may differ by at most half the smaller one: 4 and 6 heads pass, 2 and 4 do not.
    if (std::abs(a - b) > std::min(a, b) / 2)
        return false;
    auto key = [tablature](uint8_t head) { return tablature ? head >> 5 : head & 0x1F; };
    int32_t matched = 0;
    for (int32_t i = 0; i < a; ++i)
        for (int32_t j = 0; j < b; ++j)
            if (key(start[5 + i]) == key(candidate[5 + j])) {
                ++matched;
                break;
            }
    // Each start head counts once, however many candidate heads share its key, so 4 start heads
    // need 3 matches.
    return a >= 3 ? 3 * matched >= 2 * a : matched >= 1;
}

// The next chord (or, with rests, chord or rest) of voice after offset, or -1.
int32_t NextOfVoice(const uint8_t* stream, int32_t from, int32_t length, int32_t voice,
                    bool rests) {
    for (int32_t at = from; at < length;) {
        int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
        if (size == 0)
            return -1;
        uint8_t tokenClass = TokenClass(stream[at]);
        if (tokenClass == kTokenChord && ChordVoice(stream + at) == voice)
            return at;
        if (rests && tokenClass == kTokenRest && (stream[at + 1] >> 6) == voice)
            return at;
        at += size;
    }
    return -1;
}

} // namespace

// On entry, byte 1 of a slur counts the chords it spans after its start chord. The walk replaces
// this with the duration of that voice's chords and rests after the start chord, while chords of
// every voice count toward the number. With a count of 2 and later chords of 8 and 4 units, the
// extent becomes 12.
void ComputeSpanDurations(uint8_t* stream, int32_t start, int32_t* length) {
    int32_t end = *length;
    for (int32_t at = start; at < end;) {
        int32_t size = GetTokenLengthWithin(stream + at, end - at, StreamVersion);
        // A zero-length token ends the whole pass and leaves the later curves as they are.
        if (size == 0)
            return;
        uint8_t* span = stream + at;
        at += size;
        if (span[0] != kSpanSlur && span[0] != kSpanUndecidedCurve)
            continue;
        if (span[1] == kUnclosed && span[2] == kUnclosed) {
            // Its end was never found.
            span[0] = kSpanNeutral;
            span[1] = span[2] = 0;
            continue;
        }
        int32_t chords = span[1];
        int32_t voice = -1, counted = 0, sum = 0;
        bool stored = false;
        for (int32_t walk = at; walk < end && !stored;) {
            int32_t tokenSize = GetTokenLengthWithin(stream + walk, end - walk, StreamVersion);
            if (tokenSize == 0)
                break;
            const uint8_t* token = stream + walk;
            walk += tokenSize;
            uint8_t tokenClass = TokenClass(token[0]);
            if (tokenClass == kTokenChord) {
                if (voice < 0) {
                    // The chord the curve starts on gives it its voice.
                    voice = ChordVoice(token);
                    counted = 1;
                } else {
                    ++counted;
                    if (ChordVoice(token) == voice)
                        sum += ChordDurationUnits(token);
                }
                // If the sum is still zero at the end chord, counted moves past chords + 1 and
                // nothing is stored.
                if (counted == chords + 1 && sum > 0) {
                    SetExtent(span, sum, voice);
                    stored = true;
                }
            } else if (tokenClass == kTokenRest && voice >= 0 && (token[1] >> 6) == voice) {
                sum += RestDurationUnits(token);
            }
        }
        // An unstored span gets extent 0, which SettleSlursAndTies reads as a tie. When no chord
        // was found, the span keeps its own voice bits.
        if (!stored)
            SetExtent(span, 0, voice >= 0 ? voice : span[2] >> 6);
    }
}

void SettleSlursAndTies(uint8_t* stream, int32_t length, int32_t slot) {
    bool tablature = slot >= 0 && slot < kStaffSlots && StaffProperties[slot].tablature;
    bool tiePending = false;
    for (int32_t at = 0; at < length;) {
        int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
        if (size == 0)
            break;
        uint8_t* token = stream + at;
        at += size;
        if (TokenClass(token[0]) == kTokenChord) {
            // tiePending covers the tokens since the last chord, so only the first tie between two
            // chords survives.
            tiePending = false;
            continue;
        }
        if (token[0] == kSpanTie) {
            tiePending = true;
            continue;
        }
        if (token[0] != kSpanSlur)
            continue;
        int32_t voice = token[2] >> 6;
        bool tie = SpanExtent(token) == 0;
        if (!tie) {
            // A slur becomes a tie when, after its first chord, the next chord or rest of its
            // voice is a chord whose length equals the extent and whose heads match.
            int32_t first = NextOfVoice(stream, at, length, voice, false);
            int32_t next = first < 0 ? -1
                                     : NextOfVoice(stream, first + GetTokenLength(stream + first),
                                                   length, voice, true);
            tie = next >= 0 && TokenClass(stream[next]) == kTokenChord &&
                  ChordDurationUnits(stream + next) == SpanExtent(token) &&
                  SameHeads(stream + first, stream + next, tablature);
        }
        if (!tie)
            continue;
        // A second tie from the same chord would tie the same heads again.
        if (tiePending) {
            token[0] = kSpanNeutral;
        } else {
            token[0] = kSpanTie;
            SetExtent(token, 1, voice);
        }
        tiePending = true;
    }
    for (int32_t at = 0; at < length;) {
        int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
        if (size == 0)
            break;
        // Undecided curves were never tested for ties above, so each remaining one becomes a slur.
        if (stream[at] == kSpanUndecidedCurve)
            stream[at] = kSpanSlur;
        at += size;
    }
}
