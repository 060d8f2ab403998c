#pragma once
// A page's staves as the recognition stages hold them (StaveRecord, score/page_arrays.h) and as
// the page record stores them (StaffLayoutRow, score/score_record.h): the same values in another
// order. A row does not store a stave's index in its group, and its last two fields are not part
// of the exchange.

#include "score/page_arrays.h"
#include "score/score_record.h"

// The record of a stored row, with groupPosition 0: the caller numbers the staves of each group
// from the group numbers.
StaveRecord StaveRecordFromRow(const StaffLayoutRow& row);
// Writes the record's values into the row; the row's fields 18 and 19 keep their values.
void WriteStaveRecordToRow(const StaveRecord& record, StaffLayoutRow& row);
