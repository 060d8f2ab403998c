#pragma once
// What the program folders ask of the system. The winelib build answers over Win32
// (platform/win32/folder_queries_win32.cpp); the native build from the host: /proc/self/exe,
// the XDG folders under the user's home and statvfs (platform/headless/folder_queries_native.cpp).

#include <cstdint>
#include <string>

// Special folders by their CSIDL numbers.
enum : int32_t {
    kFolderPersonal = 0x05, // the user's documents
    kFolderAppData = 0x1A,  // the user's application data
};

// The separator of the program's paths: a backslash under Wine, a slash natively.
char16_t PathSeparator();
// The folder of the running program's executable, ending in PathSeparator(); empty when the
// system cannot tell.
std::u16string QueryExecutableFolder();
// The current path of special folder csidl (it is not created); empty when there is none.
std::u16string QuerySpecialFolder(int32_t csidl);
// The bytes available to the user on the volume of path; false when the system cannot tell.
bool QueryFreeDiskBytes(const char16_t* path, uint64_t* bytes);
