#pragma once
// The training material of the shape classifier's data build, read from a training folder:
//  - "8x8Types.txt", "8x16Types.txt": the type lists, one type a line: two hexadecimal digits
//    (the type code), a separator, the type name; ended by a line that begins with "<";
//  - "XxX.txt" (templates) and "NotesXxX.txt" (descriptions): free text up to the first line
//    that begins with ">"; then up to five blocks, each a line beginning with ">" that names its
//    grid ("16x32", "8x32", "16x16", "8x16" or "8x8", the first found), then its sample lines up
//    to a line beginning with "|" (a first line beginning with "X" makes the block empty; lines
//    beginning with "-" are skipped). A sample line holds the bitmap's file name (without
//    ".bmp"), the type name and keyword tokens (KEY, KEY:n, KEY:a-b or KEY:a/b).
// Every reader stops at the first fault with the file and line in the message: a missing file
// or marker, a keyword that is not one of the table, a value out of range.

#include "recognition/driver/symbol_data.h"

#include <cstdint>
#include <string>
#include <vector>

// Why a build stopped, "file:line: what", or empty while all is well.
struct TrainingError {
    std::string message;
    bool Failed() const { return !message.empty(); }
};

// Type code 255: a name not in the list.
constexpr int32_t kUnknownType = 255;

struct TypeList {
    std::vector<std::string> names; // by type code, empty where the list has none
    int32_t CodeOf(const std::string& name) const;
};
struct TypeLists {
    TypeList list8x8;
    TypeList list8x16;
};
bool ReadTypeLists(const std::string& folder, TypeLists& lists, TrainingError& error);

// One sample line, parsed: the header bytes its keywords give, and what only descriptions use.
struct TrainingSample {
    std::string bitmapName;
    std::string typeName;
    int32_t line = 0;
    uint8_t header[kTemplateHeaderBytes] = {};
    int32_t typeface = 255; // TYPF
    int32_t inkTarget = -1; // BLCK
    int32_t partIndex = 0;  // first PART argument minus 1
};
struct TrainingBlock {
    int32_t grid = -1; // index in kTemplateGrids
    std::vector<TrainingSample> samples;
};
struct TrainingList {
    std::string path;
    std::vector<TrainingBlock> blocks;
};
bool ReadTrainingList(const std::string& folder, const char* name, const TypeLists& types,
                      TrainingList& list, TrainingError& error);

// The folder of a grid's bitmaps: "Symb8x16" and so on.
std::string BitmapFolderName(int32_t grid);

// Reads "LRSymLists.txt" into the two sets.
bool ReadLRSymbolLists(const std::string& folder, LRSymbolListSet* sets, TrainingError& error);

// Tokens of a line, separated by spaces or tabs: the position after the token, -1 at the end.
int32_t NextToken(const std::string& line, std::string& token, int32_t position);
// KEY, KEY:n, KEY:a-b or KEY:a/b: the argument count 0, 1 or 2, -1 when an argument is not a
// decimal number (first holds the text after ":" then).
int32_t SplitKeywordToken(const std::string& token, std::string& key, std::string& first,
                          std::string& second);
