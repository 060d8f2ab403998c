#pragma once
// How pages arrive and become current: an opened, scanned or imported image is filed as a page,
// a page-list entry is made current (at once, or after a quarter-second pause when the user
// pages quickly through the score), and the toolbar's page counters follow the score.

#include "pages/page_table.h"
#include "platform/claimed_events.h"

#include <cstdint>

// The current page's name: the entry's name, or for a page being filed the name it came with
// (a scan's name as the user gave it).
extern char16_t CurrentPageName[kPageNameUnits];
// The score window shows the current entry's page.
extern bool ScoreShowsEntryPage;
// The image being filed came with a stave position file beside it.
extern bool ImageHasStaveFile;

// The deferred load of a quick page change: claimed on the score window, it waits until no new
// request has come for this many hundredths of a second.
constexpr int32_t kDeferredLoadPause = 25;
struct DeferredLoadState {
    bool claimed;
    int32_t entry;
    bool flag;
    int32_t requestTime; // hundredths of a second (ReadMonotonicTime)
};
extern DeferredLoadState DeferredLoad;

// Files the image just opened, scanned or imported: loads it when it is not loaded yet, files
// it (a rescan replaces its entry's files), marks a stave position file beside it, and writes
// its (empty) page data file. In preview mode it shows the preview instead. False when the
// image could not be loaded.
bool AddOpenedImagePage();
// Makes entry index current. quick: loads the score page's data now and the page image once
// the user pauses; otherwise loads the page (its data file and scan) now. flag goes to
// LoadPageFile as both of its arguments. False when the page could not be loaded.
bool SelectPageListEntry(int32_t index, bool quick, bool flag);
// Drops a deferred load that has not run yet.
void CancelDeferredPageLoad();
// The claimed-event callback of the deferred load.
void DeferredPageLoad(ClaimedEventBlock* block, int32_t timerId);
// The toolbar's page buttons step CurrentScorePage and call this: the page switch itself runs
// once no press has come for kDeferredChangePause hundredths of a second.
constexpr int32_t kDeferredChangePause = 7;
void RequestDeferredPageChange();
void DeferredPageChange(ClaimedEventBlock* block, int32_t timerId);
// The page list's action that shows a page: switches to the entry, opens its view and shows the
// outcome of its last reading.
void ShowPageListEntry(int32_t index);
// Shows the current score page and the page count in the toolbar, and resets the editor's
// selection state.
void UpdatePageCounters();

// Removes entry index with its scan, original-image and data files and closes the gap; the
// current entry, the entry being read and the stave-problem list follow their entries.
void DeletePageEntry(int32_t index);
