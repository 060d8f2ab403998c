/*
 * Rasterises an object's outline, given as triangles and single-column runs, over the page bitmap.
 * It applies one of four operations to each covered row span: erase, take the bounding box, copy
 * into a blob bitmap and erase, or count the area and its overlap with a byte mask. Triangles are
 * applied before runs, and spans are clipped to the page. GetObjectPixels makes two passes over
 * one shape, a box pass that sizes the blob and a copy-and-erase pass that fills it. The object
 * functions build the shape by kind and free it through ShapeHolder when they return.
 */
#include "engine/core/object_shapes.h"

#include <algorithm>

#include "engine/core/bit_ranges.h"
#include "engine/core/blob_bitmaps.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/stave_space_scale.h"

namespace {

// An edge from (y1, x1) to (y2, x2), kept for the column of its crossing with a row's centre
// line.
struct TriangleEdge {
    int64_t dy;
    int64_t dx;
    int64_t twiceY1Less1;
    int64_t twiceX1Less1;
};

TriangleEdge MakeEdge(int32_t y1, int32_t x1, int32_t y2, int32_t x2) {
    // The edge from (2, 3) to (6, 5) gives dy = 4, dx = 2, twiceY1Less1 = 3 and twiceX1Less1 = 5.
    return {int64_t{y2} - y1, int64_t{x2} - x1, 2 * int64_t{y1} - 1, 2 * int64_t{x1} - 1};
}

// The edge's column on the row's centre line, less one half, as num / den with den > 0.
void EdgeColumn(const TriangleEdge& e, int32_t row, int64_t* num, int64_t* den) {
    *num = e.dx * (2 * int64_t{row} - e.twiceY1Less1) + e.twiceX1Less1 * e.dy;
    *den = 2 * e.dy;
}

void ScanTriangleRow(int32_t row, ShapeOperation* operation, const TriangleEdge& left,
                     const TriangleEdge& right) {
    if (row < 0 || row >= PageBits.height)
        return;
    int64_t num = 0;
    int64_t den = 1;
    EdgeColumn(left, row, &num, &den);
    // The start is the first column whose centre is not left of the left edge. For the edge (0, 0)
    // to (4, 4) at row 1, num = 8 and den = 8, so the crossing is at 1.5 and start = 1.
    int64_t start = -FloorDivide(-num, den); // ceiling
    EdgeColumn(right, row, &num, &den);
    // The end is exclusive: it is one past the last column whose centre is not right of the right
    // edge.
    int64_t end = FloorDivide(num, den) + 1;
    int64_t lastColumn = PageBits.width - 1;
    start = std::clamp<int64_t>(start, 0, lastColumn);
    end = std::clamp<int64_t>(end, 0, lastColumn);
    // An empty or inverted span touches nothing.
    if (end <= start)
        return;
    ApplyToRowSpan(row, static_cast<int32_t>(start), static_cast<int32_t>(end), operation);
}

ShapeOperation MakeOperation(int32_t mode) {
    ShapeOperation op{};
    op.mode = mode;
    // The box starts inverted, so the first span sets all four bounds; a shape with no spans
    // leaves endRow <= top.
    if (mode == kShapeBox) {
        op.top = INT32_MAX;
        op.left = INT32_MAX;
        op.endRow = INT32_MIN;
        op.endColumn = INT32_MIN;
    }
    return op;
}

void ApplyShape(ShapeOperation* op, const ObjectShape* shape) {
    ApplyShapeOperation(op, shape->runCount, shape->runs, shape->triangleCount, shape->triangles);
}

// Frees the shape's arrays however the function that built it ends.
struct ShapeHolder {
    ObjectShape shape{};
    ~ShapeHolder() { FreeObjectShape(&shape); }
};

} // namespace

int64_t FloorDivide(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Rounds toward negative infinity when b is positive: -7 / 2 gives q = -3 with a remainder of
    // -1, so the result is -4.
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

void ApplyToRowSpan(int32_t row, int32_t firstColumn, int32_t endColumn,
                    ShapeOperation* operation) {
    switch (operation->mode) {
    case kShapeErase:
        ClearRowSpan(row, firstColumn, endColumn);
        break;
    case kShapeBox:
        // The box grows to cover each span, with its ends kept exclusive.
        operation->top = std::min(operation->top, row);
        operation->endRow = std::max(operation->endRow, row + 1);
        operation->left = std::min(operation->left, firstColumn);
        operation->endColumn = std::max(operation->endColumn, endColumn);
        break;
    case kShapeCopyAndErase: {
        int32_t c0 = std::max(firstColumn, 0);
        int32_t c1 = std::min(endColumn, PageBits.width);
        if (row < 0 || row >= PageBits.height || c1 <= c0)
            break;
        // Only the part inside the copy's frame is copied; all of it is erased.
        int32_t fc0 = std::max(c0, operation->left);
        int32_t fc1 = std::min(c1, operation->endColumn);
        if (row >= operation->top && row < operation->endRow && fc1 > fc0) {
            const uint32_t* pageRow = PageBits.rows + int64_t{row} * PageBits.wordsPerRow;
            int64_t frameWidth = int64_t{operation->endColumn} - operation->left;
            // ORs the page row's bits fc0..fc1 into copyBits at bit (row - top) * frameWidth +
            // (fc0 - left), the row-major layout of the frame.
            OrBits(pageRow, fc0, CheckEnginePointer(operation->copyBits),
                   (row - operation->top) * frameWidth + (fc0 - operation->left), fc1 - fc0);
        }
        // Erasing comes after the copy; the other order would copy blank pixels.
        ClearRowSpan(row, c0, c1);
        break;
    }
    case kShapeMeasure: {
        // Area counts the whole span, even outside the mask rectangle. Overlap counts only nonzero
        // mask bytes inside it.
        operation->area += endColumn - firstColumn;
        if (row < operation->maskFirstRow || row >= operation->maskEndRow)
            break;
        int32_t c0 = std::max(firstColumn, operation->maskFirstColumn);
        int32_t c1 = std::min(endColumn, operation->maskEndColumn);
        int64_t rowWidth = int64_t{operation->maskEndColumn} - operation->maskFirstColumn;
        // The row pointer is offset by -maskFirstColumn so that it can be indexed by page column.
        const uint8_t* maskRow = CheckEnginePointer(operation->mask) +
                                 (row - operation->maskFirstRow) * rowWidth -
                                 operation->maskFirstColumn;
        for (int32_t c = c0; c < c1; ++c)
            operation->overlap += maskRow[c] != 0 ? 1 : 0;
        break;
    }
    default:
        AbortEngineThread();
    }
}

void ApplyToColumnRun(int32_t column, int32_t firstRow, int32_t endRow, ShapeOperation* operation) {
    // Rows and columns off the page are skipped, never written.
    if (column < 0 || column >= PageBits.width)
        return;
    int32_t r0 = std::max(firstRow, 0);
    int32_t r1 = std::min(endRow, PageBits.height);
    for (int32_t r = r0; r < r1; ++r)
        ApplyToRowSpan(r, column, column + 1, operation);
}

void FillTriangle(int32_t row0, int32_t column0, int32_t row1, int32_t column1, int32_t row2,
                  int32_t column2, ShapeOperation* operation) {
    ShapeCorner c[3] = {{row0, column0}, {row1, column1}, {row2, column2}};
    // After sorting by row, t is the top corner, m the middle and b the bottom; the long edge t to
    // b spans every scanned row.
    std::sort(c, c + 3, [](const ShapeCorner& a, const ShapeCorner& b) { return a.row < b.row; });
    const ShapeCorner& t = c[0];
    const ShapeCorner& m = c[1];
    const ShapeCorner& b = c[2];
    TriangleEdge longEdge = MakeEdge(t.row, t.column, b.row, b.column);
    TriangleEdge upperEdge = MakeEdge(t.row, t.column, m.row, m.column);
    TriangleEdge lowerEdge = MakeEdge(m.row, m.column, b.row, b.column);
    // The cross product asks whether m lies left of the long edge. For t = (0, 0), m = (2, 0) and
    // b = (4, 4), 0 < 8, so the short edges form the left side.
    bool shortEdgesLeft = (int64_t{b.row} - t.row) * (int64_t{m.column} - t.column) <
                          (int64_t{b.column} - t.column) * (int64_t{m.row} - t.row);
    // Rows are half-open, so row b.row is never scanned. A flat top skips this loop, and a
    // triangle lying on one row draws nothing.
    for (int32_t row = t.row; row < m.row; ++row) {
        if (shortEdgesLeft)
            ScanTriangleRow(row, operation, upperEdge, longEdge);
        else
            ScanTriangleRow(row, operation, longEdge, upperEdge);
    }
    for (int32_t row = m.row; row < b.row; ++row) {
        if (shortEdgesLeft)
            ScanTriangleRow(row, operation, lowerEdge, longEdge);
        else
            ScanTriangleRow(row, operation, longEdge, lowerEdge);
    }
}

void ApplyShapeOperation(ShapeOperation* operation, int32_t runCount, const ShapeRun* runs,
                         int32_t triangleCount, const ShapeTriangle* triangles) {
    // The range check relies on the four modes being numbered from kShapeErase to kShapeMeasure.
    EngineCheck(operation->mode >= kShapeErase && operation->mode <= kShapeMeasure);
    EngineCheck(triangleCount == 0 || triangles != nullptr);
    EngineCheck(runCount == 0 || runs != nullptr);
    for (int32_t i = 0; i < triangleCount; ++i) {
        const ShapeCorner* k = triangles[i].corners;
        FillTriangle(k[0].row, k[0].column, k[1].row, k[1].column, k[2].row, k[2].column,
                     operation);
    }
    for (int32_t i = 0; i < runCount; ++i)
        ApplyToColumnRun(runs[i].column, runs[i].firstRow, runs[i].endRow, operation);
}

// Resets the shape after freeing, so it can be built again.
void FreeObjectShape(ObjectShape* shape) {
    ArenaFreeArray(shape->runs);
    ArenaFreeArray(shape->triangles);
    *shape = {};
}

void ShapeSizeLimits(int32_t kind, int32_t* minimumWidth, int32_t* minimumHeight) {
    switch (kind) {
    // Limits are in percent of the page's space. A segment must be one space tall, a notehead or
    // band 0.4 spaces wide and 0.25 tall, and a barline two spaces tall.
    case kObjectSegment:
        *minimumWidth = 1;
        *minimumHeight = PercentOfPageSpace(100);
        break;
    case kObjectNotehead:
    case kObjectBand:
        *minimumWidth = PercentOfPageSpace(40);
        *minimumHeight = PercentOfPageSpace(25);
        break;
    case kObjectBarline:
        *minimumWidth = 1;
        *minimumHeight = PercentOfPageSpace(200);
        break;
    default:
        AbortEngineThread();
    }
}

void EraseShape(const ObjectShape* shape) {
    ShapeOperation op = MakeOperation(kShapeErase);
    ApplyShape(&op, shape);
}

void MeasureShapeOverlap(const uint8_t* mask, const EngineBox* rectangle, const ObjectShape* shape,
                         int32_t* area, int32_t* overlap) {
    // The mask covers the rectangle row by row, one byte per pixel, with right and bottom
    // exclusive.
    ShapeOperation op = MakeOperation(kShapeMeasure);
    op.mask = mask;
    op.maskFirstColumn = rectangle->left;
    op.maskFirstRow = rectangle->top;
    op.maskEndColumn = rectangle->right;
    op.maskEndRow = rectangle->bottom;
    ApplyShape(&op, shape);
    *area = op.area;
    *overlap = op.overlap;
}

Blob ExtractShapePixels(int32_t minimumWidth, int32_t minimumHeight, const ObjectShape* shape) {
    Blob result{};
    ShapeOperation box = MakeOperation(kShapeBox);
    ApplyShape(&box, shape);
    // A shape that covers no pixels gives a zeroed blob with no bitmap.
    if (box.endRow <= box.top || box.endColumn <= box.left)
        return result;
    result.top = box.top;
    result.left = box.left;
    result.height = box.endRow - box.top;
    result.width = box.endColumn - box.left;
    AllocBlobBitmap(&result);
    // The copy frame is the box just measured, so every copied span fits the bitmap.
    ShapeOperation copy = MakeOperation(kShapeCopyAndErase);
    copy.top = box.top;
    copy.endRow = box.endRow;
    copy.left = box.left;
    copy.endColumn = box.endColumn;
    copy.copyBits = result.pixels;
    ApplyShape(&copy, shape);
    TrimBlob(&result);
    // When the trimmed blob is too small, its pixels are freed, but they stay erased from the
    // page.
    if (result.width < minimumWidth || result.height < minimumHeight)
        FreeBlobPixels(&result);
    return result;
}

void ClearPagePixel(int32_t row, int32_t column) {
    if (IsOnPage(row, column))
        ClearRowSpan(row, column, column + 1);
}

void BuildObjectShape(ObjectShape* shape, int32_t kind, int32_t index) {
    *shape = {};
    switch (kind) {
    case kObjectSegment:
        GetSegmentOutline(index, shape);
        break;
    case kObjectNotehead:
        BuildNoteheadShape(index, shape);
        break;
    case kObjectBand:
        BuildBandShape(index, shape);
        break;
    case kObjectBarline:
        BuildBarlineShape(index, shape);
        break;
    default:
        AbortEngineThread();
    }
}

Blob GetObjectPixels(int32_t kind, int32_t index) {
    ShapeHolder holder;
    BuildObjectShape(&holder.shape, kind, index);
    int32_t minimumWidth = 0;
    int32_t minimumHeight = 0;
    ShapeSizeLimits(kind, &minimumWidth, &minimumHeight);
    Blob result = ExtractShapePixels(minimumWidth, minimumHeight, &holder.shape);
    // The blob's state holds the object kind and its serial holds the object index.
    result.state = kind;
    result.serial = index;
    return result;
}

void EraseObject(int32_t kind, int32_t index) {
    ShapeHolder holder;
    BuildObjectShape(&holder.shape, kind, index);
    EraseShape(&holder.shape);
}

void MeasureObjectOverlap(int32_t kind, int32_t index, const uint8_t* mask,
                          const EngineBox* rectangle, int32_t* area, int32_t* overlap) {
    ShapeHolder holder;
    BuildObjectShape(&holder.shape, kind, index);
    MeasureShapeOverlap(mask, rectangle, &holder.shape, area, overlap);
}
