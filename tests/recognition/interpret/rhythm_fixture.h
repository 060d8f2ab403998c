#pragma once
// Bars of tokens for the rhythm solver's tests: chords and rests by value, voice and beam, and
// a fixture that puts the solver's settings and the page being recognised in a known state.

#include "recognition/interpret/rhythm_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rhythm_test {

using Bytes = std::vector<uint8_t>;

// Value codes.
constexpr int kEighth = 4, kQuarter = 5, kHalf = 6, kWhole = 7, kSixteenth = 3;

struct Chord {
    int code = kQuarter;
    int dots = 0;
    int voice = 0;
    bool beamed = false;    // byte 4 bit 6
    bool beamFirst = false; // byte 4 bit 7
    bool stemDown = false;  // byte 4 bit 5
    bool sameTime = false;  // byte 1 bit 0
    bool small = false;
    bool grace = false;
    bool keep = false;
    bool slotBreak = false;
    int crossStaff = 0; // byte 2 bits 3-4
    std::vector<uint8_t> heads = {16};
};

Bytes ChordToken(const Chord& c);
Bytes RestToken(int code, int dots = 0, int voice = 0, bool optional = false, bool sameTime = false,
                bool keep = false);
Bytes MultiBarRestToken(int bars);
Bytes TupletToken(int wordUnits128, int number, int unitMinusOne, int voice = 0);
Bytes DigitToken(std::initializer_list<uint8_t> values);
Bytes Concat(std::initializer_list<Bytes> parts);

// n beamed eighths (or another code) of one voice: the first starts the beam.
Bytes BeamedRun(int n, int code = kEighth, int voice = 0, bool stemDown = false);

// The bar's events, built without anchor rows.
void BuildBar(const Bytes& bytes, RhythmBar& bar);
// Gives the page being recognised one anchor row per token of bytes (each a box of its own
// height at row y = 100 + 10 * index) and returns the index of the first.
int32_t AddRowsFor(const Bytes& bytes);

class RhythmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace rhythm_test
