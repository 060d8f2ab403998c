#pragma once
// The shape classifier's data: grid templates ("Xxxdata") and symbol descriptions
// ("Notation") from the resource folder. Loaded once at start-up on the user-interface thread,
// read-only afterwards (the recognition thread reads it without locks), freed at exit.

#include <cstdint>

// The five template grids, in cell columns x cell rows, in the order of ShapeTemplateSet.
struct TemplateGrid {
    int32_t columns;
    int32_t rows;
};
constexpr int32_t kTemplateGridCount = 5;
constexpr TemplateGrid kTemplateGrids[kTemplateGridCount] = {
    {16, 32}, {16, 16}, {8, 32}, {8, 16}, {8, 8}};
constexpr int32_t kGrid16x32 = 0;
constexpr int32_t kGrid16x16 = 1;
constexpr int32_t kGrid8x32 = 2;
constexpr int32_t kGrid8x16 = 3;
constexpr int32_t kGrid8x8 = 4;

// Bytes of the TemplateHeader in front of every template's cells.
constexpr int32_t kTemplateHeaderBytes = 8;
// Bytes of one template record of a grid: the header and the cells at 4 bits each.
constexpr int32_t TemplateRecordBytes(const TemplateGrid& grid) {
    return grid.columns * grid.rows / 2 + kTemplateHeaderBytes;
}
// The index of the (columns, rows) grid in kTemplateGrids, or -1 when there is no such table.
int32_t FindTemplateGrid(int32_t columns, int32_t rows);

// One table of templates: count records of TemplateRecordBytes each, in one heap block (null
// while the count is 0).
struct TemplateTable {
    int32_t count;
    uint8_t* records;
};
struct ShapeTemplateSetRecord {
    TemplateTable tables[kTemplateGridCount];
};

constexpr int32_t kSymbolTypeCount = 256;
constexpr int32_t kLRRowCapacity = 128;
constexpr int32_t kLRTriplesPerRow = 32;

// Rows of up to 32 triples; a first value of 0 after the last triple ends a row.
struct LRSymbolListSet {
    int16_t rowCount;
    int16_t first[kLRRowCapacity][kLRTriplesPerRow];
    int16_t second[kLRRowCapacity][kLRTriplesPerRow];
    int16_t third[kLRRowCapacity][kLRTriplesPerRow];
};

// The content of "Notation": SymbolDescription records one after another, and the PackedShape
// prototypes they point into, each in one heap block with its byte length.
struct SymbolDescriptionSetRecord {
    int32_t descriptionCount;
    int32_t descriptionBytes;
    uint8_t* descriptions;
    int32_t prototypeCount;
    int32_t prototypeBytes;
    uint8_t* prototypes;
};

extern ShapeTemplateSetRecord ShapeTemplateSet;
// Per symbol type code: the part count minus 1 of the type's 8x16 templates.
extern int16_t TypePartCounts[kSymbolTypeCount];
// Per symbol type code: 1 when the type's 8x16 templates carry DBLW.
extern uint8_t TypeDblwFlags[kSymbolTypeCount];
extern LRSymbolListSet LRSymbolLists[2];
extern SymbolDescriptionSetRecord SymbolDescriptionSet;
// Per symbol type code: the ink percentage its prototype grids were normalised to, -1 for none.
extern int32_t InkTargetTable[kSymbolTypeCount];

// Frees every block of the classifier data and empties its tables (at exit, and before a load).
void FreeSymbolData();
void FreeTemplateData();
void FreeDescriptionData();
// Frees a block of the data and nulls its pointer.
void FreeSymbolDataBlock(uint8_t*& block);
