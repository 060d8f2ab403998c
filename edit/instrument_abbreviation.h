#pragma once
// The short form of an instrument name, which labels a staff from its second system on and
// goes into score files beside the name: the longest instrument-table name found in it (at the
// start of the name or of a later word) is replaced by its table abbreviation, else every word
// is cut to three letters and a full stop. One cached short form per staff slot.

#include <cstdint>
#include <string>

std::u16string AbbreviateInstrumentName(const char16_t* name);
// The short form of StaffNames[slot], from the cache while the name is unchanged; an empty
// text for a slot outside 0..64.
const char16_t* GetStaffAbbreviation(int32_t slot);
