#pragma once
// Short horizontal lines beyond five-line staves (ledger lines): searched one stave space above
// and below every five-line stave, then from every line found one space further out, up to the
// sixth space. Each line becomes a ShortLineObject (EngineObjectKind 7) entered into the
// ObjectIndex (index kinds 2 and 3).
//
// Reads: PageBits, EngineStaves, PageStaveSpace. Writes: ShortLines, ObjectIndex.

#include <cstdint>

#include "engine/core/engine_records.h"

struct ShortLineObject {
    int32_t row;
    int32_t firstColumn;
    int32_t endColumn; // exclusive
    int32_t score;     // always kShortLineScore
    int32_t stave;
    int32_t position; // -6, -8 .. -16 above the stave, 6 .. 16 below
};

inline constexpr int32_t kShortLineStep = 1000;
inline constexpr int32_t kShortLineScore = 500;

// One piece of a line found on one row offset, the item of the grouping pass.
struct ShortLinePiece {
    int32_t offset; // row offset from the expected row
    int32_t first;
    int32_t end;
    int32_t mergedFirst; // the merged group's range, kept up to date in the group's head
    int32_t mergedEnd;
    int32_t stave;
    int32_t side;  // -1 above, +1 below
    int32_t index; // 1 = one space beyond the outer line, 2 = two spaces, ...
};

struct ShortLineState {
    ShortLineObject* objects;
    int32_t count;
    int32_t capacity;
    // Page sizes of the search, set from PageStaveSpace at the start of the stage.
    int32_t band;      // row offsets searched on either side of the expected row
    int32_t boxWidth;  // half width of a piece's search box
    int32_t boxHeight; // height of a piece's search box
};
extern ShortLineState ShortLines;

// The page stage.
void FindShortHorizontalLines();
// Frees the list and clears the count and the page sizes.
void ClearShortLines();

// Clears the object's thin pixels from the page bitmap; objects crossing it (stems, heads)
// reach further and keep theirs. Nothing when its row lies outside the page.
void EraseShortLine(int32_t object);

int32_t GetShortLineFirstColumn(int32_t object);
int32_t GetShortLineEndColumn(int32_t object);
int32_t GetShortLineRow(int32_t object);
int32_t GetShortLineScore(int32_t object);
int32_t GetShortLineCount();
// Row, stave and pitch position of an object.
void GetShortLineInfo(int32_t object, int32_t* row, int32_t* stave, int32_t* position);
void RemoveShortLineFromIndex(int32_t object);

// The steps of the stage.
void FindFirstShortLines(int32_t stave, int32_t side);
void ExtendShortLinesOutward();
void IndexShortLineObjects();
void TraceShortLinePieces(int32_t stave, int32_t side, int32_t index, int32_t from, int32_t to);
int32_t GetShortLineExpectedRow(int32_t stave, int32_t side, int32_t index, int32_t column);
void MakeShortLineObject(const GroupNode* group);
// The evidence of a line on row y over columns x0 .. x1 - 1: negative when there is none.
int32_t ScoreShortLineRow(int32_t y, int32_t x0, int32_t x1, int32_t stave);
// 2 x pixel(row) + pixel(row - 1) + pixel(row + 1) of a column, 0 outside the page.
int32_t ReadPixelTriple(int32_t row, int32_t column);

// The grouping callbacks.
GridPoint ShortLineKey(const GroupNode* group);
const GroupSearchBox* ShortLineSearchBox(GroupSearchBox* out, const GroupNode* group);
int32_t ShortLineDistance(const GroupNode* group, const GroupNode* other);
void JoinShortLinePieces(GroupNode* survivor, GroupNode* absorbed);
