#pragma once
// Classifier data with a recognisable pattern in every global, for the data files' tests and the
// fuzz seeds (written by the program's own writers from it).

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "recognition/driver/symbol_data.h"

// Fills every classifier global with a recognisable pattern.
inline void FillSymbolData() {
    const int32_t counts[kTemplateGridCount] = {0, 0, 0, 3, 2};
    for (int32_t grid = 0; grid < kTemplateGridCount; ++grid) {
        TemplateTable& table = ShapeTemplateSet.tables[grid];
        const int32_t bytes = counts[grid] * TemplateRecordBytes(kTemplateGrids[grid]);
        table.count = counts[grid];
        table.records = bytes != 0 ? static_cast<uint8_t*>(std::malloc(bytes)) : nullptr;
        for (int32_t i = 0; i < bytes; ++i)
            table.records[i] = static_cast<uint8_t>(i * 7 + grid);
    }
    for (int32_t type = 0; type < kSymbolTypeCount; ++type) {
        TypePartCounts[type] = static_cast<int16_t>(type % 3);
        TypeDblwFlags[type] = type % 5 == 0 ? 1 : 0;
        InkTargetTable[type] = type % 2 == 0 ? -1 : type;
    }
    LRSymbolLists[0].rowCount = 2;
    LRSymbolLists[0].first[1][0] = 200;
    LRSymbolLists[0].third[1][31] = 17;
    LRSymbolLists[1].rowCount = 1;
    LRSymbolLists[1].second[0][3] = 99;

    // One description (a header entry, the end entry, one prototype at offset 0) and one
    // prototype of a single row list without runs.
    const uint8_t descriptions[] = {28, 0, 255, 12, 3, 12, 1, 2, 3, 4, 5, 6, 7, 8,
                                    0,  0, 0,   4,  0, 0,  1, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t prototypes[] = {12, 0, 0, 0, 0, 1, 40, 0, 4, 0, 0, 0};
    SymbolDescriptionSet.descriptionCount = 1;
    SymbolDescriptionSet.descriptionBytes = sizeof descriptions;
    SymbolDescriptionSet.descriptions = static_cast<uint8_t*>(std::malloc(sizeof descriptions));
    std::memcpy(SymbolDescriptionSet.descriptions, descriptions, sizeof descriptions);
    SymbolDescriptionSet.prototypeCount = 1;
    SymbolDescriptionSet.prototypeBytes = sizeof prototypes;
    SymbolDescriptionSet.prototypes = static_cast<uint8_t*>(std::malloc(sizeof prototypes));
    std::memcpy(SymbolDescriptionSet.prototypes, prototypes, sizeof prototypes);
}
