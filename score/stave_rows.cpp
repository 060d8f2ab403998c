/*
 * Copies one stave between the page record's row layout and the recognition stages' record, field
 * by field in each direction; a record turned into a row and read back gets groupPosition 0, so
 * group numbering must be redone after every read.
 */
#include "score/stave_rows.h"

StaveRecord StaveRecordFromRow(const StaffLayoutRow& row) {
    StaveRecord record{};
    record.left = row.left;
    record.right = row.right;
    record.top = row.top;
    record.bottom = row.bottom;
    record.lineCount = row.lineCount;
    record.lineThickness = row.lineThickness;
    record.slope = row.slope;
    record.group = row.group;
    record.groupPosition = 0;
    record.middleX = row.middleX;
    record.middleY = row.middleY;
    record.rightY = row.rightY;
    record.staveKind = row.kind;
    record.lineSpacing = row.lineSpacing;
    record.gapStart = row.gapStart;
    record.gapEnd = row.gapEnd;
    return record;
}

// Only the fields the record shares with the row are assigned, in any order, since no value is
// derived from another.
void WriteStaveRecordToRow(const StaveRecord& record, StaffLayoutRow& row) {
    row.left = record.left;
    row.top = record.top;
    row.right = record.right;
    row.bottom = record.bottom;
    row.lineThickness = record.lineThickness;
    row.group = record.group;
    row.lineCount = record.lineCount;
    row.slope = record.slope;
    row.middleX = record.middleX;
    row.middleY = record.middleY;
    row.rightY = record.rightY;
    row.kind = record.staveKind;
    row.lineSpacing = record.lineSpacing;
    row.gapStart = record.gapStart;
    row.gapEnd = record.gapEnd;
}
