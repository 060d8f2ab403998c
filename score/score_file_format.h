#pragma once
// Constants and field packings that the score file's writer and reader share.

#include "score/score_state.h"

#include <cstdint>

inline constexpr char kScoreFileHeader[] = "Zivarudo";
inline constexpr char kBackupFileHeader[] = "Backup";
// Written after the header, not checked when read.
inline constexpr char kProductString[] = "Velmorane Staveglass";
constexpr int32_t kBackupFillerBytes = 13;
// Staff names are cut to this many characters in the file.
constexpr int32_t kFileStaffNameChars = 31;
// The page block's header: folder number, resolution and page id.
constexpr uint16_t kPageBlockHeaderBytes = 8;

// The 24-bit staff properties of a file of version (bit 17 marks a tablature staff printed
// without rhythm; stave lines are written as the version knows them).
uint32_t PackStaffProperty(const StaffProperty& property, int32_t version, bool printTabRhythm);
// Unpacks the 24 bits; bit 17 comes back in *withoutTabRhythm.
StaffProperty UnpackStaffProperty(uint32_t packed, bool* withoutTabRhythm);
