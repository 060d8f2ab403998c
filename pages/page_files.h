#pragma once
// The files of each page of the working folder, in its folder "Dir" + four hex digits of id / 32
// (pages/page_folders.h): the scan file "Scan" + "%04x" of id (the page image, run-length coded
// or a BMP file, pages/scan_file.h), its ".tif" twin with the page's original grey image, and the
// page data file "Data" + "%04x" of id with the page's staves. While a page belongs to the open
// score, the score keeps its own data file in the "TDir" twin folder, which is read in
// preference. Reading and writing the page data files of the score's pages is the document
// layer's (document/score_page_files.h).

#include <cstdint>
#include <string>

// Each path is empty when the working folder is unknown, so no file call reaches elsewhere.
std::u16string PageScanFilePath(int32_t id);
// The scan file's ".tif" twin.
std::u16string PageOriginalImagePath(int32_t id);
// The handwritten score kept with a handwritten entry ("SCBT" + "%04x" of id).
std::u16string PageHandwritingFilePath(int32_t id);
// The handwriting recogniser's data kept with a page ("KRWI" + "%04x" of id).
std::u16string PageRecogniserFilePath(int32_t id);
// The data file in the "Dir" folder, or with scoreFolder in the "TDir" folder.
std::u16string EntryDataFilePath(int32_t id, bool scoreFolder);

// Deletes the temporary page folders ("TDir*") and the files "ScanData" and "Transfer" of the
// working folder.
void RemoveScanTempFolders();
// The score model's name for the same.
inline void RemoveTemporaryScanFolders() {
    RemoveScanTempFolders();
}
// Shows "cannot open" (message 25013) followed by path in the error box.
void ShowCannotOpenPath(const char16_t* path);
// Deletes path when it exists; a failure leaves message 25012 as the file layer's last error.
void DeleteIfExists(const std::u16string& path);
