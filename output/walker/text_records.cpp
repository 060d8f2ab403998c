/*
 * Decodes the payloads of text records for the score output. ExtractRecordText clamps a text's
 * count to the bytes after its start, then either filters it through FilterText, dropping hidden
 * runs and control characters, or copies it through RawRecordText. Most other fields are read
 * through TextRecordByte, which yields 0 past the record. The global StreamVersion decides the
 * header length, the length field and the character width, so it has to hold the stream's version
 * when these run. Chord symbols and fret grids share the flag byte at header + 2, and CSGLyricList
 * keeps the verse ranks that Flush depends on.
 */
#include "output/walker/text_records.h"

#include "output/walker/export_error.h"
#include "output/walker/text_descriptions.h"
#include "platform/codepage1252.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>

namespace {

// Indexed by the 5-bit root and bass codes 0-16; "@" marks a flat.
constexpr const char16_t* kPitchNames[17] = {u"C",  u"C#", u"D@", u"D",  u"D#", u"E@",
                                             u"E",  u"F",  u"F#", u"G@", u"G",  u"G#",
                                             u"A@", u"A",  u"A#", u"B@", u"B"};
// Indexed by the 6-bit type code. Codes 50-63 fit the field but have no entry, so ChordSymbolText
// throws for them.
constexpr const char16_t* kChordSuffixes[50] = {u"",
                                                u"m",
                                                u"m\\(maj7\\)",
                                                u"m\\(add9\\)",
                                                u"5",
                                                u"sus2",
                                                u"sus4",
                                                u"6",
                                                u"6/9",
                                                u"m@6",
                                                u"m6",
                                                u"m6/9",
                                                u"7",
                                                u"7@5",
                                                u"7@9",
                                                u"7#9",
                                                u"7@5#9",
                                                u"7#11",
                                                u"m7",
                                                u"m7@5",
                                                u"maj7",
                                                u"maj7#11",
                                                u"7sus4",
                                                u"9",
                                                u"9@5",
                                                u"maj9",
                                                u"m9",
                                                u"m9@5",
                                                u"m9\\(maj7\\)",
                                                u"9sus4",
                                                u"add9",
                                                u"11",
                                                u"m11",
                                                u"13",
                                                u"m13",
                                                u"maj13",
                                                u"13sus4",
                                                u"aug",
                                                u"aug7",
                                                u"aug7@9",
                                                u"aug7#9",
                                                u"aug9",
                                                u"+",
                                                u"+7",
                                                u"+7@9",
                                                u"+7#9",
                                                u"+9",
                                                u"dim",
                                                u"dim7",
                                                u"13@9"};

// Drops 0-31 and 127-159; codes above 255 are kept only in 16-bit text.
bool Printable(uint32_t c, bool wide) {
    return (c >= 32 && c <= 126) || (c >= 160 && c <= 255) || (wide && c >= 256);
}

// read yields the i-th character, and a null buffer makes a counting pass. A zero ends the text
// early, and hidden is a flag, not a depth: 19, 19, 'x', 20, 'y' keeps only 'y'. Example: 'A', 19,
// 'B', 20, 'C' keeps "AC" and returns 3, with the terminator counted.
template <typename Read> int32_t FilterText(Read read, char16_t* buffer, int32_t count, bool wide) {
    int32_t kept = 0;
    bool hidden = false;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t c = read(i);
        if (c == 0)
            break;
        if (c == 19 || c == 21) {
            hidden = true;
        } else if (c == 20 || c == 22) {
            hidden = false;
        } else if (!hidden && Printable(c, wide)) {
            if (buffer != nullptr)
                buffer[kept] =
                    wide ? static_cast<char16_t>(c) : Cp1252ToUnit(static_cast<uint8_t>(c));
            ++kept;
        }
    }
    if (buffer != nullptr)
        buffer[kept] = 0;
    return kept + 1;
}

// A 15-bit little-endian magnitude with the sign in the top bit of the second byte: bytes 0x10,
// 0x81 give -272.
int32_t Magnitude15(const uint8_t* record, int32_t at) {
    int32_t v = TextRecordByte(record, at) | (TextRecordByte(record, at + 1) & 0x7F) << 8;
    return (TextRecordByte(record, at + 1) & 0x80) ? -v : v;
}

// This is the opposite sign rule to the magnitude: bit 7 set gives a positive value and clear
// gives a negative one. So 0x85 gives 5 and 0x05 gives -5.
int32_t SignedY(uint8_t byte) {
    int32_t v = byte & 0x7F;
    return (byte & 0x80) ? v : -v;
}

// Its low two bits are the fret-grid and chord flags, and the rest of the byte already belongs to
// the packed fret grid.
int32_t FlagByte(const uint8_t* record) {
    return TextRecordByte(record, TextHeaderLength() + 2);
}

} // namespace

int32_t TextHeaderLength() {
    return TextHeaderBytes(StreamVersion);
}

int32_t TextStoredLength(const uint8_t* record) {
    return StreamVersion < kWideTextVersion ? record[1] : (record[1] | record[2] << 8);
}

int32_t TextRecordSize(const uint8_t* record) {
    return GetTokenLength(record);
}

uint8_t TextRecordByte(const uint8_t* record, int32_t offset) {
    // Any offset outside 0..size-1 reads as 0, which is what lets the decoders below read fixed
    // offsets in short records.
    return offset >= 0 && offset < TextRecordSize(record) ? record[offset] : 0;
}

int32_t FilterNarrowText(const uint8_t* text, char16_t* buffer, int32_t count) {
    return FilterText([text](int32_t i) -> uint32_t { return text[i]; }, buffer, count, false);
}

int32_t FilterWideText(const uint8_t* text, char16_t* buffer, int32_t count) {
    return FilterText([text](int32_t i) -> uint32_t { return text[2 * i] | text[2 * i + 1] << 8; },
                      buffer, count, true);
}

std::u16string ExtractRecordText(const uint8_t* record, int32_t textStart, int32_t count,
                                 bool filter) {
    bool wide = StreamVersion >= kWideTextVersion;
    // Example: with a 20-byte record, textStart 5 and 16-bit text, room is 15 bytes, so at most 7
    // characters are read.
    int32_t room = TextRecordSize(record) - textStart;
    if (room <= 0 || count <= 0)
        return std::u16string();
    count = std::min(count, wide ? room / 2 : room);
    const uint8_t* text = record + textStart;
    std::u16string out;
    if (!wide || filter) {
        // The extra unit holds the terminator FilterText writes, and the returned count minus one
        // trims the string to the kept characters.
        out.resize(static_cast<size_t>(count) + 1);
        int32_t n = wide ? FilterWideText(text, out.data(), count)
                         : FilterNarrowText(text, out.data(), count);
        out.resize(static_cast<size_t>(n - 1));
        return out;
    }
    return RawRecordText(record, textStart, count);
}

std::u16string RawRecordText(const uint8_t* record, int32_t textStart, int32_t count) {
    bool wide = StreamVersion >= kWideTextVersion;
    int32_t room = TextRecordSize(record) - textStart;
    count = std::min(count, wide ? room / 2 : room);
    const uint8_t* text = record + textStart;
    std::u16string out;
    for (int32_t i = 0; i < count; ++i) {
        char16_t c = wide ? static_cast<char16_t>(text[2 * i] | text[2 * i + 1] << 8)
                          : Cp1252ToUnit(text[i]);
        if (c == 0)
            break;
        out.push_back(c);
    }
    return out;
}

bool HasFretGrid(const uint8_t* record) {
    return (FlagByte(record) & 1) != 0;
}

bool HasChordSymbol(const uint8_t* record) {
    return (FlagByte(record) & 2) != 0;
}

ChordSymbolFields DecodeChordSymbolFields(const uint8_t* record) {
    int32_t h = TextHeaderLength();
    uint8_t a = TextRecordByte(record, h + 5), b = TextRecordByte(record, h + 6);
    // Root is the low 5 bits of the first byte and bass the high 5 bits of the second. Type takes
    // 3 bits from each, with the first byte's top bits as its low bits. Example: a = 0x43, b =
    // 0x29 give root 3, bass 5, type 10, spelled "Dm6/E@".
    return {a & 0x1F, b >> 3, (a >> 5) | (b & 7) << 3};
}

void EncodeChordSymbolFields(uint8_t* record, int32_t root, int32_t bass, int32_t type) {
    int32_t h = TextHeaderLength();
    // Checks the ranges, and that bytes header + 5 and header + 6 lie inside the record, before
    // writing them directly.
    if (root < 0 || root > 16 || bass < 0 || bass > 16 || type < 0 || type > 63 ||
        TextRecordSize(record) < h + 7)
        ThrowExportError();
    record[h + 5] = static_cast<uint8_t>(root | (type & 7) << 5);
    record[h + 6] = static_cast<uint8_t>((type >> 3) | bass << 3);
}

const char16_t* ChordPitchName(int32_t code) {
    return code >= 0 && code <= 16 ? kPitchNames[code] : u"";
}

std::u16string ChordSymbolText(const uint8_t* record) {
    ChordSymbolFields f = DecodeChordSymbolFields(record);
    // The 5-bit fields can reach 31 and the type 63, which is beyond both tables.
    if (f.root > 16 || f.bass > 16 || f.type > 49)
        ThrowExportError();
    std::u16string text = kPitchNames[f.root];
    text += kChordSuffixes[f.type];
    if (f.bass != f.root) {
        text += u"/";
        text += kPitchNames[f.bass];
    }
    return text;
}

FretGrid DecodeFretGrid(const uint8_t* record) {
    if (!HasFretGrid(record))
        ThrowExportError();
    int32_t h = TextHeaderLength();
    // Three bytes from the flag byte on: bits 0-1 are the flags, bits 2-5 the base fret, and from
    // bit 6 three bits per string, with 7 meaning unplayed.
    uint32_t bits = TextRecordByte(record, h + 2) | TextRecordByte(record, h + 3) << 8 |
                    TextRecordByte(record, h + 4) << 16;
    FretGrid g{};
    g.baseFret = (bits >> 2) & 15;
    for (int32_t s = 0; s < 6; ++s) {
        int32_t v = (bits >> (6 + 3 * s)) & 7;
        g.played[s] = v != 7;
        g.values[s] = v == 7 ? 0 : v;
    }
    return g;
}

void EncodeFretGrid(uint8_t* record, const int32_t values[6], const uint8_t played[6],
                    int32_t baseFret) {
    int32_t h = TextHeaderLength();
    if (!HasFretGrid(record) || TextRecordSize(record) < h + 5 || baseFret < 0 || baseFret > 15)
        ThrowExportError();
    // The low two bits of the flag byte are carried over so the flags survive, while the rest of
    // the three bytes is rewritten.
    uint32_t bits = (record[h + 2] & 3) | static_cast<uint32_t>(baseFret) << 2;
    for (int32_t s = 0; s < 6; ++s) {
        int32_t v = played[s] ? values[s] : 7;
        if (v < 0 || v > 7)
            ThrowExportError();
        bits |= static_cast<uint32_t>(v) << (6 + 3 * s);
    }
    record[h + 2] = static_cast<uint8_t>(bits);
    record[h + 3] = static_cast<uint8_t>(bits >> 8);
    record[h + 4] = static_cast<uint8_t>(bits >> 16);
}

std::u16string FretGridText(const uint8_t* record) {
    FretGrid g = DecodeFretGrid(record);
    std::u16string text;
    // Each played string is one character, '0' plus base fret plus value: base 2, value 3 gives
    // '5'. An open string stays '0' whatever the base.
    for (int32_t s = 0; s < 6; ++s)
        text.push_back(!g.played[s]
                           ? u'x'
                           : (g.values[s] == 0
                                  ? u'0'
                                  : static_cast<char16_t>(u'0' + g.baseFret + g.values[s])));
    return text;
}

void CNiffDescriptionHairpin::Parse(const uint8_t* record, uint8_t hairpinDirection) {
    int32_t h = TextHeaderLength();
    length = CBeatCounter(1, 1);
    direction = hairpinDirection;
    // Layout after the header: start X in two bytes, start Y in one, end X in two, end Y in one,
    // then the spread. Coordinates are scaled by 5 and the spread by 10.
    startX = 5 * Magnitude15(record, h);
    startY = 5 * SignedY(TextRecordByte(record, h + 2));
    endX = 5 * Magnitude15(record, h + 3);
    endY = 5 * SignedY(TextRecordByte(record, h + 5));
    spread = 10 * TextRecordByte(record, h + 6);
}

int32_t CNiffDescriptionHairpin::MusicXmlSpread(bool stop, double tenthsPerUnit) const {
    // The open end is the stop of a crescendo or the start of a diminuendo, and the value rounds
    // half up: spread 30 at 0.25 tenths per unit gives 8.
    bool open = stop ? direction == 2 : direction == 1;
    return open ? static_cast<int32_t>(spread * tenthsPerUnit + 0.5) : 0;
}

const char* CNiffDescriptionHairpin::WedgeTypeText() const {
    if (direction == 1)
        return "diminuendo";
    if (direction == 2)
        return "crescendo";
    ThrowExportError();
}

EndingRecord DecodeEndingRecord(const uint8_t* record) {
    int32_t h = TextHeaderLength();
    EndingRecord e{1, TextRecordByte(record, h + 2)};
    // Character count: below the wide version it is the stored length less the 3 bytes before the
    // text; from that version on, the record size less 6 bytes, halved. The next line caps it at
    // 255.
    int32_t count = StreamVersion < kWideTextVersion ? TextStoredLength(record) - 3
                                                     : (TextRecordSize(record) - 6) / 2;
    std::u16string text = ExtractRecordText(record, h + 3, std::min(count, 255), false);
    // Each digit 1-9 overwrites the number, so the last one wins: "1., 2." gives 2. A 0 is
    // skipped.
    for (char16_t c : text)
        if (c >= u'1' && c <= u'9')
            e.number = c - u'0';
    return e;
}

SegnoCodaRecord DecodeSegnoCodaRecord(const uint8_t* record) {
    int32_t h = TextHeaderLength();
    // The record's kind is the top five bits of its first byte; the result is 1 when it equals
    // kTextSegno, else 2.
    int32_t kind = record[0] >> 3;
    bool wide = StreamVersion >= kWideTextVersion;
    int32_t bytes = TextRecordSize(record) - (h + 2);
    return {kind == kTextSegno ? 1 : 2,
            ExtractRecordText(record, h + 2, std::min(wide ? bytes / 2 : bytes, 255), false)};
}

PositionRecord DecodePositionRecord(const uint8_t* record) {
    int32_t h = TextHeaderLength();
    // Two unsigned 16-bit little-endian values, not doubled the way absolute text coordinates are.
    return {TextRecordByte(record, h) | TextRecordByte(record, h + 1) << 8,
            TextRecordByte(record, h + 2) | TextRecordByte(record, h + 3) << 8};
}

CSGLyricList::~CSGLyricList() = default;

int32_t CSGLyricList::CountHigher(int32_t y) const {
    int32_t n = 0;
    for (const auto& e : entries_)
        n += e->y > y ? 1 : 0;
    return n;
}

void CSGLyricList::ShiftRanks(int32_t from) {
    for (auto& e : entries_)
        if (e->verse >= from)
            ++e->verse;
}

CNiffDescriptionTextLyric* CSGLyricList::Add(const CNiffDescriptionTextLyric& lyric) {
    auto copy = std::make_unique<CNiffDescriptionTextLyric>(lyric);
    // Only strictly higher lines are counted. Example: with entries at y 40 (verse 0) and y 20
    // (verse 1), adding y 30 counts 1 higher, moves y 20 to verse 2 and takes verse 1. An
    // equal-height entry already holds this rank, so it is shifted and the newcomer goes first.
    int32_t rank = CountHigher(copy->y);
    ShiftRanks(rank);
    copy->verse = static_cast<uint8_t>(rank);
    entries_.push_back(std::move(copy));
    return entries_.back().get();
}

void CSGLyricList::Flush() {
    // The whole list is scanned for each rank. Add keeps the verses at 0..Count-1, each once, so
    // each rank writes exactly one entry.
    for (int32_t rank = 0; rank < Count(); ++rank)
        for (const auto& e : entries_)
            if (e->verse == rank)
                WriteEntry(*e);
    entries_.clear();
}
