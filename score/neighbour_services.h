#pragma once
// What the score model calls of the subsystems around it: the renderer's drawn tables and
// layout calls, the editor, playback, the page store and page list, the shell's commands and
// settings, the recognition driver's state. Until each subsystem provides its own, the
// stand-ins in score/neighbour_stand_ins.cpp serve (each says what it stands in for); the
// subsystem that builds a service moves its declaration to its own header and deletes the
// stand-in.

#include "platform/view_zoom.h"
#include "score/score_record.h"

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

struct RecognitionProgressState {
    int32_t running; // a page is being read
};
extern RecognitionProgressState RecognitionProgress;
// Computes the line samples of a stave from its row into record and marks them present.
void CalculateStavePositions(const StaffLayoutRow& row, int32_t staffIndex, ScoreRecord& record,
                             int32_t force);

// ---- Note tracks and handwriting

extern bool ScoreCreationMode;    // a score is being built from note tracks
extern bool HandwrittenScoreMode; // the score shown comes from handwriting

// ---- Page store and page list

constexpr int32_t kMaxPageEntries = 4096;
constexpr int32_t kPageEntryHandwritten = 0x8000;

struct PageEntry {
    int16_t id; // the page's number in the working folder
    char16_t name[256];
    int16_t resolution;
    uint8_t state; // 0 not read, 1 being read, 2+ read, 3 in the score, 4 saved with a score
    int32_t flags;
    int32_t pageId; // links the entry to a score page (ScorePageTable)
    char16_t scorePath[kPathUnits];
    int16_t scorePageNumber;
};
extern PageEntry PageTable[kMaxPageEntries];
extern int32_t PageEntryCount;
extern int32_t CurrentPageEntry; // -1 none

// Nonzero when the page index was written.
int32_t WritePageIndex();
void UpdatePageCounters();
void NumberScorePages();
void RefreshPageList();
// Writes the score path into the score's page entries (keepFlag8 keeps their flag 8).
void SetScorePathOfPages(const char16_t* path, bool keepFlag8);
// The score path recorded in the score's page entries; false when none is recorded.
bool GetScorePathOfPages(char16_t* path);
bool IsInWorkingDocuments(const char16_t* path);
// Writes the backup score when due (force: at once).
void AutoSaveBackup(bool force);
void RemoveTemporaryScanFolders();
// Releases the page image and the original image of the current page.
void ReleasePageImageAreas();
void ShowPageReadWarnings();

// ---- Application shell

// Carries out a menu command of the frame as if the user chose it.
void SendFrameCommand(int32_t commandId);
void EnableScoreCommands();
// 1 when the notation program is installed; its major version is then in NotationProgramVersion
// (0 when unknown). The winelib build's platform layer searches the registry for it.
int32_t FindNotationProgram();
extern double NotationProgramVersion;
void AddRecentFile(const char16_t* path);
