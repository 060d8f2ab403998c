// The order of the preparation steps.
#include "pages/page_preparation.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "pages/bw_conversion.h"
#include "pages/page_raster.h"
#include "pages/page_images.h"
#include "pages/preparation_services.h"
#include "pages/step_progress.h"
#include "platform/error_messages.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/uni_file.h"

namespace {

constexpr int32_t kMsgLevelsRefused = 10011;
constexpr int32_t kMsgNoMemoryToProcess = 10012;
constexpr int32_t kMsgConvertingToBlackAndWhite = 10100;
// Angles smaller than this are not worth the loss of a rotation.
constexpr double kSmallestLevelling = 0.12;
// Units of the name buffer a scan's default name is written into.
constexpr size_t kScanNameUnits = 260;

bool EndsWith(const std::u16string& text, std::u16string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Widens a 4-bit LoadedImageArea to 8 bits (level v becomes 17 v); false when memory fails.
bool WidenLoadedImage() {
    const PageRaster in = RasterOf(LoadedImageArea);
    if (in.bits != 4)
        return true;
    SpriteArea* wide = NewPageSprite(in.width, in.height, kSpriteMode8Bit, kMsgNoMemoryToProcess);
    if (wide == nullptr)
        return false;
    const PageRaster out = RasterOf(wide);
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x)
            out.Row(y)[x] = static_cast<uint8_t>(17 * in.Sample(x, y));
    FreeLoadedImage();
    LoadedImageArea = wide;
    return true;
}

// Converts the grey LoadedImageArea into the 1-bit page image.
bool ConvertGreyPage(bool pdfPage) {
    if (!WidenLoadedImage())
        return false;
    GreyImage image{};
    GetLoadedImageInfo(LoadedImageArea, CurrentPageResolution, &image);
    auto grid = std::make_unique<ThresholdGrid>();
    const int32_t result = PrepareGreyPage(&image, grid.get());
    // A turned page is thresholded straight from its turned pixels.
    std::unique_ptr<uint8_t, decltype(&std::free)> turned(
        (result & kGreyPageTurned) ? image.pixels : nullptr, &std::free);
    SpriteArea* page = nullptr;
    if (!ThresholdToBlackAndWhite(image, &page, grid.get(), pdfPage))
        return false;
    FreeLoadedImage();
    ReplacePageImage(page);
    return true;
}

} // namespace

bool PreparePageImage(int32_t levels, bool cropToBoundary) {
    const int32_t loadedBits = RasterOf(LoadedImageArea).bits;
    const bool depthMatches = levels == 2 ? loadedBits == 1 : loadedBits == 4 || loadedBits == 8;
    if (levels < 2 || levels > kMaxHistogramLevels || !depthMatches) {
        ShowResMessage(0, kMsgLevelsRefused);
        return false;
    }
    const bool preview = ScanPreviewMode;

    // A stave position file beside the image fixes the page's geometry: no inverting, levelling,
    // turning, cropping or cleaning, and the page is named like a scan.
    bool staveFile = false;
    if (!preview && !CurrentImagePath.empty() &&
        UniPathExists((CurrentImagePath + u".stv").c_str())) {
        staveFile = true;
        std::u16string name = CurrentImagePath;
        name.resize(std::max(name.size(), kScanNameUnits), u'\0');
        MakeDefaultScanName(name.data());
        CurrentImagePath = name.c_str();
    }
    // A page rasterised from a PDF file: its temporary file goes, the name keeps ".pdf".
    const bool pdfPage =
        EndsWith(CurrentImagePath, u".pdf.bmp") || EndsWith(CurrentImagePath, u".pdf.tif");
    if (pdfPage) {
        DeleteFileChecked(CurrentImagePath.c_str());
        CurrentImagePath.resize(CurrentImagePath.size() - 4);
    }

    if (levels == 2) {
        if (GlobalSettings.showBwWarning && !preview && !staveFile)
            ShowBlackWhiteScanWarning();
        double histogram[2];
        ComputeImageHistogram(histogram, 2);
        if (!staveFile)
            InvertIfNegative(histogram, 2);
        double angle = 0;
        if (GeneralSettings.autoRotate && !preview && !staveFile)
            angle = FindPageAngle(2);
        if (std::fabs(angle) < kSmallestLevelling)
            angle = 0;
        RotatePageImage(&PageImageArea, angle);
        if (angle == 0 && !preview && !staveFile && IsPageOnSide(&PageImageArea, 2))
            TurnPageOnSide(false);
    } else {
        ShowPreparationStep(kMsgConvertingToBlackAndWhite, true);
        if (!ConvertGreyPage(pdfPage)) {
            HidePreparationProgress();
            return false;
        }
    }

    if (!preview && cropToBoundary && !staveFile) {
        PageBoundary boundary;
        if (FindPageBoundary(&boundary))
            CropPageImage(boundary.left, boundary.top, boundary.right, boundary.bottom);
    }
    if (!staveFile)
        CleanPageImage();
    if (!preview) {
        ClearImageBorder(PageImageArea);
        HidePreparationProgress();
        return true;
    }
    PageBoundary boundary;
    const bool found = FindPageBoundary(&boundary);
    if (found) {
        ScanPreviewCrop[0] = boundary.left;
        ScanPreviewCrop[1] = boundary.top;
        ScanPreviewCrop[2] = boundary.right;
        ScanPreviewCrop[3] = boundary.bottom;
    }
    HidePreparationProgress();
    return found;
}
