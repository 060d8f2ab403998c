#pragma once
// Storage of the staff abbreviations: per staff slot the abbreviation and the full name it was
// made from, filled and read by the score editor's GetStaffAbbreviation.

#include <cstdint>
#include <string>

constexpr int32_t kStaffAbbreviationSlots = 67;

struct StaffAbbreviation {
    std::u16string abbreviation;
    std::u16string fullName;
};

// kStaffAbbreviationSlots empty pairs between CreateStaffAbbreviationCache (start-up) and
// FreeStaffAbbreviationCache (exit); null outside that time.
extern StaffAbbreviation* StaffAbbreviationCache;

void CreateStaffAbbreviationCache();
void FreeStaffAbbreviationCache();
