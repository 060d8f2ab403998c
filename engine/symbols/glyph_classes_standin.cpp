// Stand-in for the glyph classifier's learned class records and its feature vector, which the
// symbol classification provides (loaded by LoadGlyphClassData). Until it exists the record list
// is empty, so FindSystemBraces compares nothing and sets no join flag.

#include <cstring>

#include "engine/symbols/glyph_classes.h"

const GlyphClassRecord* GlyphClassRecords = nullptr;
int32_t GlyphClassRecordCount = 0;

void GlyphFeatures(uint8_t* features, const uint8_t*, int32_t, int32_t, int32_t) {
    std::memset(features, 0, kGlyphFeatureBytes);
}
