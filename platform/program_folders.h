#pragma once
// The program's two roots, the program folder (where the resource folder lies) and the maker's
// folder under the user's application data (which holds the working folder of pages), with the
// path builders every subsystem uses, checked file operations and the free-space test that
// guards every large write.

#include "platform/error_block.h"

#include <cstdint>

// Capacities, terminator included: units of the wide globals, bytes of the narrow one.
constexpr int32_t kProgramFolderUnits = 256;
constexpr int32_t kProgramFolderNarrowBytes = 272;
constexpr int32_t kAppDataFolderUnits = 264;
// Every path buffer handed to the builders holds this many units.
constexpr int32_t kPathUnits = 260;

// Written once by InitPaths on the user-interface thread before other threads start; read by
// every thread without a lock afterwards.
// The program folder, ending in a separator.
extern char16_t ProgramFolder[kProgramFolderUnits];
// ProgramFolder in the host's narrow form, the one the C library and the engine's narrow data
// paths take; ends in the host's separator.
extern char ProgramFolderNarrow[kProgramFolderNarrowBytes];
// The user's application-data folder, a separator and "Velmorane"; no trailing separator.
extern char16_t AppDataFolder[kAppDataFolderUnits];

// The flags bit of a handwriting document that makes it a note-track project.
constexpr uint32_t kDocumentIsTrackProject = 0x800;

// Free space that stands for plenty or unknown; it passes every threshold.
constexpr uint32_t kFreeSpacePlenty = 0x80000000u;

// Sets the three globals up at start-up. False when a root could not be found or does not fit
// its global (that global is then empty).
bool InitPaths();
// The special folder csidl into dest (kPathUnits); true when dest is not empty.
bool GetSpecialFolder(char16_t* dest, int32_t csidl);

// Path builders: each writes into dest (kPathUnits) and returns true, or leaves dest empty and
// returns false when the path would not fit.
// AppDataFolder, the working folder "RuvozErede_v5" and name; with an empty name the working
// folder itself, ending in a separator.
bool BuildWorkingFolderPath(char16_t* dest, const char16_t* name);
// The same, under the name the handwriting code uses.
bool BuildWorkingFolderPathAlt(char16_t* dest, const char16_t* name);
// ProgramFolder, "Resources" and name.
bool BuildResourcePath(char16_t* dest, const char16_t* name);
// ProgramFolder and name.
bool BuildProgramFolderPath(char16_t* dest, const char16_t* name);
// The autosaved score, the note-track project backup and the handwriting product's state
// folder in the working folder.
bool BuildBackupFilePath(char16_t* dest);
bool BuildTrackBackupPath(char16_t* dest);
bool BuildHandwritingStatePath(char16_t* dest);
// The working-folder path of name with ".vtc" (a note-track project) or ".sbt" (a handwritten
// score) appended.
bool BuildWorkingFileName(char16_t* dest, const char16_t* name, bool isProject);
// The same for a handwriting document by its name and flags word (kDocumentIsTrackProject).
bool BuildDocumentFileName(char16_t* dest, const char16_t* documentName, uint32_t documentFlags);

// Checked file operations: null on success, &FileErrorBlock on failure with its message loaded
// (none for MakeFolderChecked).
ErrorBlock* DeleteFileChecked(const char16_t* path);
// Replaces an existing destination.
ErrorBlock* CopyFileChecked(const char16_t* source, const char16_t* dest);
ErrorBlock* MakeFolderChecked(const char16_t* path);
// Renames oldPath to newPath, replacing an existing newPath; true on success.
bool RenameFile(const char16_t* oldPath, const char16_t* newPath);
bool FileExists(const char16_t* path);

// The bytes available to the user on the volume of path (the working folder when path is
// null), or kFreeSpacePlenty when that is 4 GiB or more or cannot be found out. Callers compare
// the result unsigned against their thresholds.
uint32_t GetFreeDiskSpace(const char16_t* path);

// Replaces ProgramFolder by the resource path stored in the registry ("DataPath"), or stores
// the current folder there when none is stored yet (platform/win32/registry_settings_win32.cpp;
// natively nothing is stored). Called by InitPaths.
void ReadResourcePath();
