/*
 * Loads and saves the general and global settings records through a SettingsStore. Two tables
 * drive it, giving each setting's stored name, storage kind, field offset and default. ReadEntry
 * and WriteEntry apply one row to a record through its byte offset, so each row's kind must match
 * its field's type: bool for Bool, int32_t for Number, uint8_t for Byte. Rows are handled in table
 * order, and the recent-file list relies on that order to read its count first. After the table
 * pass, the read functions fill derived fields and the write functions add fixed values outside
 * the tables.
 */
#include "platform/settings_groups.h"

#include "platform/format_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

GeneralSettingsRecord GeneralSettings = {};
GlobalSettingsRecord GlobalSettings = {};

namespace {

enum class Kind : uint8_t {
    Bool,        // bool field, stored "True"/"False"
    Number,      // int32_t field, stored as a 32-bit number (two's complement when signed)
    // Example: a stored 0x1FF becomes 0xFF.
    Byte,        // uint8_t field, stored as a 32-bit number of which the low byte is kept
    Text,        // char16_t field of size units
    // The field is kTextTypeCount bools in a row, each with its own name.
    Binary,      // fixed-size field of size bytes; the default is size bytes of defaultValue
    TextTypes,   // the 32 "Read text type %d" flags
    // Valid only in kGlobalTable, since ReadEntry and WriteEntry cast the record to
    // GlobalSettingsRecord for it.
    RecentFiles, // the "Recent file %d" list, as many as "Number of recent files" says
};

// Defaults that depend on the machine.
enum class Rule : uint8_t {
    Fixed,
    WiaScanner, // 0 when a WIA scanner is present, else 2
    // 0 (False) when the notation program is installed, else 1 (True): drag the score paper
    // with Shift and use the program's own keypad only when there is no notation program
    // whose habits the user already has.
    NoNotationProgram,
};

struct SettingEntry {
    const char16_t* name;
    Kind kind;
    // Byte offset into the record, from offsetof, which FieldAt adds to the record's address.
    size_t offset;
    // For Bool, nonzero means true. For Number, a bit pattern that Signed builds for negative
    // values. For Binary, the fill byte.
    uint32_t defaultValue;
    int32_t size; // units of a text, bytes of a binary value
    Rule rule;
};

// Keeps negative defaults in the unsigned column. Signed(-2) stores 0xFFFFFFFE, which ReadEntry
// turns back into -2.
constexpr uint32_t Signed(int32_t value) {
    return static_cast<uint32_t>(value);
}

#define G(field) offsetof(GeneralSettingsRecord, field)
const SettingEntry kGeneralTable[] = {
    {u"Read slurs, hairpins and ties", Kind::Bool, G(readSlurs), 1, 0, Rule::Fixed},
    {u"Read text", Kind::Bool, G(readText), 1, 0, Rule::Fixed},
    {u"Read text type %d", Kind::TextTypes, G(readTextTypes), 1, 0, Rule::Fixed},
    {u"Read articulation", Kind::Bool, G(readArticulation), 1, 0, Rule::Fixed},
    {u"Read small notes", Kind::Bool, G(readSmallNotes), 1, 0, Rule::Fixed},
    {u"Read guitar frames", Kind::Bool, G(readGuitarFrames), 1, 0, Rule::Fixed},
    {u"Read handwritten music", Kind::Bool, G(readHandwrittenMusic), 0, 0, Rule::Fixed},
    {u"Transposing staves", Kind::Bool, G(transposingStaves), 0, 0, Rule::Fixed},
    {u"KRW Narrow strokes", Kind::Bool, G(krwNarrowStrokes), 0, 0, Rule::Fixed},
    {u"KRW Bidirectional beams", Kind::Bool, G(krwBidirectionalBeams), 0, 0, Rule::Fixed},
    {u"KRW Current Style", Kind::Number, G(krwCurrentStyle), 0, 0, Rule::Fixed},
    {u"Advanced Correction", Kind::Bool, G(advancedCorrection), 1, 0, Rule::Fixed},
    {u"Auto Read Always", Kind::Bool, G(autoReadAlways), 1, 0, Rule::Fixed},
    {u"Read in one voice only", Kind::Bool, G(readOneVoiceOnly), 0, 0, Rule::Fixed},
    {u"Auto rotate", Kind::Bool, G(autoRotate), 1, 0, Rule::Fixed},
    {u"Move output scan", Kind::Bool, G(moveOutputScan), 0, 0, Rule::Fixed},
    {u"Instrument language", Kind::Number, G(instrumentLanguage), 0, 0, Rule::Fixed},
    {u"Scanning interface", Kind::Number, G(scanningInterface), 0, 0, Rule::WiaScanner},
    {u"Selected scanner", Kind::Text, G(selectedScanner), 0, kSelectedScannerUnits, Rule::Fixed},
    {u"Scanner resolution", Kind::Number, G(scannerResolution), 300, 0, Rule::Fixed},
    {u"Scanner pixel type", Kind::Number, G(scannerPixelType), 1, 0, Rule::Fixed},
    {u"Faster automatic scan 2", Kind::Bool, G(fasterAutomaticScan), 0, 0, Rule::Fixed},
    {u"Output Drag Mode", Kind::Number, G(outputDragMode), 0, 0, Rule::NoNotationProgram},
    {u"Quick Prefs", Kind::Bool, G(quickPrefs), 1, 0, Rule::Fixed},
    {u"Splash screen", Kind::Bool, G(splashScreen), 1, 0, Rule::Fixed},
    {u"Playback Ignores repeats", Kind::Bool, G(playbackIgnoresRepeats), 0, 0, Rule::Fixed},
    {u"Playback systems", Kind::Bool, G(playbackSystems), 1, 0, Rule::Fixed},
    {u"Use Staveglass Keypad", Kind::Bool, G(useStaveglassKeypad), 0, 0, Rule::NoNotationProgram},
    {u"Automatic page margins", Kind::Bool, G(automaticPageMargins), 1, 0, Rule::Fixed},
    {u"Auto save period", Kind::Number, G(autoSavePeriod), 5, 0, Rule::Fixed},
    {u"MIDI Playback Device", Kind::Number, G(midiPlaybackDevice), 0, 0, Rule::Fixed},
};
#undef G

#define L(field) offsetof(GlobalSettingsRecord, field)
// "Number of recent files" must stay above "Recent file %d", because reading the list uses the
// count already read into the record.
const SettingEntry kGlobalTable[] = {
    {u"Detail width", Kind::Number, L(detailWidth), 200, 0, Rule::Fixed},
    {u"Detail height", Kind::Number, L(detailHeight), 300, 0, Rule::Fixed},
    {u"Rhythm errors width", Kind::Number, L(rhythmErrorsWidth), 200, 0, Rule::Fixed},
    {u"Rhythm errors height", Kind::Number, L(rhythmErrorsHeight), 300, 0, Rule::Fixed},
    {u"Show bad timing", Kind::Bool, L(showBadTiming), 1, 0, Rule::Fixed},
    {u"Show attachment", Kind::Bool, L(showAttachment), 1, 0, Rule::Fixed},
    {u"Show voice numbers", Kind::Bool, L(showVoiceNumbers), 1, 0, Rule::Fixed},
    {u"Shade unhighlighted music", Kind::Bool, L(shadeUnhighlightedMusic), 1, 0, Rule::Fixed},
    {u"Translucent Windows", Kind::Bool, L(translucentWindows), 1, 0, Rule::Fixed},
    {u"Open Filter", Kind::Byte, L(openFilter), 0, 0, Rule::Fixed},
    {u"Save Filter", Kind::Byte, L(saveFilter), 0, 0, Rule::Fixed},
    {u"Open Directory", Kind::Text, L(openDirectory), 0, kFolderSettingUnits, Rule::Fixed},
    {u"Save Directory", Kind::Text, L(saveDirectory), 0, kFolderSettingUnits, Rule::Fixed},
    {u"Print guitar tab rhythm", Kind::Bool, L(printGuitarTabRhythm), 1, 0, Rule::Fixed},
    {u"Main window position", Kind::Binary, L(mainWindowPosition), 0x00,
     sizeof(WindowPlacementRecord), Rule::Fixed},
    {u"Show BPPWarning dialog", Kind::Bool, L(showBppWarning), 1, 0, Rule::Fixed},
    {u"Scanning preview area", Kind::Binary, L(scanningPreviewArea), 0xFF,
     sizeof(GlobalSettingsRecord::scanningPreviewArea), Rule::Fixed},
    {u"Preview resolution", Kind::Number, L(previewResolution), 50, 0, Rule::Fixed},
    {u"View palette", Kind::Bool, L(viewPalette), 1, 0, Rule::Fixed},
    {u"View full detail", Kind::Bool, L(viewFullDetail), 1, 0, Rule::Fixed},
    {u"View rhythm errors", Kind::Bool, L(viewRhythmErrors), 1, 0, Rule::Fixed},
    {u"Detail x-offset", Kind::Number, L(detailXOffset), Signed(-2), 0, Rule::Fixed},
    {u"Detail y-offset", Kind::Number, L(detailYOffset), 2, 0, Rule::Fixed},
    {u"Palette x-offset", Kind::Number, L(paletteXOffset), Signed(-2), 0, Rule::Fixed},
    {u"Palette y-offset", Kind::Number, L(paletteYOffset), Signed(-2), 0, Rule::Fixed},
    {u"Rhythm errors x-offset", Kind::Number, L(rhythmErrorsXOffset), 2, 0, Rule::Fixed},
    {u"Rhythm errors y-offset", Kind::Number, L(rhythmErrorsYOffset), Signed(-2), 0, Rule::Fixed},
    {u"Detail anchor", Kind::Byte, L(detailAnchor), 1, 0, Rule::Fixed},
    {u"Palette anchor", Kind::Byte, L(paletteAnchor), 3, 0, Rule::Fixed},
    {u"Rhythm errors anchor", Kind::Byte, L(rhythmErrorsAnchor), 2, 0, Rule::Fixed},
    {u"Scan resolution", Kind::Number, L(scanResolution), 300, 0, Rule::Fixed},
    {u"Show BWWarning dialog", Kind::Bool, L(showBwWarning), 1, 0, Rule::Fixed},
    {u"Show Win2000 256 Colour Warning dialog", Kind::Bool, L(showWin2000ColourWarning), 1, 0,
     Rule::Fixed},
    {u"Optimise MIDI for playback", Kind::Bool, L(optimiseMidiForPlayback), 1, 0, Rule::Fixed},
    {u"One voice per MIDI track", Kind::Bool, L(oneVoicePerMidiTrack), 0, 0, Rule::Fixed},
    {u"Show BTWarning dialog", Kind::Bool, L(showBtWarning), 1, 0, Rule::Fixed},
    {u"Show AccuracyWarning dialog", Kind::Bool, L(showAccuracyWarning), 1, 0, Rule::Fixed},
    {u"Show HandwrittenWarning dialog", Kind::Bool, L(showHandwrittenWarning), 1, 0, Rule::Fixed},
    {u"Show DottedStavesWarning dialog", Kind::Bool, L(showDottedStavesWarning), 1, 0, Rule::Fixed},
    {u"Show BadStavesWarning dialog", Kind::Bool, L(showBadStavesWarning), 1, 0, Rule::Fixed},
    {u"Bracket tuplets", Kind::Bool, L(bracketTuplets), 1, 0, Rule::Fixed},
    {u"Number of recent files", Kind::Number, L(recentFileCount), 0, 0, Rule::Fixed},
    {u"Recent file %d", Kind::RecentFiles, L(recentFiles), 0, kRecentFileUnits, Rule::Fixed},
    {u"View Pages Pane Size X", Kind::Number, L(viewPagesPaneSizeX), 260, 0, Rule::Fixed},
};
#undef L

// Text kinds 4 and 14 are not read unless the user asks for them.
bool DefaultReadsTextType(int32_t type) {
    // Index 4 and index 14 default to not read; every other type defaults to read.
    return type != 4 && type != 14;
}

// Binary defaults are at most the placement record.
constexpr int32_t kLargestBinary = sizeof(WindowPlacementRecord);

template <class T> T& FieldAt(void* record, size_t offset) {
    return *reinterpret_cast<T*>(static_cast<char*>(record) + offset);
}

void IndexedName(char16_t* out, const char16_t* format, int32_t index) {
    // Names are at most 64 units, the size of the name buffers in ReadEntry and WriteEntry.
    FormatText(out, 64, format, index);
}

uint32_t DefaultOf(const SettingEntry& entry, const SettingsEnvironment& environment) {
    switch (entry.rule) {
    case Rule::WiaScanner:
        // A missing callback counts as absent, giving 2 for the scanner rule and 1 for the
        // notation program rule.
        return environment.wiaScannerPresent && environment.wiaScannerPresent() ? 0 : 2;
    case Rule::NoNotationProgram:
        return environment.notationProgramInstalled && environment.notationProgramInstalled() ? 0
                                                                                              : 1;
    case Rule::Fixed:
        break;
    }
    return entry.defaultValue;
}

// The list holds five entries, whatever the stored count says.
int32_t ClampRecentCount(int32_t count) {
    return std::clamp(count, 0, kRecentFileCapacity);
}

void ReadEntry(SettingsStore& store, const SettingEntry& entry, void* record,
               const SettingsEnvironment& environment) {
    char16_t name[64];
    switch (entry.kind) {
    case Kind::Bool:
        FieldAt<bool>(record, entry.offset) =
            ReadSettingBool(store, entry.name, DefaultOf(entry, environment) != 0);
        break;
    case Kind::Number:
        FieldAt<int32_t>(record, entry.offset) = static_cast<int32_t>(
            ReadSettingNumber(store, entry.name, DefaultOf(entry, environment)));
        break;
    case Kind::Byte:
        // Byte rows take the table default directly, not through DefaultOf.
        FieldAt<uint8_t>(record, entry.offset) =
            static_cast<uint8_t>(ReadSettingNumber(store, entry.name, entry.defaultValue) & 0xFF);
        break;
    case Kind::Text:
        ReadSettingText(store, entry.name, u"", &FieldAt<char16_t>(record, entry.offset),
                        entry.size);
        break;
    case Kind::Binary: {
        uint8_t defaults[kLargestBinary];
        // The whole buffer is filled with the fill byte, but only entry.size bytes of it serve as
        // the default. Example: the preview area default is every byte 0xFF.
        std::memset(defaults, static_cast<int>(entry.defaultValue), sizeof(defaults));
        ReadSettingBinary(store, entry.name, &FieldAt<uint8_t>(record, entry.offset),
                          static_cast<uint32_t>(entry.size), defaults);
        break;
    }
    case Kind::TextTypes:
        for (int32_t type = 0; type < kTextTypeCount; ++type) {
            IndexedName(name, entry.name, type);
            (&FieldAt<bool>(record, entry.offset))[type] =
                ReadSettingBool(store, name, DefaultReadsTextType(type));
        }
        break;
    case Kind::RecentFiles: {
        auto& global = *static_cast<GlobalSettingsRecord*>(record);
        // The count is clamped in the record itself, so later code sees at most
        // kRecentFileCapacity. Entries past the count are not read and keep what they held.
        global.recentFileCount = ClampRecentCount(global.recentFileCount);
        for (int32_t i = 0; i < global.recentFileCount; ++i) {
            IndexedName(name, entry.name, i);
            ReadSettingText(store, name, u"", global.recentFiles[i], kRecentFileUnits);
        }
        break;
    }
    }
}

void WriteText(SettingsStore& store, const char16_t* name, const char16_t* field,
               int32_t capacity) {
    // A field filled by other code is stored only up to its capacity.
    char16_t text[kSettingTextUnits];
    int32_t n = 0;
    // Copying stops at the field's capacity or the local buffer, whichever is smaller, so a field
    // with no terminator still gives a terminated text. Example: capacity 8 and the units
    // "ABCDEFGHIJ" write "ABCDEFG".
    while (n < capacity - 1 && n < kSettingTextUnits - 1 && field[n] != 0) {
        text[n] = field[n];
        ++n;
    }
    text[n] = 0;
    store.WriteText(name, text);
}

void WriteEntry(SettingsStore& store, const SettingEntry& entry, const void* source) {
    // The cast only lets FieldAt be reused; the fields are only read.
    void* record = const_cast<void*>(source);
    char16_t name[64];
    switch (entry.kind) {
    case Kind::Bool:
        WriteSettingBool(store, entry.name, FieldAt<bool>(record, entry.offset));
        break;
    case Kind::Number:
        store.WriteNumber(entry.name,
                          static_cast<uint32_t>(FieldAt<int32_t>(record, entry.offset)));
        break;
    case Kind::Byte:
        store.WriteNumber(entry.name, FieldAt<uint8_t>(record, entry.offset));
        break;
    case Kind::Text:
        WriteText(store, entry.name, &FieldAt<char16_t>(record, entry.offset), entry.size);
        break;
    case Kind::Binary:
        store.WriteBinary(entry.name, &FieldAt<uint8_t>(record, entry.offset),
                          static_cast<uint32_t>(entry.size));
        break;
    case Kind::TextTypes:
        for (int32_t type = 0; type < kTextTypeCount; ++type) {
            IndexedName(name, entry.name, type);
            WriteSettingBool(store, name, (&FieldAt<bool>(record, entry.offset))[type]);
        }
        break;
    case Kind::RecentFiles: {
        const auto& global = *static_cast<const GlobalSettingsRecord*>(source);
        // Clamped separately from the record, so writing never changes GlobalSettings.
        int32_t count = ClampRecentCount(global.recentFileCount);
        for (int32_t i = 0; i < count; ++i) {
            IndexedName(name, entry.name, i);
            WriteText(store, name, global.recentFiles[i], kRecentFileUnits);
        }
        break;
    }
    }
}

} // namespace

void ReadGeneralSettingsFrom(SettingsStore& store, const SettingsEnvironment& environment) {
    GeneralSettingsRecord& s = GeneralSettings;
    for (const SettingEntry& entry : kGeneralTable)
        ReadEntry(store, entry, &s, environment);
    // These fields are not stored; they are set from fixed values or copied from the values just
    // read.
    s.pageListLayoutHeight = 36;
    s.instrumentDialogLanguage = s.instrumentLanguage;
    s.automaticPageMarginsLayout = s.automaticPageMargins;
    // A stored zero or negative period falls back to the table default of 5.
    if (s.autoSavePeriod <= 0)
        s.autoSavePeriod = 5;
}

void WriteGeneralSettingsTo(SettingsStore& store) {
    for (const SettingEntry& entry : kGeneralTable)
        WriteEntry(store, entry, &GeneralSettings);
    // Values no read uses, kept for older installations that look for them.
    WriteSettingBool(store, u"Anti aliase image", true);
    WriteSettingBool(store, u"Wait for user before scanning", true);
}

// These two are set here and never read from the store, although WriteGlobalSettingsTo stores
// them.
void ReadGlobalSettingsFrom(SettingsStore& store, const SettingsEnvironment& environment) {
    GlobalSettingsRecord& s = GlobalSettings;
    s.scanInGreyShades = true;
    s.showScannedPageWarning = false;
    for (const SettingEntry& entry : kGlobalTable)
        ReadEntry(store, entry, &s, environment);
    s.bracketTupletsDraw = s.bracketTuplets;
    // If either folder is empty, both are replaced by the scanned-music folder. They stay
    // unchanged when the callback is null or fails. Each memcpy copies the whole
    // kFolderSettingUnits buffer.
    if ((s.openDirectory[0] == 0 || s.saveDirectory[0] == 0) && environment.scannedMusicFolder) {
        char16_t folder[kFolderSettingUnits];
        if (environment.scannedMusicFolder(folder, kFolderSettingUnits)) {
            std::memcpy(s.openDirectory, folder, sizeof(folder));
            std::memcpy(s.saveDirectory, folder, sizeof(folder));
        }
    }
}

void WriteGlobalSettingsTo(SettingsStore& store) {
    // Clamping the record first makes the stored count, which the table writes before the list,
    // match the number of entries written.
    GlobalSettings.recentFileCount = ClampRecentCount(GlobalSettings.recentFileCount);
    for (const SettingEntry& entry : kGlobalTable)
        WriteEntry(store, entry, &GlobalSettings);
    WriteSettingBool(store, u"Scan in grey shades", GlobalSettings.scanInGreyShades);
    WriteSettingBool(store, u"Show Scanned Page Warning dialog",
                     GlobalSettings.showScannedPageWarning);
    // Stored as false on every write, whatever was read.
    WriteSettingBool(store, u"Show startup dialog", false);
}
