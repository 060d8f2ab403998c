/*
 * Turns a text record into a description's fields. Each Parse first calls ReadText, which takes
 * the text from where the class's virtual TextOffset and TextLength say it lies. It then stores
 * the string index and reads the coordinates from the bytes right after the header: two 16-bit
 * values for absolute texts, two signed bytes for relative ones. Chord, grid and metronome classes
 * change how the text is read, labels take their text from SetNumber or SetText, and
 * MakeTextDescription picks the class by kind.
 */
#include "output/walker/text_descriptions.h"

#include "output/walker/tempo_words.h"
#include "output/walker/text_records.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>
#include <cstdio>

namespace {

bool Wide() {
    return StreamVersion >= kWideTextVersion;
}

// Characters the length field gives after a prefix of the payload.
int32_t CharactersAfter(const uint8_t* record, int32_t prefix) {
    // The stored length also counts the coordinate prefix, and a length shorter than the prefix
    // gives 0. Example: stored 14, prefix 4, 16-bit text gives 10 bytes, so 5 characters.
    int32_t bytes = TextStoredLength(record) - prefix;
    if (bytes < 0)
        return 0;
    return Wide() ? bytes / 2 : bytes;
}

// 0x83 gives -15 and 0x03 gives 15.
int32_t RelativeCoordinate(uint8_t byte) {
    int32_t v = 5 * (byte & 0x7F);
    return (byte & 0x80) ? -v : v;
}

} // namespace

void CNiffDescriptionText::Parse(const uint8_t* record, int32_t index, bool decode) {
    ReadText(record, decode);
    stringIndex = index;
}

void CNiffDescriptionText::ReadText(const uint8_t* record, bool decode) {
    text = ExtractRecordText(record, TextOffset(), TextLength(record), decode);
}

void CNiffDescriptionTextAbsolute::Parse(const uint8_t* record, int32_t index, bool decode) {
    ReadText(record, decode);
    stringIndex = index;
    int32_t h = TextHeaderLength();
    // TextRecordByte gives 0 past the record, so a record too short for its coordinates yields 0
    // rather than a read beyond it.
    x = 2 * (TextRecordByte(record, h) | TextRecordByte(record, h + 1) << 8);
    y = 2 * (TextRecordByte(record, h + 2) | TextRecordByte(record, h + 3) << 8);
}

int32_t CNiffDescriptionTextAbsolute::TextOffset() const {
    return TextHeaderLength() + 4;
}

int32_t CNiffDescriptionTextAbsolute::TextLength(const uint8_t* record) const {
    return CharactersAfter(record, 4);
}

void CNiffDescriptionTextRelative::Parse(const uint8_t* record, int32_t index, bool decode) {
    ReadText(record, decode);
    stringIndex = index;
    int32_t h = TextHeaderLength();
    x = RelativeCoordinate(TextRecordByte(record, h));
    y = RelativeCoordinate(TextRecordByte(record, h + 1));
}

int32_t CNiffDescriptionTextRelative::TextOffset() const {
    return TextHeaderLength() + 2;
}

int32_t CNiffDescriptionTextRelative::TextLength(const uint8_t* record) const {
    return CharactersAfter(record, 2);
}

// The code is the index plus one, so reordering kWords changes every later code. Code 0 also sends
// the text to the string table through UsesStringTable.
int32_t CNiffDescriptionTextDynamic::GetDynamicCode() const {
    static constexpr const char16_t* kWords[18] = {
        u"pppp", u"ppp", u"pp", u"p",   u"mp", u"mf", u"f",     u"ff",        u"fff",
        u"ffff", u"sp",  u"sf", u"sfz", u"fz", u"fp", u"cresc", u"crescendo", u"dim"};
    for (int32_t i = 0; i < 18; ++i)
        if (text == kWords[i])
            return i + 1;
    return 0;
}

// The decode flag is unused here. Without the chord flag the text is empty and UsesStringTable
// returns false.
void CNiffDescriptionTextGuitarChord::ReadText(const uint8_t* record, bool) {
    hasChord = HasChordSymbol(record) ? 1 : 0;
    text = hasChord ? ChordSymbolText(record) : std::u16string();
}

void CNiffDescriptionTextGuitarGrid::ReadText(const uint8_t* record, bool) {
    // FretGridText throws when the record lacks the grid flag.
    text = FretGridText(record);
}

void CNiffDescriptionTextMetronome::Parse(const uint8_t* record, int32_t index, bool) {
    // With a non-null beat unit, ParseMetronomeText keeps the number as written. On failure
    // beatUnit keeps its previous value, and only beatsPerMinute 0 marks the text as no mark.
    CNiffDescriptionTextRelative::Parse(record, index, false);
    int32_t tempo = 0, unit = 2;
    if (ParseMetronomeText(text.c_str(), &tempo, &unit)) {
        beatsPerMinute = tempo;
        beatUnit = unit;
    } else {
        beatsPerMinute = 0;
    }
}

void CNiffDescriptionTextLabel::SetNumber(int32_t n, int32_t index) {
    char digits[24];
    // 24 bytes hold any int32 with its sign, and each ASCII digit or minus sign widens from one
    // byte to one unit.
    std::snprintf(digits, sizeof digits, "%d", n);
    text.assign(digits, digits + std::char_traits<char>::length(digits));
    stringIndex = index;
}

void CNiffDescriptionTextLabel::SetText(const char16_t* wide, int32_t index) {
    text = wide != nullptr ? wide : u"";
    stringIndex = index;
}

// Kind 14 has no case here, so like any unlisted kind it gets null.
std::unique_ptr<CNiffDescriptionText> MakeTextDescription(int32_t kind) {
    switch (kind) {
    case 0:
        return std::make_unique<CNiffDescriptionTextMisc>();
    case 1:
        return std::make_unique<CNiffDescriptionTextLyric>();
    case 4:
        return std::make_unique<CNiffDescriptionTextRehearsal>();
    case 5:
        return std::make_unique<CNiffDescriptionTextTitle>();
    case 6:
        return std::make_unique<CNiffDescriptionTextComposer>();
    case 7:
        return std::make_unique<CNiffDescriptionTextLyricist>();
    case 8:
        return std::make_unique<CNiffDescriptionTextCopyright>();
    case 17:
        return std::make_unique<CNiffDescriptionTextGeneral>();
    case 20:
        return std::make_unique<CNiffDescriptionTextPageNumber>();
    case 21:
        return std::make_unique<CNiffDescriptionTextDynamic>();
    case 22:
        return std::make_unique<CNiffDescriptionTextTechnique>();
    case 23:
        return std::make_unique<CNiffDescriptionTextMetronome>();
    case 25:
        return std::make_unique<CNiffDescriptionTextSubtitle>();
    default:
        return nullptr;
    }
}
