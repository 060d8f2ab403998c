#pragma once
// The page result as keyword text: one keyword per field (the field names), records in braces,
// lists as "{ nof N" followed by N element keywords with their records and "}". A text holds a
// header (version, characterencoding) followed by the keyword "pageresult" and the record:
//
//   version 3100
//   characterencoding ASCII
//   pageresult {
//     title$ "Sonata"
//     pages { nof 1 page { width 1200 ... systems { nof 2 system { ... } ... } } }
//   }
//
// Only the fields the text names are kept; the engine's source fields (page pixels, object
// indices, link words) are not part of it. Tests keep recognised pages as readable golden files
// in this form.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/engine_records.h"
#include "engine/result/page_result.h"

// The newest version of the form; the reader refuses later ones ("Xmsversion").
inline constexpr int32_t kResultTextVersion = 3100;
// Before this version lyric line heights were not kept; they read as 40.
inline constexpr int32_t kLyricHeightVersion = 2011;
inline constexpr int32_t kOldLyricLineHeight = 40;

struct ResultTextHeader {
    int32_t version;
    int32_t characterencoding; // ResultCharacterEncoding
};

// Reads a header and a page result from the stream into result (which must be empty). Null on
// success, else the first error: "Xmsread", "Xmstoken", "Xmsnodq", "Xmssyntax", "Xmsarrsyn",
// "Xmsrdmem", "Xmsversion", "Xmsstavept" or "Xmsimagept". A malformed point or fraction, an
// unknown name or boolean is an engine fault, which ends the read with its token ("Xftlinterr")
// and touches nothing else of the engine. What was read before an error stays in result;
// FreePageResultRecord releases it either way.
ErrorToken ReadPageResultText(FILE* input, ResultTextHeader* header, PageResultRecord* result);

// The text of a page result, in the current version and ASCII.
std::string WritePageResultText(const PageResultRecord& result);
