/*
 * Turns the recognition driver's stave records and sampled lines into EngineStaves and refines
 * them. SetupRecognitionStaves calls CheckDriverStaves first, which rejects a bad set before
 * anything is written, so a refusal leaves the engine state untouched. Inside RunEngineStage the
 * staves are then loaded and passed through AdjustStaves once per line count. They are then
 * measured for PageStaveSpace and MaxStaveSpace, given their systems from each record's group
 * field, and finished by the brace, system-end and segment-marking stages. An engine fault
 * anywhere in that sequence ends the set-up with 1.
 */
#include "engine/pipeline/recognition_staves.h"

#include <algorithm>
#include <iterator>

#include "engine/core/engine_fault.h"
#include "engine/pipeline/engine_entry.h"
#include "engine/core/engine_state.h"
#include "engine/core/error_tokens.h"
#include "engine/core/vertical_segments.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/recognition_cancel.h"
#include "engine/symbols/stave_assembly.h"
#include "engine/symbols/stave_finish.h"
#include "engine/symbols/stave_line_chains.h"
#include "engine/symbols/stave_search_state.h"
#include "engine/symbols/stave_systems.h"
#include "platform/ui_services.h"

namespace {

// The line counts in the order the adjustment passes refine them, with the progress shown
// before each.
constexpr int32_t kAdjustedLineCounts[] = {5, 6, 4, 3, 2, 1};
// Paired by index with kAdjustedLineCounts: the loop runs over the size of that array, so the two
// must stay the same length.
constexpr int32_t kAdjustProgress[] = {30, 50, 60, 70, 80, 90};

const int16_t* RecordOf(const int16_t* records, int32_t i) {
    return records + static_cast<size_t>(i) * kStaveRecordFields;
}

const int16_t* LineSamples(const int16_t* samples, int32_t stave, int32_t line) {
    return samples +
           (static_cast<size_t>(stave) * kDriverLinesPerStave + line) * kDriverLineSamples;
}

// The record's column range held to the page; a negative column counts as 0.
void ClampedColumns(const int16_t* record, int32_t* first, int32_t* end) {
    *first = std::clamp<int32_t>(record[kRecordLeft], 0, PageBits.width);
    *end = std::clamp<int32_t>(record[kRecordRight], 0, PageBits.width);
}

bool RecordIsSound(const int16_t* record, const int16_t* samples, int32_t stave) {
    const int32_t lines = record[kRecordLineCount];
    if (lines < 1 || lines > kDriverLinesPerStave)
        return false;
    int32_t first = 0;
    int32_t end = 0;
    ClampedColumns(record, &first, &end);
    // A right column at or left of the clamped first column leaves no column. A record lying
    // wholly right of the page clamps both ends to the width, so it fails here.
    if (end <= first)
        return false;
    // Every sample of a used line is read for some column; each must lie on the page.
    const int32_t top = record[kRecordTop];
    for (int32_t j = 0; j < lines; ++j) {
        const int16_t* line = LineSamples(samples, stave, j);
        for (int32_t s = 0; s < kDriverLineSamples; ++s) {
            const int32_t row = top + line[s];
            if (row < 0 || row >= PageBits.height)
                return false;
        }
    }
    return true;
}

// Two lines get a middle line between them; three become five with a line between each pair.
void CompleteFewLines(EngineStave* stave) {
    int32_t** lines = stave->lines;
    if (stave->lineCount == 2) {
        for (int32_t c = stave->firstColumn; c < stave->endColumn; ++c) {
            lines[2][c] = lines[1][c];
            lines[1][c] = (lines[0][c] + lines[2][c]) / 2;
        }
        stave->lineCount = 3;
    } else if (stave->lineCount == 3) {
        for (int32_t c = stave->firstColumn; c < stave->endColumn; ++c) {
            // All three values are read first because indices 1 and 2 are overwritten below. Rows
            // 0, 20 and 40 become 0, 10, 20, 30 and 40.
            const int32_t a = lines[0][c];
            const int32_t b = lines[1][c];
            const int32_t d = lines[2][c];
            lines[1][c] = (a + b) / 2;
            lines[2][c] = b;
            lines[3][c] = (b + d) / 2;
            lines[4][c] = d;
        }
        stave->lineCount = 5;
    }
}

void LoadDriverStave(EngineStave* stave, const int16_t* record, const int16_t* samples,
                     int32_t index) {
    *stave = {};
    AllocEngineStaveArrays(stave);
    for (int32_t j = 0; j < kMaxStaveLines; ++j)
        std::fill(stave->lines[j], stave->lines[j] + PageBits.width, kUnknownLineValue);
    stave->lineCount = record[kRecordLineCount];
    stave->lineThickness = PageLineThickness;
    stave->lineSpread = PageLineSpread + 512;
    stave->joinFlag = 0;
    ClampedColumns(record, &stave->firstColumn, &stave->endColumn);
    EngineCheck(stave->endColumn > stave->firstColumn && stave->lineCount >= 1 &&
                stave->lineCount <= kDriverLinesPerStave);

    const int32_t first = stave->firstColumn;
    const int64_t width = stave->endColumn - first;
    const int32_t top = record[kRecordTop];
    for (int32_t j = 0; j < stave->lineCount; ++j) {
        const int16_t* line = LineSamples(samples, index, j);
        int32_t* values = stave->lines[j];
        for (int32_t c = first; c < stave->endColumn; ++c) {
            // The column's share of the range picks its sample. Over 512 columns, column first +
            // 256 reads sample 256 x 1024 / 512 = 512. Since c - first < width, s stays below
            // 1024.
            const int64_t s = (int64_t{c - first} * kDriverLineSamples) / width;
            // Rows are stored x1024: sample 5 under a top row of 100 gives 105 x 1024.
            values[c] = (line[s] + top) * 1024;
        }
    }
    CompleteFewLines(stave);
    InterpolateStaveLineGaps(stave);
}

} // namespace

ErrorToken CheckDriverStaves(const int16_t* records, const int16_t* samples, int32_t count) {
    if (count < 0 || count > kMaxDriverStaves)
        return kTokenBadStaveRecord;
    if (count > 0 && (records == nullptr || samples == nullptr))
        return kTokenBadStaveRecord;
    for (int32_t i = 0; i < count; ++i)
        if (!RecordIsSound(RecordOf(records, i), samples, i))
            return kTokenBadStaveRecord;
    return nullptr;
}

void LoadDriverStaves(const int16_t* records, const int16_t* samples, int32_t count) {
    CheckEnginePointer(PageBits.rows);
    CheckEngineIndex(count, kEngineStaveCapacity + 1);
    if (PageLineThickness != 0) {
        // A stave search ran since the last reset: the page is measured, its staves go.
        for (int32_t i = 0; i < EngineStaveCount; ++i)
            FreeEngineStaveArrays(&EngineStaves[i]);
    } else {
        // The line thickness and skew come from the page's runs; a cancelled scan leaves them
        // as far as it got, which the adjustment passes tolerate.
        FindVerticalSegments(CheckUserCancel);
        PrepareStaveSearch(nullptr);
    }
    EngineStaveCount = count;
    for (int32_t i = 0; i < count; ++i)
        LoadDriverStave(&EngineStaves[i], RecordOf(records, i), samples, i);
}

int32_t SetupRecognitionStaves(const int16_t* records, const int16_t* samples, int32_t count) {
    // Refused records are reported outside RunEngineStage, and the function returns before any
    // engine state changes.
    const ErrorToken refused = CheckDriverStaves(records, samples, count);
    if (refused != nullptr) {
        ReportEngineError(refused);
        return 1;
    }
    const ErrorToken fault = RunEngineStage([&] {
        LoadDriverStaves(records, samples, count);
        for (size_t k = 0; k < std::size(kAdjustedLineCounts); ++k) {
            UiSetProgress(kAdjustProgress[k]);
            AdjustStaves(kAdjustedLineCounts[k]);
        }
        PageStaveSpace = EstimatePageStaveSize();
        MaxStaveSpace = ComputeMaxStaveSpace();
        // Systems are set only after loading, since LoadDriverStave clears each stave to zero. The
        // braces and system ends that follow run once every stave has its group.
        for (int32_t i = 0; i < count; ++i)
            EngineStaves[i].system = RecordOf(records, i)[kRecordGroup];
        FindSystemBraces();
        AlignSystemEnds();
        MarkSegmentsOnStaveLines();
        UiSetProgress(100);
    });
    return fault != nullptr ? 1 : 0;
}
