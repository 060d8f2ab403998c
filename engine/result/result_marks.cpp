// Slurs, dynamics, flow controls, floating symbols, texts and lyrics of the page result, as the
// result-assembly stages file them under their engine staves.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_frames.h"
#include "engine/result/result_lists.h"
#include "engine/result/result_records.h"
#include "engine/symbols/engine_staves.h"

namespace {

// Slurs whose ends lie this close or closer, in result units, are not kept.
constexpr int32_t kShortestSlur = 8;

// Finds the result stave of an engine stave through its system and its place in that system.
ResultStave* ResultStaveOfEngineStave(int32_t engineStave) {
    return ResultStaveOf(GetEngineStaveSystem(engineStave), GetEngineStaveInSystem(engineStave));
}

// A height in pixels x1024 in sixteenths of the page stave space.
int32_t ResultHeight(int32_t height1024) {
    EngineCheck(PageStaveSpace > 0);
    // For example, 10240 (10 pixels x1024) with PageStaveSpace 20480 gives 163840 / 20480 = 8
    // sixteenths.
    return static_cast<int32_t>(DivideRoundHalfAway(int64_t{height1024} * 16, PageStaveSpace));
}

// Copies at most limit characters and terminates the copy.
void CopyText(char* destination, const char* text, size_t limit) {
    // strnlen stops at limit, so destination needs limit + 1 bytes; a null text is stored as an
    // empty string.
    const size_t length = text != nullptr ? strnlen(text, limit) : 0;
    std::memcpy(destination, text != nullptr ? text : "", length);
    destination[length] = 0;
}

// The stave frame row and column are taken at the box centre, and c0 and c1 at its left and right
// edges (0 when left of the stave). The box itself stays in page pixels, and every link word
// starts unset at -1.
void FillMark(ResultMark* mark, int32_t engineStave, int32_t type, int32_t left, int32_t top,
              int32_t right, int32_t bottom) {
    const int32_t centreRow = (top + bottom) / 2;
    const int32_t centreColumn = (left + right) / 2;
    mark->type = type;
    mark->r = StaveRelativeY(engineStave, centreRow, centreColumn);
    mark->c = StaveRelativeX(engineStave, centreColumn);
    mark->c0 = StaveRelativeX(engineStave, left);
    mark->c1 = StaveRelativeX(engineStave, right);
    mark->boxLeft = left;
    mark->boxTop = top;
    mark->boxRight = right;
    mark->boxBottom = bottom;
    std::fill(std::begin(mark->linkWords), std::end(mark->linkWords), -1);
}

} // namespace

void AddResultDynamic(int32_t engineStave, int32_t type, int32_t left, int32_t top, int32_t right,
                      int32_t bottom) {
    ResultStave* stave = ResultStaveOfEngineStave(engineStave);
    // AppendResultItem grows the list by one zeroed record and faults when memory runs out.
    FillMark(AppendResultItem(stave->dynamics), engineStave, type, left, top, right, bottom);
}

void AddFlowControlEntry(int32_t engineStave, int32_t type, int32_t left, int32_t top,
                         int32_t right, int32_t bottom) {
    ResultStave* stave = ResultStaveOfEngineStave(engineStave);
    FillMark(AppendResultItem(stave->flowcontrols), engineStave, type, left, top, right, bottom);
}

void AddFloatingSymbolEntry(int32_t engineStave, int32_t type, int32_t left, int32_t top,
                            int32_t right, int32_t bottom) {
    ResultStave* stave = ResultStaveOfEngineStave(engineStave);
    // Filled like FillMark, but without c0 and c1.
    ResultFloatingSymbol* symbol = AppendResultItem(stave->floatingsymbols);
    const int32_t centreColumn = (left + right) / 2;
    symbol->type = type;
    symbol->r = StaveRelativeY(engineStave, (top + bottom) / 2, centreColumn);
    symbol->c = StaveRelativeX(engineStave, centreColumn);
    symbol->boxLeft = left;
    symbol->boxTop = top;
    symbol->boxRight = right;
    symbol->boxBottom = bottom;
    std::fill(std::begin(symbol->linkWords), std::end(symbol->linkWords), -1);
}

void AddResultText(int32_t engineStave, int32_t height1024, int32_t style, int32_t type,
                   const char* text, int32_t startRow, int32_t startColumn, int32_t endRow,
                   int32_t endColumn) {
    ResultStave* stave = ResultStaveOfEngineStave(engineStave);
    ResultText record = InitResultText();
    record.abot = StaveRelativeY(engineStave, startRow, startColumn);
    // Not clamped: a text may start left of the stave (an instrument name).
    record.c0 = ToResultUnits(startColumn - GetEngineStaveFirstColumn(engineStave));
    // A text's start and end columns in the result are the same; its end is kept only in pixels.
    record.c1 = record.c0;
    record.height = ResultHeight(height1024);
    record.startRow = startRow;
    record.startColumn = startColumn;
    record.endRow = endRow;
    record.endColumn = endColumn;
    record.style = style;
    record.type = type;
    CopyText(record.text, text, kResultTextStoredChars);
    *AppendResultItem(stave->texts) = record;
}

int32_t AddResultLyricLine(int32_t engineStave, int32_t height1024, int32_t style, int32_t startRow,
                           int32_t startColumn, int32_t endRow, int32_t endColumn) {
    ResultStave* stave = ResultStaveOfEngineStave(engineStave);
    ResultLyricLine line{};
    // The line's row is taken at the midpoint between its start and end.
    line.abot = StaveRelativeY(engineStave, (startRow + endRow) / 2, (startColumn + endColumn) / 2);
    line.height = ResultHeight(height1024);
    line.style = style;
    line.startRow = startRow;
    line.startColumn = startColumn;
    line.endRow = endRow;
    line.endColumn = endColumn;
    *AppendResultItem(stave->lyriclines) = line;
    // The count after the append, which is 1 for the stave's first line.
    return stave->lyriclines.count;
}

void AddResultLyricElement(int32_t engineStave, int32_t line, int32_t startColumn,
                           int32_t endColumn, const char* text, int32_t hyphen,
                           int32_t middleColumn, int32_t left, int32_t top, int32_t right,
                           int32_t bottom) {
    ResultStave* stave = ResultStaveOfEngineStave(engineStave);
    // line is checked against this stave's lyric line count.
    CheckEngineIndex(line, stave->lyriclines.count);
    ResultLyricElement element{};
    // A non-extender element is ordered by midc in CompareLyricElements.
    element.extender = 0;
    element.c0 = StaveRelativeX(engineStave, startColumn);
    element.c1 = StaveRelativeX(engineStave, endColumn);
    element.midc = StaveRelativeX(engineStave, middleColumn);
    element.boxLeft = left;
    element.boxTop = top;
    element.boxRight = right;
    element.boxBottom = bottom;
    CopyText(element.text, text, kLyricTextBytes - 1);
    const size_t length = text != nullptr ? strnlen(text, kLyricTextBytes) : 0;
    // The hyphen is added only to a text of at most kLyricTextBytes - 2 characters, so text,
    // hyphen and terminator fit in kLyricTextBytes bytes; a text that was cut gets none.
    if (hyphen != 0 && length <= kLyricTextBytes - 2)
        std::strcat(element.text, "-");
    *AppendResultItem(stave->lyriclines.items[line].elements) = element;
}

// Keeps the radius's sign and raises its size to at least w, about half the ends' column distance
// plus row distance. Ends 40 columns and 10 rows apart give w = 25: a radius of 12 becomes 25, -30
// stays, and 0 becomes -25.
void ApplySlurRadiusRule(ResultSlur* slur) {
    // An arc flatter than half the ends' distance cannot join them: widen it to that.
    const int32_t w = (std::abs(slur->leftpt.column - slur->rightpt.column) +
                       std::abs(slur->leftpt.row - slur->rightpt.row) + 1) /
                      2;
    slur->radius = slur->radius > 0 ? std::max(slur->radius, w) : std::min(slur->radius, -w);
}

void AddResultSlur(int32_t engineStave, int32_t radius, int32_t firstRow, int32_t firstColumn,
                   int32_t secondRow, int32_t secondColumn) {
    // Checked before GetEngineStaveSystem reads the stave.
    CheckEngineIndex(engineStave, EngineStaveCount);
    const int32_t systemNumber = GetEngineStaveSystem(engineStave);
    const ResultPoint first = SystemRelativePoint(systemNumber, engineStave, firstRow, firstColumn);
    const ResultPoint second =
        SystemRelativePoint(systemNumber, engineStave, secondRow, secondColumn);
    // A slur must run left to right by more than kShortestSlur units; shorter or reversed slurs
    // are dropped without a record.
    if (first.column + kShortestSlur >= second.column)
        return;
    ResultStaveOf(systemNumber, 0); // checks the page and the system
    ResultSystem& system = PageResult.pages.items[0].systems.items[systemNumber];
    // ReserveResultItem grows the list by kResultSlurStep and hands back the zeroed slot after the
    // last slur, which is counted only once it is filled.
    ResultSlur* slur = ReserveResultItem(system.slurs, kResultSlurStep);
    *slur = InitResultSlur();
    slur->leftpt = first;
    slur->rightpt = second;
    slur->firstRow = firstRow;
    slur->firstColumn = firstColumn;
    slur->secondRow = secondRow;
    slur->secondColumn = secondColumn;
    slur->pixelRadius = radius;
    // The radius is scaled like any length and keeps its sign; the pixel radius is kept beside it.
    slur->radius = ToResultUnits(radius);
    ApplySlurRadiusRule(slur);
    system.slurs.count += 1;
}
