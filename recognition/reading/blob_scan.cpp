#include "recognition/reading/blob_scan.h"

#include "recognition/driver/recognition_progress.h"
#include "score/score_record.h"

#include <algorithm>

BlobScanParams BlobScan = {
    0, 0, 0, 0, 0, kDefaultBlobMaxSize, 0, kDefaultBlobMaxSize, 0, 0, 0, nullptr, nullptr, 0};

namespace {

// The state after a move: the direction of the move (0 left, 1 up-left, 2 up, 3 up-right,
// 4 right, 5 down-right, 6 down, 7 down-left).
constexpr int8_t kNextState[16] = {0, 4, 6, 5, 0, 0, 7, 0, 2, 3, 0, 0, 1, 0, 0, 0};

struct PageBits {
    const uint8_t* bits;
    int32_t rowBytes;
    int32_t width;
    int32_t height;

    int32_t Ink(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return (bits[size_t(y) * size_t(rowBytes) + size_t(x >> 3)] >> (x & 7)) & 1;
    }
    // Bit 0 (x+1, y), then clockwise: (x+1, y+1), (x, y+1), (x-1, y+1), (x-1, y), (x-1, y-1),
    // (x, y-1), (x+1, y-1).
    int32_t NeighbourCode(int32_t x, int32_t y) const {
        if (x >= 1 && y >= 1 && x + 1 < width && y + 1 < height) {
            // Inside the page: the three rows read directly.
            const uint8_t* mid = bits + size_t(y) * size_t(rowBytes);
            auto at = [](const uint8_t* row, int32_t col) {
                return (row[col >> 3] >> (col & 7)) & 1;
            };
            const uint8_t* up = mid - rowBytes;
            const uint8_t* down = mid + rowBytes;
            return at(mid, x + 1) | at(down, x + 1) << 1 | at(down, x) << 2 | at(down, x - 1) << 3 |
                   at(mid, x - 1) << 4 | at(up, x - 1) << 5 | at(up, x) << 6 | at(up, x + 1) << 7;
        }
        return Ink(x + 1, y) | Ink(x + 1, y + 1) << 1 | Ink(x, y + 1) << 2 |
               Ink(x - 1, y + 1) << 3 | Ink(x - 1, y) << 4 | Ink(x - 1, y - 1) << 5 |
               Ink(x, y - 1) << 6 | Ink(x + 1, y - 1) << 7;
    }
};

struct Contour {
    int32_t x, y, state;
    int32_t minX, maxX, minY, maxY;

    void Move(const PageBits& page, const uint8_t* table) {
        const int32_t m = table[state * 256 + page.NeighbourCode(x, y)] & 15;
        if (m & 1)
            ++x;
        if (m & 2)
            ++y;
        if (m & 4)
            --x;
        if (m & 8)
            --y;
        state = kNextState[m];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// Walks the outside of the ink whose first pixel on this row is (x, y), from the white pixel
// left of it. True when the walk closed round the outside of ink; the contour's box either way.
bool TraceContour(const PageBits& page, const BlobScanParams& scan, int32_t x, int32_t y,
                  Contour& c) {
    c = {x - 1, y, page.Ink(x - 1, y + 1) != 0 ? 4 : 2, x - 1, x + 1, y - 1, y + 1};
    c.Move(page, scan.contourTable);
    // A walk passes some white pixels twice (a channel one pixel wide between two parts of the
    // blob), so it has come round only when it is back at a point in the same direction.
    const int32_t startX = c.x, startY = c.y, startState = c.state;
    int32_t tenthX = 0, tenthY = 0, tenthState = 0;
    // The turning of the walk in eighths of a circle, from the start and from the tenth step:
    // round a blob's outside it comes to a full turn clockwise, round a hole inside ink that was
    // not recorded (between a staff line and a sign on it) anticlockwise; a hole is no blob.
    int32_t turnsFromStart = 0, turnsFromTenth = 0;
    for (int32_t n = 0;;) {
        const int32_t before = c.state;
        c.Move(page, scan.contourTable);
        const int32_t turn = ((c.state - before + 4) & 7) - 4;
        turnsFromStart += turn;
        turnsFromTenth += turn;
        if (c.x <= scan.left || c.x >= scan.right || c.y <= scan.top || c.y >= scan.bottom)
            return false;
        if (n % 64 == 0 && (c.maxX - c.minX > scan.maxWidth || c.maxY - c.minY > scan.maxHeight))
            return false;
        if (++n >= scan.maxSteps)
            return false;
        if (n == 10) {
            tenthX = c.x;
            tenthY = c.y;
            tenthState = c.state;
            turnsFromTenth = 0;
        } else if (n > 10 && c.x == tenthX && c.y == tenthY && c.state == tenthState) {
            return turnsFromTenth > 0;
        }
        if (c.x == startX && c.y == startY && c.state == startState)
            return turnsFromStart > 0;
    }
}

int32_t RecordedBlobAt(const BlobScanParams& scan, int32_t x, int32_t y) {
    for (int32_t k = scan.blobCount - 1; k >= 0; --k) {
        const BlobBox& b = scan.blobs[k];
        if (b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1)
            return k;
    }
    return -1;
}

} // namespace

int32_t ScanBitmapBlobs(int32_t rowWords, const uint8_t* bits, int32_t height) {
    BlobScanParams& scan = BlobScan;
    const PageBits page = {bits, rowWords * 4, rowWords * 32, height};
    const int32_t dpi = RecognitionPageRecord.resolution;
    const int32_t columnStep = std::max(1, dpi / 200);
    const int32_t rowStep = std::max(1, dpi / 100);
    scan.done = 0;
    if (scan.contourTable == nullptr || scan.blobs == nullptr)
        return 0;
    for (int32_t y = scan.top; y <= scan.bottom; y += rowStep) {
        const uint8_t* row =
            y >= 0 && y < height ? bits + size_t(y) * size_t(page.rowBytes) : nullptr;
        for (int32_t x = scan.left; x < scan.right; x += columnStep) {
            if (row == nullptr)
                break;
            if (page.Ink(x, y) == 0) {
                // Every column is sampled: a byte without ink further on is passed at once.
                if (columnStep == 1 && x >= 0 && x < page.width && (row[x >> 3] >> (x & 7)) == 0)
                    x |= 7;
                continue;
            }
            const int32_t inside = RecordedBlobAt(scan, x, y);
            if (inside >= 0) {
                x = scan.blobs[inside].x1;
                continue;
            }
            // A walk must start from white: inside a run of ink (one whose trace was abandoned,
            // a staff line, a blob met beyond the rectangle's edge) it would walk around nothing
            // and record a piece of the run. The rest of the run is skipped.
            if (page.Ink(x - 1, y) != 0) {
                while (x + 1 < scan.right && page.Ink(x + 1, y) != 0) {
                    // Whole bytes of ink (a staff line) at a time.
                    if (((x + 1) & 7) == 0 && x + 8 < scan.right && x + 8 < page.width &&
                        row[(x + 1) >> 3] == 0xFF)
                        x += 8;
                    else
                        ++x;
                }
                continue;
            }
            Contour c;
            const bool closed = TraceContour(page, scan, x, y, c);
            if (closed && scan.blobCount < scan.maxBlobs) {
                const BlobBox box = {int16_t(c.minX + 1), int16_t(c.maxX - 1), int16_t(c.minY + 1),
                                     int16_t(c.maxY - 1)};
                const int32_t w = box.x1 - box.x0;
                const int32_t h = box.y1 - box.y0;
                if (w >= scan.minWidth && w <= scan.maxWidth && h >= scan.minHeight &&
                    h <= scan.maxHeight) {
                    scan.blobs[scan.blobCount++] = box;
                    if (scan.blobCount >= scan.maxBlobs)
                        return 0;
                }
            }
            x = std::max(x, c.maxX - 1);
        }
        if (RecognitionProgress.cancelled != 0 || PollUserEscape()) {
            scan.done = 1;
            return 0;
        }
    }
    return 0;
}

float InkDensity(const uint8_t* bits, int32_t rowBytes, int32_t x, int32_t y, int32_t width,
                 int32_t height) {
    if (width <= 0 || height <= 0)
        return 0.0f;
    int64_t inked = 0;
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t col = x; col < x + width; ++col)
            inked += (bits[size_t(row) * size_t(rowBytes) + size_t(col >> 3)] >> (col & 7)) & 1;
    return float(inked) / float(int64_t(width) * height);
}

bool IsCrossMark(const uint8_t* bits, int32_t rowBytes, int32_t x0, int32_t x1, int32_t y0,
                 int32_t y1) {
    const int32_t w = x1 - x0;
    const int32_t h = y1 - y0;
    const int32_t qw = std::max(1, w / 4);
    const int32_t qh = std::max(1, h / 4);
    const float corners[4] = {InkDensity(bits, rowBytes, x0, y0, qw, qh),
                              InkDensity(bits, rowBytes, x1 - qw, y0, qw, qh),
                              InkDensity(bits, rowBytes, x0, y1 - qh, qw, qh),
                              InkDensity(bits, rowBytes, x1 - qw, y1 - qh, qw, qh)};
    if (std::count_if(corners, corners + 4, [](float d) { return d > 0.1f; }) < 2)
        return false;
    const int32_t sw = std::max(1, w / 6);
    const int32_t sh = std::max(1, h / 6);
    const int32_t mx = x0 + std::max(1, (w - qw) / 2);
    const int32_t my = y0 + std::max(1, (h - qh) / 2);
    const float sides[4] = {InkDensity(bits, rowBytes, x0, my, sw, qh),
                            InkDensity(bits, rowBytes, x1 - sw, my, sw, qh),
                            InkDensity(bits, rowBytes, mx, y0, qw, sh),
                            InkDensity(bits, rowBytes, mx, y1 - sh, qw, sh)};
    return std::count_if(sides, sides + 4, [](float d) { return d < 0.2f; }) >= 2;
}
