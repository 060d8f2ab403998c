#pragma once
// Text records (class 7) as the score output reads them: the header and text layout by
// stream version, the filtering of hidden runs and control characters, the chord-symbol and
// fret-grid codes of chord diagrams (kind 14), hairpins (kinds 18 and 19), endings (12),
// segno and coda (9, 10), position records (16), and the lyric list that the writers flush
// under each note.
//
// A record's length fields are never trusted beyond the record: every count is clamped to the
// bytes the record holds (its length as GetTokenLength gives it, which the walker has checked
// against the stream) and to the buffers it is copied into.

#include "output/walker/beat_counter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Header bytes before the payload: 2 below stream version 3, else 3.
int32_t TextHeaderLength();
// The stored length (the payload's bytes).
int32_t TextStoredLength(const uint8_t* record);
// Bytes in the record, header included.
int32_t TextRecordSize(const uint8_t* record);
// The record byte at offset, or 0 beyond the record.
uint8_t TextRecordByte(const uint8_t* record, int32_t offset);

// Hidden runs (opened by 19 or 21, closed by 20 or 22) and the characters 0-31 and 127-159
// are dropped. Writes when buffer is given (room for count + 1); returns kept + 1.
int32_t FilterNarrowText(const uint8_t* text, char16_t* buffer, int32_t count);
int32_t FilterWideText(const uint8_t* text, char16_t* buffer, int32_t count);
// count characters from textStart within the record (8-bit below version 3, always filtered;
// 16-bit little-endian from version 3, filtered when filter is set). The count is clamped to
// the record's end.
std::u16string ExtractRecordText(const uint8_t* record, int32_t textStart, int32_t count,
                                 bool filter);

// The same without filtering: 8-bit characters widened through code page 1252, 16-bit ones as
// they are; stops at a zero character.
std::u16string RawRecordText(const uint8_t* record, int32_t textStart, int32_t count);

// Chord diagrams (kind 14): flag byte at header + 2.
bool HasFretGrid(const uint8_t* record);
bool HasChordSymbol(const uint8_t* record);
struct ChordSymbolFields {
    int32_t root, bass, type;
};
ChordSymbolFields DecodeChordSymbolFields(const uint8_t* record);
// Root or bass outside 0..16 throws.
void EncodeChordSymbolFields(uint8_t* record, int32_t root, int32_t bass, int32_t type);
// "C", "C#", "D@" ... ("@" is the flat of the music font's text).
const char16_t* ChordPitchName(int32_t code);
// Root name, suffix and "/bass" when the bass differs; codes out of range throw.
std::u16string ChordSymbolText(const uint8_t* record);
struct FretGrid {
    int32_t baseFret;
    int32_t values[6]; // relative to the base fret; 0 for an unplayed string
    uint8_t played[6];
};
// A record without the grid flag throws.
FretGrid DecodeFretGrid(const uint8_t* record);
// An unplayed string is written as 7; a value outside 0..7 or a record without the grid flag
// throws.
void EncodeFretGrid(uint8_t* record, const int32_t values[6], const uint8_t played[6],
                    int32_t baseFret);
// Six characters: "x" unplayed, "0" open, else the digit of base fret + value.
std::u16string FretGridText(const uint8_t* record);

// A hairpin record's description: coordinates already scaled (x 5, spread x 10).
class CNiffDescriptionHairpin {
public:
    CBeatCounter length{1, 1};
    uint8_t direction = 2; // 1 diminuendo, 2 crescendo
    int32_t startX = 0, startY = 0, endX = 0, endY = 0, spread = 0;
    virtual ~CNiffDescriptionHairpin() = default;
    void Parse(const uint8_t* record, uint8_t hairpinDirection);
    // The spread in MusicXML tenths at the open end (the end of a crescendo, the start of a
    // diminuendo), else 0. tenthsPerUnit scales page units.
    int32_t MusicXmlSpread(bool stop, double tenthsPerUnit) const;
    // "crescendo" or "diminuendo"; any other direction throws.
    const char* WedgeTypeText() const;
};

// Endings (kind 12): the number is the last digit 1-9 of the text (1 when none).
struct EndingRecord {
    int32_t number;
    int32_t bars;
};
EndingRecord DecodeEndingRecord(const uint8_t* record);
// Segno and coda (kinds 9, 10): 1 for a coda, 2 otherwise, with the text.
struct SegnoCodaRecord {
    int32_t kind;
    std::u16string text;
};
SegnoCodaRecord DecodeSegnoCodaRecord(const uint8_t* record);
// Position records (kind 16): the staff's layout position in its system.
struct PositionRecord {
    int32_t x, y;
};
PositionRecord DecodePositionRecord(const uint8_t* record);

class CNiffDescriptionTextLyric;

// Lyrics pending under one note, ranked by height: the highest line (largest y) is verse 0;
// among equal heights the later one ranks first. Flush hands them out in rank order.
class CSGLyricList {
public:
    virtual ~CSGLyricList();
    // Adds a copy of the lyric with its rank as its verse number.
    CNiffDescriptionTextLyric* Add(const CNiffDescriptionTextLyric& lyric);
    int32_t CountHigher(int32_t y) const;
    void ShiftRanks(int32_t from);
    // Hands each entry to WriteEntry in rank order, then empties the list.
    void Flush();
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    const CNiffDescriptionTextLyric& At(int32_t i) const { return *entries_[i]; }

protected:
    virtual void WriteEntry(const CNiffDescriptionTextLyric&) {}

private:
    std::vector<std::unique_ptr<CNiffDescriptionTextLyric>> entries_;
};
