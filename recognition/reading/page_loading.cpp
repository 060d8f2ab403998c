/*
 * Fills RecognitionPageRecord from the page-table entry RecognitionProgress.page: it first drops
 * any images left from the previous page, then reads the 1-bit scan, adds an optional 8-bit grey
 * image of the same size, and last takes the resolution, clears the border and reads the page's
 * data file. It also derives a score title from a page file name into one static buffer, and reads
 * anchor rows of the loaded record, answering a zero row outside the stored rows.
 */
#include "recognition/reading/page_loading.h"

#include "document/score_page_files.h"
#include "pages/image_file.h"
#include "pages/page_files.h"
#include "pages/page_names.h"
#include "pages/page_preparation.h"
#include "pages/page_table.h"
#include "pages/scan_file.h"
#include "platform/error_messages.h"
#include "platform/message_text.h"
#include "platform/sprite_area.h"
#include "platform/sprite_messages.h"
#include "platform/tiff_file.h"
#include "platform/uni_file.h"
#include "recognition/driver/recognition_progress_state.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The "Score " that begins the names of scores the program numbered itself.
constexpr int32_t kMsgScoreNamePrefix = 10459;

// Both pointers are nulled after freeing, so calling this again, or reading the record after a
// failed load, never meets a freed area.
void FreeRecordImages(ScoreRecord& record) {
    FreeSpriteArea(record.pageImageArea);
    record.pageImageArea = nullptr;
    FreeSpriteArea(record.originalImageArea);
    record.originalImageArea = nullptr;
}

// The page's grey twin: an 8-bit image of the page's own size, else none.
SpriteArea* LoadGreyTwin(const std::u16string& path, const PageImageInfo& page) {
    if (!UniPathExists(path.c_str()))
        return nullptr;
    ImageFileInfo info{};
    if (ReadImageFileInfo(path.c_str(), &info) != nullptr ||
        NormaliseSpriteMode(info.mode) != kSpriteMode8Bit)
        return nullptr;
    SpriteArea* area = AllocSpriteArea(int64_t{info.areaSize} + 8);
    if (area == nullptr)
        return nullptr;
    area->areaSize = info.areaSize + 8;
    char name[12] = {};
    SpriteInfo grey{};
    // Any failure after the allocation frees the area and yields no twin, including a grey image
    // whose width or height differs from the 1-bit page.
    if (LoadTiffToSprite(area, path.c_str()) != nullptr || Sprite_GetName(area, name) == 0 ||
        Sprite_ReadInfo(area, name, &grey) != nullptr || grey.width != page.width ||
        grey.height != page.height) {
        FreeSpriteArea(area);
        return nullptr;
    }
    return area;
}

} // namespace

bool ReadPageScan() {
    ScoreRecord& record = RecognitionPageRecord;
    // Freed before any check, so every early false return leaves the record without a page image
    // rather than with the previous page's.
    FreeRecordImages(record);
    const int32_t index = RecognitionProgress.page;
    if (!IsValidPageEntry(index))
        return false;
    const PageEntry& entry = PageTable[index];
    const std::u16string path = PageScanFilePath(entry.id);
    SpriteArea* area = nullptr;
    if (const ErrorBlock* error = ReadScanFile(path.c_str(), &area)) {
        ReportUnlessShown(error);
        return false;
    }
    char name[12] = {};
    SpriteInfo info{};
    // The name must be read before the info, because Sprite_ReadInfo looks the sprite up by that
    // name.
    if (Sprite_GetName(area, name) == 0 || Sprite_ReadInfo(area, name, &info) != nullptr ||
        NormaliseSpriteMode(info.mode) != kSpriteMode1Bit) {
        // Not a 1-bit page: a scan file of another program or a damaged one.
        FreeSpriteArea(area);
        ShowErrorMessage(LoadMessageText(kMsgSpriteNotFound).c_str());
        return false;
    }
    record.pageImageArea = area;
    std::memcpy(record.imageName, name, sizeof record.imageName);
    record.imageInfo = {info.width, info.height, info.mask, info.mode};
    // The twin is compared with record.imageInfo, so this must follow the line that fills it.
    record.originalImageArea = LoadGreyTwin(path + u".tif", record.imageInfo);
    record.resolution = entry.resolution;
    ClearImageBorder(area);
    // A mutable copy, since ReadPageDataFile takes the entry index by pointer.
    int32_t entryIndex = index;
    ReadPageDataFile(&record, &entryIndex);
    return true;
}

const char16_t* ScoreTitleFromPageName(const char16_t* name) {
    static char16_t title[kScoreTitleUnits];
    const std::u16string given = name != nullptr ? name : u"";
    const std::u16string prefix = LoadMessageText(kMsgScoreNamePrefix);
    std::u16string text;
    // Example: with the prefix "Score " and the name "Score 12 copy.tif", end moves past "1" and
    // "2" and stops at the space, so text is "Score 12"; with no digits after the prefix, text is
    // the prefix alone.
    if (!prefix.empty() && given.starts_with(prefix)) {
        size_t end = prefix.size();
        while (end < given.size() && given[end] >= u'0' && given[end] <= u'9')
            ++end;
        text = given.substr(0, end);
    } else {
        text = MakeScoreTitleFromName(given.c_str());
    }
    // An empty result (a null name becomes empty here) falls back to the name as given, which may
    // itself be empty.
    if (text.empty())
        text = given;
    // At most kScoreTitleUnits - 1 units are kept, leaving room for the terminator.
    const size_t units = std::min<size_t>(text.size(), kScoreTitleUnits - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(units), title);
    title[units] = 0;
    return title;
}

ObjectAnchor* CopyRecognisedAnchorRow(int32_t index, ObjectAnchor* out) {
    // Checking both anchorCount and kAnchorRowsAllocated keeps the read inside the array even when
    // the count exceeds the allocated rows; a negative index also yields the zero row.
    const ScoreRecord& record = RecognitionPageRecord;
    *out = index >= 0 && index < record.anchorCount && index < kAnchorRowsAllocated
               ? record.anchors[index]
               : ObjectAnchor{};
    return out;
}

int32_t GetRecognisedAnchorInt3(int32_t index) {
    ObjectAnchor row;
    return CopyRecognisedAnchorRow(index, &row)->y1;
}

int32_t GetRecognisedAnchorInt2(int32_t index) {
    ObjectAnchor row;
    return CopyRecognisedAnchorRow(index, &row)->y0;
}
