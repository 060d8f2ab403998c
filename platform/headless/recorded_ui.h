#pragma once
// The headless user interface of the native build: every request is recorded here so tests can
// assert on what the portable code asked the user. Nothing is printed unless
// SG_HEADLESS_VERBOSE is set in the environment.

#include <cstdint>
#include <string>
#include <vector>

struct RecordedMessageBox {
    std::u16string text;
    std::u16string caption;
    uint32_t style = 0;
};

struct RecordedPost {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

struct RecordedUi {
    std::vector<RecordedMessageBox> boxes;
    std::vector<RecordedPost> posts;
    std::vector<int32_t> progress; // every position set, -1 for hide
    std::u16string progressText;
    std::u16string progressImagePath; // the last path the title named
    bool progressVisible = false;
    // Answers given to the next message boxes, oldest first; kAnswerOk (or kAnswerYes for
    // yes/no boxes) when the queue is empty.
    std::vector<int32_t> answers;
    // The keyboard as UiEscapeHeld sees it, and how often it was asked.
    bool escapeHeld = false;
    int32_t escapeQueries = 0;
    std::vector<uintptr_t> invalidated;     // every window invalidated
    std::vector<std::u16string> debugLines; // the debugger output
    // When 0 or more, UiMilliseconds answers it instead of the wall clock.
    int64_t fixedMilliseconds = -1;
};

// The one recording of this process (tests are single-threaded around it).
RecordedUi& TheRecordedUi();
// Clears everything recorded and every queued answer.
void ResetRecordedUi();
