#pragma once
// The geometry tests between two recognised objects that the association stages turn into
// links: each answers an ObjectRelation (engine/symbols/relation_geometry.h) and changes
// nothing. Symbols are indices into the recognised-symbol list; noteheads, segments, runs,
// barline candidates and short lines are indices into their own lists; a bad index is an engine
// fault, a pair that fails a condition is no relation (0, 0, 1024).
//
// Reads: EngineSymbols, Noteheads, SegmentObjects, RunObjects, BarlineCandidates, ShortLines,
// EngineStaves, PageStaveSpace, PageBits.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/symbols/relation_geometry.h"

// A key signature (500-517) after a clef shape (80-82) on its stave: (11, 11, 400).
ObjectRelation TestKeySignatureAfterClef(int32_t keySignature, int32_t clef);
// Whether a key signature's first accidental sits where the clef wants it; a C clef's line
// is its position.
int32_t KeySignatureStartsAt(int32_t clefCode, int32_t keyCode, int32_t clefLine, int32_t position);
ObjectRelation TestRepeatDotAtBarline(int32_t dot, int32_t barline);
ObjectRelation TestRepeatDotPair(int32_t first, int32_t second);
ObjectRelation TestDotAfterSymbol(int32_t dot, int32_t symbol);
// A note mark at either end of a stem: (3, 1, cost).
ObjectRelation TestMarkAtStemEnd(int32_t mark, int32_t segment);
ObjectRelation TestMarkAtNotehead(int32_t mark, int32_t notehead);
ObjectRelation TestAccidentalBeforeNotehead(int32_t accidental, int32_t notehead);
ObjectRelation TestDotAfterNotehead(int32_t dot, int32_t notehead);
ObjectRelation TestNoteheadOnLedger(int32_t shortLine, int32_t notehead);
// Two ledger lines one step apart on one side of a stave: the inner gets 7, the outer 8.
ObjectRelation TestLedgerPair(int32_t first, int32_t second);
// A beam line meeting a stem: (4 or 6 for the run end that touches, or 11 when it crosses,
// the stem's end role, cost).
ObjectRelation TestRunAtSegment(int32_t run, EnginePoint first, EnginePoint second);
ObjectRelation TestRunAtSegmentIndex(int32_t run, int32_t segment);
// A notehead at a stem's end: (4, 9 or 11) at the first end, (6, 10 or 11) at the second.
ObjectRelation TestNoteheadAtSegment(int32_t notehead, EnginePoint first, EnginePoint second);
ObjectRelation TestNoteheadAtSegmentIndex(int32_t notehead, int32_t segment);
ObjectRelation TestFlagAtSegment(int32_t flag, int32_t segment);
// Crossings of a horizontal line from x0 to x1 at row y: (-1, -1, -1).
ObjectRelation TestBarlineCrossing(int32_t barline, int32_t y, int32_t x0, int32_t x1);
ObjectRelation TestSegmentCrossing(int32_t segment, int32_t y, int32_t x0, int32_t x1);
