// Stand-ins for services of neighbouring subsystems that do not exist yet. Each does the least
// that lets the score model link and work: a query answers "none", a command does nothing. The
// subsystem that builds a service deletes its stand-in here (and moves the declaration out of
// score/neighbour_services.h).

#include "score/neighbour_services.h"

#include "score/score_state.h"

#include <cstring>

#define STAND_IN __attribute__((weak))

// ---- Score rendering (the page painter and the score window)

STAND_IN DrawnObjectList DrawnObjectTable;
STAND_IN DrawnStaveList DrawnStaveTable = {{}, 0, -1};

// Stands in for the painter's instrument test: every row is its own instrument.
STAND_IN bool IsSameInstrumentAsPrevious(int32_t, const ScoreRecord&) {
    return false;
}
// Stands in for the page painter: lays nothing out, so the drawn tables stay empty.
STAND_IN void PaintScorePage(int32_t, int32_t, void*, int32_t, int32_t, bool) {}
// Stands in for the rhythm check before saving: nothing is checked, the save goes on.
STAND_IN bool CheckBarRhythms(bool, bool) {
    return true;
}
// Stand in for the score window's caption, layout and refresh: there is no score window yet.
STAND_IN void UpdateOutputTitle(const char16_t*) {}
STAND_IN void LayoutOutputWindow(bool, bool) {}
STAND_IN void UpdateOutputLayout() {}
STAND_IN void RefreshOutputView(bool, bool) {}
STAND_IN void ResetOutputScroll() {}

// ---- Score editing

// Stands in for the editor's instrument abbreviations: the name is its own short form.
STAND_IN std::u16string AbbreviateInstrumentName(const char16_t* name) {
    return name != nullptr ? std::u16string(name) : std::u16string();
}
STAND_IN const char16_t* GetStaffAbbreviation(int32_t slot) {
    return slot >= 0 && slot < kStaffSlots ? StaffNames[slot] : u"";
}
// Stands in for fitting the page margins to the content: the page keeps its margins.
STAND_IN void FitPageToContent() {}
// Stands in for the undo ring: there are no undo steps to clear yet.
STAND_IN void ClearUndoRing() {}
STAND_IN uint8_t* EditorTokenPointer;

// ---- Score output and playback

// Stands in for playback: nothing plays, so there is nothing to stop.
STAND_IN void StopScorePlayback() {}

// ---- Recognition driver

STAND_IN RecognitionProgressState RecognitionProgress;

// Stands in for the stave-line model: straight, evenly spaced lines between the row's top and
// bottom lines.
STAND_IN void CalculateStavePositions(const StaffLayoutRow& row, int32_t staffIndex,
                                      ScoreRecord& record, int32_t) {
    if (staffIndex < 0 || staffIndex >= kStaffLayoutRows)
        return;
    int32_t lines =
        row.lineCount < 1 ? 1 : (row.lineCount > kMaxStaveLines ? kMaxStaveLines : row.lineCount);
    for (int32_t line = 0; line < lines; ++line) {
        int32_t y = lines > 1 ? (row.bottom - row.top) * line / (lines - 1) : 0;
        for (int16_t& sample : record.lineSamples[staffIndex][line])
            sample = static_cast<int16_t>(y);
    }
    record.samplesPresent[staffIndex] = 1;
}

// ---- Note tracks and handwriting

STAND_IN bool ScoreCreationMode;
STAND_IN bool HandwrittenScoreMode;

// ---- Application shell

// Stands in for the frame's command dispatch: no command runs (a Save asked for before a close
// leaves the score unsaved, so the close is refused rather than losing changes).
STAND_IN void SendFrameCommand(int32_t) {}
STAND_IN void EnableScoreCommands() {}
STAND_IN void ResetScoreSaveChoices() {}
#ifndef _WIN32
// The native build has no notation program to hand scores to.
STAND_IN int32_t FindNotationProgram() {
    return 0;
}
STAND_IN double NotationProgramVersion;
#endif
