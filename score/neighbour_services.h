#pragma once
// What the score model calls of the subsystems around it: the renderer's drawn tables and
// layout calls, the editor, playback, the page store and page list, the shell's commands and
// settings, the recognition driver's state. Until each subsystem provides its own, the
// stand-ins in score/score_stand_ins.cpp serve (each says what it stands in for); the
// subsystem that builds a service moves its declaration to its own header and deletes the
// stand-in.

#include "pages/backup.h"
#include "pages/page_files.h"
#include "pages/page_index.h"
#include "pages/page_lifecycle.h"
#include "pages/page_list_model.h"
#include "pages/page_table.h"
#include "pages/reading_queue.h"
#include "platform/view_zoom.h"
#include "score/open_queue.h"
#include "score/score_record.h"

#include <atomic>
#include <cstdint>
#include <string>

// ---- Score rendering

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

// ---- Score editing

// The short form of an instrument name, written into score files beside the name.
std::u16string AbbreviateInstrumentName(const char16_t* name);
// The abbreviation of a slot's name.
const char16_t* GetStaffAbbreviation(int32_t slot);
void FitPageToContent();
// Empties the undo ring and deletes the files of the working folder's undo folder.
void ClearUndoRing();
// The token being edited; the chord-diagram accessors read and write through it.
extern uint8_t* EditorTokenPointer;

// ---- Score output and playback

void StopScorePlayback();

// ---- Recognition driver

// The recognition thread and the user-interface thread both read and write these: atomic.
struct RecognitionProgressState {
    std::atomic<int32_t> running;         // a page is being read
    std::atomic<int32_t> entryIndex;      // the page-list entry being read; moves with its entry
    std::atomic<int32_t> engineBusy;      // an engine pass runs
    std::atomic<uint8_t> cancelRequested; // the reading is to stop
};
extern RecognitionProgressState RecognitionProgress;
// Computes the line samples of a stave from its row into record and marks them present.
void CalculateStavePositions(const StaffLayoutRow& row, int32_t staffIndex, ScoreRecord& record,
                             int32_t force);

// ---- Note tracks and handwriting

extern bool ScoreCreationMode;    // a score is being built from note tracks
extern bool HandwrittenScoreMode; // the score shown comes from handwriting

// ---- Page store and page list: pages/ (its headers are included here so that the score model's
// callers see them where they always did).

// ---- Application shell

// Carries out a menu command of the frame as if the user chose it.
void SendFrameCommand(int32_t commandId);
void EnableScoreCommands();
// A score was opened: its Save writes the current version, and its Save As starts from the
// score's own name and type, not from the choices made for the score before.
void ResetScoreSaveChoices();
// 1 when the notation program is installed; its major version is then in NotationProgramVersion
// (0 when unknown). The winelib build's platform layer searches the registry for it.
int32_t FindNotationProgram();
extern double NotationProgramVersion;
