// The shell's services for programs built without the shell: the libraries' own tests, native
// and under Wine. The program's shell defines every one of them, so the linker never takes this
// file into the program; were the shell to leave one out, this file would come in and clash
// with the rest at link. Each does what the shell does with no window open.

#include "pages/page_store_services.h"
#include "score/neighbours/shell.h"

// ---- What the page store asks of the frame and its windows: none is open.

bool ScanWindowOpen() {
    return false;
}
void CloseScanWindow() {}
void EnablePageRotateCommands(bool) {}
bool ScoreWindowOpen() {
    return false;
}
void CloseScoreWindow() {}
void InvalidateScoreViews() {}
EventWindow ScoreWindowEvents() {
    return 0;
}
void SetPageCounterFields(const char16_t*, const char16_t*) {}
void BeginWaitCursor() {}
void EndWaitCursor() {}
// Nothing cancels the queue.
bool EscapePressedInFrame() {
    return false;
}

// ---- What the score model asks of the frame's commands

// No command runs (a Save asked for before a close leaves the score unsaved, so the close is
// refused rather than losing changes).
void SendFrameCommand(int32_t) {}
void EnableScoreCommands() {}
void ShowOpenedScore() {}
void RepaintPageStartTimeSignature() {}
void ResetScoreSaveChoices() {}
