#pragma once
// Texts of the program's string table, loaded through the UI services.

#include <cstdint>
#include <string>

// The text of string id, or an empty text when the table has no such string.
std::u16string LoadMessageText(int32_t stringId);
