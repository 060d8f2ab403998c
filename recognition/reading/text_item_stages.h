#pragma once
// What the stave-group pipeline calls of the text items: the stage that classifies the page's
// text items, the handwritten-tuplet stage, and the classifier of one new tempo item. Until the
// text items provide them, recognition/reading/text_item_stand_ins.cpp stands in (nothing is
// classified); the commit that brings one moves its declaration to its own header and deletes
// its stand-in.

#include "score/page_arrays.h"

#include <cstdint>

bool ClassifyTextItems(PageArrays& page, int32_t firstStave);
bool CollectHandwrittenTuplets(PageArrays& page, int32_t firstStave);
// Classifies textChars[index] as a tempo mark; tempoFlag forces the tempo reading for the call.
void ClassifyTempo(PageArrays& page, int32_t index, bool tempoFlag);
