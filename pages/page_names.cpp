/*
 * Derives names from page names by editing std::u16string copies. Each result passes through
 * CopyEntryText into a fixed buffer of kPageNameUnits units. MakeBaseName and
 * MakeScoreTitleFromName return the same static buffer, so a caller must copy one result before
 * calling either again. The localised words stripped from titles are loaded from message strings
 * on every call.
 */
#include "pages/page_names.h"

#include "pages/page_store_messages.h"
#include "platform/message_text.h"
#include "platform/wide_text.h"

#include <string>
#include <string_view>

char16_t PageImageSaveNames[2][kPageNameUnits];

namespace {

// Shared by both name makers and overwritten on each call.
char16_t NameBuffer[kPageNameUnits];

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsWhite(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Drops trailing units for which drop is true, never the first unit.
template <typename Drop> void TrimEnd(std::u16string& text, Drop drop) {
    // size > 1 keeps the first unit: with digits dropped, "12" becomes "1", never empty.
    while (text.size() > 1 && drop(text.back()))
        text.pop_back();
}

const char16_t* IntoNameBuffer(const std::u16string& text) {
    CopyEntryText(NameBuffer, kPageNameUnits, text.c_str());
    return NameBuffer;
}

// Removes word from the end of text (ignoring case) when text is at least two units longer.
bool RemoveTrailingWord(std::u16string& text, const std::u16string& word) {
    // The two extra units leave at least two characters before the word. Example: with "page",
    // "ABpage" becomes "AB" but "Apage" is left alone.
    if (word.empty() || text.size() < word.size() + 2)
        return false;
    const size_t at = text.size() - word.size();
    if (CompareWideNoCase(text.c_str() + at, word.c_str()) != 0)
        return false;
    text.resize(at);
    return true;
}

} // namespace

const char16_t* MakeBaseName(const char16_t* name) {
    std::u16string text(name != nullptr ? name : u"");
    // Unlike TrimEnd, this can empty the text, so "123" gives "". Example: "Waltz 12" gives
    // "Waltz".
    while (!text.empty() && (IsWhite(text.back()) || IsDigit(text.back())))
        text.pop_back();
    for (char16_t& c : text)
        if (c == u':' || c == u'/' || c == u'\\' || c == u'"' || c == u'\'')
            c = u'_';
    return IntoNameBuffer(text);
}

const char16_t* MakeScoreTitleFromName(const char16_t* name) {
    std::u16string text(name != nullptr ? name : u"");
    // The search starts at index 1, so a leading dot does not cut the name to nothing.
    const size_t dot = text.find(u'.', 1);
    if (dot != std::u16string::npos)
        text.resize(dot);
    TrimEnd(text, [](char16_t c) { return IsWhite(c) || IsDigit(c) || c == u'_'; });
    // The short word is tried only when the long one did not match. Example: "Sonata page 3.tif"
    // is cut to "Sonata page 3", trimmed to "Sonata page", loses the page word and is trimmed
    // again to "Sonata".
    if (!RemoveTrailingWord(text, LoadMessageText(kMsgPageWord)))
        RemoveTrailingWord(text, LoadMessageText(kMsgPageWordShort));
    TrimEnd(text, [](char16_t c) {
        return IsWhite(c) || c == u',' || c == u'.' || c == u':' || c == u'_';
    });
    return IntoNameBuffer(text);
}

void SetPageImageSaveNames(const char16_t* name) {
    std::u16string text(name != nullptr ? name : u"");
    // Example: "Scan.tif" (8 units) becomes "Scan"; "a.bc" (4 units) is kept whole.
    if (text.size() > 4 && text[text.size() - 4] == u'.')
        text.resize(text.size() - 4);
    for (char16_t* saveName : PageImageSaveNames)
        CopyEntryText(saveName, kPageNameUnits, text.c_str());
}
