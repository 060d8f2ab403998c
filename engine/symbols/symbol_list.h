#pragma once
// The recognised-symbol list: every symbol the engine has recognised on the page (object kinds
// 32 to 1999, the symbol's type code), addressed by an index that never changes; deleting an
// entry only marks it.
//
// Writes: EngineSymbols.

#include <cstdint>

#include "engine/core/engine_records.h"

struct EngineSymbol {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t anchorY; // the row that finds the symbol's stave and pitch position
    int32_t type;    // EngineSymbolCode, 32..1999
    int32_t value;   // match distance, lower is better
    int32_t deleted;
};

inline constexpr int32_t kSymbolStep = 1000;

struct EngineSymbolState {
    EngineSymbol* symbols;
    int32_t count;
    int32_t capacity;
};
extern EngineSymbolState EngineSymbols;

// Appends a live entry and returns its index.
int32_t AddSymbol(int32_t type, int32_t value, const EngineBox& box, int32_t anchorY);
void DeleteSymbol(int32_t index);
// Frees the list and zeroes its count (ResetEngine).
void ReleaseSymbolList();

// Accessors: an index outside the list or a deleted entry is an engine fault.
int32_t GetSymbolType(int32_t index);
int32_t GetSymbolValue(int32_t index);
int32_t GetSymbolAnchorY(int32_t index);
EngineBox GetSymbolBox(int32_t index);

// Non-zero for a kind that is a symbol code rather than another object list.
inline int32_t IsSymbolCode(int32_t kind) {
    return kind >= 32 && kind < 2000 ? 1 : 0;
}
