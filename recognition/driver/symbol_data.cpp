/*
 * Defines the classifier data tables and empties them. The two free routines release their heap
 * blocks through FreeSymbolDataBlock, which nulls each pointer so a later free or load starts from
 * null, and then reset the counts and per-type tables.
 */
#include "recognition/driver/symbol_data.h"

#include <cstdlib>
#include <cstring>

ShapeTemplateSetRecord ShapeTemplateSet;
int16_t TypePartCounts[kSymbolTypeCount];
uint8_t TypeDblwFlags[kSymbolTypeCount];
LRSymbolListSet LRSymbolLists[2];
SymbolDescriptionSetRecord SymbolDescriptionSet;
int32_t InkTargetTable[kSymbolTypeCount];

int32_t FindTemplateGrid(int32_t columns, int32_t rows) {
    for (int32_t i = 0; i < kTemplateGridCount; ++i) {
        if (kTemplateGrids[i].columns == columns && kTemplateGrids[i].rows == rows)
            return i;
    }
    return -1;
}

void FreeSymbolDataBlock(uint8_t*& block) {
    std::free(block);
    block = nullptr;
}

void FreeTemplateData() {
    for (TemplateTable& table : ShapeTemplateSet.tables) {
        FreeSymbolDataBlock(table.records);
        table.count = 0;
    }
    std::memset(TypePartCounts, 0, sizeof TypePartCounts);
    std::memset(TypeDblwFlags, 0, sizeof TypeDblwFlags);
    std::memset(LRSymbolLists, 0, sizeof LRSymbolLists);
}

void FreeDescriptionData() {
    FreeSymbolDataBlock(SymbolDescriptionSet.descriptions);
    FreeSymbolDataBlock(SymbolDescriptionSet.prototypes);
    // The blocks are freed first because this assignment drops their pointers along with the
    // counts and byte lengths.
    SymbolDescriptionSet = {};
    for (int32_t& target : InkTargetTable)
        target = -1;
}

void FreeSymbolData() {
    FreeTemplateData();
    FreeDescriptionData();
}
