/*
 * Builds the shape classifier's template tables from training bitmaps, then the rest of its data.
 * BuildClassifierData reads the type lists first. BuildSymbolTemplates then reads the template
 * list, loads each sample's bitmap and has BuildTemplateVariants write shifted records of per-cell
 * point counts. The descriptions are built last, and any failure frees all symbol data. Each
 * record is the sample's header bytes followed by 4-bit cell counts, two to a byte.
 */
#include "recognition/driver/training/classifier_build.h"

#include "recognition/driver/grid_features.h"
#include "recognition/driver/grid_offset_table.h"

#include <cstdlib>
#include <cstring>

namespace {

// The most a 4-bit cell can hold; larger counts are clipped to it.
constexpr int32_t kCellFull = 15;

// Offset of one sampling pass in pixels, and whether it counts blank points (true) instead of ink
// points.
struct Shift {
    int32_t dx, dy;
    bool blank;
};

// Samples one record's cells: cell (r, c) counts its points, 64 / W column entries and 64 / H
// row entries of the 64-entry offset rows, every second one where the grid has 8 cells that way.
void SampleVariant(const TrainingBitmap& bitmap, const TemplateGrid& grid, const int32_t* columns,
                   const int32_t* rows, Shift shift, uint8_t* cells) {
    const int32_t columnSpan = 64 / grid.columns;
    const int32_t rowSpan = 64 / grid.rows;
    // An 8x16 grid has column span 8 at step 2 (4 columns) and row span 4 at step 1 (4 rows), so
    // up to 16 points a cell, clipped to 15; a 16x32 grid samples 4 by 2 points a cell.
    const int32_t columnStep = grid.columns == 8 ? 2 : 1;
    const int32_t rowStep = grid.rows == 8 ? 2 : 1;
    for (int32_t r = 0; r < grid.rows; ++r) {
        for (int32_t c = 0; c < grid.columns; ++c) {
            int32_t count = 0;
            for (int32_t i = r * rowSpan; i < (r + 1) * rowSpan; i += rowStep) {
                const int32_t y = rows[i] + shift.dy;
                for (int32_t j = c * columnSpan; j < (c + 1) * columnSpan; j += columnStep) {
                    const int32_t x = columns[j] + shift.dx;
                    // Points shifted off the bitmap are not counted, in ink and blank passes
                    // alike.
                    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
                        continue;
                    if (bitmap.Ink(x, y) != shift.blank)
                        ++count;
                }
            }
            if (count > kCellFull)
                count = kCellFull;
            const int32_t cell = r * grid.columns + c;
            // Even cells take the low nibble and odd cells the high one; the OR relies on the
            // record having been zeroed, which BuildTemplateVariants does first.
            uint8_t& byte = cells[cell / 2];
            byte = cell % 2 == 0 ? static_cast<uint8_t>((byte & 0xF0) | count)
                                 : static_cast<uint8_t>((byte & 0x0F) | count << 4);
        }
    }
}

} // namespace

void BuildTemplateVariants(const TrainingBitmap& bitmap, int32_t grid,
                           const uint8_t header[kTemplateHeaderBytes], uint8_t* records) {
    const TemplateGrid& shape = kTemplateGrids[grid];
    int32_t columns[64];
    int32_t rows[64];
    LoadGridOffsets(GridOffsetTable, bitmap.width, 64, columns);
    LoadGridOffsets(GridOffsetTable, bitmap.height, 64, rows);
    // Shift sizes scale with the bitmap: a 32 by 64 bitmap gives w16 = 2, h16 = 4 and h8 = 8. The
    // last variant counts blank points instead of ink.
    const int32_t w16 = bitmap.width / 16, h16 = bitmap.height / 16, h8 = bitmap.height / 8;
    const Shift shifts[kTemplateVariants] = {
        {0, 0, false},   {-w16, h16, false}, {-w16, -h16, false}, {0, h8, false},
        {0, -h8, false}, {0, -h8, false},    {0, -h8, false},     {0, -h8, true}};
    const int32_t recordBytes = TemplateRecordBytes(shape);
    for (int32_t v = 0; v < kTemplateVariants; ++v) {
        uint8_t* record = records + v * recordBytes;
        // Zeroed so that SampleVariant's nibble ORs start from empty bytes; variant v starts v
        // records after the sample's first.
        std::memset(record, 0, static_cast<size_t>(recordBytes));
        std::memcpy(record, header, kTemplateHeaderBytes);
        SampleVariant(bitmap, shape, columns, rows, shifts[v], record + kTemplateHeaderBytes);
    }
}

bool LoadSampleBitmap(const std::string& bitmapFolder, const TrainingList& list, int32_t grid,
                      const TrainingSample& sample, TrainingBitmap& bitmap, TrainingError& error) {
    const std::string path =
        bitmapFolder + "/" + BitmapFolderName(grid) + "/" + sample.bitmapName + ".bmp";
    std::string why;
    if (LoadTrainingBitmap(path, bitmap, why))
        return true;
    error.message = list.path + ":" + std::to_string(sample.line) + ": " + why;
    return false;
}

bool BuildSymbolTemplates(const std::string& trainingFolder, const std::string& bitmapFolder,
                          const TypeLists& types, TrainingError& error) {
    FreeTemplateData();
    TrainingList list;
    if (!ReadTrainingList(trainingFolder, "XxX.txt", types, list, error))
        return false;
    for (const TrainingBlock& block : list.blocks) {
        // Each sample yields kTemplateVariants consecutive records, so table.count counts records,
        // not samples.
        const int32_t count = static_cast<int32_t>(block.samples.size()) * kTemplateVariants;
        const int32_t recordBytes = TemplateRecordBytes(kTemplateGrids[block.grid]);
        TemplateTable& table = ShapeTemplateSet.tables[block.grid];
        FreeSymbolDataBlock(table.records); // a later block of one grid replaces the earlier
        table.count = 0;
        // An empty block leaves its grid's table with no records and count 0.
        if (count == 0)
            continue;
        table.records = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(count), recordBytes));
        if (table.records == nullptr) {
            error.message = list.path + ": no memory for the templates";
            return false;
        }
        // The count is set before the bitmaps load; when a bitmap fails, BuildClassifierData then
        // frees all symbol data.
        table.count = count;
        for (size_t s = 0; s < block.samples.size(); ++s) {
            const TrainingSample& sample = block.samples[s];
            TrainingBitmap bitmap;
            if (!LoadSampleBitmap(bitmapFolder, list, block.grid, sample, bitmap, error))
                return false;
            const int32_t type = sample.header[0];
            // Only 8x16 samples whose listed type is below 128 fill the per-type tables; unknown
            // names (255) are skipped. Bits 6-7 of header byte 1 come from PART: PART:2-3 alone
            // adds 144, so the part count read is 2.
            if (block.grid == kGrid8x16 && type < 128) {
                TypePartCounts[type] = static_cast<int16_t>(sample.header[1] >> 6);
                TypeDblwFlags[type] = sample.header[5] & 1;
            }
            BuildTemplateVariants(bitmap, block.grid, sample.header,
                                  table.records + s * kTemplateVariants * recordBytes);
        }
    }
    // The left/right symbol lists are read only after every template block has been built.
    return ReadLRSymbolLists(trainingFolder, LRSymbolLists, error);
}

bool BuildClassifierData(const std::string& trainingFolder, const std::string& bitmapFolder,
                         std::string& log, TrainingError& error) {
    // Freeing before and again after a failure leaves no partial tables; the && chain stops at the
    // first step that fails, and that step has set error.
    FreeSymbolData();
    TypeLists types;
    const bool built = ReadTypeLists(trainingFolder, types, error) &&
                       BuildSymbolTemplates(trainingFolder, bitmapFolder, types, error) &&
                       BuildSymbolDescriptions(trainingFolder, bitmapFolder, types, log, error);
    if (!built)
        FreeSymbolData();
    return built;
}
