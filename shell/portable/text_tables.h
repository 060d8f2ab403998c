#pragma once
// The program's fixed lookup tables and the data files of the resource folder that start-up
// loads for the recognition, text and editing subsystems: the scale and bit-count tables, the
// contour walk table "otable", the eleven text tables and the text-character definitions
// "TextChrs". Loaded once on the user-interface thread before any other thread reads them;
// read-only afterwards.

#include "recognition/driver/grid_offset_table.h"

#include <cstdint>

// ---- Lookup tables

// The scale and bit-count tables (GridOffsetTable, BitCountTable) belong to the shape
// classifier; this loader fills them.
// "otable": 8 direction states x 256 neighbour codes of move codes for the blob scan.
constexpr int32_t kContourTableBytes = 2048;
extern uint8_t* ContourTable;

// ---- Text tables

enum TextTableId : int32_t {
    kInstTypeText,  // instrument sections, English
    kInstrText,     // instruments, English
    kInstTypeTextD, // German
    kInstrTextD,
    kInstTypeTextI, // Italian
    kInstrTextI,
    kCompoText, // composer and title words
    kLyricText, // lyricist words
    kExprText,  // dynamics and expressions
    kTechnText, // playing techniques
    kTempoText, // tempo words
    kTextTableCount,
};
// A text table read whole from its file. Two zero bytes follow the file's bytes, so a reader
// walking zero-ended texts stops inside the block even when the file lacks its final zero.
struct TextTableBlock {
    uint8_t* bytes; // null while not loaded
    int32_t length; // the file's length
};
extern TextTableBlock TextTables[kTextTableCount];
// The file names in the resource folder, in the order of TextTableId (the loading order).
extern const char16_t* const kTextTableFileNames[kTextTableCount];

// ---- Text-character definitions

constexpr int32_t kTextCharValues = 195; // 32-bit values of one 780-byte record
constexpr int32_t kTextCharCapacity = 220;
// Above this many declared records the file is read only up to its first record.
constexpr int32_t kTextCharMostRecords = 219;
struct TextCharDefinition {
    int32_t values[kTextCharValues];
};
extern TextCharDefinition TextCharDefinitions[kTextCharCapacity];
// The records actually read; never more than the table holds.
extern int32_t TextCharDefinitionCount;

// Messages of the loaders.
constexpr int32_t kMsgNoMemoryToLoadProgram = 10020;    // a text table's block
constexpr int32_t kMsgInsufficientMemoryToLoad = 10021; // the lookup tables
constexpr int32_t kMsgTextDefinitionsLimit = 26141;

// Allocates the scale table and the contour table's block and fills the scale and bit-count
// tables; false after message 10021 when memory is short.
bool PrepareLookupTables();
// Reads "otable" into its block; false after a message naming the file.
bool LoadContourTable();
// Reads the eleven text tables in order; stops at the first that cannot be opened or kept,
// after a message naming it, and returns false.
bool LoadTextTableFiles();
// Reads "TextChrs": a missing file is reported and leaves no definitions; a file declaring
// more than 219 records is read up to its first record after a message; a damaged file (short,
// or with a negative count) is reported and keeps the records that were whole.
void LoadTextCharDefinitions();
// Frees every block of this file and empties the tables (shutdown).
void FreeTextTables();
