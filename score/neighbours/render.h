#pragma once
// What the score model calls of the score rendering (the page painter and the score window): the
// drawn tables of the page last laid out, the instrument test, the layout-only paint, the rhythm
// check before saving and the score window's caption, layout and refresh. Until the renderer
// provides its own, the stand-ins in score/score_stand_ins.cpp serve (each says what it stands in
// for); the renderer moves these declarations to its own header and deletes the stand-ins in the
// same commit.

#include "score/score_record.h"

#include <cstdint>

constexpr int32_t kMaxDrawnObjects = 4096;
constexpr int32_t kMaxDrawnStaveRows = 256;

// One object drawn on the current page, pointing back into the streams.
struct DrawnObject {
    int16_t x0, x1, y0, y1; // box in page units
    int32_t slot;           // staff slot of the token
    int32_t offset;         // byte offset of the token in that slot's stream
    int32_t staveRow;       // drawn stave row
};
struct DrawnObjectList {
    DrawnObject rows[kMaxDrawnObjects];
    uint16_t count;
};
// The objects of the page last laid out.
extern DrawnObjectList DrawnObjectTable;

struct DrawnStaveRow {
    int32_t slot; // staff slot shown in this display row
    int32_t key;
    int32_t middleY;
    int32_t system; // system of the row within the page, 0 first
    int32_t extra;
};
struct DrawnStaveList {
    DrawnStaveRow rows[kMaxDrawnStaveRows];
    int32_t count;
    int32_t currentRow; // -1 none, -2 all rows
};
extern DrawnStaveList DrawnStaveTable;

// The stave rows of the last layout as the next layout compares them: per drawn row its system
// (the row key), where its lines begin, its middle y and its staff slot.
constexpr int32_t kMaxStaveRowLayouts = 128;
struct StaveRowLayout {
    int32_t system;
    int32_t xStart;
    int32_t middleY;
    int32_t slot;
};
struct StaveRowLayoutList {
    StaveRowLayout rows[kMaxStaveRowLayouts];
    int32_t count;
};
extern StaveRowLayoutList StaveRowLayoutRecord;

// The row continues the instrument of the row above.
bool IsSameInstrumentAsPrevious(int32_t row, const ScoreRecord& record);
// Lays the current page out without drawing (layoutOnly), filling both drawn tables.
void PaintScorePage(int32_t originX, int32_t originY, void* device, int32_t scaleX, int32_t scaleY,
                    bool layoutOnly);
// Checks every bar against its time signature; false when the user chose not to go on.
bool CheckBarRhythms(bool wholeScore, bool withDialog);
void UpdateOutputTitle(const char16_t* documentName);
void LayoutOutputWindow(bool recompute, bool show);
void UpdateOutputLayout();
void RefreshOutputView(bool reload, bool relayout);
void ResetOutputScroll();
