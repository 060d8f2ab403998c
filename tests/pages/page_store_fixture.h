#pragma once
// The page store's tests: each gets its own working folder under the system's temporary folder
// and starts with an empty page table, no score and an empty open queue.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pages/page_table.h"
#include "tests/support/file_bytes.h"

namespace page_store_test {

class PageStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A path in the test's working folder, and one in the test's own folder beside it.
std::u16string WorkingPath(const std::u16string& name);
std::u16string OutsidePath(const std::u16string& name);
bool Exists(const std::u16string& path);
std::string Utf8(const std::u16string& text);

// Whether a message box began with the text of string id (up to its first argument).
bool Shown(int32_t stringId);
// The texts of the message boxes shown, for failure messages.
std::string ShownTexts();

// An entry as the page store would file it.
PageEntry MakeEntry(int16_t id, const char16_t* name, int16_t resolution = 300);
// Appends entry to the table; returns its index.
int32_t AddEntry(const PageEntry& entry);

// Little-endian byte builders for hand-made files.
void PutLe16(Bytes& out, int32_t v);
void PutLe32(Bytes& out, int32_t v);
void PutLe64(Bytes& out, int64_t v);
// units UTF-16 units: text, then zeros.
void PutText(Bytes& out, const std::u16string& text, int32_t units);

// A score of pageCount pages with one violin staff (a quarter note and a barline per page),
// score page p keyed 1000 + p, in the page folder 20 + p; no file yet, unsaved.
void MakeScore(int32_t pageCount);
// The bytes of every staff slot of the open score.
std::vector<Bytes> ScoreBytes();

// The entries StartRecognitionThread was asked to read, oldest first.
std::vector<int32_t>& ReadingRequests();

} // namespace page_store_test
