#pragma once
// The working folders under the user's application data (the working folder "RuvozErede_v5"
// with "Saved", "PDF", "Transfers" and "Working Documents"), their first-use copy from an older
// working folder or the resource folder's default contents, and the copying and deletion of
// folder contents by pattern.

#include <cstdint>

// Creates the working folders and, on first use, copies in the initial contents. The working
// folder of an older installation inside the program folder is deleted only once every file of
// it is found in the new working folder with its size.
void CreateWorkingFolders();

// Copies the files and folders (with all they hold) that match sourcePattern ("folder\*.*")
// into destinationFolder (made when missing); true when everything was copied.
bool CopyFolderFiles(const char16_t* sourcePattern, const char16_t* destinationFolder);

// True when every file and folder that matches sourcePattern is in destinationFolder, files
// with the same size.
bool VerifyFolderCopy(const char16_t* sourcePattern, const char16_t* destinationFolder);

// Deletes the files that match pattern and, for each matching folder, everything in it and the
// folder itself; names beginning with "." are left alone. A pattern that is not inside the
// working folder (or is a bare wildcard, or 11 characters or fewer) deletes nothing. Failures
// of single deletions are left in the file error block. Always returns 0.
int32_t DeleteFolderFiles(const char16_t* pattern);
