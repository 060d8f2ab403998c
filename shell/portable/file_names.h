#pragma once
// Small path and filter helpers of the file dialogs and the drop handler.

#include <string>

// The part of path behind the last occurrence of separator (the whole path without one).
const char16_t* FileNamePart(const char16_t* path, char16_t separator);
// The file name's extension from its last dot on (".tif"); empty when the name has none.
std::u16string FileExtension(const std::u16string& path);
// The extensions a dropped file may have to be opened, compared without regard to case.
bool IsOpenableExtension(const std::u16string& extension);
// Appends one filter of a file dialog: the description with " (pattern)" added, a zero, the
// pattern, a zero. The filter always ends with one more zero after its last entry.
void AddFilterEntry(std::u16string& filter, const std::u16string& description,
                    const std::u16string& pattern);
