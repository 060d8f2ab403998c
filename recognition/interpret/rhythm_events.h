#pragma once
// The rhythm solver's view of one bar of one staff: one RhythmEvent per chord or rest token,
// grouped into time slots of events that start together, and the small rules every later step
// of the solver shares. Durations are units of 1/1024 whole note: a note-value code c lasts
// 8 << c units (0 = 1/128 .. 5 = quarter .. 7 = whole, 8 = breve), code 15 one unit.

#include "score/score_record.h"

#include <cstdint>

constexpr int32_t kRhythmSlots = 256;
constexpr int32_t kEventsPerSlot = 4;
constexpr int32_t kRhythmEvents = kRhythmSlots * kEventsPerSlot;
constexpr int32_t kWholeNoteUnits = 1024;
// The value code of a note without a measured duration.
constexpr uint16_t kNoDurationCode = 15;
// The voice of an event removed from the bar.
constexpr uint16_t kRemovedVoice = 4;

// eventFlags bits.
enum : uint8_t {
    kEventNote = 0x01,    // a chord; clear for a rest
    kEventStemmed = 0x02, // a chord of value code 6 or less
    kEventSmall = 0x04,
    kEventGrace = 0x08,         // takes no time
    kEventBeamContinues = 0x10, // beamed, and not the first note of its beam
    kEventBeamed = 0x20,        // value code 4 or less with the chord's beam bit
    // Chord byte 4 bit 5: the stem hangs down from the head, the side of the stem when the
    // chord gives no cross-staff direction.
    kEventStemDownSide = 0x40,
    // A text belongs to the event: a text token of kind 0-4, 14 or 21-24 follows it, or a
    // digit token or a hairpin text precedes it. Such an event is never removed as a stray.
    kEventTextAnchor = 0x80,
};
// hints bits.
enum : uint8_t {
    kHintSlotBreak = 0x01, // voice assignment starts a new slot at this event
    kHintOptionalRest = 0x02,
    kHintKeep = 0x04, // never removed; the write-back clears the mark in the token
};
// digitCarry bits.
enum : uint8_t {
    kDigitCarried = 0x01, // the write-back re-emits the digit token in front of the event
    kDigitSeen = 0x02,    // a digit token occurred earlier in the bar (cleared once confirmed)
};

struct RhythmEvent {
    uint16_t voice;         // 0..3, kRemovedVoice when removed
    int32_t units;          // 0 for a multi-bar rest
    uint16_t topY, bottomY; // of the token's anchor row; 0 without rows
    uint16_t valueCode;
    uint16_t dots;
    uint8_t eventFlags;
    uint8_t hints;
    uint8_t lowPos, highPos; // staff positions of a chord's heads
    // The chord's cross-staff direction (byte 2 bits 3-4): +1 notated on the staff below, -1
    // on the staff above, 0 none. It decides the stem side when set.
    int8_t stemDir;
    int32_t tupletWord;        // real length of the tuplet starting here, 1/128 notes
    int32_t tupletEnd;         // last slot of the tuplet
    uint8_t tupletNumber;      // 0 = no tuplet starts here
    uint8_t tupletExtra;       // the tuplet's unit in 1/128 notes, less one
    ObjectAnchor tupletAnchor; // all zero for a tuplet the search made
    uint8_t tupletBracket;
    uint8_t digitValues[5]; // each byte two candidate digits, low and high 4 bits
    ObjectAnchor digitAnchor;
    uint8_t digitCarry;
};

// The events of a bar: slot s holds its events at kEventsPerSlot * s onwards, slotCounts[s] of
// them, in token order; slots are in time order.
struct RhythmBar {
    RhythmEvent events[kRhythmEvents];
    int32_t slotCounts[kRhythmSlots];
    int32_t slotCount;

    RhythmEvent& At(int32_t slot, int32_t index) { return events[slot * kEventsPerSlot + index]; }
    const RhythmEvent& At(int32_t slot, int32_t index) const {
        return events[slot * kEventsPerSlot + index];
    }
};

// Copies the used part of a bar.
void CopyRhythmBar(RhythmBar& to, const RhythmBar& from);

inline bool IsRemoved(const RhythmEvent& e) {
    return e.voice == kRemovedVoice;
}
inline bool IsNote(const RhythmEvent& e) {
    return (e.eventFlags & kEventNote) != 0;
}
inline bool IsRest(const RhythmEvent& e) {
    return (e.eventFlags & kEventNote) == 0;
}
inline bool HasFlag(const RhythmEvent& e, uint8_t flag) {
    return (e.eventFlags & flag) != 0;
}
inline bool HasHint(const RhythmEvent& e, uint8_t hint) {
    return (e.hints & hint) != 0;
}
// Beamed and not continuing a beam.
inline bool StartsBeam(const RhythmEvent& e) {
    return HasFlag(e, kEventBeamed) && !HasFlag(e, kEventBeamContinues);
}

// Fills bar from the tokens of bytes[start, end). firstRow is the anchor row of the first token
// in RecognitionPageRecord, or -1 for events without geometry. A bar of more than kRhythmSlots
// slots is cut there; the tokens behind make no events.
void BuildRhythmEvents(const uint8_t* bytes, int32_t start, int32_t end, int32_t firstRow,
                       RhythmBar& bar);
int32_t NoteValueUnits(int32_t valueCode, int32_t dots);
// Both events are notes whose stems lie on the same side.
bool SameStemSide(const RhythmEvent& a, const RhythmEvent& b, int32_t voiceCount);
// The number of voices the bar appears to hold, 1 to 4.
int32_t CountBarVoices(const RhythmBar& bar, bool countSlotBreaks);
// A note that starts a beam right after another beam start on its stem side continues it.
void JoinSingleNoteBeams(RhythmBar& bar);
// The time signature in force before row end barNumber (counting the row ends of every staff
// slot 1..slotCount - 1 of the page streams or the score streams); barNumber 0 asks for the
// signature at the very start. Outputs stay as they were when none is found.
bool FindTimeSigAtBar(int32_t barNumber, int32_t* numerator, int32_t* denominatorCode,
                      int32_t* barLength, int32_t slotCount, bool fromPageStreams);

// Bar length in units of a time signature (numerator << code) * 8, or -1 without one.
inline int32_t BarLengthUnits(int32_t numerator, int32_t denominatorCode) {
    if (numerator < 0 || denominatorCode < 0)
        return -1;
    return (numerator << denominatorCode) * 8;
}
