#pragma once
// The entries of the loaded instrument tables ("instrtext", "instrtextD", "instrtextI"): each
// instrument's name and short form, in table order (an entry has the same index in every
// language). The layout is described in resources/texttables/README.md.

#include "shell/portable/text_tables.h"

#include <string>
#include <vector>

struct InstrumentTableEntry {
    std::u16string name;
    std::u16string abbreviation; // empty when the entry has none
};

// The entries of a loaded instrument table; empty when the table is not loaded. Reading stops
// at the table's end marker or at the end of its bytes.
std::vector<InstrumentTableEntry> ReadInstrumentTable(TextTableId id);
