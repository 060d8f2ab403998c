// Builds the shape classifier's data files "Xxxdata" (grid templates) and "Notation" (symbol
// descriptions) from a training folder: the type lists, "XxX.txt", "NotesXxX.txt",
// "LRSymLists.txt", and the 1-bit training bitmaps under "Symb8x16", "Symb8x8" and so on (in the
// bitmap folder, the training folder unless given). The statistics of the descriptions go to the
// log file. A fault in the material names its file and line and fails the build.
// Usage: make_classifier_data TRAINING_FOLDER OUTPUT_FOLDER LOG_FILE [BITMAP_FOLDER]

#include "recognition/driver/grid_offset_table.h"
#include "recognition/driver/symbol_data.h"
#include "recognition/driver/symbol_data_encoding.h"
#include "recognition/driver/training/classifier_build.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out)
        return true;
    std::fprintf(stderr, "make_classifier_data: %s cannot be written\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_classifier_data TRAINING_FOLDER OUTPUT_FOLDER LOG_FILE "
                             "[BITMAP_FOLDER]\n");
        return 2;
    }
    const std::string training = argv[1];
    const std::string output = argv[2];
    const std::string bitmaps = argc == 5 ? argv[4] : training;
    static uint8_t offsets[kGridOffsetTableBytes];
    FillGridOffsetTable(offsets);
    GridOffsetTable = offsets;

    std::string log;
    TrainingError error;
    if (!BuildClassifierData(training, bitmaps, log, error)) {
        std::fprintf(stderr, "make_classifier_data: %s\n", error.message.c_str());
        return 1;
    }
    std::vector<uint8_t> templates, descriptions;
    if (!EncodeSymbolTemplates(ShapeTemplateSet, TypePartCounts, TypeDblwFlags, LRSymbolLists,
                               templates)) {
        std::fprintf(stderr, "make_classifier_data: more templates or list rows than "
                             "\"Xxxdata\" holds\n");
        return 1;
    }
    EncodeSymbolDescriptions(SymbolDescriptionSet, InkTargetTable, descriptions);
    FreeSymbolData();
    std::ofstream(argv[3]) << log;
    return Write(output + "/Xxxdata", templates) && Write(output + "/Notation", descriptions) ? 0
                                                                                              : 1;
}
