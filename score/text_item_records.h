#pragma once
// The recognised text items of a page as the page builder receives them: single characters
// (symbols read as text) and words, each with its type and its box in page pixels. The page
// texts are encoded from them (score/page_texts.h); the page builder attaches the rest to notes.

#include <cstdint>

// Type codes of text items; an item whose type has become kTextItemUsed is encoded already.
enum TextItemType : int32_t {
    kTextItemTitle = 1,
    kTextItemComposer = 2,
    kTextItemLyricist = 3,
    kTextItemCopyright = 4,
    kTextItemMetronome = 8,
    kTextItemSubtitle = 17,
    kTextItemPageText = 18,
    kTextItemUsed = 255,
};

constexpr int32_t kTextCharUnits = 16;
constexpr int32_t kTextWordUnits = 256; // at most 255 characters and the terminator

struct TextCharRecord {
    char16_t text[kTextCharUnits]; // terminated
    int32_t hint;                  // the type its producer proposes
    int32_t type;                  // TextItemType
    int16_t left, top, right, bottom;
    int16_t baseline;
    int16_t style; // 16 + 1 bold + 2 italic
    uint8_t extra; // bit 0: made by the engine; kept in ending texts
};

struct TextWordRecord {
    char16_t text[kTextWordUnits]; // terminated
    int32_t hint;                  // the type its producer proposes
    int32_t type;                  // TextItemType
    int16_t left, top, right, bottom;
    int16_t baseline;
    int16_t style; // 16 + 1 bold + 2 italic
    uint8_t extra; // bit 0: made by the engine; kept in ending texts
};
