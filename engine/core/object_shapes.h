#pragma once
// The page pixels under an object's outline. An ObjectShape (filled triangles and vertical pixel
// runs) is walked pixel by pixel by a ShapeOperation that erases the pixels, grows a box around
// them, copies them out or measures them against a mask.

#include <cstdint>

#include "engine/core/engine_records.h"

// Fills every triangle, then applies every run. A missing array with a non-zero count is an
// engine fault, and so is an unknown mode.
void ApplyShapeOperation(ShapeOperation* operation, int32_t runCount, const ShapeRun* runs,
                         int32_t triangleCount, const ShapeTriangle* triangles);
// The pixels whose centres lie between the triangle's edges, on rows from its top corner up to
// (not including) its bottom corner.
void FillTriangle(int32_t row0, int32_t column0, int32_t row1, int32_t column1, int32_t row2,
                  int32_t column2, ShapeOperation* operation);
void ApplyToRowSpan(int32_t row, int32_t firstColumn, int32_t endColumn, ShapeOperation* operation);
void ApplyToColumnRun(int32_t column, int32_t firstRow, int32_t endRow, ShapeOperation* operation);
// Frees the shape's arrays (heap blocks only) and clears it.
void FreeObjectShape(ObjectShape* shape);
// Kind 3 cannot be cut out: its outline is its own module's. Measures: kind 1 width 1 and height
// 100 % of a stave space; kinds 2 and 5 40 % by 25 %; kind 6 width 1, height 200 %.
void ShapeSizeLimits(int32_t kind, int32_t* minimumWidth, int32_t* minimumHeight);
// Erases the shape's pixels from the page.
void EraseShape(const ObjectShape* shape);
// Measures the shape against a byte mask of a rectangle: pixels visited and those under a
// non-zero mask byte.
void MeasureShapeOverlap(const uint8_t* mask, const EngineBox* rectangle, const ObjectShape* shape,
                         int32_t* area, int32_t* overlap);
// Cuts the shape's pixels out of the page as a Blob trimmed to its black pixels; without a
// bitmap when nothing, or less than the minimum size, was there (the box stays).
Blob ExtractShapePixels(int32_t minimumWidth, int32_t minimumHeight, const ObjectShape* shape);
// One pixel made white when it lies on the page.
void ClearPagePixel(int32_t row, int32_t column);
// The quotient towards minus infinity (b > 0).
int64_t FloorDivide(int64_t a, int64_t b);

// The outline of an object of kind 1, 2, 5 or 6; other kinds are engine faults.
void BuildObjectShape(ObjectShape* shape, int32_t kind, int32_t index);
// The object's pixels as a Blob, cut out of the page: its state holds the kind, its serial the
// index.
Blob GetObjectPixels(int32_t kind, int32_t index);
// The object's shape erased from the page.
void EraseObject(int32_t kind, int32_t index);
// The object's shape measured against a mask rectangle.
void MeasureObjectOverlap(int32_t kind, int32_t index, const uint8_t* mask,
                          const EngineBox* rectangle, int32_t* area, int32_t* overlap);

// The outlines of the object modules.
void GetSegmentOutline(int32_t index, ObjectShape* shape);
void BuildNoteheadShape(int32_t index, ObjectShape* shape);
void BuildBandShape(int32_t index, ObjectShape* shape);
void BuildBarlineShape(int32_t index, ObjectShape* shape);
