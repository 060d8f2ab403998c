#pragma once
// The layout record of one score page: where each stave lies on the page image, the sampled
// shape of every stave line, the objects drawn on the page tied back to the image, and the
// page's size and offset. The page data file stores it (score/page_data_file.h).

#include "score/score_state.h"

#include <cstdint>

// Stave rows a record holds; at most kMaxPageStaves are used.
constexpr int32_t kStaffLayoutRows = 67;
constexpr int32_t kMaxPageStaves = 64;
// Anchor rows allocated and used per page.
constexpr int32_t kAnchorRowsAllocated = 4112;
constexpr int32_t kMaxAnchors = 4096;
// Line samples: per stave up to 6 lines of 1024 evenly spaced points.
constexpr int32_t kMaxStaveLines = 6;
constexpr int32_t kLineSamples = 1024;
// The renderer's marker value in the anchor weights.
constexpr float kAnchorMarkerWeight = -2.0f;

// One stave of a page layout; the comments give each field's number (field k sits at byte 2k,
// the line spacing takes fields 12-15). Positions are page image pixels.
struct StaffLayoutRow {
    int16_t left;          // 0
    int16_t top;           // 1: y of the top line
    int16_t right;         // 2
    int16_t bottom;        // 3: y of the bottom line
    int16_t lineThickness; // 4: pixels
    int16_t group;         // 5: stave group (staves of one bracket or brace share it)
    int16_t lineCount;     // 6
    // 7: the top line's rise over the width, (rightY - top) x 4096 / (right - left); 0 unset
    int16_t slope;
    int16_t middleX;    // 8: a point of the top line
    int16_t middleY;    // 9
    int16_t rightY;     // 10: y of the top line at the right end
    int16_t kind;       // 11: 0 five or seven lines, 1 four or six, 2 one to three
    double lineSpacing; // 12-15: pixels, 0 when unknown
    int16_t gapStart;   // 16: x where a stretch drawn as a gap begins; -1 when none
    int16_t gapEnd;     // 17
    int16_t unused18;   // 18
    int16_t unused19;   // 19
};
static_assert(sizeof(StaffLayoutRow) == 40, "twenty 16-bit fields");

// Box of a token's object on the page image, in page pixels.
struct ObjectAnchor {
    int32_t x0, x1, y0, y1;
};

struct PageImageInfo {
    int32_t width;  // pixels
    int32_t height; // rows
    int32_t mask;
    int32_t mode;
};

struct SpriteArea; // page images held as sprites (platform layer)

struct ScoreRecord {
    ObjectAnchor anchors[kAnchorRowsAllocated]; // per token the page builder wrote
    // Per anchor: from the recognised note or rest, 0 for hidden bar-start tokens; playback
    // reads positive values, the painter treats kAnchorMarkerWeight as a marker.
    float anchorWeights[kAnchorRowsAllocated];
    int16_t anchorCount;
    int32_t pageStaffSlots; // staff slots used on the page being built
    int32_t resolution;     // dpi of the page image
    int32_t pageWidth;      // 0.1 mm
    int32_t pageHeight;     // 0.1 mm
    int32_t xOffset;        // added to the stave positions of the current page
    int32_t yOffset;
    StaffLayoutRow rows[kStaffLayoutRows];
    int32_t staveCount;
    // The stream tables the page is drawn from (normally ScoreStreams and ScoreStreamLengths).
    uint8_t** streams;
    int32_t* streamLengths;
    PageImageInfo imageInfo;
    uint8_t samplesPresent[kStaffLayoutRows]; // the stave's line samples are valid
    uint8_t samplesNeedAdjust[kStaffLayoutRows];
    uint8_t lineWarning[kStaffLayoutRows]; // the stave-line model found a stray line
    // Per stave and line, the line's y at each sample point, relative to the stave's top y.
    int16_t lineSamples[kStaffLayoutRows][kMaxStaveLines][kLineSamples];
    char16_t staffNames[kStaffSlots][kStaffNameUnits];
    // Per staff slot of the page being read: nonzero reads every bar of that staff as one voice.
    int16_t oneVoiceStaves[kStaffSlots];
    SpriteArea* pageImageArea;
    SpriteArea* originalImageArea;
    char imageName[12]; // the page sprite's name; kNoScanImageName or kWaitImageName
};

inline constexpr char kNoScanImageName[] = "NoScan";
inline constexpr char kWaitImageName[] = "waitimage!\xA3"; // the pound sign in the ANSI page

// The page shown, the page being read and the handwriting conversion's record.
extern ScoreRecord CurrentPageRecord;
extern ScoreRecord RecognitionPageRecord;
extern ScoreRecord HandwritingPageRecord;

// The current page's layout rows as stored (the current record holds them shifted by its
// offsets).
extern StaffLayoutRow PageLayoutRows[kStaffLayoutRows];
extern int32_t PageLayoutRowCount;
// Set when the current page's anchors do not match its streams: the painter lays the page out
// anew before it draws.
extern bool ScoreRelayoutNeeded;

// Appends the anchor row {x0, x1, y0, y1}; false (nothing written) when the record already
// holds kMaxAnchors rows.
bool AddObjectAnchor(ScoreRecord& record, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Moves the positions of a row (fields 0, 2 and 8 by dx; 1, 3 and 9 by dy).
void ShiftStaffLayoutRow(StaffLayoutRow& row, int32_t dx, int32_t dy);

// Sets the page scale globals (score/score_state.h) and the score's stave metrics from a
// record's resolution and stave rows.
void SetPageScale(const ScoreRecord& record);
// The line spacing in pixels of rows[index] among count rows: its height over its line gaps;
// for a row of kind 2 (or of one line) that of the first five-line row of a regular height, a
// stored spacing, a two-line row, a row of more lines, else dpi / 12.
double EstimateRowStaveSpacing(const StaffLayoutRow* rows, int32_t count, int32_t index,
                               int32_t dpi);
