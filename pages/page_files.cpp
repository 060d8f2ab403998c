/*
 * Builds the paths of a page's files from its id, each empty when the application-data folder is
 * unknown or the path cannot be built, and deletes temporary files of the working folder. Page
 * files sit in the "Dir" folder of id / 32 and are named by a prefix and four hex digits of the
 * id.
 */
#include "pages/page_files.h"

#include "pages/page_folders.h"
#include "platform/binary_file.h"
#include "platform/error_messages.h"
#include "platform/folder_queries.h"
#include "platform/message_text.h"
#include "platform/program_folders.h"
#include "platform/uni_file.h"
#include "platform/working_folders.h"

namespace {

// For id 70 and prefix "Scan" the result is the folder "Dir0002" followed by "Scan0046".
std::u16string InPageFolder(int32_t id, const char16_t* prefix) {
    // Without an application-data folder every path would start at the root of the drive.
    if (AppDataFolder[0] == 0)
        return {};
    const std::u16string folder = PageDataFolderPath(id, false);
    if (folder.empty())
        return {};
    char16_t digits[5];
    FormatFolderNumber(digits, id);
    return folder + PathSeparator() + prefix + digits;
}

std::u16string WorkingFile(const char16_t* name) {
    char16_t path[kPathUnits];
    // The path buffer is filled only when the name fits it under the working folder.
    if (AppDataFolder[0] == 0 || !BuildWorkingFolderPath(path, name))
        return {};
    return path;
}

} // namespace

std::u16string EntryDataFilePath(int32_t id, bool scoreFolder) {
    return AppDataFolder[0] != 0 ? PageDataFilePath(id, scoreFolder) : std::u16string();
}

std::u16string PageScanFilePath(int32_t id) {
    return InPageFolder(id, u"Scan");
}

std::u16string PageHandwritingFilePath(int32_t id) {
    return InPageFolder(id, u"SCBT");
}

std::u16string PageRecogniserFilePath(int32_t id) {
    return InPageFolder(id, u"KRWI");
}

std::u16string PageOriginalImagePath(int32_t id) {
    const std::u16string scan = PageScanFilePath(id);
    return scan.empty() ? scan : scan + u".tif";
}

void ShowCannotOpenPath(const char16_t* path) {
    ShowErrorMessage((LoadMessageText(kMsgFileCannotOpenPrefix) + path).c_str());
}

void DeleteIfExists(const std::u16string& path) {
    if (!path.empty() && UniPathExists(path.c_str()))
        DeleteFileChecked(path.c_str());
}

void RemoveScanTempFolders() {
    // A wildcard pattern, so every folder whose name starts with "TDir" is emptied through
    // DeleteFolderFiles.
    const std::u16string pattern = WorkingFile(u"TDir*");
    if (!pattern.empty())
        DeleteFolderFiles(pattern.c_str());
    DeleteIfExists(WorkingFile(u"ScanData"));
    DeleteIfExists(WorkingFile(u"Transfer"));
}
