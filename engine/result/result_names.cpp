/*
 * Holds the page result's enumeration names and converts between names and values. Each table is a
 * fixed array of string literals paired with its length by TableOf, and a value is its name's
 * index, so reordering an array renumbers that enumeration. FindResultName and ResultNameOf report
 * a miss with -1 or null. LookupResultName and the typed lookups built on it turn a miss into an
 * engine fault.
 */
#include "engine/result/result_names.h"

#include <cstring>
#include <iterator>

#include "engine/core/engine_fault.h"

namespace {

// Each list is in value order (engine/result/page_result.h).
const char* const kClefShapes[] = {"Treble",      "Bass",    "Alto",     "TrebleUp8",
                                   "TrebleDown8", "BassUp8", "BassDown8"};
const char* const kNoteShapes[] = {"Breve",         "SBreve",       "Minim",        "Solid",
                                   "Grace",         "BreveRest",    "SBreveRest",   "MinimRest",
                                   "CrotchetRest",  "QuaverRest",   "SQuaverRest",  "DSQuaverRest",
                                   "HDSQuaverRest", "MultiBarRest", "InvisibleRest"};
const char* const kAccidentals[] = {"None",        "Sharp",      "Flat",         "Natural",
                                    "DoubleSharp", "DoubleFlat", "NaturalSharp", "NaturalFlat"};
const char* const kBarlineTypes[] = {"Single",      "Double",           "Leftrepeat",
                                     "Rightrepeat", "Backtobackrepeat", "ThinThick"};
const char* const kDynamicTypes[] = {"Hairpindim", "Hairpincres", "Dyn_pppp", "Dyn_ppp", "Dyn_pp",
                                     "Dyn_p",      "Dyn_mp",      "Dyn_mf",   "Dyn_f",   "Dyn_ff",
                                     "Dyn_fff",    "Dyn_ffff",    "Dyn_fp",   "Dyn_sf",  "Dyn_fz",
                                     "Dyn_sfz",    "Dyn_sffz",    "Dyn_sfp",  "Dyn_sfpp"};
const char* const kFlowControlTypes[] = {"Coda",    "Segno",   "Ending1",
                                         "Ending2", "Ending3", "Ending4"};
const char* const kFloatingSymbolTypes[] = {
    "PedalEngage",          "PedalRelease",         "PedalVariable", "OrnamentTrill",
    "OrnamentUpperMordent", "OrnamentLowerMordent", "OrnamentTurn",  "OrnamentInvertedTurn"};
const char* const kCharacterEncodings[] = {"ASCII", "ISO88591", "UTF8"};
const char* const kBooleans[] = {"False", "True"};

// N is deduced from the array, so a table's count always matches its names. Being constexpr with
// constant arguments, the tables below are constant-initialised, ready before any dynamic
// initialisation reads them.
template <size_t N> constexpr ResultNameTable TableOf(const char* const (&names)[N]) {
    return {names, static_cast<int32_t>(N)};
}

} // namespace

const ResultNameTable ClefShapeNames = TableOf(kClefShapes);
const ResultNameTable NoteShapeNames = TableOf(kNoteShapes);
const ResultNameTable AccidentalNames = TableOf(kAccidentals);
const ResultNameTable BarlineTypeNames = TableOf(kBarlineTypes);
const ResultNameTable DynamicTypeNames = TableOf(kDynamicTypes);
const ResultNameTable FlowControlTypeNames = TableOf(kFlowControlTypes);
const ResultNameTable FloatingSymbolTypeNames = TableOf(kFloatingSymbolTypes);
const ResultNameTable CharacterEncodingNames = TableOf(kCharacterEncodings);
const ResultNameTable BooleanNames = TableOf(kBooleans);

// A linear scan with exact, case-sensitive strcmp: FindResultName(BooleanNames, "True") is 1,
// "true" gives -1, and a null name gives -1 without any comparison.
int32_t FindResultName(const ResultNameTable& table, const char* name) {
    if (name == nullptr)
        return -1;
    for (int32_t i = 0; i < table.count; ++i)
        if (std::strcmp(table.names[i], name) == 0)
            return i;
    return -1;
}

// Both ends are checked; ClefShapeNames holds 7 names, so 7 or -1 gives null.
const char* ResultNameOf(const ResultNameTable& table, int32_t value) {
    return value >= 0 && value < table.count ? table.names[value] : nullptr;
}

int32_t LookupResultName(const ResultNameTable& table, const char* name) {
    const int32_t value = FindResultName(table, name);
    // An unknown name and a null name both fault here.
    EngineCheck(value >= 0);
    return value;
}

// Each typed lookup is LookupResultName on its own table; for example, LookupBoolean("False") is
// 0.
int32_t LookupFloatingSymbolType(const char* name) {
    return LookupResultName(FloatingSymbolTypeNames, name);
}
int32_t LookupFlowControlType(const char* name) {
    return LookupResultName(FlowControlTypeNames, name);
}
int32_t LookupDynamicType(const char* name) {
    return LookupResultName(DynamicTypeNames, name);
}
int32_t LookupBarlineType(const char* name) {
    return LookupResultName(BarlineTypeNames, name);
}
int32_t LookupClefShape(const char* name) {
    return LookupResultName(ClefShapeNames, name);
}
int32_t LookupAccidental(const char* name) {
    return LookupResultName(AccidentalNames, name);
}
int32_t LookupNoteShape(const char* name) {
    return LookupResultName(NoteShapeNames, name);
}
int32_t LookupCharacterEncoding(const char* name) {
    return LookupResultName(CharacterEncodingNames, name);
}
int32_t LookupBoolean(const char* name) {
    return LookupResultName(BooleanNames, name);
}
