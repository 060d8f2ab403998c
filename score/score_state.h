#pragma once
// The open score: one token stream per staff slot, all pages in order, with the page skeleton,
// the staff tables and the document state. Every table of the score model lives here, with its
// capacity beside it; the token layout is in score/score_tokens.h.

#include "platform/program_folders.h"

#include <cstdint>

// Staff slots: slot 0 holds the page-level texts, slots 1..64 the musical staves. The one limit
// on StaffCount everywhere (merge, writer, reader), so a score that can be saved can be opened.
constexpr int32_t kStaffSlots = 65;
constexpr int32_t kMaxStaffCount = kStaffSlots;
// Entries per row of PageStaffOffsets; entries 65 and 66 are not used.
constexpr int32_t kPageOffsetColumns = 67;
// Pages of one score; a stream holding a 401st page is refused when the score is opened.
constexpr int32_t kMaxScorePages = 400;
// UTF-16 units of a staff name, terminator included.
constexpr int32_t kStaffNameUnits = 128;
// Spare bytes every stream buffer is given so the editor can grow it in place.
constexpr int32_t kStreamHeadroom = 128;

// Per-staff properties, as the score file packs them into 24 bits.
struct StaffProperty {
    uint8_t reserved[3]; // three 5-bit values carried from file to file with their staff
    uint8_t lineCount;   // stave lines, 0..7
    bool small;          // cue-size staff
    bool hidden;         // drawn without stave lines (slot 0 carries it)
    bool tablature;
};

// One score page's place in the working folder.
struct ScorePageEntry {
    int16_t folderNumber; // names the page's data file; -1 when the page has none
    int16_t resolution;   // dpi
    int32_t pageId;       // -1 when none
};

// Token streams. Buffers come from malloc; capacity is the size of the block.
extern uint8_t* ScoreStreams[kStaffSlots];
extern int32_t ScoreStreamLengths[kStaffSlots];
extern int32_t ScoreStreamCapacities[kStaffSlots];

// Staff slots in use, slot 0 included.
extern int32_t StaffCount;
extern char16_t StaffNames[kStaffSlots][kStaffNameUnits];
extern StaffProperty StaffProperties[kStaffSlots];

// Row p (p = score page number from 1) gives, per slot, the offset at which page p begins.
// Row ScorePageCount + 1 is written while a page is inserted, hence the extra row.
extern int32_t PageStaffOffsets[kMaxScorePages + 2][kPageOffsetColumns];
extern int32_t ScorePageCount;   // 0 = no score
extern int32_t CurrentScorePage; // from 1; 0 = none shown
// Indexed by page number - 1.
extern ScorePageEntry ScorePageTable[kMaxScorePages + 1];
// Per page (index = page number - 1): the page id under which the page's layout stamp was
// recorded, and that stamp; -1 when none.
extern int32_t ScorePageKeys[kMaxScorePages + 1];
extern int32_t ScorePageStamps[kMaxScorePages + 1];

// Token-layout version of the streams in memory (5 at start; a file's own below 3).
extern uint8_t StreamVersion;
constexpr uint8_t kCurrentStreamVersion = 5;

// Streams of the page being built on the recognition thread.
extern uint8_t* PageStreams[kStaffSlots];
extern int32_t PageStreamLengths[kStaffSlots];
extern int32_t PageStreamCapacities[kStaffSlots];
// Score page number at which the page being read will be inserted.
extern int32_t TargetScorePage;
// The page builder's current clef of each slot (kind and value byte), kept across the stave
// groups of a page; reset to a G clef whenever a score is read.
extern uint8_t StaffClefKind[kStaffSlots];
extern uint8_t StaffClefValue[kStaffSlots];
constexpr uint8_t kDefaultClefKind = 2;

// Score-wide sizes, in 0.1 mm.
extern int32_t ScorePageWidth;
extern int32_t ScorePageHeight;
extern int32_t AverageStaveHeight; // at most 255
extern int32_t MaxStaveWidth;

// Page scale of the page last measured (SetPageScale): page pixels to 0.2 mm (127 / dpi),
// 0.1 mm (254 / dpi) and 0.5 mm (50.8 / dpi), and per line count 0..6 the smallest height in
// pixels a stave of that many lines may have (0 when the page has none).
extern int32_t PageScaleDpi;
extern double PageScaleTo02mm;
extern double PageScaleTo01mm;
extern double PageScaleTo05mm;
extern int32_t MinStaveHeightByLines[7];

// Document state of the open score.
extern char16_t ScorePath[kPathUnits];     // empty while the score has no file
extern char16_t ScoreBaseName[kPathUnits]; // the file name without folder and extension
extern bool ScoreSaved;                    // no unsaved changes
extern bool CurrentPageDirty;              // the current page's data file lags behind
// The name scanning gives new pages; kDefaultPageNameNone when the score gives none.
constexpr int32_t kDefaultPageNameUnits = 256;
extern char16_t DefaultPageName[kDefaultPageNameUnits];
inline constexpr char16_t kDefaultPageNameNone[] = u"!*Use*Default*!";
// Time signature in force at the current page's start; -1 when none.
extern int32_t PageStartNumerator;
extern int32_t PageStartDenominatorCode;
