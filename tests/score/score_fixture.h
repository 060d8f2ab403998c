#pragma once
// A small score model for tests: streams set from byte lists, the score tables reset, and a
// fresh working folder under the system's temporary folder.

#include "platform/headless/recorded_ui.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Empties every score table, page table and record, and gives the test its own working folder.
void ResetScoreModel();
// Replaces ScoreStreams[slot] with bytes (with spare room, as the reader leaves it).
void SetScoreStream(int32_t slot, const Bytes& bytes);
Bytes ScoreStreamBytes(int32_t slot);
// Points the current record at the score's streams.
void UseScoreStreamsInCurrentRecord();

// The test's own folder (a UTF-16 host path without trailing separator) and paths inside it.
std::u16string TestFolder();
std::u16string TestPath(const char16_t* name);
std::filesystem::path Utf8Path(const std::u16string& path);
std::string Utf8Text(const std::u16string& text);

// The ids of the message boxes shown since ResetScoreModel, by their texts.
bool MessageShown(int32_t stringId);

class ScoreModelTest : public ::testing::Test {
protected:
    void SetUp() override { ResetScoreModel(); }
};
