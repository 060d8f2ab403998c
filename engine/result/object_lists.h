#pragma once
// What the page result's readers ask of the engine's object lists: the box and the match
// distance behind a note's source. The lists' own modules answer; every index outside its list
// (or a deleted symbol) is an engine fault.

#include <cstdint>

#include "engine/core/engine_records.h"

// The kinds of the engine's page objects; 32 to 1999 are recognised-symbol codes.
enum EngineObjectKind : int32_t {
    kObjectSegment = 1,
    kObjectNotehead = 2,
    kObjectRun = 3,
    kObjectBand = 5,
    kObjectBarlineCandidate = 6,
    kObjectShortLine = 7,
    kObjectTextWord = 29,
    kObjectLyricWord = 30,
};

// The recognised-symbol list.
EngineBox GetSymbolBox(int32_t index);
int32_t GetSymbolValue(int32_t index);

// Segment objects (stems).
int32_t GetSegmentDistance(int32_t index);

// Notehead objects: the head's columns, its distance, and its row, engine stave and pitch
// position copied into out[0..2].
int32_t GetNoteheadLeft(int32_t index);
int32_t GetNoteheadRight(int32_t index);
int32_t GetNoteheadDistance(int32_t index);
void GetNoteheadRowBlock(int32_t index, int32_t* out);

// Run objects (beam candidates) and band objects (slur and tie bands).
int32_t GetRunObjectDistance(int32_t index);
int32_t GetBandDistance(int32_t index);
