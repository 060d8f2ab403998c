#pragma once
// The two groups of per-user settings: GeneralSettings ("General settings") and GlobalSettings
// ("Global settings"). They are plain program-wide records that every part of the program reads
// and changes directly; the read passes load them at start-up and the write passes store them
// (at shutdown, and when the preferences are applied).

#include "platform/settings_store.h"

#include <cstdint>

constexpr int32_t kTextTypeCount = 32;
constexpr int32_t kSelectedScannerUnits = 256; // 255 characters and the terminator
constexpr int32_t kFolderSettingUnits = 260;   // 259 characters and the terminator
constexpr int32_t kRecentFileCapacity = 5;
constexpr int32_t kRecentFileUnits = 260;

struct GeneralSettingsRecord {
    bool readSlurs; // "Read slurs, hairpins and ties"
    bool readText;
    bool readTextTypes[kTextTypeCount]; // which kinds of text recognition reads
    bool readArticulation;
    bool readSmallNotes;
    bool readGuitarFrames;
    bool readHandwrittenMusic;
    bool transposingStaves;
    bool krwNarrowStrokes;      // kept for the handwriting side, written back only
    bool krwBidirectionalBeams; // likewise
    int32_t krwCurrentStyle;    // index of the current handwriting style
    bool advancedCorrection;
    bool autoReadAlways;
    bool readOneVoiceOnly;
    bool autoRotate;
    bool moveOutputScan;
    int32_t instrumentLanguage;
    // 0 automatic scanning, 1 the program's own scan interface, 2 the scanner's own interface.
    int32_t scanningInterface;
    char16_t selectedScanner[kSelectedScannerUnits];
    int32_t scannerResolution; // dpi
    int32_t scannerPixelType;
    bool fasterAutomaticScan; // "Faster automatic scan 2"
    int32_t outputDragMode;   // 0 plain dragging, 1 dragging with Shift held
    bool quickPrefs;          // written back only
    bool splashScreen;
    bool playbackIgnoresRepeats;
    bool playbackSystems;
    bool useStaveglassKeypad;
    bool automaticPageMargins;
    int32_t autoSavePeriod; // minutes; a stored value of 0 or less is used as 5
    int32_t midiPlaybackDevice;

    // Copies the read pass makes for their users.
    bool automaticPageMarginsLayout;  // the layout's copy of "Automatic page margins"
    int32_t instrumentDialogLanguage; // the instruments dialog's language
    int32_t pageListLayoutHeight;     // row layout height of the page-list pane, pixels
};

// The frame window's placement as the system keeps it: eleven 32-bit fields; a length of 0
// means none is saved.
struct WindowPlacementRecord {
    int32_t length;
    int32_t flags;
    int32_t showCommand;
    int32_t minX, minY;
    int32_t maxX, maxY;
    int32_t left, top, right, bottom;
};
static_assert(sizeof(WindowPlacementRecord) == 44);

struct GlobalSettingsRecord {
    int32_t detailWidth; // client sizes of the tool windows
    int32_t detailHeight;
    int32_t rhythmErrorsWidth;
    int32_t rhythmErrorsHeight;
    bool showBadTiming;
    bool showAttachment;
    bool showVoiceNumbers;
    bool shadeUnhighlightedMusic;
    bool translucentWindows;
    uint8_t openFilter;
    uint8_t saveFilter;
    char16_t openDirectory[kFolderSettingUnits];
    char16_t saveDirectory[kFolderSettingUnits];
    bool printGuitarTabRhythm;
    WindowPlacementRecord mainWindowPosition;
    bool showBppWarning;
    int32_t scanningPreviewArea[4]; // all -1: none
    int32_t previewResolution;      // dpi
    bool viewPalette;
    bool viewFullDetail;
    bool viewRhythmErrors;
    int32_t detailXOffset;
    int32_t detailYOffset;
    int32_t paletteXOffset;
    int32_t paletteYOffset;
    int32_t rhythmErrorsXOffset;
    int32_t rhythmErrorsYOffset;
    uint8_t detailAnchor; // 0 top left, 1 top right, 2 bottom left, 3 bottom right
    uint8_t paletteAnchor;
    uint8_t rhythmErrorsAnchor;
    int32_t scanResolution; // dpi
    bool showBwWarning;
    bool showWin2000ColourWarning;
    bool optimiseMidiForPlayback;
    bool oneVoicePerMidiTrack;
    bool showBtWarning;
    bool showAccuracyWarning;
    bool showHandwrittenWarning;  // written back only
    bool showDottedStavesWarning; // written back only
    bool showBadStavesWarning;
    bool bracketTuplets;
    int32_t recentFileCount;
    char16_t recentFiles[kRecentFileCapacity][kRecentFileUnits]; // most recent first
    int32_t viewPagesPaneSizeX;

    // Written only: the read pass turns the first on and the second off at every start.
    bool scanInGreyShades;
    bool showScannedPageWarning;
    // The painter's copy of "Bracket tuplets".
    bool bracketTupletsDraw;
};

extern GeneralSettingsRecord GeneralSettings;
extern GlobalSettingsRecord GlobalSettings;

// What the read passes ask of the rest of the program for computed defaults.
struct SettingsEnvironment {
    // Whether the notation program is installed: the defaults of "Output Drag Mode" (0 when
    // it is, else 1) and "Use Staveglass Keypad" (False when it is, else True).
    bool (*notationProgramInstalled)();
    // Whether a WIA scanner exists: "Scanning interface" defaults to 0 then, else 2.
    bool (*wiaScannerPresent)();
    // The folder offered when "Open Directory" or "Save Directory" is empty (the Documents
    // folder and the scanned-music folder, created when missing); false when there is none.
    bool (*scannedMusicFolder)(char16_t* out, int32_t capacity);
};

void ReadGeneralSettingsFrom(SettingsStore& store, const SettingsEnvironment& environment);
void WriteGeneralSettingsTo(SettingsStore& store);
void ReadGlobalSettingsFrom(SettingsStore& store, const SettingsEnvironment& environment);
void WriteGlobalSettingsTo(SettingsStore& store);
