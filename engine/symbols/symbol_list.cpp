/*
 * Keeps the recognised-symbol list as one arena array that grows by kSymbolStep entries whenever
 * it is full. AddSymbol fills the next slot and returns its index, and DeleteSymbol only sets the
 * flag. The Get accessors go through LiveEntryAt, which faults on an out-of-range index or a
 * deleted entry.
 */
#include "engine/symbols/symbol_list.h"

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"

EngineSymbolState EngineSymbols = {};

namespace {

EngineSymbol& EntryAt(int32_t index) {
    CheckEngineIndex(index, EngineSymbols.count);
    return EngineSymbols.symbols[index];
}

const EngineSymbol& LiveEntryAt(int32_t index) {
    const EngineSymbol& entry = EntryAt(index);
    EngineCheck(entry.deleted == 0);
    return entry;
}

} // namespace

int32_t AddSymbol(int32_t type, int32_t value, const EngineBox& box, int32_t anchorY) {
    EngineSymbolState& list = EngineSymbols;
    // The first growth allocates and later ones resize. After ReleaseSymbolList zeroes the state,
    // the next call allocates afresh.
    if (list.count == list.capacity) {
        const int32_t grown = list.capacity + kSymbolStep;
        const int32_t ok = list.symbols == nullptr
                               ? ArenaAllocArray(list.symbols, grown)
                               : ArenaResizeArrayOf(list.symbols, list.capacity, grown);
        if (ok == 0)
            FailHeap();
        list.capacity = grown;
    }
    list.symbols[list.count] = {box.left, box.top, box.right, box.bottom, anchorY, type, value, 0};
    return list.count++;
}

void DeleteSymbol(int32_t index) {
    // Only the range is checked, so deleting an entry twice is allowed.
    EntryAt(index).deleted = 1;
}

void ReleaseSymbolList() {
    ArenaFreeArray(EngineSymbols.symbols);
    EngineSymbols = {};
}

int32_t GetSymbolType(int32_t index) {
    return LiveEntryAt(index).type;
}

int32_t GetSymbolValue(int32_t index) {
    return LiveEntryAt(index).value;
}

int32_t GetSymbolAnchorY(int32_t index) {
    return LiveEntryAt(index).anchorY;
}

EngineBox GetSymbolBox(int32_t index) {
    const EngineSymbol& entry = LiveEntryAt(index);
    return {entry.left, entry.top, entry.right, entry.bottom};
}
