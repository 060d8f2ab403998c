// The printed area of a page, cropping to it, and the cleared frame around a page.
#include <algorithm>
#include <cstring>

#include "pages/page_raster.h"
#include "pages/page_images.h"
#include "pages/page_preparation.h"
#include "pages/step_progress.h"

namespace {

// The numbers of the messages shown through ShowPreparationStep and NewPageSprite.
constexpr int32_t kMsgNoMemoryToProcess = 10012;
constexpr int32_t kMsgNoMemoryToLoad = 10036;
constexpr int32_t kMsgFindingBoundary = 10107;
constexpr int32_t kMsgCropping = 10451;

// A row or column is printed on when more than this percentage of its samples is black.
constexpr int32_t kInkedPercent = 5;
// Samples are taken every this many pixels.
constexpr int32_t kBoundarySampleStep = 8;

// Whether more than 5 % of every 8th pixel along row (or column) `at` is black.
bool LineInked(const PageRaster& page, int32_t at, bool row) {
    // A row is sampled across its width, a column down its height.
    const int32_t length = row ? page.width : page.height;
    const int32_t samples = length / kBoundarySampleStep;
    // Lines shorter than eight pixels have no samples and count as blank, which also keeps the
    // percentage from dividing by zero.
    if (samples == 0)
        return false;
    int32_t count = 0;
    for (int32_t i = 0; i < length; i += kBoundarySampleStep)
        count += row ? page.Black(i, at) : page.Black(at, i);
    // Integer division: for a 1000-pixel row, samples is 125, so 7 black samples give 700 / 125 =
    // 5, not above 5, while 8 give 6 and mark the line inked.
    return count * 100 / samples > kInkedPercent;
}

// Copies width pixels of a 1-bit row from pixel left on into out (bit 0 first).
void CopyBitSpan(const uint8_t* in, int32_t inBytes, int32_t left, int32_t width, uint8_t* out) {
    // Each output byte is built from two neighbouring input bytes shifted right by left & 7, so
    // pixel left lands in bit 0. For left = 13, first is 1 and shift is 5: out[0] takes bits 5 to
    // 7 of in[1] and bits 0 to 4 of in[2].
    const int32_t shift = left & 7;
    const int32_t first = left >> 3;
    for (int32_t i = 0; 8 * i < width; ++i) {
        const int32_t k = first + i;
        // Bytes past the end of the input row read as white.
        const uint32_t low = k < inBytes ? in[k] : 0;
        const uint32_t high = k + 1 < inBytes ? in[k + 1] : 0;
        out[i] = static_cast<uint8_t>((low | high << 8) >> shift);
    }
}

} // namespace

bool FindPageBoundary(PageBoundary* boundary) {
    ShowPreparationStep(kMsgFindingBoundary);
    *boundary = PageBoundary{};
    const PageRaster page = RasterOf(PageImageArea);
    if (page.pixels == nullptr || page.bits != 1)
        return false;
    // Half an inch at each edge is skipped while scanning and added back around the found area,
    // e.g. 150 pixels at 300 dpi: a first inked row at 400 gives a top of 250.
    const int32_t margin = CurrentPageResolution / 2;
    for (int32_t y = std::max(margin, 0); y < page.height - 1; ++y)
        if (LineInked(page, y, true)) {
            boundary->top = y;
            break;
        }
    // The bottom is looked for only when a top was found; otherwise it stays unfound.
    if (boundary->top >= 0) {
        SetStepProgress(25);
        for (int32_t y = std::min(page.height - margin, page.height - 1); y > 0; --y)
            if (LineInked(page, y, true)) {
                boundary->bottom = y;
                break;
            }
    }
    SetStepProgress(50);
    for (int32_t x = std::max(margin, 0); x < page.width - 1; ++x)
        if (LineInked(page, x, false)) {
            boundary->left = x;
            break;
        }
    SetStepProgress(75);
    for (int32_t x = std::min(page.width - margin, page.width - 1); x >= 1; --x)
        if (LineInked(page, x, false)) {
            boundary->right = x;
            break;
        }
    if (boundary->top < 0 || boundary->bottom < 0 || boundary->left < 0 || boundary->right < 0)
        return false;
    boundary->left = std::max(boundary->left - margin, 0);
    boundary->top = std::max(boundary->top - margin, 0);
    boundary->right = std::min(boundary->right + margin, page.width - 1);
    boundary->bottom = std::min(boundary->bottom + margin, page.height - 1);
    return true;
}

void CropPageImage(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const PageRaster page = RasterOf(PageImageArea);
    if (page.pixels == nullptr)
        return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, page.width - 1);
    bottom = std::min(bottom, page.height - 1);
    // Crops narrower or shorter than three pixels leave the page untouched.
    if (right < left + 3 || bottom < top + 3)
        return;
    // The right column and bottom row are not included: w and h are the differences.
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    // Without memory for the 1-bit crop nothing changes; without memory for the grey twin only the
    // 1-bit page is cropped.
    SpriteArea* cropped = NewPageSprite(w, h, kSpriteMode1Bit, kMsgNoMemoryToProcess);
    if (cropped == nullptr)
        return;
    SpriteArea* original = nullptr;
    const PageRaster originalBits = RasterOf(OriginalPageImage);
    // The grey original is cropped with the same rectangle only when it is an 8-bit image.
    if (originalBits.pixels != nullptr && originalBits.bits == 8)
        original = NewPageSprite(w, h, kSpriteMode8Bit, kMsgNoMemoryToLoad);

    ShowPreparationStep(kMsgCropping);
    const PageRaster out = RasterOf(cropped);
    for (int32_t y = 0; y < h; ++y) {
        CopyBitSpan(page.Row(top + y), page.rowBytes, left, w, out.Row(y));
        ClearRowPadding(out.Row(y), w, 1, out.rowBytes);
        if (y % 64 == 0)
            SetStepProgress(100 * y / h);
    }
    if (original != nullptr) {
        const PageRaster to = RasterOf(original);
        // Filled white first, so rows and columns the original does not reach stay white.
        std::memset(to.pixels, 255, static_cast<size_t>(int64_t{to.rowBytes} * h));
        for (int32_t y = 0; y < h && top + y < originalBits.height; ++y) {
            // Copies only the columns the original still has to the right of left.
            const int32_t n = std::min(w, originalBits.width - left);
            if (n > 0)
                std::memcpy(to.Row(y), originalBits.Row(top + y) + left, static_cast<size_t>(n));
            ClearRowPadding(to.Row(y), w, 8, to.rowBytes);
        }
        // The grey twin is replaced before the 1-bit page.
        ReplaceOriginalImage(original);
    }
    ReplacePageImage(cropped);
}

void ClearImageBorder(SpriteArea* pageImage) {
    const PageRaster page = RasterOf(pageImage);
    if (page.pixels == nullptr || page.bits != 1)
        return;
    for (int32_t y = 0; y < page.height; ++y) {
        uint8_t* row = page.Row(y);
        // The two top and two bottom rows are cleared whole.
        if (y < 2 || y >= page.height - 2) {
            std::memset(row, 0, static_cast<size_t>(page.rowBytes));
            continue;
        }
        // Pixel 0 is bit 0, so the mask clears the two leftmost pixels.
        row[0] &= 0xFC;
        // Every bit from x = width - 2 to the end of the row.
        ClearRowPadding(row, std::max(page.width - 2, 0), 1, page.rowBytes);
    }
}
