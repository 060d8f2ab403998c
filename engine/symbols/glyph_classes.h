#pragma once
// The glyph classifier's learned data and a glyph's feature vector. Files: glyph_features.cpp
// (the 94 feature bytes), glyph_class_data.cpp (the records of "Learned\fssOLD" and, through
// the notehead module, "Learned\nhOLD"; their accessors; the time-signature digit classes).
//
// Feature bytes: 0-89 directional (engine/core/directional_features.h), 90 the aspect angle
// (0 a vertical stroke, 127 a square, 255 a flat one), 91 and 92 the log width and height
// floor(64 ln(1 + 4 x length / space)), 93 zero.
//
// Writes: GlyphClassRecords, GlyphClassRecordCount (and the notehead prototypes).

#include <cstdint>

#include "engine/core/engine_records.h"

inline constexpr int32_t kGlyphFeatureBytes = 94;
inline constexpr int32_t kBraceClass = 800;
// Records of one file: the classifier's candidate work list holds no more.
inline constexpr int32_t kMaxGlyphClassRecords = 800;
inline constexpr int32_t kGlyphClassRecordBytes = 248;

// One learned class record as the file holds it: 62 little-endian int32 words.
struct GlyphClassRecord {
    int32_t words[62];
    int32_t ClassNumber() const { return words[10]; } // an EngineSymbolCode
    // The prototype of the 90 directional features (45 words) and of features 90 to 93.
    const uint32_t* Prototype() const { return reinterpret_cast<const uint32_t*>(words + 11); }
    const uint32_t* ShapePrototype() const { return reinterpret_cast<const uint32_t*>(words + 56); }
    // Size ranges in percent of the stave space.
    int32_t SmallestWidth() const { return words[58]; }
    int32_t LargestWidth() const { return words[59]; }
    int32_t SmallestHeight() const { return words[60]; }
    int32_t LargestHeight() const { return words[61]; }
};
static_assert(sizeof(GlyphClassRecord) == kGlyphClassRecordBytes);

extern const GlyphClassRecord* GlyphClassRecords;
extern int32_t GlyphClassRecordCount;

// Loads the glyph classes, then the notehead classes, replacing what an earlier load left: null,
// or "Xrdomrdat" when a file is missing, shorter than its count says, or counts more than 800
// glyph classes. The glyph classes stay loaded when only the notehead file fails.
ErrorToken LoadGlyphClassData();
// Frees both record sets and zeroes their counts.
void ReleaseGlyphClassData();

int32_t GetClassCount();
// Record k's symbol code; k outside the records is an engine fault.
int32_t GetClassCode(int32_t k);
// Whether a glyph's size lies within record k's bounds (space x1024; bounds inclusive).
int32_t ClassSizeFits(int32_t width, int32_t height, int32_t staveSpace1024, int32_t k);
// The directional distance plus 8 times the shape distance of 94 feature bytes to record k.
int32_t ClassDistance(const uint8_t* features, int32_t k);

// Fills the 94 feature bytes of a glyph image (one byte per pixel, non-zero ink, row after row)
// measured against the stave space x1024 (positive).
void ComputeGlyphFeatures(uint8_t* features, const uint8_t* image, int32_t width, int32_t height,
                          int32_t staveSpace1024);
// Bytes 90-93 alone.
void ComputeShapeFeatures(uint8_t* features, int32_t width, int32_t height, int32_t staveSpace1024);
int32_t LogSizeByte(int32_t length, int32_t staveSpace1024);
// The direction of (dx, dy) over the full circle, 255 units a quarter turn; 0 for (0, 0).
int32_t VectorAngleByte(int32_t dx, int32_t dy);

// The time-signature digit classes (400 + the digit's value): numerators 2-7, 9 and 12,
// denominators 2, 4, 8 and 16; the code 1000 + 10 x numerator + log2(denominator).
int32_t IsNumeratorClass(int32_t code);
int32_t IsDenominatorClass(int32_t code);
int32_t TimeSignatureCode(int32_t numeratorClass, int32_t denominatorClass);
