#pragma once
// Resource ids of the program: menus, accelerators, commands, dialogs, pictures and the string
// ids the shell uses. Shared by the code and the resource script.

// ---- Menus and accelerators
#define IDM_NO_DOCUMENT 102 // no document window is active
#define IDM_SCORE 103
#define IDM_SCANNED 104
#define IDM_HANDWRITING 111
#define IDA_MAIN 130

// ---- Commands
#define CMD_TRANSLUCENT_KEYPAD 461
#define CMD_ABOUT 40002
#define CMD_TILE_HORIZONTALLY 40004
#define CMD_TILE_VERTICALLY 40005
#define CMD_CLOSE_ALL 40006
#define CMD_SAVE_AS 40011
#define CMD_EXIT 40012
#define CMD_PAGE_LIST_PANE 40013
#define CMD_SCAN_PAGES 40014
#define CMD_SCANNER_SETUP 40016
#define CMD_OPEN 40017
#define CMD_EXPORT_MUSICXML 40019
#define CMD_CASCADE 40028
#define CMD_DELETE_PAGE 40034
#define CMD_DELETE_SCORE 40035
#define CMD_ZOOM_DIALOG 40036
#define CMD_CLOSE 40039
#define CMD_ONE_BAR_REST 40046
#define CMD_MULTI_BAR_RESTS 40047
#define CMD_KEY_BY_ACCIDENTALS 40050
#define CMD_MAJOR_KEY_FIRST 40051 // C flat major; 15 keys to C sharp major
#define CMD_MINOR_KEY_FIRST 40066 // A flat minor; 15 keys to A sharp minor
#define CMD_TIME_SIGNATURE 40081
#define CMD_VOICE_COLOURS 40082
#define CMD_BAD_TIMING 40083
#define CMD_READ_BEFORE_CURRENT 40087
#define CMD_READ_AFTER_CURRENT 40088
#define CMD_REPLACE_CURRENT 40089
#define CMD_CLEF 41100
#define CMD_SAVE 42002
#define CMD_READ_AT_END 42003
#define CMD_USER_GUIDE 42005
#define CMD_RESCAN 42007
#define CMD_UPSIDE_DOWN 42009
#define CMD_KEYPAD 42010
#define CMD_FULL_DETAIL 42011
#define CMD_DELETE 42012
#define CMD_SELECT_ALL 42013
#define CMD_SELECT_NONE 42014
#define CMD_ATTACHMENTS 42018
#define CMD_ROTATE_ANTICLOCKWISE 42026
#define CMD_TUPLET 42027
#define CMD_PLAY_PAUSE 42028
#define CMD_LINE_FIRST 42031 // crescendo, diminuendo, slur above, slur below, repeat ending
#define CMD_WEB_SITE 42045
#define CMD_SCAN_ONE_PAGE 42048
#define CMD_EXPRESSION_FIRST 42049 // mechanical, none, slight, expressive, very expressive
#define CMD_SWING_FIRST 42054      // none to dotted eighths, six commands
#define CMD_REVERB 42060
#define CMD_SHADED_MUSIC 42061
#define CMD_SCANNING_ADVICE 42064
#define CMD_SEND_TO_NOTATION 42068
#define CMD_SEND_TO_GUITAR 42069
#define CMD_TRANSPOSE 42072
#define CMD_ZOOM_OUT 42074
#define CMD_ZOOM_IN 42075
#define CMD_FIT_TO_WINDOW 42082
#define CMD_ZOOM_50 42083
#define CMD_ZOOM_100 42084
#define CMD_ZOOM_200 42085
#define CMD_PREFERENCES 42088
#define CMD_GUITAR_TAB_RHYTHM 42089
#define CMD_REHEARSAL_MARK 42200
#define CMD_CHORD_DIAGRAM 42208
#define CMD_CHORD_SYMBOL 42210
#define CMD_FINGERING 42212
#define CMD_PREVIEW_MODE 42230
#define CMD_STOP 42244
#define CMD_VOICE_UP 42254
#define CMD_VOICE_DOWN 42255
#define CMD_TOGGLE_RESTS 42256
#define CMD_OPEN_PDF 42271
#define CMD_ROTATE_CLOCKWISE 42275
#define CMD_LOCATE_STAVES 42276
#define CMD_PAPER 42277
#define CMD_RESCORE 42293
#define CMD_RHYTHM_CORRECTOR 42294
#define CMD_FIND_REPLACE 42296
#define CMD_TEXT_FIRST 42300 // expression, technique, tempo, lyrics, mixed
#define CMD_TEMPO_TEXT 42302
#define CMD_PAGE_TEXT_FIRST 42305 // title, subtitle, composer, lyricist, copyright
#define CMD_USER_GUIDE_GERMAN 42310
#define CMD_SCANNING_ADVICE_GERMAN 42311
#define CMD_USER_GUIDE_FRENCH 42312
#define CMD_SCANNING_ADVICE_FRENCH 42313
#define CMD_NEW_HANDWRITTEN_SCORE 42314
#define CMD_TYPESET_FROM_HANDWRITING 42316
#define CMD_AREA_LAYOUT_FIRST 42322 // top, bottom, overlaid, overlaid typeset
#define CMD_FULL_SCREEN 42326
#define CMD_SCORE_INTO_HANDWRITING 42327
#define CMD_HANDWRITING_GUIDE 42329
#define CMD_BARLINE_FIRST 52000 // seven owner-drawn barline items
#define CMD_BARLINE_MENU 52090  // the Create menu's item that becomes the barline pop-up
#define CMD_SYMBOL_FIRST 54000  // nine owner-drawn symbol items
#define CMD_SYMBOL_MENU 54090   // the Create menu's item that becomes the symbol pop-up
#define CMD_RECENT_FILE_FIRST 55000
#define CMD_PRINT 57607
#define CMD_COPY 57634
#define CMD_CUT 57635
#define CMD_PASTE 57637
#define CMD_UNDO 57643
#define CMD_REDO 57644

// ---- Dialogs
#define IDD_SAVE_OPTIONS 344 // template of the score's save dialogs
#define IDC_OPTIMISE_MIDI 1144
#define IDC_TRACK_PER_VOICE 1145
// The file-name box of the explorer-style file dialogs.
#define IDC_FILE_NAME_BOX 1152

// ---- Icons
#define IDI_PROGRAM 101
#define IDI_PROGRAM_SMALL 168
#define IDI_SCORE 190
#define IDI_SCORE_SMALL 175
#define IDI_SCANNED 191
#define IDI_HANDWRITING 11910

// ---- Bitmaps
#define IDB_TOOLBAR 200
#define IDB_TOOLBAR_HOT 201
#define IDB_BARLINES 265
#define IDB_PALETTE 454
#define IDB_KEYPAD_BACK 456
#define IDB_SPLASH 457

// ---- Strings
#define IDS_FULL_DETAIL 22
#define IDS_RHYTHM_CORRECTOR 12
#define IDS_PAGE_LABEL 23
#define IDS_OF_LABEL 24
#define IDS_KEYPAD 26
#define IDS_FILTER_ALL_COMPATIBLE 176
#define IDS_FILTER_BMP 177
#define IDS_FILTER_SCORE 178
#define IDS_FILTER_MIDI 179
#define IDS_FILTER_WAV 183
#define IDS_FILTER_MUSICXML 186
#define IDS_FILTER_NIFF 187
#define IDS_FILTER_PDF 190
#define IDS_FILTER_TIFF 220
#define IDS_FILTER_SCORE_V3 228
#define IDS_FILTER_SCORE_V4 229
#define IDS_FILTER_HANDWRITTEN 240
#define IDS_FILTER_JPEG 655
#define IDS_SCORE_CAPTION 10088
#define IDS_ERROR_CAPTION 10110
#define IDS_PRINT_BY_DDE 10172
#define IDS_LOADING 10197
#define IDS_PRODUCT_NAME 10201
#define IDS_SCORE_WINDOW 10218
#define IDS_READ_BACKUP 10081
#define IDS_COM_FAILED 10419
#define IDS_NO_MEMORY_TO_LOAD 10020
#define IDS_DISK_NEARLY_FULL 10015
#define IDS_DISK_LOW 10017
#define IDS_MAX_SCORE_PAGES 10014
#define IDS_WEB_SITE 11002
#define IDS_CANNOT_CLOSE_WHILE_READING 11540
#define IDS_ENGINE_FAULT 11542
#define IDS_CANNOT_OPEN_FILE 25013
#define IDS_TEXT_DEFINITIONS_LIMIT 26141
