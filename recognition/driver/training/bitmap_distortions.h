#pragma once
// Distortions of a training glyph, for varying the samples of the recognition data (the
// classifier builds use the glyphs undistorted). Each keeps the bitmap's size and writes the
// result back into it; pixels moved in from outside are blank. Width and height are the
// bitmap's size in pixels.
//  - NarrowBitmap: output column j takes source column 10j/8 - width/8 (0.8 as wide about the
//    centre);
//  - ShiftBitmapDown, ShiftBitmapUp: content moved width/8 right and height/8 down or up;
//  - ShearBitmapDown, ShearBitmapUp: column j moved down or up by (width - j - 1) * height /
//    (5 * width);
//  - ShearBitmapLeft, ShearBitmapRight: row i moved left or right by (height - i - 1) * width /
//    (5 * height);
//  - ThickenBitmap: every ink pixel also inks its right and lower neighbour.

#include "recognition/driver/training/training_bitmap.h"

void NarrowBitmap(TrainingBitmap& bitmap);
void ShiftBitmapDown(TrainingBitmap& bitmap);
void ShiftBitmapUp(TrainingBitmap& bitmap);
void ShearBitmapDown(TrainingBitmap& bitmap);
void ShearBitmapUp(TrainingBitmap& bitmap);
void ShearBitmapLeft(TrainingBitmap& bitmap);
void ShearBitmapRight(TrainingBitmap& bitmap);
void ThickenBitmap(TrainingBitmap& bitmap);
