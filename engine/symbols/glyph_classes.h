#pragma once
// What the stave search uses of the glyph classifier: its learned class records and the
// feature vector of a glyph image. The classifier itself (loading its records, the features
// beyond the directional ones) comes with the symbol classification; until then the record list
// is empty, so no brace is recognised and no stave gets a join flag.

#include <cstdint>

#include "engine/core/engine_records.h"

inline constexpr int32_t kGlyphFeatureBytes = 94;
inline constexpr int32_t kBraceClass = 800;

// One learned class record, read by position (int32 words).
struct GlyphClassRecord {
    int32_t words[62];
    int32_t ClassNumber() const { return words[10]; }
    // The prototype of the 90 directional features (45 words) and of features 90 to 93.
    const uint32_t* Prototype() const { return reinterpret_cast<const uint32_t*>(words + 11); }
    const uint32_t* ShapePrototype() const { return reinterpret_cast<const uint32_t*>(words + 56); }
    // Size ranges in percent of the stave space.
    int32_t SmallestWidth() const { return words[58]; }
    int32_t LargestWidth() const { return words[59]; }
    int32_t SmallestHeight() const { return words[60]; }
    int32_t LargestHeight() const { return words[61]; }
};

// Loads the learned data of the classifier below the engine's resource folder: null, or
// "Xrdomrdat" when Learned/fssOLD cannot be read or Learned/nhOLD (the notehead prototypes)
// cannot be read or is damaged.
ErrorToken LoadGlyphClassData();

extern const GlyphClassRecord* GlyphClassRecords;
extern int32_t GlyphClassRecordCount;

// Fills the 94 feature bytes of a glyph image (one byte 0/1 per pixel, row after row) measured
// against the stave space x1024.
void GlyphFeatures(uint8_t* features, const uint8_t* image, int32_t width, int32_t rows,
                   int32_t staveSpace1024);
