#pragma once
// Performance directions as numbers: a tempo word, dynamic, articulation word, instrument
// change or swing word found in a text (MatchTempoWord), a metronome mark read from a text
// (ParseMetronomeText), and the texts of text records as the MIDI writer and the exporters
// read them. Inside texts the characters 1-7 stand for note symbols (32nd, 16th, eighth,
// quarter, half, whole, dot); their words are strings 11901-11907.

#include <cstdint>
#include <string>

enum TempoWordKind : uint8_t {
    kTempoAbsoluteDynamic = 1, // percentage of full velocity
    kTempoRelativeDynamic = 2, // percentage added
    kTempoGradualDynamic = 3,  // percentage per chord; the sign gives the direction
    kTempoAccent = 4,          // one-shot percentage
    kTempoNoteLength = 5,      // percentage of the written length
    kTempoAbsolute = 6,        // beats per minute
    kTempoRelative = 7,        // percentage of the tempo before
    kTempoInstrument = 8,      // General MIDI program 0-127, -1 the staff's own
    kTempoSwing = 9,           // swing style 0-5
};

struct TempoWordRow {
    const char16_t* word;
    bool prefix; // the text must begin with the word (else the candidate must equal it)
    uint8_t kind;
    int32_t value;
};
constexpr int32_t kTempoWordRows = 129;
extern const TempoWordRow TempoWordTable[kTempoWordRows];

// The first row, in table order, that a two-word and then a one-word candidate at each word
// of the text matches.
bool MatchTempoWord(const char16_t* text, uint8_t* kind, int32_t* value);

// Beat unit codes: 0 whole .. 5 32nd; dotted 7 whole .. 12 32nd; 2 without a note symbol.
// True when the last number of the text lies in 10-999. With beatUnit null the tempo is
// converted to quarter notes per minute; otherwise it is the number as written.
bool ParseMetronomeText(const char16_t* text, int32_t* tempo, int32_t* beatUnit);

// The note word of a symbol character 1-7 ("<Quarter>" for 4).
std::u16string NoteSymbolWord(int32_t character);

// The text of a page-level text record (absolute layout), at most 255 characters, control
// characters removed.
std::u16string ReadTextRecordText(const uint8_t* token);
// The text of a staff text record (relative layout; kind 12 one byte later) with the note
// symbols 1-7 replaced by their words and cut at 255 characters; with strip the control
// characters are removed afterwards.
std::u16string ReadTextRecordString(const uint8_t* token, bool strip);
