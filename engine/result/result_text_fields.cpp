/*
 * Describes each page-result record's plain fields as constant tables that both the reader and the
 * writer walk. Each entry holds a keyword, a kind, the member's byte offset in its record, an
 * optional name table and, for strings, the buffer size. The macros fill these from member names
 * through offsetof, so an entry follows its record's layout. Table pairs each array with its
 * length to make the exported ResultFieldTable constants. FindResultField maps a keyword to an
 * entry, and ResultFieldValue then reaches the value at that entry's offset.
 */
#include "engine/result/result_text_fields.h"

#include <cstring>
#include <iterator>

#include "engine/result/page_result.h"

namespace {

using K = ResultFieldKind;

// Neither a name table nor a size applies here. The kind must match the member's type, since the
// value is reinterpreted at the offset as that kind's type: Flag members are uint8_t, while
// Integer and Boolean members are int32_t.
#define FIELD(record, keyword, kind, member)                                                       \
    { keyword, K::kind, offsetof(record, member), nullptr, 0 }
// Stores the address of the shared name table, so one table such as NoteShapeNames serves every
// record that names it.
#define NAMED(record, keyword, member, table)                                                      \
    { keyword, K::Name, offsetof(record, member), &table, 0 }
// The size is the whole member array, terminator included. For a char[32] member the size is 32,
// so the reader keeps at most 31 characters.
#define STRING(record, keyword, member)                                                            \
    {                                                                                              \
        keyword, K::String, offsetof(record, member), nullptr,                                     \
            static_cast<int32_t>(sizeof(record::member))                                           \
    }

// The unitsperstavespacing entry names no member, and its offset 0 is never used. The
// UnitsPerSpace kind reads a value and drops it, and never touches the record.
constexpr ResultTextField kPageResult[] = {
    STRING(PageResultRecord, "title$", title),
    {"unitsperstavespacing", K::UnitsPerSpace, 0, nullptr, 0},
    FIELD(PageResultRecord, "preedit", Boolean, preedit),
    FIELD(PageResultRecord, "midivelocity", Integer, midivelocity),
    FIELD(PageResultRecord, "miditempo", Integer, miditempo),
    FIELD(PageResultRecord, "midirepeats", Boolean, midirepeats),
    FIELD(PageResultRecord, "midilyrics", Boolean, midilyrics),
};

constexpr ResultTextField kPage[] = {
    FIELD(ResultPage, "width", Integer, width),
    FIELD(ResultPage, "height", Integer, height),
    FIELD(ResultPage, "origwidth", Integer, origwidth),
    FIELD(ResultPage, "origheight", Integer, origheight),
    FIELD(ResultPage, "skewangle", Integer, skewangle),
    FIELD(ResultPage, "rowoffset", Integer, rowoffset),
    FIELD(ResultPage, "coloffset", Integer, coloffset),
    FIELD(ResultPage, "spacing", Integer, spacing),
    STRING(ResultPage, "imagefpath$", imagefpath),
};

constexpr ResultTextField kSystem[] = {
    FIELD(ResultSystem, "top", Integer, top),
    FIELD(ResultSystem, "left", Integer, left),
    FIELD(ResultSystem, "width", Integer, width),
    FIELD(ResultSystem, "height", Integer, height),
};

constexpr ResultTextField kSlur[] = {
    FIELD(ResultSlur, "leftpt", Point, leftpt),
    FIELD(ResultSlur, "rightpt", Point, rightpt),
    FIELD(ResultSlur, "radius", Integer, radius),
};

constexpr ResultTextField kStave[] = {
    FIELD(ResultStave, "top", Integer, top),
    FIELD(ResultStave, "left", Integer, left),
    FIELD(ResultStave, "width", Integer, width),
    FIELD(ResultStave, "size", Integer, size),
    FIELD(ResultStave, "voicessplit", Boolean, voicessplit),
    FIELD(ResultStave, "joinedtobelow", Boolean, joinedtobelow),
    FIELD(ResultStave, "stavelink", Integer, stavelink),
    FIELD(ResultStave, "invented", Boolean, invented),
};

constexpr ResultTextField kClef[] = {
    NAMED(ResultClef, "shape", shape, ClefShapeNames),
    FIELD(ResultClef, "centre", StavePoint, centre),
    FIELD(ResultClef, "timeslice", Fraction, timeslice),
    FIELD(ResultClef, "pitchposn", Integer, pitchposn),
};

constexpr ResultTextField kKeySignature[] = {
    FIELD(ResultKeySignature, "key", Integer, key),
    FIELD(ResultKeySignature, "centre", StavePoint, centre),
    FIELD(ResultKeySignature, "timeslice", Fraction, timeslice),
};

constexpr ResultTextField kTimeSignature[] = {
    FIELD(ResultTimeSignature, "showasalpha", Boolean, showasalpha),
    FIELD(ResultTimeSignature, "top", Integer, top),
    FIELD(ResultTimeSignature, "bottom", Integer, bottom),
    FIELD(ResultTimeSignature, "centre", StavePoint, centre),
    FIELD(ResultTimeSignature, "timeslice", Fraction, timeslice),
};

constexpr ResultTextField kBarline[] = {
    NAMED(ResultBarline, "type", type, BarlineTypeNames),
    FIELD(ResultBarline, "origcentre", ImagePoint, origcentre),
    FIELD(ResultBarline, "leftlinex", Integer, leftlinex),
    FIELD(ResultBarline, "rightlinex", Integer, rightlinex),
    FIELD(ResultBarline, "timeslice", Fraction, timeslice),
    FIELD(ResultBarline, "invented", Boolean, invented),
};

// The beam record and the notes list are absent because the reader handles those keywords before
// it falls back to this table. Each Flag entry here is read through uint8_t, each Boolean through
// int32_t.
constexpr ResultTextField kChord[] = {
    FIELD(ResultChord, "virtualstem", Boolean, virtualstem),
    FIELD(ResultChord, "stemup", Boolean, stemup),
    FIELD(ResultChord, "stemslash", Boolean, stemslash),
    FIELD(ResultChord, "tuplettransform", Fraction, tuplettransform),
    FIELD(ResultChord, "tupletID", Integer, tupletID),
    FIELD(ResultChord, "nofmmrestbars", Integer, nofmmrestbars),
    FIELD(ResultChord, "accent", Flag, accent),
    FIELD(ResultChord, "staccato", Flag, staccato),
    FIELD(ResultChord, "marcato", Flag, marcato),
    FIELD(ResultChord, "staccatissimo", Flag, staccatissimo),
    FIELD(ResultChord, "tenuto", Flag, tenuto),
    FIELD(ResultChord, "pause", Flag, pause),
    FIELD(ResultChord, "upbow", Flag, upbow),
    FIELD(ResultChord, "downbow", Flag, downbow),
    FIELD(ResultChord, "trill", Flag, trill),
    FIELD(ResultChord, "mordent", Flag, mordent),
    FIELD(ResultChord, "invmordent", Flag, invmordent),
    FIELD(ResultChord, "naugdots", Integer, naugdots),
    FIELD(ResultChord, "nflags", Integer, nflags),
    FIELD(ResultChord, "flagposn", StavePoint, flagposn),
    FIELD(ResultChord, "headend", Integer, headend),
};

constexpr ResultTextField kBeam[] = {
    FIELD(ResultBeam, "id", Integer, id),
    FIELD(ResultBeam, "nofnodes", Integer, nofnodes),
    FIELD(ResultBeam, "nofleft", Integer, nofleft),
    FIELD(ResultBeam, "nofright", Integer, nofright),
};

constexpr ResultTextField kNote[] = {
    FIELD(ResultNote, "staveoffset", Integer, staveoffset),
    FIELD(ResultNote, "p", Integer, p),
    NAMED(ResultNote, "accid", accid, AccidentalNames),
    FIELD(ResultNote, "accid_dc", Integer, accid_dc),
    NAMED(ResultNote, "shape", shape, NoteShapeNames),
    FIELD(ResultNote, "normalside", Boolean, normalside),
};

constexpr ResultTextField kLyricLine[] = {
    FIELD(ResultLyricLine, "abot", Integer, abot),
    FIELD(ResultLyricLine, "height", Integer, height),
    FIELD(ResultLyricLine, "style", Integer, style),
};

constexpr ResultTextField kLyricElement[] = {
    FIELD(ResultLyricElement, "extender", Boolean, extender),
    FIELD(ResultLyricElement, "c0", Integer, c0),
    FIELD(ResultLyricElement, "c1", Integer, c1),
    STRING(ResultLyricElement, "text$", text),
    FIELD(ResultLyricElement, "midc", Integer, midc),
};

constexpr ResultTextField kText[] = {
    FIELD(ResultText, "abot", Integer, abot),   FIELD(ResultText, "c0", Integer, c0),
    FIELD(ResultText, "c1", Integer, c1),       FIELD(ResultText, "height", Integer, height),
    FIELD(ResultText, "style", Integer, style), FIELD(ResultText, "type", Integer, type),
    STRING(ResultText, "text$", text),
};

// The type entry has no table of its own. The reader supplies DynamicTypeNames or
// FlowControlTypeNames as the list's names. The offsets are taken from ResultMark and applied to
// the dynamic or flow-control record the caller passes.
constexpr ResultTextField kMark[] = {
    {"type", K::Name, offsetof(ResultMark, type), nullptr, 0},
    FIELD(ResultMark, "r", Integer, r),
    FIELD(ResultMark, "c", Integer, c),
    FIELD(ResultMark, "c0", Integer, c0),
    FIELD(ResultMark, "c1", Integer, c1),
};

constexpr ResultTextField kFloatingSymbol[] = {
    NAMED(ResultFloatingSymbol, "type", type, FloatingSymbolTypeNames),
    FIELD(ResultFloatingSymbol, "r", Integer, r),
    FIELD(ResultFloatingSymbol, "c", Integer, c),
};

#undef FIELD
#undef NAMED
#undef STRING

// N is deduced from the array, so adding an entry updates the count with no other change. Because
// Table is constexpr and takes constant arrays, the exported tables below get constant
// initialization.
template <size_t N> constexpr ResultFieldTable Table(const ResultTextField (&fields)[N]) {
    return {fields, static_cast<int32_t>(N)};
}

} // namespace

// Each constant points into an array with internal linkage. The tables are reachable only through
// these constants and FindResultField.
const ResultFieldTable PageResultFields = Table(kPageResult);
const ResultFieldTable PageFields = Table(kPage);
const ResultFieldTable SystemFields = Table(kSystem);
const ResultFieldTable SlurFields = Table(kSlur);
const ResultFieldTable StaveFields = Table(kStave);
const ResultFieldTable ClefFields = Table(kClef);
const ResultFieldTable KeySignatureFields = Table(kKeySignature);
const ResultFieldTable TimeSignatureFields = Table(kTimeSignature);
const ResultFieldTable BarlineFields = Table(kBarline);
const ResultFieldTable ChordFields = Table(kChord);
const ResultFieldTable BeamFields = Table(kBeam);
const ResultFieldTable NoteFields = Table(kNote);
const ResultFieldTable LyricLineFields = Table(kLyricLine);
const ResultFieldTable LyricElementFields = Table(kLyricElement);
const ResultFieldTable TextFields = Table(kText);
const ResultFieldTable MarkFields = Table(kMark);
const ResultFieldTable FloatingSymbolFields = Table(kFloatingSymbol);

// Scans the entries in order with strcmp and returns the first match, so a repeated keyword would
// hide every later entry with that name. The keyword must be a NUL-terminated string. A null
// result makes the reader skip the keyword's value.
const ResultTextField* FindResultField(const ResultFieldTable& table, const char* keyword) {
    for (int32_t i = 0; i < table.count; ++i)
        if (std::strcmp(table.fields[i].keyword, keyword) == 0)
            return &table.fields[i];
    // An unknown keyword and an empty table both end up here.
    return nullptr;
}
