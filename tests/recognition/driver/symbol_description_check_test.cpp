// "Notation" files whose lengths, counts or offsets would lead the matchers outside their
// blocks are refused at load with the damaged-file message.

#include "recognition/driver/symbol_data.h"
#include "recognition/driver/symbol_data_files.h"
#include "recognition/driver/symbol_description_check.h"

#include "platform/headless/recorded_ui.h"
#include "platform/host_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends value little-endian, matching the int32 fields of the Notation file.
void PutInt32(Bytes& out, int32_t value) {
    for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b)));
}

// A well-formed pair of blocks: two descriptions (the second with thresholds) over two
// prototypes of one row list each.
struct Blocks {
    Bytes descriptions;
    Bytes prototypes;
    // The counts are kept apart from the bytes, so a case can claim more items than the blocks
    // actually hold.
    int32_t descriptionCount = 2;
    int32_t prototypeCount = 2;

    // Two 16-byte prototypes, each starting with its length byte. A 32-byte description of type 1
    // in typeface 255 then points at both prototypes (offsets 0 and 16). A 24-byte description of
    // type 144 in typeface 253, with an 8-byte kind-10 entry, points at the second prototype only.
    Blocks() {
        for (int32_t i = 0; i < 2; ++i) {
            prototypes.insert(prototypes.end(),
                              {16, 0, 0, 0, 0, 1, 40, 0, 8, 0, 0, 0, 1, 32, 64, 0});
        }
        // 4 head + 12 header entry + 4 end + 4 count + 8 offsets
        descriptions = {32, 0, 255, 1, 3, 12, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 4, 0, 0};
        PutInt32(descriptions, 2);
        PutInt32(descriptions, 0);
        PutInt32(descriptions, 16);
        // 4 head + 8 thresholds + 4 end + 4 count + 4 offset
        for (uint8_t b : {24, 0, 253, 144, 10, 8, 20, 0, 90, 0, 0, 0, 0, 4, 0, 0})
            descriptions.push_back(b);
        PutInt32(descriptions, 1);
        PutInt32(descriptions, 16);
    }
    // The record points into the two vectors, so it is valid only while this Blocks lives and its
    // vectors are not resized.
    SymbolDescriptionSetRecord Record() {
        return {descriptionCount, static_cast<int32_t>(descriptions.size()), descriptions.data(),
                prototypeCount,   static_cast<int32_t>(prototypes.size()),   prototypes.data()};
    }
    // Lays the blocks out as the reader expects: count, length and bytes for the descriptions,
    // then the same for the prototypes, then kSymbolTypeCount ink targets of -1.
    Bytes File() {
        Bytes f;
        PutInt32(f, descriptionCount);
        PutInt32(f, static_cast<int32_t>(descriptions.size()));
        f.insert(f.end(), descriptions.begin(), descriptions.end());
        PutInt32(f, prototypeCount);
        PutInt32(f, static_cast<int32_t>(prototypes.size()));
        f.insert(f.end(), prototypes.begin(), prototypes.end());
        for (int32_t i = 0; i < kSymbolTypeCount; ++i)
            PutInt32(f, -1);
        return f;
    }
};

TEST(SymbolDescriptionCheck, BrokenLengthsCountsAndOffsetsAreRefused) {
    struct Case {
        const char* name;
        std::function<void(Blocks&)> damage;
    };
    // Description bytes hit by the damage: 5 is the header entry's length, 16 the end entry's
    // kind, 20 to 23 the first description's prototype count, 28 its second offset, 32 the second
    // description's length and 37 its kind-10 entry length. In the prototypes, byte 16 is the
    // second prototype's length.
    const std::vector<Case> cases = {
        {"description length 0", [](Blocks& b) { b.descriptions[0] = 0; }},
        {"description past its block", [](Blocks& b) { b.descriptions[32] = 25; }},
        {"one description too many", [](Blocks& b) { b.descriptionCount = 3; }},
        {"entry length 0", [](Blocks& b) { b.descriptions[5] = 0; }},
        {"entry past its description", [](Blocks& b) { b.descriptions[5] = 40; }},
        {"thresholds entry too short for its values", [](Blocks& b) { b.descriptions[37] = 4; }},
        {"no end entry", [](Blocks& b) { b.descriptions[16] = 7; }},
        {"prototype count past its description", [](Blocks& b) { b.descriptions[20] = 3; }},
        {"negative prototype count", [](Blocks& b) { b.descriptions[23] = 0x80; }},
        {"offset outside the prototype block", [](Blocks& b) { b.descriptions[28] = 32; }},
        {"offset inside a prototype", [](Blocks& b) { b.descriptions[28] = 4; }},
        {"one prototype too many", [](Blocks& b) { b.prototypeCount = 3; }},
        {"prototype past its block", [](Blocks& b) { b.prototypes[16] = 17; }},
        {"prototype length 0", [](Blocks& b) { b.prototypes[0] = 0; }},
        {"run list longer than its record", [](Blocks& b) { b.prototypes[8] = 12; }},
        {"run list length 0", [](Blocks& b) { b.prototypes[8] = 0; }},
        {"more lists than the record holds", [](Blocks& b) { b.prototypes[4] = 1; }},
    };
    Blocks good;
    // The undamaged blocks pass, so each case fails through its one change only.
    EXPECT_TRUE(SymbolDescriptionsWellFormed(good.Record()));

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("sg_description_check_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Notation").string();
    // Each case is checked by the checker alone and then through the file reader, which must
    // refuse the file with a message containing "damaged" and keep no descriptions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blocks b;
        c.damage(b);
        EXPECT_FALSE(SymbolDescriptionsWellFormed(b.Record()));
        const Bytes file = b.File();
        // The same path is overwritten for every case.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        ResetRecordedUi();
        EXPECT_FALSE(ReadSymbolDescriptions(WidePathFromHost(path).c_str()));
        ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
        EXPECT_NE(TheRecordedUi().boxes[0].text.find(u"damaged"), std::u16string::npos);
        EXPECT_EQ(SymbolDescriptionSet.descriptions, nullptr);
    }
    const Bytes file = good.File();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    ResetRecordedUi();
    // The good file loads without a message; afterwards its data is freed and the folder removed.
    EXPECT_TRUE(ReadSymbolDescriptions(WidePathFromHost(path).c_str()));
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
    FreeSymbolData();
    std::filesystem::remove_all(folder);
}

} // namespace
