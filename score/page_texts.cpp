#include "score/page_texts.h"

#include "platform/format_text.h"
#include "platform/text_conversion.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/stream_buffers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Room reserved in slot 0 per item, enough for the longest text of each kind.
constexpr int32_t kBytesPerChar = 80;
constexpr int32_t kBytesPerWord = 600;
// Below the wide-text version a word is cut so that its token stays within a one-byte length.
constexpr int32_t kMaxNarrowWordChars = 224;
constexpr int32_t kPositionBytes = 4;

// The text kind of a page-text item type, or -1 for an item the page builder attaches to a
// note.
int32_t PageTextKind(int32_t type) {
    switch (type) {
    case kTextItemTitle:
        return kTextTitle;
    case kTextItemComposer:
        return kTextComposer;
    case kTextItemLyricist:
        return kTextLyricist;
    case kTextItemCopyright:
        return kTextCopyright;
    case kTextItemSubtitle:
        return kTextSubtitle;
    case kTextItemPageText:
        return kTextPage;
    default:
        return -1;
    }
}

// Page pixels to 0.2 mm as an unsigned 16-bit position. Out-of-range values are held at the
// nearest end rather than wrapped, so a text never jumps across the page.
uint16_t PagePosition(int32_t pixels, int32_t dpi) {
    if (dpi <= 0)
        return 0;
    int64_t units = int64_t{pixels} * 127 / dpi;
    return static_cast<uint16_t>(std::clamp<int64_t>(units, 0, 0xFFFF));
}

void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

size_t TextUnits(const char16_t* text, size_t capacity) {
    size_t n = 0;
    while (n < capacity && text[n] != 0)
        ++n;
    return n;
}

// Appends one page-text token to slot 0 of PageStreams; the room has been reserved.
void AppendPageText(int32_t kind, const char16_t* text, size_t units, int32_t left,
                    int32_t baseline, int32_t dpi, bool isWord) {
    uint8_t* out = PageStreams[0] + PageStreamLengths[0];
    bool narrow = StreamVersion < kWideTextVersion;
    int32_t header = TextHeaderBytes(StreamVersion);
    out[0] = TextTokenByte0(static_cast<uint8_t>(kind));
    Put16(out + header, PagePosition(left, dpi));
    Put16(out + header + 2, PagePosition(baseline, dpi));
    uint8_t* payload = out + header + kPositionBytes;
    int32_t textBytes;
    if (narrow) {
        if (isWord)
            units = std::min<size_t>(units, kMaxNarrowWordChars);
        std::u16string terminated(text, units);
        const char* bytes = WideToNarrow(terminated.c_str());
        textBytes = static_cast<int32_t>(std::strlen(bytes));
        textBytes = std::min(textBytes, 255 - kPositionBytes);
        std::memcpy(payload, bytes, static_cast<size_t>(textBytes));
        out[1] = static_cast<uint8_t>(kPositionBytes + textBytes);
    } else {
        textBytes = static_cast<int32_t>(units * 2);
        for (size_t i = 0; i < units; ++i)
            Put16(payload + 2 * i, text[i]);
        Put16(out + 1, static_cast<uint16_t>(kPositionBytes + textBytes));
    }
    PageStreamLengths[0] += header + kPositionBytes + textBytes;
}

template <typename Item>
void EncodeItems(Item* items, int32_t count, size_t capacity, bool isWord, int32_t dpi) {
    for (int32_t i = 0; i < count; ++i) {
        Item& item = items[i];
        int32_t kind = PageTextKind(item.type);
        if (kind < 0)
            continue;
        AppendPageText(kind, item.text, TextUnits(item.text, capacity), item.left, item.baseline,
                       dpi, isWord);
        AddObjectAnchor(RecognitionPageRecord, item.left, item.top, item.right, item.bottom);
        item.type = kTextItemUsed;
    }
}

} // namespace

bool EncodePageTexts(TextCharRecord* chars, const int32_t* charCount, TextWordRecord* words,
                     const int32_t* wordCount) {
    int32_t nChars = charCount != nullptr ? std::max(*charCount, 0) : 0;
    int32_t nWords = wordCount != nullptr ? std::max(*wordCount, 0) : 0;
    if (!ReservePageStream(0, nChars * kBytesPerChar + nWords * kBytesPerWord))
        return false;
    int32_t dpi = RecognitionPageRecord.resolution;
    EncodeItems(chars, nChars, kTextCharUnits, false, dpi);
    EncodeItems(words, nWords, kTextWordUnits - 1, true, dpi);
    return true;
}

void MakeDefaultTempoText(char16_t* text, int32_t numerator, int32_t denominatorCode) {
    constexpr char16_t kNoteSign = 8;
    constexpr char16_t kDot = 7;
    constexpr char16_t kEighth = 3, kQuarter = 4, kHalf = 5;
    bool compound = numerator > 3 && numerator % 3 == 0;
    char16_t note;
    bool dotted = false;
    int32_t tempo;
    switch (denominatorCode) {
    case 4: // x/8
        note = compound ? kQuarter : kEighth;
        dotted = compound;
        tempo = compound ? 66 : 200;
        break;
    case 5: // x/4
        note = compound ? kHalf : kQuarter;
        dotted = compound;
        tempo = compound ? 33 : 100;
        break;
    case 6: // x/2
        note = kHalf;
        tempo = 50;
        break;
    default:
        return;
    }
    char16_t head[5] = {u'~', kNoteSign, note, dotted ? kDot : char16_t{0}, 0};
    FormatText(text, 16, u"%s = %d", head, tempo);
}
