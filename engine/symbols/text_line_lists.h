#pragma once
// What the engine reads of its two text-line lists: the lyric list (objects of kind 30) and the
// text list (kind 29). A word is object line x 1000 + item of its list; a line or item outside
// its list is an engine fault. The text-line module answers; until it is built,
// engine/symbols/text_line_standins.cpp stands in with empty lists.

#include <cstdint>

#include "engine/core/engine_records.h"

int32_t GetTextLineCount();
int32_t GetLyricLineCount();
int32_t GetTextLineElementCount(int32_t line);
int32_t GetLyricLineElementCount(int32_t line);
// A word's box, its score (a match distance x1024) and the emptying of its text, which marks it
// removed.
void GetTextWordBox(int32_t item, EngineBox* box);
void GetLyricWordBox(int32_t item, EngineBox* box);
int32_t GetTextWordScore(int32_t item);
int32_t GetLyricWordScore(int32_t item);
void ClearTextWord(int32_t item);
void ClearLyricWord(int32_t item);
