#pragma once
// The engine staves of a page that the recognition driver already holds: its stave records with
// the sampled stave lines (from the page store or a stave position file, or located and perhaps
// corrected by the user) become EngineStaves, refined by the stave search's adjustment passes,
// with the driver's stave groups as systems.
//
// The records are outside input: SetupRecognitionStaves checks them before it writes anything.

#include <cstdint>

#include "engine/core/engine_records.h"

// A driver stave record: 24 int16 fields, of which the engine reads these.
inline constexpr int32_t kStaveRecordFields = 24;
enum StaveRecordField : int32_t {
    kRecordLeft = 0,      // first column
    kRecordRight = 1,     // right column, taken as the stave's end column
    kRecordTop = 2,       // row of the top line at the left end
    kRecordLineCount = 4, // 1 to 6
    kRecordGroup = 7,     // stave group: the same for the staves of one system
};

// Stave lines as the driver samples them: for stave i and line j, 1024 int16 row offsets from
// the record's top row, spread evenly from its first to its last column, at
// (i x 6 + j) x 1024 + s.
inline constexpr int32_t kDriverLinesPerStave = 6;
inline constexpr int32_t kDriverLineSamples = 1024;
// The driver sends at most this many staves.
inline constexpr int32_t kMaxDriverStaves = 64;

// The token of stave records the engine refuses.
inline constexpr ErrorToken kTokenBadStaveRecord = "Xbadstaverec";

// Null when the records can be set up on the installed page: a count of 0 to 64, each record
// with 1 to 6 lines, a column range that keeps at least one column on the page, and every line
// sample on a row of the page. kTokenBadStaveRecord otherwise.
ErrorToken CheckDriverStaves(const int16_t* records, const int16_t* samples, int32_t count);

// Builds the engine staves from the records, refines them, settles PageStaveSpace and
// MaxStaveSpace, the systems, braces and system ends, and marks the segments on stave lines;
// progress goes to the progress window (30 to 100). 0 when done; 1 when the records were refused
// (their token reported through ReportEngineError, nothing changed) or an engine fault ended
// the set-up. The page must be installed (SetPageBitmap).
int32_t SetupRecognitionStaves(const int16_t* records, const int16_t* samples, int32_t count);

// The engine staves from checked records, before refinement: the page's line thickness is
// measured first when no stave search ran since the last reset; two-line staves get a middle
// line and three-line staves become five.
void LoadDriverStaves(const int16_t* records, const int16_t* samples, int32_t count);
