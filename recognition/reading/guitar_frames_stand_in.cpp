// Stands in for the guitar-frame stage until the page image analysis brings it: no frame is
// read. A plain definition: the commit that brings the stage deletes this file.

#include "recognition/reading/guitar_frames.h"

bool GuitarFrames(const PageBitmapView&, PageArrays&, int32_t) {
    return true;
}
