#include "recognition/textitems/text_helpers.h"

int32_t StripTextControlChars(const char16_t* source, char16_t* destination) {
    int32_t kept = 0;
    for (const char16_t* c = source; *c != 0; ++c)
        if ((*c >= 32 && *c <= 126) || *c >= 160)
            destination[kept++] = *c;
    destination[kept] = 0;
    return kept;
}

char16_t ToLowerChar(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x178)
        return 0xFF;
    // Latin Extended-A pairs its capitals with the small letter after them, shifting by one
    // from U+0139 to U+0148 and from U+0179 to U+017E.
    bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F)
        return (c % 2 == (oddPairs ? 1 : 0)) ? static_cast<char16_t>(c + 1) : c;
    return c;
}

void ToLowerInPlace(char16_t* text) {
    for (char16_t* c = text; *c != 0; ++c)
        *c = ToLowerChar(*c);
}
