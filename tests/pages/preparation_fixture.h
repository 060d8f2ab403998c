#pragma once
// A clean state of the page images and the preparation settings for every test.

#include <gtest/gtest.h>

#include "pages/page_images.h"
#include "pages/preparation_services.h"
#include "platform/headless/recorded_ui.h"
#include "tests/pages/synthetic_pages.h"

class PreparationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecordedUi();
        Reset();
    }
    void TearDown() override { Reset(); }

    static void Reset() {
        FreeLoadedImage();
        ReplacePageImage(nullptr);
        ReplaceOriginalImage(nullptr);
        CurrentPageResolution = 300;
        PagePreparationSettings = PreparationSettings{};
        ScanPreviewMode = false;
        StaveFileFlag = 0;
        CurrentImagePath.clear();
    }

    // Hands an area to the page images (they free it).
    static SpriteArea* Give(synthetic::Area area) { return area.release(); }

    // A copy of an area (same size and content).
    static synthetic::Area Copy(SpriteArea* area) {
        const int64_t size = SpriteHeaderOf(area)->size + kSpritePixelOffset;
        synthetic::Area copy(AllocSpriteArea(size));
        std::memcpy(copy.get(), area, static_cast<size_t>(size));
        copy->areaSize = static_cast<int32_t>(size);
        return copy;
    }

    static int64_t Differing(SpriteArea* a, SpriteArea* b) {
        const PageRaster pa = RasterOf(a);
        const PageRaster pb = RasterOf(b);
        if (pa.width != pb.width || pa.height != pb.height)
            return -1;
        int64_t count = 0;
        for (int32_t y = 0; y < pa.height; ++y)
            for (int32_t x = 0; x < pa.width; ++x)
                count += pa.Sample(x, y) != pb.Sample(x, y);
        return count;
    }
};
