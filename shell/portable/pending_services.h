#pragma once
// Services of subsystems that later work builds, declared here under their own names until
// they exist; shell/portable/pending_services.cpp holds the least stand-in of each (weak
// definitions, so the subsystem's own definition replaces it without a change here). The
// subsystem that builds a service moves its declaration to its own header.

#include <cstdint>

// ---- The open queue (score model: opening files)

constexpr int32_t kOpenQueueCapacity = 400;
constexpr int32_t kOpenQueueEntryUnits = 260;
extern char16_t OpenQueue[kOpenQueueCapacity][kOpenQueueEntryUnits];
// Per entry an extension the filler supplies; empty for none.
extern char16_t OpenQueueTypeHints[kOpenQueueCapacity][kOpenQueueEntryUnits];
extern int32_t OpenQueueCount;
// Several files were chosen or dropped at once.
extern bool OpenQueueSeveralFiles;

// Opens and empties the whole queue.
void OpenQueuedFiles();
// The extension (".tif", ".pdf", ".jpg") that the file's first four bytes show, or an empty
// text; extension holds 8 units.
void SniffFileType(const char16_t* path, char16_t* extension);

// Messages of the open-queue stand-in.
constexpr int32_t kMsgOpeningNotAvailable = 26142;
constexpr int32_t kMsgOpeningNotAvailableSeveral = 26143;
