#pragma once
// The page data file: the layout of one score page (its staves with their line samples, the
// anchors of its drawn objects, its layout stamp, size and offset). Written as version 7; every
// earlier version is read into the same in-memory layout.

#include "platform/checked_file_io.h"
#include "score/score_record.h"

#include <cstdint>

constexpr int32_t kPageDataVersion = 7;
// The empty page data (version 1: no staves, no anchors, stamp 0) that stands for a page
// without a data file inside the score file.
constexpr uint8_t kEmptyPageData[12] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Writes a version-7 file: rows and rowCount are the staves as stored (unshifted); samples,
// flags, anchors, weights and size come from record; its offsets only when withOffsets.
void WritePageData(CheckedFileOutput& out, const ScoreRecord& record, const StaffLayoutRow* rows,
                   int32_t rowCount, int32_t stamp, bool withOffsets);

// The stave part that every version from 6 on shares: per stave its twelve geometry fields,
// line spacing, line samples (when present) and gap; staves is at most kMaxPageStaves.
void WritePageStaves(CheckedFileOutput& out, const ScoreRecord& record, const StaffLayoutRow* rows,
                     int32_t staves);

struct PageDataLoad {
    int32_t version;
    int32_t stamp;
    bool hasSize; // the file carries a page size and offsets (version 2 and later)
};

// Reads a file of versions 0..7 into record: at most 64 staves (the rest are read and
// dropped), their rows also into layoutRows when given, at most 4096 anchors, then the stamp
// and, from version 2, the weights, size and offsets (offsets are added to the record's rows).
// False for a file that is damaged, cut short or of an unknown version; record is then left
// with no staves and no anchors.
bool ReadPageData(CheckedFileInput& in, ScoreRecord& record, StaffLayoutRow* layoutRows,
                  int32_t* layoutRowCount, PageDataLoad* load);
