#pragma once
// Filling the queue of files to open: every filler (the Open dialog, dropped files, the
// recent-file items, DDE requests) appends through here, so the queue's bounds are checked in
// one place.

#include <cstdint>

// Several files were chosen or dropped at once (set by the fillers with the queue).
extern bool OpenQueueSeveralFiles;

// Appends path with its type hint (empty for none). False, and nothing queued, when the path
// is empty or does not fit a queue entry, or when the queue is full. A hint longer than an
// entry is cut.
bool QueueFileToOpen(const char16_t* path, const char16_t* typeHint);
