/*
 * Serialises the classifier tables into the byte images of the two data files, and each encoder
 * clears its vector first. Integers go out byte by byte, low byte first, so the layout does not
 * depend on the host. Only the tables in kWrittenGrids are stored, each behind its columns, rows
 * and 16-bit count.
 */
#include "recognition/driver/symbol_data_encoding.h"

#include <iterator>

namespace {

// Grids the writer stores, in file order.
constexpr int32_t kWrittenGrids[] = {kGrid8x8, kGrid8x16};

void PutUInt16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(bits >> shift));
}

void PutBlock(std::vector<uint8_t>& out, const uint8_t* bytes, int32_t length) {
    // A null block or a length of 0 writes nothing, so an empty table contributes only its head.
    if (bytes != nullptr && length > 0)
        out.insert(out.end(), bytes, bytes + length);
}

} // namespace

bool EncodeSymbolTemplates(const ShapeTemplateSetRecord& set, const int16_t* partCounts,
                           const uint8_t* dblwFlags, const LRSymbolListSet* lists,
                           std::vector<uint8_t>& out) {
    out.clear();
    out.push_back(static_cast<uint8_t>(std::size(kWrittenGrids)));
    for (int32_t grid : kWrittenGrids) {
        const TemplateGrid& shape = kTemplateGrids[grid];
        const TemplateTable& table = set.tables[grid];
        // A count outside 0..65535 cannot fill the 16-bit field, so the image is emptied rather
        // than left half written.
        if (table.count < 0 || table.count > 0xFFFF) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<uint8_t>(shape.columns));
        out.push_back(static_cast<uint8_t>(shape.rows));
        PutUInt16(out, static_cast<uint32_t>(table.count));
        // An 8x16 record takes 16 * 8 / 2 + 8 = 72 bytes and an 8x8 record 40.
        PutBlock(out, table.records, table.count * TemplateRecordBytes(shape));
    }
    for (int32_t type = 0; type < kSymbolTypeCount; ++type)
        out.push_back(static_cast<uint8_t>(partCounts[type]));
    for (int32_t type = 0; type < kSymbolTypeCount; ++type)
        out.push_back(dblwFlags[type] != 0 ? 1 : 0);
    for (int32_t s = 0; s < 2; ++s) {
        const LRSymbolListSet& list = lists[s];
        if (list.rowCount < 0 || list.rowCount > kLRRowCapacity) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<uint8_t>(list.rowCount));
        // Only the used rows are written, each as 32 interleaved first, second, third bytes, the
        // order ReadSymbolListSets takes apart.
        for (int32_t row = 0; row < list.rowCount; ++row) {
            for (int32_t t = 0; t < kLRTriplesPerRow; ++t) {
                out.push_back(static_cast<uint8_t>(list.first[row][t]));
                out.push_back(static_cast<uint8_t>(list.second[row][t]));
                out.push_back(static_cast<uint8_t>(list.third[row][t]));
            }
        }
    }
    return true;
}

void EncodeSymbolDescriptions(const SymbolDescriptionSetRecord& set, const int32_t* inkTargets,
                              std::vector<uint8_t>& out) {
    out.clear();
    PutInt32(out, set.descriptionCount);
    // A null block is given length 0 so the length field matches the bytes PutBlock writes.
    PutInt32(out, set.descriptions != nullptr ? set.descriptionBytes : 0);
    PutBlock(out, set.descriptions, set.descriptionBytes);
    PutInt32(out, set.prototypeCount);
    PutInt32(out, set.prototypes != nullptr ? set.prototypeBytes : 0);
    PutBlock(out, set.prototypes, set.prototypeBytes);
    for (int32_t type = 0; type < kSymbolTypeCount; ++type)
        PutInt32(out, inkTargets[type]);
}
