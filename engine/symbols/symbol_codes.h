#pragma once
// The vocabulary of recognised-symbol codes (EngineSymbolCode, 32..1999) and the predicates and
// decoders over it. The predicates take an index into the symbol list (engine/symbols/
// symbol_list.h), so FilterSymbols can select with them, and refuse a deleted entry with 0; the
// decoders take a code, and a code outside their domain is an engine fault.
//
// Groups: 40-46 rests at level 0 and 700-706, 710-716, 720-726 the same at levels 1-3 (the
// functions keep their clef names); 61-64 flags hanging from a stem's top, 71-74 rising from its
// bottom; 80-82 G, F and C clef; 90-96 accidentals; 100-110 and 120-122 note marks; 130-135 flow
// controls; 140 repeat dot; 150 dot; 160-162 pedal marks; 170-174 ornaments; 300-316 dynamics;
// 352-356 numerals 2-6; 402-409, 412, 416 time-signature digits; 490 common and 491 cut time;
// 500-507 and 510-517 keys of 0-7 sharps and flats; 800 the classifier's reject class;
// 1001-1999 numeric time signatures (numerator (code - 1000) / 10, denominator
// 2^((code - 1000) % 10)).

#include <cstdint>

inline constexpr int32_t kRejectClassCode = 800;

// Reads the list entry at an index: non-zero to keep it.
using SymbolPredicate = int32_t (*)(int32_t index);

// Stores in *indices (an arena array of the list's count, which the caller frees) the live
// entries the predicate accepts, in index order, and returns how many.
int32_t FilterSymbols(SymbolPredicate predicate, int32_t** indices);

int32_t IsTextConflictSymbol(int32_t index);
int32_t IsPedalOrOrnamentCode(int32_t index);
int32_t IsFlowControlCode(int32_t index);
int32_t IsDynamicCode(int32_t index);
int32_t IsClefShapeCode(int32_t index);
int32_t IsKeySignatureCode(int32_t index);
int32_t IsPlainClefCode(int32_t index);
int32_t IsFlagCode(int32_t index);
int32_t IsDotCode(int32_t index);
int32_t IsAccidentalCode(int32_t index);
int32_t IsStaveStartCode(int32_t index);
int32_t IsClefCode(int32_t index);
int32_t IsRepeatDotCode(int32_t index);
int32_t IsNoteMarkCode(int32_t index);
int32_t IsNumeralCode(int32_t index);

// Sharps 0..7 for 500-507, flats 0..-7 for 510-517.
int32_t KeySignatureCount(int32_t code);

struct TimeSignature {
    int32_t numerator;
    int32_t denominator;
    int32_t symbolForm; // 1 for common and cut time
};
TimeSignature DecodeTimeSignature(int32_t code);

// 0 for 40-46, 1-3 for the three raised levels; 0 for a deleted entry.
int32_t GetClefLevel(int32_t index);
// 2..6 for the numerals; -1 for a deleted entry.
int32_t GetNumeralValue(int32_t index);
// Raises a live entry of 40-46 or 700-706 one level; 710-716 stay as they are.
void PromoteClefSymbol(int32_t index);
