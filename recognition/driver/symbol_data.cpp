#include "recognition/driver/symbol_data.h"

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
