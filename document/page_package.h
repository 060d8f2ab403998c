#pragma once
// Page packages (".sgx"): one page of another working folder with its page-list record and its
// files, imported as a new page.
//
// Layout (little-endian): a version byte (not examined); the 1080-byte page record (id at 0,
// name 256 UTF-16 units at 2, resolution at 514, state at 516, flags at 520, pageId at 524,
// reserved 8 + 8 bytes at 528, removedTime at 544, score path 260 units at 552, score page
// number at 1072); then three blobs, each an int32 length and that many bytes: the scan file,
// the page data file and the handwriting recogniser's data file.

#include <cstdint>

constexpr int32_t kPackageRecordBytes = 1080;

// Imports the package at path as a new page and shows it. The record's name, resolution,
// reserved fields and the page's own flags (stave file, handwritten) are taken; its id and
// pageId are new, and what described its place in the other working folder (state, reading
// marks, score path and number, removal) is reset. False when the table is full (message
// 10013), the package cannot be opened (25013) or is damaged (nothing is filed then).
bool ImportPagePackage(const char16_t* path);
