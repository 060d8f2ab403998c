#pragma once
// The page index "!Index" in the working folder: the page table saved field by field, written as
// version 5 after every change of an entry and at shutdown, read once at start-up (versions 1 to
// 5). The file is written beside the old one and then put in its place, so a failed or
// interrupted write leaves the previous index intact.
//
// Layout (little-endian): int32 marker 0x0FFFFFFE, version byte 5, int32 entry count, int32
// reserved, then per entry: int32 id, 512 bytes of name (UTF-16), int32 resolution, byte state,
// int32 flags, int32 pageId, 8 + 8 reserved bytes, int64 removedTime, int32 n and n bytes of
// score path (UTF-16; this program stores all 520 bytes, older files 260), int16 score page
// number. Version 3 and 4 lack n (260 bytes always); versions 1 and 2 end after pageId, and
// version 1 has no marker and 40-byte ANSI names.

#include <cstdint>

constexpr int32_t kPageIndexVersion = 5;
constexpr int32_t kPageIndexMarker = 0x0FFFFFFE;
constexpr int32_t kPageIndexVersion2Marker = 0x0FFFFFFF;
// Entries removed from the list this many whole days ago are purged at start-up, and all
// removed entries once the table holds kPurgeAllAtEntries entries.
constexpr int64_t kRemovedEntryKeepDays = 7;
constexpr int32_t kPurgeAllAtEntries = 3072;

// The reserved field of the index, written back as it was read.
extern int32_t PageIndexReserved;

// Fills the page table from "!Index" (writing an empty index first when there is none), purges
// old removed entries and has the pane recompute its layout. A damaged or unknown index is
// reported, read as far as it is sound, and kept beside the new one as "!Index.damaged".
void ReadPageIndex();
// Writes the whole table as a version-5 index; 0 (after message 25013 and the path) when it
// could not be written, in which case the previous index stays as it was.
int32_t WritePageIndex();
// Deletes every removed entry whose removal lies more than seven whole days back, or every
// removed entry while the table holds kPurgeAllAtEntries entries or more.
void PurgeRemovedEntries();
