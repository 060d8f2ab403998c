#pragma once
// Services of other subsystems that the shell calls, declared under their own names until those
// subsystems exist. shell/pending_services.cpp holds the least stand-in of each: a weak
// definition that does nothing harmful (a query answers "none", a command does nothing and its
// menu item is greyed, see command_availability.cpp), replaced by the subsystem's own definition
// when it is linked in. The subsystem that builds a service moves its declaration to its own
// header and deletes the stand-in.

#include <windows.h>
#include <twain.h>

#include "shell/portable/pending_services.h"

#include <cstdint>

// ---- Score model
constexpr int32_t kScorePathUnits = 260;
extern int32_t ScorePageCount;   // 0: no score
extern int32_t CurrentScorePage; // from 1; 0: none shown
extern bool ScoreSaved;
extern char16_t ScorePath[kScorePathUnits];
extern char16_t ScoreBaseName[kScorePathUnits];
extern char16_t DefaultPageName[256];
bool CloseScore(int16_t question, bool deleteUndo, bool ask);
bool WriteScoreFile(const char16_t* path, bool temporary, int32_t transferTarget, bool backupHeader,
                    bool skipPageSave, int32_t version, bool skipRhythmCheck);
void ReleaseScoreStreams();
void DeleteCurrentPage(bool silent);
bool ShowPage(int32_t n, bool skipPageSave, bool resetScroll);
void AddRecognisedPageToScore();
void EmptyScore();
void AddRecentFile(const char16_t* path);
// "%d %s%s": n + 1, the recent file's name and extension; empty for n beyond the list.
void FormatRecentFileItem(int32_t n, char16_t* text, int32_t capacity);
bool SaveImageAsTiff(const char16_t* path);
bool SaveImageAsBmp(const char16_t* path);
bool SaveProjectAs(const char16_t* path);

// ---- Page store, page list and page view
int32_t WritePageIndex();
void ReadPageIndex();
void RemoveScanTempFolders();
// Reopens the autosaved score; true when it was opened.
bool OpenBackupFile();
void RefreshPageList(bool checkFiles, int32_t keepInView);
void ReadNextMarkedPage();
void UpdatePageCounters();
void LayoutPageList();
void TogglePageListPane();
LRESULT CALLBACK PageListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void TrackPageListMouse(HWND window);
bool LoadRegionTextures();
bool HandlePageViewKey(int32_t code);
bool CurrentPageHasOriginalImage();
bool ScanInProgress();
void PlaceSelectionInScore(int32_t position);
// Writes the backup score when it is due (force: at once).
void AutoSaveBackup(bool force);

// ---- Score rendering
void CreateFontManager();
void UpdateOutputTitle(const char16_t* documentName);
void LayoutOutputWindow(bool recompute, bool show);
void PaintViews(HWND window, HDC dc);
void BuildGlyphTable();
void FreeGlyphTable();
void FocusOutputWindow();

// ---- Score editing
bool HandleEditCommand(int32_t code);
void EndHoverTracking();
void ResetEditorInsertion();
void ClearUndoRing();
bool InPreviewMode();

// ---- Score output and playback
bool OpenMidiOutput(bool reselect, int32_t unused);
void EnumerateMidiOutputPorts(bool activate);
void DestroyMidiPlayer();
void StopScorePlayback();

// ---- Recognition
// The running flag of the recognition progress: a page is being read.
bool RecognitionRunning();
void OnRecognitionFinished();
void BuildSlopeTables();
void CheckOcrLanguageFiles();

// ---- Page acquisition
void TwainSetAppIdentity(const TW_IDENTITY* identity, HWND frame);
int32_t TWOpenDSM();
bool TWCloseDSM();
bool TWCloseDS();
bool TWDisableDS();
bool ProcessTWMessage(MSG* message);
void updateScanIcons();
void WriteScanLog(int32_t level, const char* function, const char* format, ...);
void ScanFinished(HWND frame, WPARAM image, LPARAM information);
void TerminatePdfLibrary();

// ---- Handwriting
bool InitHandwriting();
void ShutdownHandwriting();
void OnBarRecognised(bool unused);
// The handwriting area's layout: 0 top, 1 bottom, 2 overlaid, 3 overlaid typeset.
int32_t HandwritingAreaLayout();
void SaveHandwritingUiState(bool markModified, bool force, int32_t entry);
void ResetHandwritingScore(bool keepDocument);

// ---- Shell parts built by later work: toolbars, keypad, dialogs
LRESULT CALLBACK ToolbarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void LeaveToolbar();
void ShowDisplayWarning(int32_t dialogId);

// ---- Platform layer
void EnableCommonControlsUnicode();
