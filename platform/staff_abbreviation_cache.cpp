/*
 * Owns the shared slot array; creating it again discards any earlier array.
 */
#include "platform/staff_abbreviation_cache.h"

StaffAbbreviation* StaffAbbreviationCache = nullptr;

void CreateStaffAbbreviationCache() {
    FreeStaffAbbreviationCache();
    StaffAbbreviationCache = new StaffAbbreviation[kStaffAbbreviationSlots];
}

void FreeStaffAbbreviationCache() {
    // The pointer is reset to null, so a second free does nothing.
    delete[] StaffAbbreviationCache;
    StaffAbbreviationCache = nullptr;
}
