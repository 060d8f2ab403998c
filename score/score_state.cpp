/*
 * Defines every table and document value of the open score declared in score_state.h, with their
 * starting values. Most start zeroed. The others describe an empty, saved document: stream version
 * 5, insertion at page 1, stave metrics of 1, no default page name and no page-start time
 * signature.
 */
#include "score/score_state.h"

uint8_t* ScoreStreams[kStaffSlots];
int32_t ScoreStreamLengths[kStaffSlots];
int32_t ScoreStreamCapacities[kStaffSlots];

int32_t StaffCount;
char16_t StaffNames[kStaffSlots][kStaffNameUnits];
StaffProperty StaffProperties[kStaffSlots];

int32_t PageStaffOffsets[kMaxScorePages + 2][kPageOffsetColumns];
int32_t ScorePageCount;
int32_t CurrentScorePage;
ScorePageEntry ScorePageTable[kMaxScorePages + 1];
int32_t ScorePageKeys[kMaxScorePages + 1];
int32_t ScorePageStamps[kMaxScorePages + 1];

// Newly built streams use the current layout; a file of an older version sets its own.
uint8_t StreamVersion = kCurrentStreamVersion;

uint8_t* PageStreams[kStaffSlots];
int32_t PageStreamLengths[kStaffSlots];
int32_t PageStreamCapacities[kStaffSlots];
int32_t TargetScorePage = 1;
uint8_t StaffClefKind[kStaffSlots];
uint8_t StaffClefValue[kStaffSlots];

int32_t ScorePageWidth;
int32_t ScorePageHeight;
int32_t AverageStaveHeight = 1;
int32_t MaxStaveWidth = 1;

int32_t PageScaleDpi;
double PageScaleTo02mm;
double PageScaleTo01mm;
double PageScaleTo05mm;
int32_t MinStaveHeightByLines[7];

char16_t ScorePath[kPathUnits];
char16_t ScoreBaseName[kPathUnits];
// With no score open there is nothing unsaved.
bool ScoreSaved = true;
bool CurrentPageDirty;
// The same text as kDefaultPageNameNone, so scanning names no new page until a name is set.
char16_t DefaultPageName[kDefaultPageNameUnits] = u"!*Use*Default*!";
int32_t PageStartNumerator = -1;
int32_t PageStartDenominatorCode = -1;
