#pragma once
// The names of the page result's enumerations, as its text form writes them. A name's position
// in its table is its value.

#include <cstdint>

struct ResultNameTable {
    const char* const* names;
    int32_t count;
};

extern const ResultNameTable ClefShapeNames;
extern const ResultNameTable NoteShapeNames;
extern const ResultNameTable AccidentalNames;
extern const ResultNameTable BarlineTypeNames;
extern const ResultNameTable DynamicTypeNames;
extern const ResultNameTable FlowControlTypeNames;
extern const ResultNameTable FloatingSymbolTypeNames;
extern const ResultNameTable CharacterEncodingNames;
extern const ResultNameTable BooleanNames; // "False", "True"

// The value of a name, compared exactly; -1 when the table does not hold it.
int32_t FindResultName(const ResultNameTable& table, const char* name);
// The name of a value; null outside the table.
const char* ResultNameOf(const ResultNameTable& table, int32_t value);

// The lookups of the text reader: an unknown name is an engine fault.
int32_t LookupFloatingSymbolType(const char* name);
int32_t LookupFlowControlType(const char* name);
int32_t LookupDynamicType(const char* name);
int32_t LookupBarlineType(const char* name);
int32_t LookupClefShape(const char* name);
int32_t LookupAccidental(const char* name);
int32_t LookupNoteShape(const char* name);
int32_t LookupCharacterEncoding(const char* name);
int32_t LookupBoolean(const char* name);
// FindResultName, with an unknown name an engine fault.
int32_t LookupResultName(const ResultNameTable& table, const char* name);
