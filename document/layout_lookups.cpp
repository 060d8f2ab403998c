/*
 * Answers questions about the current page's geometry from CurrentPageRecord and the drawn-object
 * and drawn-stave tables. Stave line heights come from per-staff line samples, calculated on first
 * use, or else from linear interpolation between a row's top and bottom. PrepareRenderLayout and
 * GoToPageAndFindObject load the page layout globals into a record before the tables are searched.
 * The first-shown tests scan a staff's token stream up to the current page's start, and the staff
 * area bounds use them to choose between full names and abbreviations for label widths.
 */
#include "document/layout_lookups.h"

#include "edit/instrument_abbreviation.h"
#include "score/neighbours/editor.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/recognition_driver.h"
#include "score/neighbours/render.h"
#include "score/neighbours/tracks_handwriting.h"
#include "document/score_pages.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "platform/settings_groups.h"
#include "pages/page_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Samples apply while recognition runs or a page-list entry is current, and never in score
// creation or handwritten score mode.
bool UseStoredLineSamples() {
    return (RecognitionProgress.running != 0 || CurrentPageEntry != -1) && !ScoreCreationMode &&
           !HandwrittenScoreMode;
}

size_t NameLength(const char16_t* name) {
    size_t n = 0;
    while (name != nullptr && n < kStaffNameUnits && name[n] != 0)
        ++n;
    return n;
}

int32_t DisplayRowSlot(int32_t row) {
    if (row < 0 || row >= DrawnStaveTable.count || row >= kMaxDrawnStaveRows)
        return -1;
    return DrawnStaveTable.rows[row].slot;
}

} // namespace

int32_t GetStaffLineY(const StaffLayoutRow& row, int32_t staff, int32_t line, int32_t x) {
    if (!UseStoredLineSamples() || staff < 0 || staff >= kStaffLayoutRows) {
        // Rows hold the bottom line's y in field 3, so the bottom line is line count - 1.
        if (row.lineCount <= 1)
            return row.top;
        float step = static_cast<float>(row.bottom - row.top) / (row.lineCount - 1);
        return row.top + static_cast<int32_t>(step * line + 0.5f);
    }
    if (!CurrentPageRecord.samplesPresent[staff])
        CalculateStavePositions(row, staff, CurrentPageRecord, 0);
    // Each sample covers width / kLineSamples pixels; x maps to the nearest sample, clamped to the
    // sample range, and a row of no width uses sample 0.
    double scale = (row.right - row.left) / static_cast<double>(kLineSamples);
    int32_t i = 0;
    if (scale > 0.0) {
        double at = (x - row.left) / scale + 0.5;
        i = static_cast<int32_t>(std::clamp(at, 0.0, kLineSamples - 1.0));
    }
    line = std::clamp(line, 0, kMaxStaveLines - 1);
    // Samples are stored relative to the row's top; the line index is clamped the same way.
    return CurrentPageRecord.lineSamples[staff][line][i] + row.top;
}

int32_t GetStaffTopLineY(const StaffLayoutRow& row, int32_t staff, int32_t x) {
    return GetStaffLineY(row, staff, 0, x);
}

void PrepareRenderLayout(bool noShift) {
    ScoreRecord& record = CurrentPageRecord;
    record.staveCount = PageLayoutRowCount;
    record.streams = ScoreStreams;
    record.streamLengths = ScoreStreamLengths;
    std::copy(std::begin(PageLayoutRows), std::end(PageLayoutRows), record.rows);
    if (noShift) {
        record.xOffset = 0;
        record.yOffset = 0;
        return;
    }
    for (int32_t i = 0; i < kStaffLayoutRows; ++i)
        ShiftStaffLayoutRow(record.rows[i], record.xOffset, record.yOffset);
}

int32_t GoToPageAndFindObject(int32_t page, int32_t slot, int32_t offset, ScoreRecord& record) {
    // Only the current record is reloaded, and only when it shows another page or has no anchors
    // yet; a page out of range gives -1 without changing page.
    if (&record == &CurrentPageRecord && (page != CurrentScorePage || record.anchorCount == 0)) {
        if (page < 1 || page > ScorePageCount)
            return -1;
        CurrentScorePage = page;
        LoadPageFile(false, false);
        record.streams = ScoreStreams;
        record.streamLengths = ScoreStreamLengths;
        record.staveCount = PageLayoutRowCount;
        std::copy(std::begin(PageLayoutRows), std::end(PageLayoutRows), record.rows);
        RelayoutCurrentPage();
    }
    int32_t rows = std::min<int32_t>(DrawnObjectTable.count, record.anchorCount);
    for (int32_t i = 0; i < rows; ++i)
        if (DrawnObjectTable.rows[i].slot == slot && DrawnObjectTable.rows[i].offset == offset)
            return i;
    return -1;
}

int32_t HitTestDrawnObjects(int32_t x, int32_t y, int32_t tolerance, const ScoreRecord* record) {
    if (record == nullptr)
        record = &CurrentPageRecord;
    int32_t rows = std::min<int32_t>(DrawnObjectTable.count, record->anchorCount);
    int32_t best = -1;
    int64_t bestDistance = 0;
    for (int32_t i = 0; i < rows; ++i) {
        const DrawnObject& o = DrawnObjectTable.rows[i];
        // A box narrower than the tolerance is widened so that small objects can be hit.
        int32_t hx = std::max((o.x0 + tolerance - o.x1) / 2, 0);
        int32_t hy = std::max((o.y0 + tolerance - o.y1) / 2, 0);
        if (x < o.x0 - hx || x >= o.x1 + hx || y < o.y0 - hy || y >= o.y1 + hy)
            continue;
        // The distance to the box centre is summed over both axes; on a tie the earlier row stays.
        int64_t d = std::abs(y - (o.y0 + o.y1) / 2) + std::abs(x - (o.x0 + o.x1) / 2);
        if (best < 0 || d * d < bestDistance) {
            best = i;
            bestDistance = d * d;
        }
    }
    return best;
}

void RelayoutCurrentPage() {
    if (!GeneralSettings.automaticPageMarginsLayout)
        return;
    // Both tables are emptied so the painting that follows starts from no rows.
    DrawnObjectTable.count = 0;
    DrawnStaveTable.count = 0;
    PaintScorePage(0, 0, nullptr, 100, 100, true);
    FitPageToContent();
}

void GetStaffAreaBounds(const ScoreRecord& record, Rect32* bounds, bool useMargins) {
    if (useMargins) {
        *bounds = {kPageMarginLeft, kPageMarginTop, record.pageWidth - kPageMarginRight,
                   record.pageHeight - kPageMarginBottom};
        return;
    }
    *bounds = {16384, 16384, -16384, -16384};
    int32_t dpi = record.resolution;
    int32_t staves = std::clamp(record.staveCount, 0, kStaffLayoutRows);
    for (int32_t i = 0; i < staves; ++i) {
        const StaffLayoutRow& row = record.rows[i];
        int32_t slot = DisplayRowSlot(i);
        size_t n = 0;
        if (slot >= 0 && slot < kStaffSlots)
            n = IsStaffGroupFirstShown(i, record) ? NameLength(record.staffNames[slot])
                                                  : NameLength(GetStaffAbbreviation(slot));
        // With dpi 340 a six-unit name gives 120 pixels, unless the floor from PageScaleDpi is
        // larger.
        int32_t label = std::max(20 * PageScaleDpi / 254, static_cast<int32_t>(n) * dpi / 17);
        // Staves of one instrument get a brace beside their label.
        if (IsSameInstrumentAsPrevious(i, record) || IsSameInstrumentAsPrevious(i + 1, record))
            label += dpi / 10;
        bounds->left = std::min(bounds->left, row.left - label);
        bounds->right = std::max<int32_t>(bounds->right, row.right);
        bounds->top = std::min(bounds->top, row.top - dpi / 2);
        bounds->bottom = std::max(bounds->bottom, row.bottom + dpi / 2);
    }
}

bool IsStaffFirstShown(int32_t row) {
    int32_t slot = DisplayRowSlot(row);
    if (slot < 0 || slot >= kStaffSlots)
        return false;
    // An earlier row showing the same slot makes this one a repeat.
    for (int32_t earlier = 0; earlier < row; ++earlier)
        if (DisplayRowSlot(earlier) == slot)
            return false;
    if (CurrentScorePage < 1 || CurrentScorePage > ScorePageCount)
        return true;
    const uint8_t* stream = ScoreStreams[slot];
    int32_t pageStart =
        std::min(PageStaffOffsets[CurrentScorePage][slot], ScoreStreamLengths[slot]);
    // Only skeleton markers may precede the page's start offset in the staff's stream; a token of
    // length 0 ends the scan and counts as first shown.
    for (int32_t at = 0; stream != nullptr && at < pageStart;) {
        if (!IsSkeletonMarker(stream[at]))
            return false;
        int32_t size = GetTokenLengthWithin(stream + at, pageStart - at, StreamVersion);
        if (size == 0)
            break;
        at += size;
    }
    return true;
}

bool IsStaffGroupFirstShown(int32_t row, const ScoreRecord& record) {
    if (!IsStaffFirstShown(row))
        return false;
    // Walks back, then forward, over adjacent rows of the same instrument; any of them already
    // shown makes the whole group not first shown.
    for (int32_t i = row; i > 0 && IsSameInstrumentAsPrevious(i, record); --i)
        if (!IsStaffFirstShown(i - 1))
            return false;
    for (int32_t i = row + 1; i < record.staveCount && IsSameInstrumentAsPrevious(i, record); ++i)
        if (!IsStaffFirstShown(i))
            return false;
    return true;
}

bool IsEntryHandwritten(int32_t entry) {
    return entry >= 0 && entry < PageEntryCount &&
           (PageTable[entry].flags & kPageEntryHandwritten) != 0;
}

bool IsCurrentEntryHandwritten() {
    return IsEntryHandwritten(CurrentPageEntry);
}
