#pragma once
// ScanBitmapBlobs: a contour-following blob finder over a rectangle of the 1-bpp page, with size
// limits given by the caller. It samples every D/200-th column of every D/100-th row (D the
// resolution of the page being read), walks the outside of each unrecorded piece of ink it meets
// with the contour table ("otable", loaded at start-up), and records the boxes of the closed
// contours within the limits. Guitar frames, the region blob search of the interpretation and
// the text-region analysis run on it.
//
// Reads: RecognitionPageRecord.resolution, RecognitionProgress (cancel). Writes: BlobScan.

#include <cstdint>

// One recorded blob: its inclusive box.
struct BlobBox {
    int16_t x0, x1, y0, y1;
};

// The caller fills the fields, calls ScanBitmapBlobs, then reads the results.
struct BlobScanParams {
    // Rows top..bottom and columns left..right-1 are scanned; a contour reaching any of the four
    // edges is abandoned.
    int32_t top, bottom, left, right;
    int32_t minWidth, maxWidth;   // accepted x1 - x0, both inclusive
    int32_t minHeight, maxHeight; // accepted y1 - y0
    int32_t maxSteps;             // a contour needing this many steps is abandoned
    int32_t maxBlobs;             // the scan stops when this many are recorded
    int32_t blobCount;            // out; the caller sets it to 0 first
    BlobBox* blobs;               // caller-owned, maxBlobs entries
    const uint8_t* contourTable;  // 8 direction states x 256 neighbour codes of move codes
    int32_t done;                 // out: 1 when a cancel stopped the scan
};
extern BlobScanParams BlobScan;

constexpr int32_t kContourTableStates = 8;
constexpr int32_t kDefaultBlobMaxSize = 100;

// Scans BlobScan's rectangle of the page (rows rowWords 32-bit words apart, height rows; reads
// beyond the page are white). Answers 0; the blobs are in BlobScan.
int32_t ScanBitmapBlobs(int32_t rowWords, const uint8_t* bits, int32_t height);

// The fraction of set pixels in columns x..x+width-1 of rows y..y+height-1 (0 for an empty
// rectangle); rows are rowBytes apart.
float InkDensity(const uint8_t* bits, int32_t rowBytes, int32_t x, int32_t y, int32_t width,
                 int32_t height);
// Whether the box looks like a cross: inked in at least two corners and clear in at least two
// side middles.
bool IsCrossMark(const uint8_t* bits, int32_t rowBytes, int32_t x0, int32_t x1, int32_t y0,
                 int32_t y1);
