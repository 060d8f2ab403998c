/*
 * Reads a stave position file into the page layout. The count and six int32 fields per stave are
 * read, and each stave is clamped to the image. Each stave then becomes a layout row plus evenly
 * spaced line offsets. A stave whose joined field is 0 starts a new group, unless ink in the image
 * links its left end to the stave above. The layout is cleared only after every entry has been
 * read, so a refused file leaves it as it was.
 */
#include "pages/stave_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/binary_file.h"
#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/ui_services.h"
#include "platform/uni_file.h"

namespace {

// Two staves belong to one system when ink joins them at their left ends on at least this
// percentage of the rows between them.
constexpr int32_t kJoinedInkPercent = 90;
// Units of the texts of the error box.
constexpr int32_t kMessageUnits = 512;

// Lets the unique_ptr close the stream on every return path of ReadStaveFile.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

struct StaveEntry {
    int32_t lines;
    int32_t joined;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// Fails without touching *value when fewer than 4 bytes remain. The top byte goes through uint32_t
// so its shift into the sign bit is well defined: bytes 01 00 00 80 give INT32_MIN + 1.
bool ReadInt32(FILE* file, int32_t* value) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, file) != 4)
        return false;
    *value =
        static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
}

// The message is the loaded prefix followed directly by the path.
void ShowFileError(int32_t stringId, const char16_t* path) {
    char16_t prefix[64];
    UiLoadString(stringId, prefix, 64);
    char16_t text[kMessageUnits];
    FormatText(text, kMessageUnits, u"%s%s", prefix, path);
    ShowErrorMessage(text);
}

// Keeps a stave inside the image (or the 16-bit range of the layout when there is no image).
void ClampToPage(StaveEntry* e, const StaveFilePage& page) {
    // maxX and maxY go to -1 for an empty image, so the max(..., 0) below keeps every clamp range
    // valid.
    const int32_t maxX = page.pixels != nullptr ? page.width - 1 : INT16_MAX;
    const int32_t maxY = page.pixels != nullptr ? page.height - 1 : INT16_MAX;
    e->lines = std::clamp(e->lines, 1, kStaveFileLines);
    e->left = std::clamp(e->left, 0, std::max(maxX, 0));
    e->top = std::clamp(e->top, 0, std::max(maxY, 0));
    // Width and height are clamped after left and top, so the right and bottom ends stay inside
    // too: with maxX 2479 and left 100, width is cut to at most 2379.
    e->width = std::clamp(e->width, 0, std::max(maxX - e->left, 0));
    e->height = std::clamp(e->height, 0, std::max(maxY - e->top, 0));
}

// Whether ink joins two staves at their left ends: of the rows between the upper stave's bottom
// line and the lower stave's top line, enough have ink near the lower stave's left x.
bool InkJoinsStaves(const StaveFilePage& page, int32_t previousBottom, int32_t top, int32_t left) {
    if (page.pixels == nullptr || top <= previousBottom)
        return false;
    // The band is an eighth of an inch each side of left and is widened to whole bytes. At 300 dpi
    // with left 100, band is 37 and bytes 7 to 17 are read, which is pixels 56 to 143.
    const int32_t band = page.dpi / 8;
    const int32_t firstByte = std::max(left - band, 0) / 8;
    const int32_t endX = std::min(left + band, page.width);
    const int32_t endByte = (endX + 7) / 8;
    int32_t inked = 0;
    // A row counts once however many of its bytes are inked.
    for (int32_t y = previousBottom + 1; y <= top && y < page.height; ++y) {
        const uint8_t* row = page.pixels + int64_t{y} * page.rowBytes;
        for (int32_t b = firstByte; b < endByte; ++b)
            if (row[b] != 0) {
                ++inked;
                break;
            }
    }
    // The check at the start keeps the divisor positive. Rows below the image still count in it,
    // so they can only lower the share. Example: 18 inked of 20 rows gives exactly 90.
    return inked * 100 / (top - previousBottom) >= kJoinedInkPercent;
}

// With lines clamped to 1..6: 4 or 6 lines give 1, 1 to 3 lines give 2, and 5 lines give 0.
int16_t StaveKind(int32_t lines) {
    if (lines == 4 || lines == 6)
        return 1;
    return lines <= 3 ? 2 : 0;
}

} // namespace

bool ReadStaveFile(const char16_t* path, const StaveFilePage& page, StaveFileLayout* layout) {
    std::unique_ptr<FILE, FileCloser> file(UniFopen(path, u"rb"));
    if (!file) {
        ShowFileError(kMsgFileCannotOpenPrefix, path);
        return false;
    }
    int32_t count = 0;
    if (!ReadInt32(file.get(), &count)) {
        ShowFileError(kMsgFileNotLoadedCorrectly, path);
        return false;
    }
    // Clamping first keeps a negative or oversized count from indexing past entries; staves past
    // the 64th are never read.
    count = std::clamp(count, 0, kMaxStaveFileStaves);
    StaveEntry entries[kMaxStaveFileStaves];
    for (int32_t k = 0; k < count; ++k) {
        StaveEntry& e = entries[k];
        if (!ReadInt32(file.get(), &e.lines) || !ReadInt32(file.get(), &e.joined) ||
            !ReadInt32(file.get(), &e.left) || !ReadInt32(file.get(), &e.top) ||
            !ReadInt32(file.get(), &e.width) || !ReadInt32(file.get(), &e.height)) {
            ShowFileError(kMsgFileNotLoadedCorrectly, path);
            return false;
        }
        // Each stave is clamped as soon as it is read, before any group test uses it.
        ClampToPage(&e, page);
    }

    *layout = StaveFileLayout{};
    layout->staveCount = count;
    // The first stave starts group 1 unless its joined field is non-zero; in that case it stays in
    // group 0.
    int32_t group = 0;
    for (int32_t k = 0; k < count; ++k) {
        const StaveEntry& e = entries[k];
        const int32_t right = e.left + e.width;
        const int32_t bottom = e.top + e.height;
        // A join marked in the file keeps the previous group without any ink test.
        if (e.joined == 0) {
            const bool sameSystem =
                k > 0 && e.top > entries[k - 1].top + entries[k - 1].height &&
                InkJoinsStaves(page, entries[k - 1].top + entries[k - 1].height, e.top, e.left);
            if (!sameSystem)
                ++group;
        }
        int16_t* row = layout->rows[k];
        row[0] = static_cast<int16_t>(e.left);
        row[1] = static_cast<int16_t>(e.top);
        row[2] = static_cast<int16_t>(right);
        row[3] = static_cast<int16_t>(bottom);
        row[4] = 0;
        row[5] = static_cast<int16_t>(group);
        row[6] = static_cast<int16_t>(e.lines);
        row[7] = 1;
        row[8] = static_cast<int16_t>((e.left + right) / 2);
        row[9] = static_cast<int16_t>(e.top);
        row[10] = static_cast<int16_t>(e.top);
        row[11] = StaveKind(e.lines);
        // Fields 12-15 hold the line spacing, a float64 of 0.0.
        row[16] = -1;
        row[17] = -1;
        // Offsets round to the nearest pixel: a 5-line stave of height 41 gets 0, 10, 21, 31, 41.
        // A single line gets 0.
        for (int32_t l = 0; l < e.lines; ++l)
            layout->lineOffsets[k][l] =
                e.lines == 1 ? 0
                             : static_cast<int16_t>(std::trunc(
                                   static_cast<double>(e.height) * l / (e.lines - 1) + 0.5));
    }
    return true;
}

void FillStaveLineSamples(const StaveFileLayout& layout, int32_t stave,
                          int16_t samples[kStaveFileLines][kStaveLineSamples]) {
    // The line count is clamped again, so a row holding any count cannot overrun samples.
    const int32_t lines = std::clamp<int32_t>(layout.rows[stave][6], 0, kStaveFileLines);
    for (int32_t l = 0; l < lines; ++l)
        std::fill(samples[l], samples[l] + kStaveLineSamples, layout.lineOffsets[stave][l]);
}
