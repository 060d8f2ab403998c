/*
 * Loads and saves the classifier data files through the platform's binary file layer. Each reader
 * frees its own tables, opens its file, and runs its stage readers in order while each returns
 * kRead. FinishRead then closes the file, and on failure it frees the partly loaded tables and
 * reports damage; a memory failure has already been reported by then. LoadSymbolData reads
 * "Xxxdata" and then "Notation" from the resource folder, and the writers encode the current
 * tables before writing them as one block.
 */
#include "recognition/driver/symbol_data_files.h"

#include "platform/alloc_or_report.h"
#include "platform/binary_file.h"
#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/message_text.h"
#include "platform/program_folders.h"
#include "recognition/driver/symbol_data.h"
#include "recognition/driver/symbol_data_encoding.h"
#include "recognition/driver/symbol_description_check.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Message of a block that cannot be allocated: the program cannot be loaded.
constexpr int32_t kMsgNoMemoryToLoad = 10021;
// Read buffer of the data files.
constexpr int32_t kReadBufferBytes = 65536;

void ReportDamagedFile(const char16_t* path) {
    char16_t text[512];
    FormatText(text, 512, u"%s%s", LoadMessageText(kMsgDataFileDamaged).c_str(), path);
    ShowErrorMessage(text);
}

// Allocates bytes for a data block; false after message 10021 with the exit notice. A length of
// 0 allocates nothing.
bool AllocDataBlock(uint8_t*& block, int32_t bytes) {
    // The pointer is nulled first so a failed allocation leaves null for the later free.
    block = nullptr;
    if (bytes == 0)
        return true;
    void* memory = nullptr;
    if (!AllocOrReport(&memory, static_cast<size_t>(bytes), kMsgNoMemoryToLoad, true))
        return false;
    block = static_cast<uint8_t*>(memory);
    return true;
}

// Why a read stopped: the file ran short or held an impossible value (reported as damaged), or
// memory ran out (already reported).
enum class ReadOutcome { kRead, kDamaged, kNoMemory };

ReadOutcome ReadTemplateBlocks(FILE* file) {
    const int32_t blockCount = File_GetByte(file);
    for (int32_t b = 0; b < blockCount; ++b) {
        const int32_t columns = File_GetByte(file);
        const int32_t rows = File_GetByte(file);
        const int32_t count = File_ReadUInt16(file);
        const int32_t grid = FindTemplateGrid(columns, rows);
        // A grid absent from kTemplateGrids or a truncated head marks the file damaged.
        if (grid < 0 || File_ShortRead(file))
            return ReadOutcome::kDamaged;
        TemplateTable& table = ShapeTemplateSet.tables[grid];
        // A second block of the same grid replaces the first.
        FreeSymbolDataBlock(table.records);
        // The count is zeroed until the block is fully read, so a failure never leaves a count
        // without records.
        table.count = 0;
        const int32_t bytes = count * TemplateRecordBytes(kTemplateGrids[grid]);
        if (!AllocDataBlock(table.records, bytes))
            return ReadOutcome::kNoMemory;
        if (File_ReadBlock(file, table.records, bytes) != 0)
            return ReadOutcome::kDamaged;
        table.count = count;
    }
    return ReadOutcome::kRead;
}

ReadOutcome ReadPerTypeTables(FILE* file) {
    uint8_t bytes[kSymbolTypeCount];
    if (File_ReadBlock(file, bytes, kSymbolTypeCount) != 0)
        return ReadOutcome::kDamaged;
    for (int32_t type = 0; type < kSymbolTypeCount; ++type)
        TypePartCounts[type] = bytes[type];
    if (File_ReadBlock(file, bytes, kSymbolTypeCount) != 0)
        return ReadOutcome::kDamaged;
    for (int32_t type = 0; type < kSymbolTypeCount; ++type)
        TypeDblwFlags[type] = bytes[type] != 0 ? 1 : 0;
    return ReadOutcome::kRead;
}

ReadOutcome ReadSymbolListSets(FILE* file) {
    for (LRSymbolListSet& list : LRSymbolLists) {
        const int32_t rowCount = File_GetByte(file);
        // Rows beyond 128 would overrun the arrays; rows past rowCount keep the zeros
        // FreeTemplateData left.
        if (rowCount < 0 || rowCount > kLRRowCapacity || File_ShortRead(file))
            return ReadOutcome::kDamaged;
        list.rowCount = static_cast<int16_t>(rowCount);
        for (int32_t row = 0; row < rowCount; ++row) {
            uint8_t triples[kLRTriplesPerRow * 3];
            if (File_ReadBlock(file, triples, sizeof triples) != 0)
                return ReadOutcome::kDamaged;
            for (int32_t t = 0; t < kLRTriplesPerRow; ++t) {
                list.first[row][t] = triples[3 * t];
                list.second[row][t] = triples[3 * t + 1];
                list.third[row][t] = triples[3 * t + 2];
            }
        }
    }
    return ReadOutcome::kRead;
}

// Reads a length-prefixed block whose length must fit in what is left of the file.
ReadOutcome ReadCountedBlock(FILE* file, int32_t fileLength, int32_t& count, int32_t& length,
                             uint8_t*& block) {
    count = File_ReadInt32(file);
    length = File_ReadInt32(file);
    // The length is bounded by the bytes left in the file, so a damaged length cannot request more
    // memory than the file could fill.
    if (File_ShortRead(file) || count < 0 || length < 0 || length > fileLength - File_Tell(file))
        return ReadOutcome::kDamaged;
    if (!AllocDataBlock(block, length))
        return ReadOutcome::kNoMemory;
    if (File_ReadBlock(file, block, length) != 0)
        return ReadOutcome::kDamaged;
    return ReadOutcome::kRead;
}

ReadOutcome ReadDescriptionFile(FILE* file) {
    // The reads below are unbuffered, so the C library's position is the file position.
    const int32_t fileLength = File_GetLength(file);
    if (fileLength < 0)
        return ReadOutcome::kDamaged;
    SymbolDescriptionSetRecord& set = SymbolDescriptionSet;
    ReadOutcome outcome = ReadCountedBlock(file, fileLength, set.descriptionCount,
                                           set.descriptionBytes, set.descriptions);
    if (outcome != ReadOutcome::kRead)
        return outcome;
    outcome =
        ReadCountedBlock(file, fileLength, set.prototypeCount, set.prototypeBytes, set.prototypes);
    if (outcome != ReadOutcome::kRead)
        return outcome;
    for (int32_t& target : InkTargetTable)
        target = File_ReadInt32(file);
    // The matchers walk both blocks by the lengths they hold.
    if (File_ShortRead(file) || !SymbolDescriptionsWellFormed(set))
        return ReadOutcome::kDamaged;
    return ReadOutcome::kRead;
}

bool FinishRead(FILE* file, ReadOutcome outcome, const char16_t* path, void (*freeData)()) {
    // The file is closed on every outcome, and freeData frees only the tables of the file being
    // read.
    File_Close(file);
    if (outcome == ReadOutcome::kRead)
        return true;
    freeData();
    if (outcome == ReadOutcome::kDamaged)
        ReportDamagedFile(path);
    return false;
}

bool WriteBytes(const char16_t* path, const std::vector<uint8_t>& bytes) {
    FILE* file = File_Open(path, kFileWrite, true, 0);
    if (file == nullptr)
        return false;
    // Write and close both report success with null, and the file is closed even after a failed
    // write.
    const bool written =
        File_WriteBlock(file, bytes.data(), static_cast<int32_t>(bytes.size())) == nullptr;
    return File_Close(file) == nullptr && written;
}

} // namespace

bool ReadSymbolTemplates(const char16_t* path) {
    FreeTemplateData();
    FILE* file = File_Open(path, kFileRead, true, kReadBufferBytes);
    if (file == nullptr)
        return false;
    ReadOutcome outcome = ReadTemplateBlocks(file);
    if (outcome == ReadOutcome::kRead)
        outcome = ReadPerTypeTables(file);
    if (outcome == ReadOutcome::kRead)
        outcome = ReadSymbolListSets(file);
    return FinishRead(file, outcome, path, FreeTemplateData);
}

bool ReadSymbolDescriptions(const char16_t* path) {
    FreeDescriptionData();
    // Unbuffered, as ReadDescriptionFile's File_Tell comparison needs.
    FILE* file = File_Open(path, kFileRead, true, 0);
    if (file == nullptr)
        return false;
    return FinishRead(file, ReadDescriptionFile(file), path, FreeDescriptionData);
}

bool LoadSymbolDescriptions() {
    char16_t path[kPathUnits];
    if (!BuildResourcePath(path, u"Notation"))
        return false;
    return ReadSymbolDescriptions(path);
}

bool LoadSymbolData() {
    char16_t path[kPathUnits];
    if (!BuildResourcePath(path, u"Xxxdata"))
        return false;
    // Descriptions are loaded only once the templates have loaded.
    return ReadSymbolTemplates(path) && LoadSymbolDescriptions();
}

bool WriteSymbolTemplates(const char16_t* path) {
    std::vector<uint8_t> bytes;
    // When the encoder refuses the tables, no file is opened.
    if (!EncodeSymbolTemplates(ShapeTemplateSet, TypePartCounts, TypeDblwFlags, LRSymbolLists,
                               bytes))
        return false;
    return WriteBytes(path, bytes);
}

bool WriteSymbolDescriptions(const char16_t* path) {
    std::vector<uint8_t> bytes;
    EncodeSymbolDescriptions(SymbolDescriptionSet, InkTargetTable, bytes);
    return WriteBytes(path, bytes);
}
