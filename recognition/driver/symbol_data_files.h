#pragma once
// Loading and writing the shape classifier's data files "Xxxdata" (templates) and "Notation"
// (symbol descriptions) into the globals of symbol_data.h.
//
// Every failure has been reported to the user when these return false: a file that cannot be
// opened ("cannot open" and its path), a file that is short or holds a value no table can take
// (a grid other than the five, more than 128 list rows, a description or prototype whose
// lengths, counts or offsets run outside its block), or memory that cannot be had (message
// 10021 with the exit notice). Start-up then ends the program.

#include "recognition/driver/symbol_data.h"

#include <cstdint>

// Both files from the resource folder, once at start-up.
bool LoadSymbolData();
// "Notation" of the resource folder.
bool LoadSymbolDescriptions();

// The readers replace whatever their globals held; on failure the globals they fill are empty.
bool ReadSymbolTemplates(const char16_t* path);
bool ReadSymbolDescriptions(const char16_t* path);

// The writers store the globals in the files' formats; false when the file cannot be written or
// a table does not fit the format.
bool WriteSymbolTemplates(const char16_t* path);
bool WriteSymbolDescriptions(const char16_t* path);

// Message shown with the path of a damaged data file.
constexpr int32_t kMsgDataFileDamaged = 26140;
