#pragma once
// GuitarFrames: the stave-group stage that reads chord diagrams (guitar frames) above the
// staves of a group into the page's frame array and attaches each to the nearest note or rest.

#include "recognition/reading/page_bitmap_view.h"
#include "score/page_arrays.h"

#include <cstdint>

bool GuitarFrames(const PageBitmapView& image, PageArrays& page, int32_t firstStave);
