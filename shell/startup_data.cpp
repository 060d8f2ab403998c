/*
 * Runs start-up loading as one fixed chain: lookup tables, an empty score, the classifier's symbol
 * data, the slope and contour tables, a fresh document state, then the text tables and the stages
 * after them. A failed load sets QuitRequested and returns at once, so no later stage runs.
 */
#include "shell/startup_data.h"

#include "platform/win32/draw_state_win32.h"
#include "recognition/driver/symbol_data_files.h"
#include "shell/frame_window.h"
#include "shell/pending_services.h"
#include "shell/portable/text_tables.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <iterator>

namespace {

// The score starts empty: no streams, staves, staff names or pages.
void EmptyScore() {
    ResetScoreTables();
    for (char16_t* name : StaffNames)
        name[0] = 0;
}

// Leaves no page open (entry -1), no score path, the default page name and the score marked
// unsaved. It then rereads the page index and marks it read.
void ResetDocumentState() {
    CurrentPageEntry = -1;
    ScorePath[0] = 0;
    std::copy(std::begin(kDefaultPageNameNone), std::end(kDefaultPageNameNone), DefaultPageName);
    ScoreSaved = false;
    LayoutOutputWindow(true, false);
    ReadPageIndex();
    PageIndexRead = true;
    ResetEditorInsertion();
    ClearUndoRing();
    updateScanIcons();
    EnableScoreCommands();
    BuildGlyphTable();
}

} // namespace

void LoadTextTables() {
    if (!PrepareLookupTables()) {
        QuitRequested = true;
        return;
    }
    EmptyScore();
    ResetEditorInsertion();
    if (!LoadSymbolData()) {
        QuitRequested = true;
        return;
    }
    BuildSlopeTables();
    if (!LoadContourTable()) {
        QuitRequested = true;
        return;
    }
    ResetDocumentState();
    if (!LoadTextTableFiles()) {
        QuitRequested = true;
        return;
    }
    LoadTextCharDefinitions();
    CheckOcrLanguageFiles();
    LoadRegionTextures();
    ShowWaitCursor();
    OpenMidiOutput(false, 0);
    EnumerateMidiOutputPorts(true);
    SetArrowCursor();
}
