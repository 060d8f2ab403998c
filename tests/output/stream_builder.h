#pragma once
// Staff streams for the walker's tests, written token by token with known durations, and a
// walker that records what it meets over a whole staff.

#include "output/walker/walker.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Tokens = std::vector<uint8_t>;

namespace tok {
// Value codes: 4 eighth, 5 quarter, 6 half, 7 whole.
Tokens Chord(int32_t code, std::initializer_list<uint8_t> heads, int32_t voice = 0,
             int32_t dots = 0, uint8_t byte4Flags = 0, uint8_t byte1Flags = 0);
Tokens Rest(int32_t code, int32_t voice = 0, int32_t dots = 0);
Tokens MultiBarRest(int32_t bars, int32_t voice = 0);
Tokens Barline(int32_t code = 0);
Tokens Time(int32_t beats, int32_t unit);
Tokens Clef(int32_t code, int32_t octave = 0);
Tokens Key(int32_t count, bool sharps);
// total in 128ths.
Tokens Tuplet(int32_t notes, int32_t unitDenominator, int32_t total128, int32_t voice = 0);
Tokens Slur(int32_t length128, int32_t voice = 0);
Tokens Tie();
// A stream-version 5 text record of kind with the payload bytes given.
Tokens Text(int32_t kind, const Tokens& payload);
// A relative text (two coordinate bytes, then UTF-16 text).
Tokens RelativeText(int32_t kind, const std::u16string& text, uint8_t x = 0, uint8_t y = 0);
Tokens ChordSymbol(int32_t root, int32_t type, int32_t bass);
inline Tokens RowEnd() {
    return {0x80};
}
inline Tokens PageEnd() {
    return {0x88};
}
inline Tokens StreamEnd() {
    return {0x90};
}
} // namespace tok

Tokens Join(std::initializer_list<Tokens> parts);

// Resets the score tables to staves slots (slot 0 included) of five-line staves and stream
// version 5; every slot's stream is a lone end marker until set.
void ResetScore(int32_t staves);
void SetStaff(int32_t slot, const Tokens& bytes, int32_t lines = 5, bool tablature = false);

// What a recording walker met, in order.
struct WalkEvent {
    char kind; // 'c' chord, 'r' rest, 'p' padding rest, 't' text
    CBeatCounter onset;
    CBeatCounter length;
    int32_t voice;
    std::u16string text;
};

// Reads a whole staff and records every chord, rest and text with its time from the start.
class RecordingWalker : public CSGReader {
public:
    std::vector<WalkEvent> events;
    bool inPadding = false;
    void AdvanceAfterChord(const ChordEvent& chord) override;
    void AdvanceAfterRest(const RestEvent& rest) override;
    void OnText(CNiffDescriptionText& text) override;
    void OnBarline(int32_t code) override;
    void OnBarEnd() override {}
    void OnPageEnd() override {}
    // Walks slot from its start with the queue.
    void Walk(int32_t slot, const TimeSignatureQueue& queue = TimeSignatureQueue());
};
