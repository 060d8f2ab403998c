#pragma once
// Loading the page to read into RecognitionPageRecord, the title a new score takes from its first
// page, and the small accessors of the page being read.

#include "score/score_record.h"

#include <cstdint>

// Loads the scan file (compressed or an image file), its grey twin (the same path + ".tif", an
// 8-bit image of the page's size; another size is dropped), the resolution and the data file of
// the page-list entry RecognitionProgress.page into RecognitionPageRecord, and clears a two-pixel
// border of the page. False when the entry does not exist or the scan cannot be read (a missing
// file, damage or memory: the scan reader has shown its message); the record then holds no page
// image. A missing or unreadable grey twin is no failure.
bool ReadPageScan();

// The title of a score whose first page has this file name (no folders): "Score 12" from
// "Score 12 copy.tif", otherwise the name's clean title (pages/page_names.h), otherwise the
// name. A static buffer of kScoreTitleUnits units, overwritten by the next call.
constexpr int32_t kScoreTitleUnits = 1024;
const char16_t* ScoreTitleFromPageName(const char16_t* name);

// Object anchor row index of the page being read into out (zeros beyond the rows), and its
// fourth and third values.
ObjectAnchor* CopyRecognisedAnchorRow(int32_t index, ObjectAnchor* out);
int32_t GetRecognisedAnchorInt3(int32_t index);
int32_t GetRecognisedAnchorInt2(int32_t index);
