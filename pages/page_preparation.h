#pragma once
// Page image preparation: every page image that enters the program becomes a 1-bit sprite
// "scanned" that is upright, level, without a dark frame, cleaned of specks and pinholes, and
// cropped to the printed area when it came from the program's own scan dialog. The steps work
// on the images of pages/page_images.h at CurrentPageResolution; each shows its name in the
// progress window.
//
// Coordinates are pixels, x to the right and y downwards. Ink is a set bit of a 1-bit image and
// a byte of 0 (black) in an 8-bit image.

#include <cstdint>

#include "platform/sprite_area.h"

// Grey levels a histogram may have.
constexpr int32_t kMaxHistogramLevels = 256;

// The printed area of a page; -1 until found.
struct PageBoundary {
    int32_t left = -1;
    int32_t top = -1;
    int32_t right = -1;
    int32_t bottom = -1;
};

// Prepares LoadedImageArea (2, 16 or 256 grey levels) into PageImageArea. cropToBoundary crops
// to the printed area (the program's own scan dialog). False when the levels are refused
// (message 10011) or the conversion to black and white fails.
bool PreparePageImage(int32_t levels, bool cropToBoundary);

// The fraction of the sampled pixels of LoadedImageArea at each grey level (every 4th pixel of
// every 4th row); levels 2 count white in bin 0 and black in bin 1.
void ComputeImageHistogram(double* histogram, int32_t levels);
// Inverts LoadedImageArea when it is a negative (at least as much ink as paper).
void InvertIfNegative(double* histogram, int32_t levels);

// The angle of the stave lines of LoadedImageArea, in degrees; 0 for a page without lines.
double FindPageAngle(int32_t levels);
// Whether the staves of the image in *area run down the page.
bool IsPageOnSide(SpriteArea** area, int32_t levels);
// Levels the page: turns the 1-bit LoadedImageArea through angle (degrees) into a new image
// that replaces *area. Angle 0 just moves LoadedImageArea into *area.
void RotatePageImage(SpriteArea** area, double angle);
// Turns PageImageArea (and OriginalPageImage) by 90 degrees.
void TurnPageOnSide(bool clockwise);
// Turns PageImageArea (and OriginalPageImage) by 180 degrees in place.
void RotatePage180();

// The printed area of PageImageArea, widened by half an inch; false when the page shows none.
bool FindPageBoundary(PageBoundary* boundary);
// Crops PageImageArea (and OriginalPageImage) to [left, right) x [top, bottom).
void CropPageImage(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Removes pinholes, small gaps, isolated pixels and specks from PageImageArea.
void CleanPageImage();
// Clears a two-pixel frame around a 1-bit page image.
void ClearImageBorder(SpriteArea* pageImage);

// One pass of the angle search and the projection score of one angle (exposed for tests and
// benchmarks). cache holds kAngleCacheSlots scores, -1 for angles not yet scored.
constexpr int32_t kAngleCacheSlots = 7296;
double SearchPageAngle(double* cache, SpriteArea* image, int32_t levels, double centre,
                       double halfRange, double step);
