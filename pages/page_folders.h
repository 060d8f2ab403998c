#pragma once
// Names of the page data folders and files in the working folder ("Dir" for the page list's
// pages, "TDir" for the open score's), and file names taken from paths.

#include <cstdint>
#include <string>

// n as four lower-case hex digits; numbers outside 0..0xFFFF as "ffff". buffer holds 5 units.
void FormatFolderNumber(char16_t* buffer, int32_t n);
// The data file of the page with folder number F: "TDir" (the open score's temporary page
// data) or "Dir" (the page list's pages) + the digits of F / 32, then "Data" + the digits of F.
std::u16string PageDataFolderPath(int32_t folderNumber, bool scoreFolder);
std::u16string PageDataFilePath(int32_t folderNumber, bool scoreFolder);
// Creates the folder of a page's data file when it is missing; true when it exists now.
bool EnsurePageDataFolder(int32_t folderNumber, bool scoreFolder);

// The file name of path without its folder and without an extension whose '.' lies within
// the last five characters. destination holds 260 units.
void GetBaseFileName(char16_t* destination, const char16_t* path);
