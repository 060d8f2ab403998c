/*
 * Names the page folders and data files of the working folder and creates a folder on demand. A
 * folder number n selects the folder "Dir" or "TDir" plus four hex digits of n / 32, and its data
 * file "Data" plus four hex digits of n itself. Every path goes through BuildWorkingFolderPath and
 * is empty when it would not fit. GetBaseFileName is unrelated path text handling.
 */
#include "pages/page_folders.h"

#include "platform/format_text.h"
#include "platform/uni_file.h"
#include "platform/folder_queries.h"
#include "platform/program_folders.h"

namespace {

// Empty when the path would not fit a path buffer; every file call then fails harmlessly.
std::u16string WorkingPath(const std::u16string& name) {
    char16_t path[kPathUnits];
    if (!BuildWorkingFolderPath(path, name.c_str()))
        return {};
    return path;
}

std::u16string FolderName(int32_t folderNumber, bool scoreFolder) {
    char16_t digits[5];
    // Negative numbers map to -1, which FormatFolderNumber turns into "ffff".
    FormatFolderNumber(digits, folderNumber < 0 ? -1 : folderNumber / 32);
    return std::u16string(scoreFolder ? u"TDir" : u"Dir") + digits;
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

} // namespace

void FormatFolderNumber(char16_t* buffer, int32_t n) {
    // Numbers outside 0 to 0xFFFF all become "ffff", so the five-unit buffer always holds four
    // digits and a terminator.
    if (n < 0 || n > 0xFFFF)
        n = 0xFFFF;
    FormatText(buffer, 5, u"%04x", n);
}

std::u16string PageDataFolderPath(int32_t folderNumber, bool scoreFolder) {
    return WorkingPath(FolderName(folderNumber, scoreFolder));
}

std::u16string PageDataFilePath(int32_t folderNumber, bool scoreFolder) {
    char16_t digits[5];
    FormatFolderNumber(digits, folderNumber);
    // For folder number 70: "Dir0002" then "Data0046".
    return WorkingPath(FolderName(folderNumber, scoreFolder) + PathSeparator() + u"Data" + digits);
}

bool EnsurePageDataFolder(int32_t folderNumber, bool scoreFolder) {
    std::u16string folder = PageDataFolderPath(folderNumber, scoreFolder);
    // True when the folder already exists or UniMkdir returns 0.
    return UniPathExists(folder.c_str()) || UniMkdir(folder.c_str()) == 0;
}

void GetBaseFileName(char16_t* destination, const char16_t* path) {
    int32_t length = 0;
    int32_t start = 0;
    for (; path[length] != 0; ++length)
        if (IsSeparator(path[length]))
            start = length + 1;
    int32_t end = length;
    // An extension is dropped only when its dot lies among the last five units and after the last
    // separator: "song.jpeg" gives "song", while "a.backup" stays whole.
    for (int32_t i = length - 1; i >= start && i >= length - 5; --i)
        if (path[i] == u'.') {
            end = i;
            break;
        }
    int32_t n = 0;
    // The name is cut to kPathUnits - 1 units so the terminator always fits.
    for (int32_t i = start; i < end && n < kPathUnits - 1; ++i)
        destination[n++] = path[i];
    destination[n] = 0;
}
