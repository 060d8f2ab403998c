#include "shell/command_availability.h"

#include "platform/program_folders.h"
#include "shell/resource.h"

namespace {

struct CommandRange {
    int32_t first;
    int32_t last;
};

// Commands whose subsystem is not built yet, by the subsystem that will carry them out. The
// work that builds a subsystem removes its rows.
constexpr CommandRange kPendingCommands[] = {
    // Score editing: every insert, edit and editing dialog.
    {CMD_ONE_BAR_REST, CMD_KEY_BY_ACCIDENTALS},
    {CMD_MAJOR_KEY_FIRST, CMD_TIME_SIGNATURE},
    {CMD_CLEF, CMD_CLEF},
    {CMD_DELETE, CMD_SELECT_NONE},
    {CMD_TUPLET, CMD_TUPLET},
    {CMD_LINE_FIRST, CMD_LINE_FIRST + 4},
    {CMD_REVERB, CMD_REVERB},
    {CMD_TRANSPOSE, CMD_TRANSPOSE},
    {CMD_REHEARSAL_MARK, CMD_REHEARSAL_MARK},
    {CMD_CHORD_DIAGRAM, CMD_CHORD_DIAGRAM},
    {CMD_CHORD_SYMBOL, CMD_CHORD_SYMBOL},
    {CMD_FINGERING, CMD_FINGERING},
    {CMD_PREVIEW_MODE, CMD_PREVIEW_MODE},
    {CMD_VOICE_UP, CMD_TOGGLE_RESTS},
    {CMD_RESCORE, CMD_RESCORE},
    {CMD_FIND_REPLACE, CMD_FIND_REPLACE},
    {CMD_TEXT_FIRST, CMD_PAGE_TEXT_FIRST + 4},
    {CMD_BARLINE_FIRST, CMD_BARLINE_FIRST + 6},
    {CMD_SYMBOL_FIRST, CMD_SYMBOL_FIRST + 8},
    {CMD_COPY, CMD_CUT},
    {CMD_PASTE, CMD_PASTE},
    {CMD_UNDO, CMD_REDO},
    // Export, printing, playback and the zoom of the views.
    {CMD_PRINT, CMD_PRINT},
    {CMD_PLAY_PAUSE, CMD_PLAY_PAUSE},
    {CMD_STOP, CMD_STOP},
    {CMD_ZOOM_OUT, CMD_ZOOM_IN},
    {CMD_FIT_TO_WINDOW, CMD_ZOOM_200},
    // Page store, page list and page view.
    {CMD_PAGE_LIST_PANE, CMD_PAGE_LIST_PANE},
    {CMD_DELETE_PAGE + 1, CMD_ZOOM_DIALOG},
    // Reading the page-list selection into the score needs the recognition driver.
    {CMD_READ_BEFORE_CURRENT, CMD_REPLACE_CURRENT},
    {CMD_READ_AT_END, CMD_READ_AT_END},
    {CMD_LOCATE_STAVES, CMD_LOCATE_STAVES},
    // Scanning.
    {CMD_SCAN_PAGES, CMD_SCAN_PAGES},
    {CMD_SCANNER_SETUP, CMD_SCANNER_SETUP},
    {CMD_RESCAN, CMD_RESCAN},
    {CMD_SCAN_ONE_PAGE, CMD_SCAN_ONE_PAGE},
    // Handwriting.
    {CMD_NEW_HANDWRITTEN_SCORE, CMD_TYPESET_FROM_HANDWRITING},
    {CMD_AREA_LAYOUT_FIRST, CMD_SCORE_INTO_HANDWRITING},
    // Transfer to the notation program, preferences and about dialogs.
    {CMD_SEND_TO_NOTATION, CMD_SEND_TO_GUITAR},
    {CMD_PREFERENCES, CMD_PREFERENCES},
    {CMD_ABOUT, CMD_ABOUT},
};

// Help and advice documents of the resource folder; their commands need the file.
struct ResourceDocument {
    int32_t command;
    const char16_t* file;
};
constexpr ResourceDocument kResourceDocuments[] = {
    {CMD_USER_GUIDE, u"Staveglass Help.pdf"},
    {CMD_USER_GUIDE_GERMAN, u"Staveglass Help_D.pdf"},
    {CMD_USER_GUIDE_FRENCH, u"Staveglass Help_F.pdf"},
    {CMD_HANDWRITING_GUIDE, u"Scribbet Help.pdf"},
    {CMD_SCANNING_ADVICE, u"ScanTips.htm"},
    {CMD_SCANNING_ADVICE_GERMAN, u"ScanTips_D.htm"},
    {CMD_SCANNING_ADVICE_FRENCH, u"ScanTips_F.htm"},
    {CMD_PAPER, u"Staveglass Paper"},
};

} // namespace

const char16_t* ResourceDocumentOf(int32_t commandId) {
    for (const ResourceDocument& document : kResourceDocuments) {
        if (document.command == commandId)
            return document.file;
    }
    return nullptr;
}

bool CommandAvailable(int32_t commandId) {
    for (const CommandRange& range : kPendingCommands) {
        if (commandId >= range.first && commandId <= range.last)
            return false;
    }
    if (const char16_t* file = ResourceDocumentOf(commandId)) {
        char16_t path[kPathUnits];
        return BuildResourcePath(path, file) && FileExists(path);
    }
    return true;
}
