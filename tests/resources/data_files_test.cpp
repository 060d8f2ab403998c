// The shape-classifier files and the text-character file the build places in the resource
// folder are well formed: the program's readers load them without a message.

#include "tests/resources/resource_files.h"

#include "platform/headless/recorded_ui.h"
#include "platform/host_path.h"
#include "recognition/driver/symbol_data.h"
#include "recognition/driver/symbol_data_files.h"

#include <gtest/gtest.h>

namespace {

TEST(DataFiles, ClassifierFilesLoad) {
    ResetRecordedUi();
    EXPECT_TRUE(ReadSymbolTemplates(WidePathFromHost(ResourcePath("Xxxdata")).c_str()));
    EXPECT_TRUE(ReadSymbolDescriptions(WidePathFromHost(ResourcePath("Notation")).c_str()));
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
    EXPECT_EQ(InkTargetTable[0], -1);
    FreeSymbolData();
}

TEST(DataFiles, TextCharacterFileDeclaresNoRecords) {
    EXPECT_EQ(ReadResource("TextChrs"), std::vector<uint8_t>(4, 0));
}

TEST(DataFiles, RegionTexturesAre24BitTiles) {
    for (const char* name : {"InputRegionTexture.bmp", "ScoreRegionTexture.bmp"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bmp = ReadResource(name);
        ASSERT_EQ(bmp.size(), 54u + 128 * 128 * 3);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[18], 128); // width
        EXPECT_EQ(bmp[22], 128); // height
        EXPECT_EQ(bmp[28], 24);  // bits per pixel
    }
}

} // namespace
