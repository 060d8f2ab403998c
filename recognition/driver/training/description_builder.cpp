/*
 * Builds the symbol descriptions from the "NotesXxX.txt" list. Each sample's bitmap is counted
 * over the grid and packed into a segment-list shape. Consecutive samples of the same type and
 * part are gathered into one draft. BuildDescriptionStatistics turns the drafts into the
 * description and prototype blocks, which are copied into SymbolDescriptionSet after it has been
 * emptied.
 */
#include "recognition/driver/training/classifier_build.h"
#include "recognition/driver/training/description_statistics.h"

#include "recognition/driver/grid_features.h"
#include "recognition/driver/segment_lists.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMostPrototypes = 16000;

// An empty block gives nullptr; the caller tells this apart from a failed allocation by the
// vector's size.
uint8_t* CopyBlock(const std::vector<uint8_t>& bytes) {
    if (bytes.empty())
        return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (block != nullptr)
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

} // namespace

bool BuildSymbolDescriptions(const std::string& trainingFolder, const std::string& bitmapFolder,
                             const TypeLists& types, std::string& log, TrainingError& error) {
    FreeDescriptionData();
    TrainingList list;
    if (!ReadTrainingList(trainingFolder, "NotesXxX.txt", types, list, error))
        return false;
    std::vector<DescriptionDraft> drafts;
    int32_t previousType = -1, previousPart = -1;
    for (const TrainingBlock& block : list.blocks) {
        for (const TrainingSample& sample : block.samples) {
            TrainingBitmap bitmap;
            if (!LoadSampleBitmap(bitmapFolder, list, block.grid, sample, bitmap, error))
                return false;
            // The header's first byte is the type. DescriptionPart later reads the part from bits
            // 4 and 5 of the header's second byte.
            const int32_t type = sample.header[0];
            // A new type or part starts a new description, headed by this sample's header.
            if (type != previousType || sample.partIndex != previousPart) {
                DescriptionDraft draft;
                draft.typeface = sample.typeface;
                draft.type = type;
                // The header entry is the code, length 12, the sample's header and two zero bytes.
                // It stays first so that DescriptionPart finds it.
                draft.entries = {kEntryHeader, 12};
                draft.entries.insert(draft.entries.end(), sample.header,
                                     sample.header + kTemplateHeaderBytes);
                draft.entries.insert(draft.entries.end(), {0, 0});
                drafts.push_back(std::move(draft));
                // Only consecutive samples are grouped, so a type and part that return after
                // another one start a second draft.
                previousType = type;
                previousPart = sample.partIndex;
            }
            uint8_t counts[kGridCells];
            // The counts cover the whole bitmap, starting at offset 0, 0.
            SampleGridCounts(bitmap.bytes.data(), bitmap.wordsMinusOne, 0, 0, bitmap.width,
                             bitmap.height, counts);
            // A description's length is 16 bits: 4 bytes an offset, and room for its entries.
            if (drafts.back().prototypes.size() >= kMostPrototypes) {
                error.message = list.path + ":" + std::to_string(sample.line) +
                                ": more than 16000 samples of one type and part";
                return false;
            }
            // The shape is written into a buffer of the largest packed size, then cut to the
            // length recorded in its first two bytes.
            std::vector<uint8_t> shape(kPackedShapeMaxBytes);
            GridToSegmentLists(counts, sample.inkTarget, shape.data());
            shape.resize(shape[0] | shape[1] << 8);
            drafts.back().prototypes.push_back(std::move(shape));
            // The last sample of a type sets that type's ink target.
            InkTargetTable[type] = sample.inkTarget;
        }
    }
    const DescriptionBlocks blocks = BuildDescriptionStatistics(drafts, log);
    SymbolDescriptionSet.descriptionCount = blocks.descriptionCount;
    SymbolDescriptionSet.descriptionBytes = static_cast<int32_t>(blocks.descriptions.size());
    SymbolDescriptionSet.descriptions = CopyBlock(blocks.descriptions);
    SymbolDescriptionSet.prototypeCount = blocks.prototypeCount;
    SymbolDescriptionSet.prototypeBytes = static_cast<int32_t>(blocks.prototypes.size());
    SymbolDescriptionSet.prototypes = CopyBlock(blocks.prototypes);
    // An empty block may stay null; only a non-empty block left without memory counts as a
    // failure.
    if ((!blocks.descriptions.empty() && SymbolDescriptionSet.descriptions == nullptr) ||
        (!blocks.prototypes.empty() && SymbolDescriptionSet.prototypes == nullptr)) {
        error.message = list.path + ": no memory for the descriptions";
        return false;
    }
    return true;
}
