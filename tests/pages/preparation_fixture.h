#pragma once
// A clean state of the page images and the settings for every test: the settings are read from
// a store the way start-up reads them from the registry, so a test changes one by storing it.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "pages/page_images.h"
#include "pages/preparation_services.h"
#include "platform/headless/recorded_ui.h"
#include "platform/settings_groups.h"
#include "tests/platform/memory_settings_store.h"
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
        ReadSettings({});
        ScanPreviewMode = false;
        StaveFileFlag = 0;
        CurrentImagePath.clear();
    }

    // Reads both groups of settings from a store holding only the given "True"/"False" values;
    // every other setting takes the default of a new installation.
    static void ReadSettings(std::initializer_list<std::pair<const char16_t*, bool>> values) {
        MemorySettingsStore store;
        for (const auto& [name, value] : values)
            store.WriteText(name, SettingBoolText(value));
        const SettingsEnvironment none = {};
        ReadGeneralSettingsFrom(store, none);
        ReadGlobalSettingsFrom(store, none);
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
