/*
 * Checks that a "Notation" set can be walked by its own lengths. The prototype block is walked
 * first to collect the start of every record. Each description is then walked entry by entry up to
 * its end entry, and every prototype offset it lists must be one of those starts. Multi-byte
 * values are little-endian.
 */
#include "recognition/driver/symbol_description_check.h"

#include "recognition/driver/grid_features.h"
#include "recognition/driver/segment_lists.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kEndEntryBytes = 4;

// The four bytes are read as signed, so a stored length with the top bit set comes back negative
// and fails the length checks that follow.
int64_t ReadInt32At(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

// The least length of an entry of that code that holds its data.
int32_t LeastEntryLength(const uint8_t* entry) {
    // For example, an ambiguity entry holding 3 pairs needs 3 + 2 * 3 = 9 bytes.
    switch (entry[0]) {
    case kEntryEnd:
        return kEndEntryBytes;
    case kEntryHeader:
        return 10;
    case kEntryLineBlock:
        return 8;
    case kEntryThresholds:
        return 6;
    case kEntryAmbiguity:
        return 3 + 2 * entry[2];
    default:
        return 2;
    }
}

// The record starts of the prototype block, or false when a record or list runs outside.
bool WalkPrototypes(const SymbolDescriptionSetRecord& set, std::vector<int64_t>& starts) {
    int64_t offset = 0;
    for (int32_t i = 0; i < set.prototypeCount; ++i) {
        if (set.prototypes == nullptr || offset + kPackedShapeHeadBytes > set.prototypeBytes)
            return false;
        const uint8_t* record = set.prototypes + offset;
        const int64_t length = ReadInt32At(record);
        // A length below the head would stall or rewind the walk, and one beyond the bytes left
        // would run out of the block.
        if (length < kPackedShapeHeadBytes || length > set.prototypeBytes - offset)
            return false;
        int64_t list = kPackedShapeHeadBytes;
        // Bytes 4 and 5 count the record's lists. The lists follow the head back to back, each
        // opening with its own byte length.
        const int32_t lists = record[4] + record[5];
        for (int32_t l = 0; l < lists; ++l) {
            if (list >= length)
                return false;
            const int32_t listBytes = record[list];
            if (listBytes < 4 || listBytes % 4 != 0 || list + listBytes > length)
                return false;
            list += listBytes;
        }
        // Starts come out ascending, because every length is at least the head, and the binary
        // search below relies on that. Records of 100 and 120 bytes give starts 0 and 100, so an
        // offset of 104 is refused.
        starts.push_back(offset);
        offset += length;
    }
    return true;
}

bool DescriptionWellFormed(const uint8_t* description, int64_t length,
                           const std::vector<int64_t>& prototypeStarts) {
    int64_t at = kDescriptionHeadBytes;
    for (;;) {
        if (at + 2 > length)
            return false;
        const uint8_t* entry = description + at;
        const int32_t entryBytes = entry[1];
        if (entryBytes < 2 || at + entryBytes > length || entryBytes < LeastEntryLength(entry))
            return false;
        if (entry[0] == kEntryEnd)
            break;
        at += entryBytes;
    }
    // The end entry is 4 bytes long, followed by the prototype count and then the offsets. Bytes
    // after the offsets are not checked.
    const int64_t countAt = at + kEndEntryBytes;
    if (countAt + 4 > length)
        return false;
    const int64_t prototypes = ReadInt32At(description + countAt);
    // Bounding the count by the bytes left keeps every offset read inside the description.
    if (prototypes < 0 || prototypes > (length - countAt - 4) / 4)
        return false;
    for (int64_t i = 0; i < prototypes; ++i) {
        const int64_t offset = ReadInt32At(description + countAt + 4 + 4 * i);
        if (!std::binary_search(prototypeStarts.begin(), prototypeStarts.end(), offset))
            return false;
    }
    return true;
}

} // namespace

bool SymbolDescriptionsWellFormed(const SymbolDescriptionSetRecord& set) {
    if (set.descriptionCount < 0 || set.prototypeCount < 0)
        return false;
    std::vector<int64_t> starts;
    if (!WalkPrototypes(set, starts))
        return false;
    int64_t offset = 0;
    for (int32_t i = 0; i < set.descriptionCount; ++i) {
        if (set.descriptions == nullptr || offset + 2 > set.descriptionBytes)
            return false;
        const uint8_t* description = set.descriptions + offset;
        // The first two bytes hold the description's length, and that length includes them.
        const int64_t length = description[0] | description[1] << 8;
        if (length < kDescriptionHeadBytes + kEndEntryBytes + 4 ||
            length > set.descriptionBytes - offset ||
            !DescriptionWellFormed(description, length, starts))
            return false;
        offset += length;
    }
    return true;
}
