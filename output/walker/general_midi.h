#pragma once
// The General MIDI table: "GeneralMIDI.txt" in the resource folder lists the programs with
// their names and, per line, a transposition, the clefs an instrument is written in, and for
// percussion staves a map from staff positions to drum notes. FindGeneralMidiProgram matches
// a staff or track name against it; LookupGeneralMidiName names a program.
//
// Lines: the program (1-128, or 1000 + n for a percussion staff of n lines), the name in
// double quotes, then fields each after a ':' up to a ',' or the line's end (the file's own
// comment describes them).

#include <cstdint>
#include <string>

constexpr int32_t kMaxGeneralMidiClefs = 4;
constexpr int32_t kPercussionProgramBase = 1000;
constexpr uint8_t kPercussionClefKind = 11;

// Clef kinds (the stream clef code + 1) and octave codes (1 an octave down, 2 up, 3 two
// down, 4 two up) of a line.
struct GeneralMidiClefs {
    uint8_t kinds[kMaxGeneralMidiClefs];
    uint8_t octaves[kMaxGeneralMidiClefs];
    uint8_t count;
};

// MIDI note by staff position 1..31 (entry 0 unused).
struct DrumMap {
    uint8_t notes[32];
};

// The program of a name: 1-128, 1000 + n for a percussion entry, or the default of
// GetTabStaffProgram when no line matches or the file cannot be read. staff (or -1) selects
// the percussion entry of its line count and the tablature default. The outputs may be null.
int32_t FindGeneralMidiProgram(const char16_t* name, int8_t* transposition, int32_t staff,
                               DrumMap* drumMap, GeneralMidiClefs* clefs);
// 33 for a four-line tablature staff, 26 for another tablature staff, 1 otherwise.
int32_t GetTabStaffProgram(int32_t staff);
// The name of program 1-128, or "Unknown".
std::u16string LookupGeneralMidiName(int32_t program);
// Replaces the name by the instrument-table name that the longest table entry found in it
// stands for (any language); true when it did.
bool CanonicaliseInstrumentName(std::u16string& name);
// Forgets the file read by the first lookup (tests, and a changed resource folder).
void ForgetGeneralMidiFile();
