#pragma once
// The byte layout of score tokens. The class of a token is the low three bits of its first
// byte; GetTokenLength gives its length. Durations are in 1/128 whole notes ("units").

#include <cstdint>

enum ScoreTokenClass : uint8_t {
    kTokenControl = 0, // barline, row end, page end, stream end
    kTokenClef = 1,
    kTokenKey = 2,
    kTokenTime = 3, // also the hidden bar-start token 03 80
    kTokenChord = 4,
    kTokenRest = 5,
    kTokenSpan = 6,
    kTokenText = 7,
};

inline constexpr uint8_t TokenClass(uint8_t byte0) {
    return byte0 & 7;
}

// Class-0 markers.
constexpr uint8_t kRowEnd = 0x80;
constexpr uint8_t kPageEnd = 0x88;
constexpr uint8_t kStreamEnd = 0x90;
// Barline codes 0..9 (bytes 0x00..0x48); code 9 is a barline that export ignores.
constexpr uint8_t kLastBarlineCode = 9;
constexpr uint8_t kIgnoredBarline = 0x48;
// The hidden bar-start token that follows every barline.
constexpr uint8_t kBarStart0 = 0x03;
constexpr uint8_t kBarStart1 = 0x80;

inline constexpr bool IsBarline(uint8_t byte0) {
    return TokenClass(byte0) == kTokenControl && (byte0 >> 3) <= kLastBarlineCode;
}
inline constexpr bool IsSkeletonMarker(uint8_t byte0) {
    return byte0 == kRowEnd || byte0 == kPageEnd || byte0 == kStreamEnd;
}

// Span kinds as first bytes.
constexpr uint8_t kSpanTuplet = 0x86;
constexpr uint8_t kSpanSlur = 0x8E;
constexpr uint8_t kSpanTie = 0x96;
constexpr uint8_t kSpanPedal = 0xD6;
constexpr uint8_t kSpanOrnament = 0xE6;
constexpr uint8_t kSpanUndecidedCurve = 0xF6;
constexpr uint8_t kSpanNeutral = 0xFE;

// Text kinds (first byte = kind << 3 | 7).
enum TextKind : uint8_t {
    kTextMisc = 0,
    kTextLyric = 1,
    kTextRehearsal = 4,
    kTextTitle = 5,
    kTextComposer = 6,
    kTextLyricist = 7,
    kTextCopyright = 8,
    kTextCoda = 9,
    kTextSegno = 10,
    kTextEnding = 12,
    kTextChordSymbol = 14,
    kTextFingering = 15,
    kTextPosition = 16,
    kTextPage = 17,
    kTextCrescendo = 18,
    kTextDiminuendo = 19,
    kTextPageNumber = 20,
    kTextDynamic = 21,
    kTextTechnique = 22,
    kTextMetronome = 23,
    kTextType15 = 24,
    kTextSubtitle = 25,
};
inline constexpr uint8_t TextTokenByte0(uint8_t kind) {
    return static_cast<uint8_t>(kind << 3 | kTokenText);
}
// Text tokens of versions below this one have a one-byte length and 8-bit text.
constexpr uint8_t kWideTextVersion = 3;
// Bytes before a text token's payload in the layout of a version.
inline constexpr int32_t TextHeaderBytes(int32_t version) {
    return version < kWideTextVersion ? 2 : 3;
}

// Length of the token at token in the layout of version. Reads at most the length field.
int32_t GetTokenLengthForVersion(const uint8_t* token, int32_t version);
// Length of the token at token in the layout of StreamVersion. Never fails; does not check
// the end of the buffer.
int32_t GetTokenLength(const uint8_t* token);
// Length of the token at token when it fits into the available bytes, else 0 (a token cut off
// by the end of its stream, or whose length field lies beyond it).
int32_t GetTokenLengthWithin(const uint8_t* token, int32_t available, int32_t version);

// 2^code units with each dot adding half the previous addition; code 15 (no measured
// duration) counts one unit.
int32_t NoteDurationUnits(int32_t code, int32_t dots);
int32_t ChordDurationUnits(const uint8_t* chord);
// A multi-bar rest counts 128 units per bar.
int32_t RestDurationUnits(const uint8_t* rest);
inline constexpr bool IsMultiBarRest(const uint8_t* rest) {
    return (rest[0] & 0x08) != 0;
}
inline constexpr int32_t MultiBarRestBars(const uint8_t* rest) {
    return (rest[1] & 0x3F) * 16 + (rest[0] >> 4);
}
inline constexpr int32_t ChordVoice(const uint8_t* chord) {
    return (chord[4] >> 3) & 3;
}

// The sounding duration of a note inside a tuplet of n notes (n at least 2).
int32_t ApplyTupletRatio(int32_t duration, int32_t n);

// Keeps the time positions (units) of a bar's four voices in step. contentA and contentB
// count what each voice holds at the current time slot (chords and rests); extra, when
// given, receives per moved voice a value raised to at least 0. The active-voice flags are
// kept between calls. Returns the position the bar has reached.
int32_t SyncVoicePositions(int32_t positions[4], const int32_t contentA[4],
                           const int32_t contentB[4], int32_t* extra);
// The same with the caller's own active-voice flags, for a caller on another thread (the rhythm
// solver on the recognition thread); a bar starts with all four clear.
int32_t SyncVoicePositions(int32_t positions[4], const int32_t contentA[4],
                           const int32_t contentB[4], int32_t* extra, bool activeVoices[4]);
