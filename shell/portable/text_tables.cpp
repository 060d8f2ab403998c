#include "shell/portable/text_tables.h"

#include "platform/alloc_or_report.h"
#include "platform/binary_file.h"
#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/message_text.h"
#include "platform/program_folders.h"

#include <cstdlib>
#include <cstring>

uint8_t* ContourTable;
TextTableBlock TextTables[kTextTableCount];
const char16_t* const kTextTableFileNames[kTextTableCount] = {
    u"insttypetext", u"instrtext", u"insttypetextD", u"instrtextD", u"insttypetextI", u"instrtextI",
    u"compotext",    u"lyrictext", u"exprtext",      u"techntext",  u"tempotext"};
TextCharDefinition TextCharDefinitions[kTextCharCapacity];
int32_t TextCharDefinitionCount;

namespace {

constexpr int32_t kMsgCannotOpenPrefix = 25013;
constexpr int32_t kMsgDataFileDamaged = 26140; // followed by the path
constexpr char16_t kContourFileName[] = u"otable";
constexpr char16_t kTextCharFileName[] = u"TextChrs";
constexpr int32_t kTextCharRecordBytes = kTextCharValues * 4;
// Zero bytes kept after each text table's bytes.
constexpr int32_t kTableGuardBytes = 2;

// A message that ends with a file's path ("cannot open", "damaged"), in the error box.
void ReportFileProblem(int32_t messageId, const char16_t* path) {
    char16_t text[512];
    FormatText(text, 512, u"%s%s", LoadMessageText(messageId).c_str(), path);
    ShowErrorMessage(text);
}

void ReportCannotOpen(const char16_t* path) {
    ReportFileProblem(kMsgCannotOpenPrefix, path);
}

bool AllocBlock(uint8_t** block, size_t bytes, int32_t messageId) {
    void* memory = nullptr;
    if (!AllocOrReport(&memory, bytes, messageId, true))
        return false;
    *block = static_cast<uint8_t*>(memory);
    return true;
}

// Reads one text table whole into a block with its guard bytes; false after a message.
bool LoadTextTable(TextTableId id) {
    char16_t path[kPathUnits];
    if (!BuildResourcePath(path, kTextTableFileNames[id])) {
        ReportCannotOpen(kTextTableFileNames[id]);
        return false;
    }
    FILE* file = File_Open(path, kFileRead, false, 0);
    if (file == nullptr) {
        ReportCannotOpen(path);
        return false;
    }
    const int32_t length = File_GetLength(file);
    uint8_t* bytes = nullptr;
    if (length < 0 || !AllocBlock(&bytes, static_cast<size_t>(length) + kTableGuardBytes,
                                  kMsgNoMemoryToLoadProgram)) {
        File_Close(file);
        if (length < 0)
            ReportCannotOpen(path);
        return false;
    }
    const bool complete = File_ReadBlock(file, bytes, length) == 0;
    File_Close(file);
    if (!complete) {
        std::free(bytes);
        ReportCannotOpen(path);
        return false;
    }
    std::memset(bytes + length, 0, kTableGuardBytes);
    TextTables[id] = {bytes, length};
    return true;
}

} // namespace

bool PrepareLookupTables() {
    if (GridOffsetTable == nullptr &&
        !AllocBlock(&GridOffsetTable, kGridOffsetTableBytes, kMsgInsufficientMemoryToLoad))
        return false;
    if (ContourTable == nullptr &&
        !AllocBlock(&ContourTable, kContourTableBytes, kMsgInsufficientMemoryToLoad))
        return false;
    FillGridOffsetTable(GridOffsetTable);
    FillBitCountTable();
    return true;
}

bool LoadContourTable() {
    char16_t path[kPathUnits];
    if (ContourTable == nullptr || !BuildResourcePath(path, kContourFileName))
        return false;
    FILE* file = File_Open(path, kFileRead, false, 0);
    if (file == nullptr) {
        ReportCannotOpen(path);
        return false;
    }
    // Every state and neighbour code must have its move: a shorter file is damaged.
    const bool whole = File_GetLength(file) == kContourTableBytes &&
                       File_ReadBlock(file, ContourTable, kContourTableBytes) == 0;
    File_Close(file);
    if (!whole)
        ReportFileProblem(kMsgDataFileDamaged, path);
    return whole;
}

bool LoadTextTableFiles() {
    for (int32_t id = 0; id < kTextTableCount; ++id) {
        if (TextTables[id].bytes != nullptr)
            continue;
        if (!LoadTextTable(static_cast<TextTableId>(id)))
            return false;
    }
    return true;
}

void LoadTextCharDefinitions() {
    TextCharDefinitionCount = 0;
    char16_t path[kPathUnits];
    if (!BuildResourcePath(path, kTextCharFileName))
        return;
    FILE* file = File_Open(path, kFileRead, false, 0);
    if (file == nullptr) {
        ReportCannotOpen(path);
        return;
    }
    const int32_t declared = File_ReadInt32(file);
    bool damaged = File_ShortRead(file) || declared < 0;
    // Records are kept only when read whole, so a short file keeps what it holds and a count
    // above what the table can hold never reaches the readers.
    for (int32_t i = 0; !damaged && i < declared && i < kTextCharCapacity; ++i) {
        if (File_ReadBlock(file, TextCharDefinitions[i].values, kTextCharRecordBytes) != 0) {
            damaged = true;
            break;
        }
        TextCharDefinitionCount = i + 1;
        if (declared > kTextCharMostRecords) {
            ShowErrorMessage(LoadMessageText(kMsgTextDefinitionsLimit).c_str());
            break;
        }
    }
    File_Close(file);
    // Text recognition goes on with the records that were whole; the user learns why it reads
    // worse.
    if (damaged)
        ReportFileProblem(kMsgDataFileDamaged, path);
}

void FreeTextTables() {
    std::free(GridOffsetTable);
    GridOffsetTable = nullptr;
    std::free(ContourTable);
    ContourTable = nullptr;
    for (TextTableBlock& table : TextTables) {
        std::free(table.bytes);
        table = {};
    }
    TextCharDefinitionCount = 0;
}
