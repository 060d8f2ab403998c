#pragma once
// The page builder: the recognised arrays of one stave group (one system of a page) become
// tokens appended to PageStreams, one stream per staff slot, with one object anchor row per
// token in RecognitionPageRecord. It decides the reading order on each staff, which heads form
// one chord, and how marks, curves, hairpins and texts around a note or rest become tokens.

#include "score/page_arrays.h"

#include <cstdint>

// Builds the stave group that begins at page.staves[firstStave]. The page's slot count is
// RecognitionPageRecord.pageStaffSlots. handwriting: the page is a handwritten one (notes are
// not widened by their marks). Used records get kUsedGrade and used text items kTextItemUsed.
// False only when a stream could not grow; the caller then abandons the page.
bool BuildStaffStreams(PageArrays& page, int32_t firstStave, bool handwriting);
