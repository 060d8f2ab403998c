#pragma once
// The plain fields of the page result's records as the keyword text names them: one table per
// record, in the order the writer puts them. The reader and the writer each walk a table with one
// loop (engine/result/result_text_reader.cpp, result_text_writer.cpp), so a field is added in one
// place and the two cannot drift apart. Lists and nested records are not fields: each side
// handles them itself, after the fields.

#include <cstddef>
#include <cstdint>

#include "engine/result/result_names.h"

enum class ResultFieldKind : uint8_t {
    Integer,       // int32_t
    Boolean,       // int32_t, "True" or "False"
    Flag,          // uint8_t, "True" or "False"
    Name,          // int32_t by a name table; with no table, the one the list gives
    Point,         // ResultPoint "row,column"
    StavePoint,    // a point whose column may not be negative ("Xmsstavept")
    ImagePoint,    // a point with neither part negative ("Xmsimagept")
    Fraction,      // Fraction "numerator/denominator"
    String,        // char[size], quoted; the keyword ends in "$"
    UnitsPerSpace, // no field: written as kResultUnitsPerSpace, read and dropped
};

struct ResultTextField {
    const char* keyword;
    ResultFieldKind kind;
    size_t offset;                // of the value in its record
    const ResultNameTable* names; // Name
    int32_t size;                 // String: bytes of the buffer
};

struct ResultFieldTable {
    const ResultTextField* fields;
    int32_t count;
};

extern const ResultFieldTable PageResultFields;
extern const ResultFieldTable PageFields;
extern const ResultFieldTable SystemFields;
extern const ResultFieldTable SlurFields;
extern const ResultFieldTable StaveFields;
extern const ResultFieldTable ClefFields;
extern const ResultFieldTable KeySignatureFields;
extern const ResultFieldTable TimeSignatureFields;
extern const ResultFieldTable BarlineFields;
extern const ResultFieldTable ChordFields;
extern const ResultFieldTable BeamFields;
extern const ResultFieldTable NoteFields;
extern const ResultFieldTable LyricLineFields;
extern const ResultFieldTable LyricElementFields;
extern const ResultFieldTable TextFields;
// Dynamics and flow controls: their type names come with the list.
extern const ResultFieldTable MarkFields;
extern const ResultFieldTable FloatingSymbolFields;

// The field of table named keyword; null when it has none.
const ResultTextField* FindResultField(const ResultFieldTable& table, const char* keyword);

// The value of a field in its record.
template <class T> T& ResultFieldValue(void* record, const ResultTextField& field) {
    return *reinterpret_cast<T*>(static_cast<char*>(record) + field.offset);
}
template <class T> const T& ResultFieldValue(const void* record, const ResultTextField& field) {
    return *reinterpret_cast<const T*>(static_cast<const char*>(record) + field.offset);
}
