#pragma once
// Texts that belong to the page rather than to a note (title, subtitle, composer, lyricist,
// copyright, general page text), written as text tokens into staff slot 0 of PageStreams.

#include "score/text_item_records.h"

#include <cstdint>

// Appends every char item, then every word item, of a page-text type to slot 0 of PageStreams
// with an anchor row in RecognitionPageRecord, and marks each as used. False only when slot 0
// cannot grow.
bool EncodePageTexts(TextCharRecord* chars, const int32_t* charCount, TextWordRecord* words,
                     const int32_t* wordCount);

// Overwrites text (room for at least 16 units) with the default tempo mark for a metre: a
// note sign, the beat's note and " = " and a tempo. Unknown denominator codes leave it alone.
void MakeDefaultTempoText(char16_t* text, int32_t numerator, int32_t denominatorCode);
