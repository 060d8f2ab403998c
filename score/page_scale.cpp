#include "score/score_record.h"

#include <algorithm>
#include <iterator>

namespace {

// The widest line spacing a page of 16-bit positions can hold.
constexpr double kMaxLineSpacing = 32767.0;

int32_t RowHeight(const StaffLayoutRow& row) {
    return row.bottom - row.top;
}

// The smallest height a stave of lines lines may have on this page: a little below the
// height of the tallest stave that is still within a third of the smallest, so that a page of
// small ossia staves next to full staves keeps both.
int32_t MinimumStaveHeight(const StaffLayoutRow* rows, int32_t count, int32_t lines, int32_t unit) {
    int32_t smallest = -1;
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].lineCount == lines && (smallest < 0 || RowHeight(rows[i]) < smallest))
            smallest = RowHeight(rows[i]);
    if (smallest < 0)
        return 0;
    int32_t limit = smallest * 4 / 3 - 2 * unit;
    int32_t chosen = -1;
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].lineCount == lines && RowHeight(rows[i]) >= limit)
            chosen = RowHeight(rows[i]);
    if (chosen < 0)
        return smallest - unit;
    return std::min(chosen - unit, limit);
}

} // namespace

double EstimateRowStaveSpacing(const StaffLayoutRow* rows, int32_t count, int32_t index,
                               int32_t dpi) {
    const StaffLayoutRow& row = rows[index];
    if (row.kind != 2 && row.lineCount > 1)
        return static_cast<double>(RowHeight(row)) / (row.lineCount - 1);
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].lineCount == 5 && RowHeight(rows[i]) >= MinStaveHeightByLines[5])
            return RowHeight(rows[i]) / 4.0;
    // A stored spacing is taken only within what a 16-bit page can show, so that a damaged
    // file's value cannot carry the average out of range.
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].lineSpacing >= 1.0 && rows[i].lineSpacing <= kMaxLineSpacing)
            return rows[i].lineSpacing;
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].lineCount == 2)
            return RowHeight(rows[i]) / 2.0;
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].lineCount > 2)
            return static_cast<double>(RowHeight(rows[i])) / (rows[i].lineCount - 1);
    return dpi / 12.0;
}

void SetPageScale(const ScoreRecord& record) {
    int32_t dpi = record.resolution;
    int32_t count = std::clamp(record.staveCount, 0, kMaxPageStaves);
    const StaffLayoutRow* rows = record.rows;
    PageScaleDpi = dpi;
    if (dpi <= 0) {
        // A page without a resolution has no scale; nothing below can be measured.
        PageScaleTo02mm = PageScaleTo01mm = PageScaleTo05mm = 0.0;
        std::fill(std::begin(MinStaveHeightByLines), std::end(MinStaveHeightByLines), 0);
        AverageStaveHeight = 0;
        MaxStaveWidth = 0;
        return;
    }
    PageScaleTo02mm = 127.0 / dpi;
    PageScaleTo01mm = 254.0 / dpi;
    PageScaleTo05mm = 50.8 / dpi;
    int32_t unit = std::max(dpi / 100, 1);
    for (int32_t lines = 0; lines <= 6; ++lines)
        MinStaveHeightByLines[lines] = MinimumStaveHeight(rows, count, lines, unit);

    double average = 0.0;
    bool found = false;
    for (int32_t lines : {5, 6, 4}) {
        int64_t sum = 0;
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i)
            if (rows[i].lineCount == lines && RowHeight(rows[i]) >= MinStaveHeightByLines[lines]) {
                sum += RowHeight(rows[i]);
                ++n;
            }
        if (n > 0) {
            average = static_cast<double>(sum / n);
            found = true;
            break;
        }
    }
    if (!found && count > 0) {
        double sum = 0.0;
        for (int32_t i = 0; i < count; ++i)
            sum += 4.0 * EstimateRowStaveSpacing(rows, count, i, dpi);
        average = sum / count;
    }
    int32_t height = static_cast<int32_t>(average * 254.0 / dpi);
    AverageStaveHeight = height > 0 ? std::min(height, 255) : 0;

    int32_t widest = 0;
    for (int32_t i = 0; i < count; ++i)
        widest = std::max(widest, rows[i].right - rows[i].left);
    MaxStaveWidth = static_cast<int32_t>(widest * 254.0 / dpi);
}
