/*
 * Measures tokens by the class in their first byte, with text lengths depending on the stream
 * version, and derives durations in 1/128 whole notes. SyncVoicePositions keeps four voices of a
 * bar in step using active-voice flags carried between calls. The two-argument overload shares one
 * hidden flag set, and the other takes the caller's own.
 */
#include "score/score_tokens.h"

#include "score/score_state.h"

int32_t GetTokenLengthForVersion(const uint8_t* token, int32_t version) {
    switch (TokenClass(token[0])) {
    case kTokenControl:
    case kTokenKey:
        return 1;
    case kTokenClef:
    case kTokenTime:
    case kTokenRest:
        return 2;
    case kTokenChord:
        // The count of extra bytes sits in bits 3-7, e.g. first byte 0x14 (class 4, count 2) gives
        // 7 bytes.
        return (token[0] >> 3) + 5;
    case kTokenSpan:
        return 5;
    default: // text
        if (version < kWideTextVersion)
            return token[1] + 2;
        // A 16-bit little-endian payload length plus three header bytes, e.g. 05 00 gives 8.
        return (token[1] | token[2] << 8) + 3;
    }
}

int32_t GetTokenLength(const uint8_t* token) {
    return GetTokenLengthForVersion(token, StreamVersion);
}

int32_t GetTokenLengthWithin(const uint8_t* token, int32_t available, int32_t version) {
    if (available < 1)
        return 0;
    // The length field must lie inside the buffer before it is read.
    if (TokenClass(token[0]) == kTokenText && available < TextHeaderBytes(version))
        return 0;
    int32_t length = GetTokenLengthForVersion(token, version);
    return length <= available ? length : 0;
}

int32_t NoteDurationUnits(int32_t code, int32_t dots) {
    if (code >= 15 || code < 0)
        return 1;
    // Code 2 with one dot: base 4, plus 2, gives 6 units.
    int32_t base = 1 << code;
    int32_t total = base;
    for (int32_t d = 0, add = base / 2; d < dots; ++d, add /= 2)
        total += add;
    return total;
}

int32_t ChordDurationUnits(const uint8_t* chord) {
    return NoteDurationUnits((chord[1] >> 2) & 0x0F, chord[1] >> 6);
}

int32_t RestDurationUnits(const uint8_t* rest) {
    if (IsMultiBarRest(rest))
        return MultiBarRestBars(rest) * 128;
    return NoteDurationUnits((rest[0] >> 4) & 7, rest[1] & 3);
}

int32_t ApplyTupletRatio(int32_t duration, int32_t n) {
    // A power-of-two count (e.g. a duplet) lengthens by 3/2.
    if (n >= 2 && (n & (n - 1)) == 0 && n <= 256)
        return duration * 3 / 2;
    int32_t power = 1;
    while (power * 2 < n && power < 128)
        power *= 2;
    // Other counts scale by the largest power of two below n, e.g. 32 units in a triplet give 32 ×
    // 2 / 3 = 21.
    return n > 0 ? duration * power / n : duration;
}

namespace {
// Voices that were sounding at the previous call of SyncVoicePositions.
bool ActiveVoices[4];
} // namespace

int32_t SyncVoicePositions(int32_t positions[4], const int32_t contentA[4],
                           const int32_t contentB[4], int32_t* extra) {
    return SyncVoicePositions(positions, contentA, contentB, extra, ActiveVoices);
}

int32_t SyncVoicePositions(int32_t positions[4], const int32_t contentA[4],
                           const int32_t contentB[4], int32_t* extra, bool activeVoices[4]) {
    bool anyStarted = false;
    for (int v = 0; v < 4; ++v)
        anyStarted = anyStarted || positions[v] >= 1;
    // No voice has started, so a new bar begins with every flag clear.
    if (!anyStarted)
        for (int v = 0; v < 4; ++v)
            activeVoices[v] = false;

    int32_t result = 0;
    for (int v = 0; v < 4; ++v)
        if (activeVoices[v] && contentA[v] > 0 && positions[v] > result)
            result = positions[v];
    // No active voice with content, so the furthest voice sets the position.
    if (result == 0)
        for (int v = 0; v < 4; ++v)
            if (positions[v] > result)
                result = positions[v];

    auto otherActive = [activeVoices](int v) {
        for (int w = 0; w < 4; ++w)
            if (w != v && activeVoices[w])
                return true;
        return false;
    };
    for (int v = 0; v < 4; ++v) {
        bool hasContent = contentA[v] != 0 || contentB[v] != 0;
        if (hasContent && !activeVoices[v] && otherActive(v)) {
            // A voice starting while another is active jumps to the bar's reached position.
            positions[v] = result;
            if (extra != nullptr && extra[v] < 0)
                extra[v] = 0;
        }
    }

    bool renewed[4];
    for (int v = 0; v < 4; ++v) {
        bool hasContent = contentA[v] != 0 || contentB[v] != 0;
        renewed[v] = hasContent;
        // An idle voice stays active only while it is ahead of another active voice.
        if (!hasContent && activeVoices[v])
            for (int w = 0; w < 4; ++w)
                if (w != v && activeVoices[w] && positions[w] < positions[v])
                    renewed[v] = true;
    }
    for (int v = 0; v < 4; ++v)
        activeVoices[v] = renewed[v];
    return result;
}
