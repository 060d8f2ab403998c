// Stand-ins for the engine's text-line lists, which are not built yet: both lists are empty, so
// every word is outside its list, an engine fault as the module itself will answer. The module
// removes this file when it arrives.

#include "engine/core/engine_fault.h"
#include "engine/symbols/text_line_lists.h"

int32_t GetTextLineCount() {
    return 0;
}

int32_t GetLyricLineCount() {
    return 0;
}

int32_t GetTextLineElementCount(int32_t line) {
    CheckEngineIndex(line, 0);
    return 0;
}

int32_t GetLyricLineElementCount(int32_t line) {
    CheckEngineIndex(line, 0);
    return 0;
}

void GetTextWordBox(int32_t item, EngineBox*) {
    CheckEngineIndex(item, 0);
}

void GetLyricWordBox(int32_t item, EngineBox*) {
    CheckEngineIndex(item, 0);
}

int32_t GetTextWordScore(int32_t item) {
    CheckEngineIndex(item, 0);
    return 0;
}

int32_t GetLyricWordScore(int32_t item) {
    CheckEngineIndex(item, 0);
    return 0;
}

void ClearTextWord(int32_t item) {
    CheckEngineIndex(item, 0);
}

void ClearLyricWord(int32_t item) {
    CheckEngineIndex(item, 0);
}
