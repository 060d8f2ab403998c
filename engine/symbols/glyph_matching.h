#pragma once
// What musical symbol a glyph cut out of the page is: up to five candidate symbol codes, best
// first, each with its normalised distance (0 up to a class distance of 1500, 1024 at the base
// limit, more for codes whose limit is raised), and the row the symbol sits at. A glyph spanning
// a whole five-line stave is first read as a numeric time signature; flags are recounted from
// their ink. Files: glyph_matching.cpp (the classifier and its limits), glyph_flags.cpp (the
// flag counter), glyph_anchor.cpp (the anchor rows).
//
// Glyph images are one byte per pixel, non-zero ink, row after row; boxes are page pixels with
// right and bottom exclusive. Reads: GlyphClassRecords, EngineStaves, PageStaveSpace.

#include <cstdint>

#include "engine/core/engine_records.h"

inline constexpr int32_t kMaxGlyphCandidates = 5;

struct GlyphCandidate {
    int32_t code; // EngineSymbolCode
    int32_t distance;
};
struct GlyphCandidates {
    int32_t count;
    GlyphCandidate items[kMaxGlyphCandidates];
};

GlyphCandidates ClassifyGlyph(const uint8_t* image, const EngineBox& box, int32_t* anchorY);
// The glyph against every class record (the reject class aside), with the stave's space.
GlyphCandidates MatchGlyphClasses(const uint8_t* image, int32_t width, int32_t height,
                                  int32_t stave);
// A whole-stave glyph as two stacked digits: one time-signature candidate, or none.
GlyphCandidates ReadTimeSignature(const uint8_t* image, int32_t stave, const EngineBox& box);
// Whether the box spans the five-line stave from line to line and is 80 % of a space wide.
int32_t IsFullStaveGlyph(int32_t stave, const EngineBox& box);

// Class distances below ClassAcceptLimit are accepted: 3200 for the dots (101, 140, 150) and
// 3700 for others (ClassBaseLimit), raised for codes the classes confuse.
int32_t ClassBaseLimit(int32_t code);
int32_t ClassAcceptLimit(int32_t code);
int32_t NormaliseClassDistance(int32_t code, int32_t distance);
int32_t IsRejectClass(int32_t code);

// The number of flag strokes (0 to 4) of a glyph hanging from a stem's top (family 0, codes
// 61-64) or rising from its bottom (family 1, codes 71-74).
enum FlagFamily : int32_t { kFlagsFromTop, kFlagsFromBottom };
int32_t CountFlags(const uint8_t* image, int32_t width, int32_t height, int32_t stave,
                   FlagFamily family);

// Whether the image, every fourth row kept, matches a reject-class record (a brace).
int32_t MatchesRejectClass(int32_t width, const uint8_t* image, int32_t height);

// The anchor row: the bowl of a flat, the ink's centroid for sharps, naturals and double
// sharps, else the box's middle.
int32_t GlyphAnchorY(const uint8_t* image, const GlyphCandidates& candidates, const EngineBox& box);
int32_t IsColumnBlank(const uint8_t* image, int32_t column, int32_t rowWidth, int32_t firstRow,
                      int32_t rowCount);
