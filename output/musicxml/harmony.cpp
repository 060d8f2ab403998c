/*
 * Turns a chord-symbol record into a MusicXML harmony element. The root and bass pitch codes
 * become a step and an alter. The displayed chord text, with its root name removed, picks a row of
 * kChordKinds that supplies the kind and up to three degree elements.
 */
#include "output/musicxml/harmony.h"

#include "output/musicxml/xml_writer.h"
#include "output/walker/export_error.h"
#include "output/walker/text_records.h"

#include <cctype>
#include <string>

namespace {

// One degree element: value is the chord step, alter its semitone shift, type the MusicXML
// degree-type; a null type ends a row's list.
struct Degree {
    int8_t value, alter;
    const char* type;
};

struct ChordKind {
    const char* suffix;
    const char* kind;
    // Rows with fewer than three degrees leave the rest zeroed, so their type is null.
    Degree degrees[3];
};

// Tried in order after the plain major row; the first suffix that begins the chord's suffix
// (letter case aside) wins. The augmented sevenths with a flat or sharp ninth keep their raised
// fifth, and a seventh with a flat fifth has no ninth.
const ChordKind kChordKinds[] = {
    {"", "major", {}},
    {"5(no3rd)", "major", {{3, 0, "subtract"}}},
    {"5", "major", {{3, 0, "subtract"}}},
    {"5(omit3)", "major", {{3, 0, "subtract"}}},
    {"m9(maj7)", "major-minor", {{9, 0, "add"}}},
    {"m(maj7)", "minor", {{7, 0, "add"}}},
    {"m(add9)", "minor", {{9, 0, "add"}}},
    {"maj7#11", "major-seventh", {{11, 1, "add"}}},
    {"13sus4", "suspended-fourth", {{7, 0, "add"}, {9, 0, "add"}, {13, 0, "add"}}},
    {"aug7b9", "augmented", {{7, 0, "add"}, {9, -1, "add"}}},
    {"aug7#9", "augmented", {{7, 0, "add"}, {9, 1, "add"}}},
    {"7b5#9", "dominant", {{5, -1, "alter"}, {9, 1, "add"}}},
    {"7sus4", "suspended-fourth", {{7, 0, "add"}}},
    {"9sus4", "suspended-fourth", {{7, 0, "add"}, {9, 0, "add"}}},
    {"maj13", "major-13th", {}},
    {"sus2", "suspended-second", {}},
    {"sus4", "suspended-fourth", {}},
    {"m6/9", "minor-sixth", {{9, 0, "add"}}},
    {"7#11", "dominant", {{11, 1, "add"}}},
    {"m7b5", "half-diminished", {}},
    {"maj7", "major-seventh", {}},
    {"maj9", "major-ninth", {}},
    {"m9b5", "minor-ninth", {{5, -1, "alter"}}},
    {"add9", "major", {{9, 0, "add"}}},
    {"aug7", "augmented", {{7, 0, "add"}}},
    {"aug9", "augmented", {{9, 0, "add"}}},
    {"+7b9", "augmented", {{7, 0, "add"}, {9, -1, "add"}}},
    {"+7#9", "augmented", {{7, 0, "add"}, {9, 1, "add"}}},
    {"dim7", "diminished-seventh", {}},
    {"6/9", "major-sixth", {{9, 0, "add"}}},
    {"mb6", "minor", {{6, -1, "add"}}},
    {"7b5", "dominant", {{5, -1, "alter"}}},
    {"7b9", "dominant", {{9, -1, "add"}}},
    {"7#9", "dominant", {{9, 1, "add"}}},
    {"9b5", "dominant-ninth", {{5, -1, "alter"}}},
    {"m11", "minor-11th", {}},
    {"m13", "minor-13th", {{9, 0, "subtract"}, {11, 0, "subtract"}}},
    {"13b9", "dominant-13th", {{9, -1, "alter"}}},
    {"aug", "augmented", {}},
    {"dim", "diminished", {}},
    {"m6", "minor-sixth", {}},
    {"m7", "minor-seventh", {}},
    {"m9", "minor-ninth", {}},
    {"11", "dominant-11th", {}},
    {"13", "dominant-13th", {{5, 0, "subtract"}, {11, 0, "subtract"}}},
    {"+7", "augmented", {{7, 0, "add"}}},
    {"+9", "augmented", {{9, 0, "add"}}},
    {"m", "minor", {}},
    {"6", "major-sixth", {}},
    {"7", "dominant", {}},
    {"9", "dominant-ninth", {}},
    {"+", "augmented", {}},
};

// Compares letter by letter, ignoring case. The match fails when the text is shorter than the
// prefix or has any unit outside ASCII within the prefix's length. An empty prefix matches
// anything, which is why the search skips row 0.
bool BeginsWith(const std::u16string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != 0; ++i) {
        if (i >= text.size() || text[i] >= 128 ||
            std::tolower(static_cast<unsigned char>(text[i])) !=
                std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// The letter and alteration of a pitch code 0-16 (C, C#, Db, D ... Bb, B).
void PitchOfCode(int32_t code, char* step, int32_t* alter) {
    // Out-of-range codes throw rather than index past the tables; for example, code 2 gives D with
    // alter -1.
    if (code < 0 || code > 16)
        ThrowExportError();
    static const char kSteps[17] = {'C', 'C', 'D', 'D', 'D', 'E', 'E', 'F', 'F',
                                    'G', 'G', 'G', 'A', 'A', 'A', 'B', 'B'};
    static const int8_t kAlters[17] = {0, 1, -1, 0, 1, -1, 0, 0, 1, -1, 0, 1, -1, 0, 1, -1, 0};
    *step = kSteps[code];
    *alter = kAlters[code];
}

} // namespace

void WriteHarmonyXml(MusicXmlWriter& w, const uint8_t* record) {
    ChordSymbolFields fields = DecodeChordSymbolFields(record);
    char rootStep, bassStep;
    int32_t rootAlter, bassAlter;
    PitchOfCode(fields.root, &rootStep, &rootAlter);
    PitchOfCode(fields.bass, &bassStep, &bassAlter);
    // The chord as displayed, from which the suffix is taken.
    std::u16string text = ChordSymbolText(record);
    // The suffix as plain text: the music font's flat sign is a "b", its escapes go.
    std::u16string suffix;
    // The root's displayed name is cut off by its length, so for a text "Cm7b5" the suffix is
    // "m7b5".
    for (char16_t c : text.substr(std::u16string(ChordPitchName(fields.root)).size()))
        if (c != u'\\')
            suffix += c == u'@' ? u'b' : c;
    const ChordKind* row = nullptr;
    // Starts at 1 because the empty suffix of row 0 would match every chord. With suffix "m7b5",
    // every row before "m7b5" fails, so that row yields half-diminished before the shorter "m7" or
    // "m" rows are reached.
    for (size_t i = 1; i < std::size(kChordKinds) && row == nullptr; ++i)
        if (BeginsWith(suffix, kChordKinds[i].suffix))
            row = &kChordKinds[i];
    // An unmatched suffix falls back to plain major only for chord type 0; any other type throws.
    if (row == nullptr) {
        if (fields.type != 0)
            ThrowExportError();
        row = &kChordKinds[0];
    }
    w.OpenElement("harmony");
    w.OpenElement("root");
    w.WriteCharElement("root-step", rootStep);
    if (rootAlter != 0)
        w.WriteIntElement("root-alter", rootAlter);
    w.CloseElement("root");
    w.WriteAsciiElement("kind", row->kind);
    // The bass is written only when it differs from the root in step or alteration.
    if (bassStep != rootStep || bassAlter != rootAlter) {
        w.OpenElement("bass");
        w.WriteCharElement("bass-step", bassStep);
        if (bassAlter != 0)
            w.WriteIntElement("bass-alter", bassAlter);
        w.CloseElement("bass");
    }
    for (const Degree& degree : row->degrees) {
        if (degree.type == nullptr)
            break;
        w.OpenElement("degree");
        w.WriteIntElement("degree-value", degree.value);
        // The alter is written even when it is 0.
        w.WriteIntElement("degree-alter", degree.alter);
        w.WriteAsciiElement("degree-type", degree.type);
        w.CloseElement("degree");
    }
    w.CloseElement("harmony");
}
