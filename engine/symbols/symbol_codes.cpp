/*
 * Maps recognised-symbol type codes to their groups and values. Each index predicate reads its
 * entry through LiveCode, which gives -1 for a deleted entry so that no range test accepts it, and
 * returns 1 or 0 so FilterSymbols can call it directly. The decoders take a raw code instead and
 * check its domain with EngineCheck. All ranges are inclusive.
 */
#include "engine/symbols/symbol_codes.h"

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/symbols/symbol_list.h"

namespace {

bool Within(int32_t code, int32_t low, int32_t high) {
    return code >= low && code <= high;
}

// The blocks 40-46, 700-706, 710-716 and 720-726 hold the same seven codes at levels 0 to 3.
// GetClefLevel and PromoteClefSymbol rely on the blocks from 700 on being 10 apart.
bool IsLevelledClef(int32_t code) {
    return Within(code, 40, 46) || Within(code, 700, 706) || Within(code, 710, 716) ||
           Within(code, 720, 726);
}

bool IsMark(int32_t code) {
    return Within(code, 100, 110) || Within(code, 120, 122);
}

// The entry's code, or -1 for a deleted one (no code test accepts -1). Every predicate checks
// its index: a bad one is a fault, never a read past the list.
int32_t LiveCode(int32_t index) {
    CheckEngineIndex(index, EngineSymbols.count);
    const EngineSymbol& entry = EngineSymbols.symbols[index];
    return entry.deleted != 0 ? -1 : entry.type;
}

int32_t Accept(bool accepted) {
    return accepted ? 1 : 0;
}

} // namespace

int32_t FilterSymbols(SymbolPredicate predicate, int32_t** indices) {
    const int32_t count = EngineSymbols.count;
    *indices = nullptr;
    // At least one slot is allocated, so an empty list still yields an array. The array is sized
    // to the whole list because every entry could be kept.
    if (ArenaAllocArray(*indices, count > 0 ? count : 1) == 0)
        FailHeap();
    int32_t kept = 0;
    // Deleted entries are skipped before the predicate runs, so a predicate is only ever handed a
    // live entry here.
    for (int32_t index = 0; index < count; ++index)
        if (EngineSymbols.symbols[index].deleted == 0 && predicate(index) != 0)
            (*indices)[kept++] = index;
    return kept;
}

int32_t IsTextConflictSymbol(int32_t index) {
    const int32_t code = LiveCode(index);
    return Accept(IsLevelledClef(code) || Within(code, 300, 316) || Within(code, 90, 96) ||
                  IsMark(code) || Within(code, 352, 356) || code == 50 || code == 51);
}

int32_t IsPedalOrOrnamentCode(int32_t index) {
    const int32_t code = LiveCode(index);
    return Accept(Within(code, 160, 162) || Within(code, 170, 174));
}

int32_t IsFlowControlCode(int32_t index) {
    return Accept(Within(LiveCode(index), 130, 135));
}

int32_t IsDynamicCode(int32_t index) {
    return Accept(Within(LiveCode(index), 300, 316));
}

int32_t IsClefShapeCode(int32_t index) {
    return Accept(Within(LiveCode(index), 80, 82));
}

int32_t IsKeySignatureCode(int32_t index) {
    const int32_t code = LiveCode(index);
    return Accept(Within(code, 500, 507) || Within(code, 510, 517));
}

int32_t IsPlainClefCode(int32_t index) {
    return Accept(Within(LiveCode(index), 40, 42));
}

int32_t IsFlagCode(int32_t index) {
    const int32_t code = LiveCode(index);
    return Accept(Within(code, 61, 63) || Within(code, 71, 73));
}

int32_t IsDotCode(int32_t index) {
    return Accept(LiveCode(index) == 150);
}

int32_t IsAccidentalCode(int32_t index) {
    return Accept(Within(LiveCode(index), 90, 96));
}

int32_t IsStaveStartCode(int32_t index) {
    const int32_t code = LiveCode(index);
    return Accept(Within(code, 80, 82) || code == 490 || code == 491 || Within(code, 500, 507) ||
                  Within(code, 510, 517) || Within(code, 1001, 1999));
}

int32_t IsClefCode(int32_t index) {
    return Accept(IsLevelledClef(LiveCode(index)));
}

int32_t IsRepeatDotCode(int32_t index) {
    return Accept(LiveCode(index) == 140);
}

int32_t IsNoteMarkCode(int32_t index) {
    return Accept(IsMark(LiveCode(index)));
}

int32_t IsNumeralCode(int32_t index) {
    return Accept(Within(LiveCode(index), 352, 356));
}

// Sharps count up from 500 and flats count down from 510. For example, 503 gives 3 and 513 gives
// 510 - 513 = -3.
int32_t KeySignatureCount(int32_t code) {
    if (Within(code, 500, 507))
        return code - 500;
    EngineCheck(Within(code, 510, 517));
    return 510 - code;
}

// Worked example: 1042 gives numerator 42 / 10 = 4 and denominator 1 << (42 % 10) = 4, so 4/4 with
// symbolForm 0. Likewise 1083 gives 8/8.
TimeSignature DecodeTimeSignature(int32_t code) {
    if (code == 490)
        return {4, 4, 1};
    if (code == 491)
        return {2, 2, 1};
    EngineCheck(Within(code, 1001, 1999));
    return {(code - 1000) / 10, 1 << ((code - 1000) % 10), 0};
}

int32_t GetClefLevel(int32_t index) {
    const int32_t code = LiveCode(index);
    if (code < 0)
        return 0;
    EngineCheck(IsLevelledClef(code));
    // Codes below 700 are level 0; above that the level is the block number. For example, 703
    // gives (703 - 690) / 10 = 1, 715 gives 2 and 726 gives 3.
    return code < 700 ? 0 : (code - 690) / 10;
}

int32_t GetNumeralValue(int32_t index) {
    const int32_t code = LiveCode(index);
    if (code < 0)
        return -1;
    EngineCheck(Within(code, 352, 356));
    return code - 350;
}

// Moves a level-0 code into the 700 block (43 becomes 703) and a 700-block code into the 710 block
// (703 becomes 713). A 720-block code or a deleted entry (-1) fails the check.
void PromoteClefSymbol(int32_t index) {
    const int32_t code = LiveCode(index);
    EngineCheck(Within(code, 40, 46) || Within(code, 700, 706) || Within(code, 710, 716));
    EngineSymbol& entry = EngineSymbols.symbols[index];
    if (code < 700)
        entry.type = code + 660;
    else if (code < 710)
        entry.type = code + 10;
}
