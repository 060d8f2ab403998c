#pragma once
// What the fuzz targets share: a scratch folder of their own (removed at exit), the input
// written as a file there (the readers take paths, as the program gives them), the program's
// roots pointed into it, and the headless interface's records emptied between inputs so that a
// long run does not grow them (each target calls ResetRecordedUi per input).
//
// Every target lives in its own program (fuzz/*_fuzz.cpp, one reader of outside bytes each);
// make_fuzz_seeds writes their seeds with the program's own writers.

#include <cstddef>
#include <cstdint>
#include <string>

// A path in the scratch folder.
std::u16string FuzzScratchPath(const std::u16string& name);
// Makes the folder name (and its parents) in the scratch folder.
void MakeFuzzFolder(const std::u16string& name);
// Writes the bytes as the scratch file name and gives its path.
std::u16string WriteFuzzInput(const std::u16string& name, const uint8_t* data, size_t size);
// Points the application-data root into the scratch folder and makes the working folder, once.
void UseFuzzWorkingFolder();
// Points the program folder into the scratch folder and makes its "Resources", once.
void UseFuzzProgramFolder();
// Writes the bytes as the named file of the working folder (UseFuzzWorkingFolder first) and
// gives its path.
std::u16string WriteFuzzWorkingFile(const char16_t* name, const uint8_t* data, size_t size);
// Empties the page table and frees the page images, as a start with no pages.
void EmptyFuzzPageTable();
