#pragma once
// Opening files: every file that reaches the program (the Open dialog, dropped files, DDE
// requests, the recent-file list) waits in one queue, which is opened in order of the paths.
// Each file's type comes from its extension (or the filler's hint, or its first bytes; the
// first bytes win over an image or PDF extension that says otherwise): page images become pages
// of the working folder, with a stave position file beside them applied; PDF files go to the
// PDF import, score files become the score, note-track projects and handwritten scores go to
// their reader, page packages to the page store. Also the recent-file list and the Save As
// handlers of the non-score documents.

#include <cstdint>

// The queue: entries of kOpenQueueEntryUnits units (a path with its terminator) and, per entry,
// an extension the filler supplies (empty for none). Its fillers never queue more than
// kOpenQueueCapacity entries or a path that does not fit an entry.
constexpr int32_t kOpenQueueCapacity = 400;
constexpr int32_t kOpenQueueEntryUnits = 260;
extern char16_t OpenQueue[kOpenQueueCapacity][kOpenQueueEntryUnits];
extern char16_t OpenQueueTypeHints[kOpenQueueCapacity][kOpenQueueEntryUnits];
extern int32_t OpenQueueCount;
// True while OpenQueuedFiles runs.
extern bool OpeningFiles;

// The image file being imported: how many pages it has (0 while none is imported); the page
// being imported is ImportPageIndex (platform/tiff_file.h).
extern int32_t ImportPageCount;

// Type commands of the openers.
enum : int32_t {
    kOpenNothing = 0,
    kOpenScoreFile = 315,
    kOpenBitmap = 1692,
    kOpenTiff = 1695,
    kOpenPdf = 1698,
    kOpenProject = 1699, // note-track project or handwritten score
    kOpenJpeg = 1703,
    kOpenPagePackage = -1, // imported at once by the page store
};

struct OpenRequest {
    int32_t command;
    char16_t path[kOpenQueueEntryUnits];
};

// Units of the extension SniffFileType writes, terminator included.
constexpr int32_t kSniffedExtensionUnits = 8;

// Opens and empties the whole queue; Escape with the frame focused cancels the files still
// waiting.
void OpenQueuedFiles();
// The extension (".tif", ".pdf", ".jpg") that the file's first four bytes show, or an empty
// text; extension holds kSniffedExtensionUnits units.
void SniffFileType(const char16_t* path, char16_t* extension);
// The type command of an extension (compared ignoring case); kOpenNothing for none.
int32_t OpenCommandForExtension(const char16_t* extension);
// The type command of a queued file: by its extension, else its hint, else its first bytes.
int32_t OpenCommandForFile(const char16_t* path, const char16_t* typeHint);
// Opens one file by its type command.
void OpenFileByCommand(const OpenRequest& request);
// Imports every page of the image file as a page of the working folder. False when the file
// could not be opened at all.
bool ImportImageFile(const OpenRequest& request);
// Loads the page being imported into the page image and prepares it; called by
// AddOpenedImagePage. False when it could not be loaded or prepared.
bool ReloadPageImage();
// Applies a stave position file to the page just imported: its staves become the page's staves
// (grouped where ink joins them at their left ends), its data file and the page index are
// written.
bool ReadStaveFile(const char16_t* path);

// The recent-file list (GlobalSettings.recentFiles, most recent first): path moves or goes to
// the top. A path that does not fit an entry is not remembered.
void AddRecentFile(const char16_t* path);
// "%d %s%s": n + 1, the entry's file name without its folder, and its extension; empty for n
// beyond the list.
void FormatRecentFileItem(int32_t n, char16_t* text, int32_t capacity);

// Save As of the other documents; each keeps the name for the next Save As.
bool SaveProjectAs(const char16_t* path);
// The original image, or the page image when there is none, as TIFF.
bool SaveImageAsTiff(const char16_t* path);
bool SaveImageAsBmp(const char16_t* path);
// The note-track project or handwritten score was last saved under this path.
extern char16_t ProjectPath[kOpenQueueEntryUnits];
