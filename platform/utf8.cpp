/*
 * Converts between UTF-16 and UTF-8 by decoding each input into a code point and re-encoding it
 * with AppendUtf8 or AppendUtf16. Malformed input becomes U+FFFD. In UTF-16 that means unpaired
 * surrogates, unless the strict form stops on them and returns false. In UTF-8 it means bad lead
 * bytes, truncated or broken sequences, overlong forms, encoded surrogates and values above
 * U+10FFFF.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Example: U+1F600 becomes the bytes F0 9F 98 80.
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // Example: for U+1F600, subtracting 0x10000 gives 0xF600, which yields D83D DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
}

// Converts text, calling onUnpaired for each unpaired surrogate; stops when it returns false.
template <typename OnUnpaired>
bool ConvertToUtf8(std::u16string_view text, std::string& out, OnUnpaired onUnpaired) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate combines only when a low one follows it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (!onUnpaired())
                return false;
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return true;
}

} // namespace

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    ConvertToUtf8(text, out, [] { return true; });
    return out;
}

bool Utf8FromUtf16Strict(std::u16string_view text, std::string& out) {
    // On false, out holds the text converted up to the unpaired surrogate.
    return ConvertToUtf8(text, out, [] { return false; });
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        uint8_t lead = static_cast<uint8_t>(text[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        // All extra continuation bytes must lie inside the text; for example, a three-byte lead
        // followed by only one more byte fails here.
        if (i + static_cast<size_t>(extra) >= text.size()) {
            // Fewer continuation bytes remain than the lead byte promises.
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms fail the minimum test: C0 80 decodes to 0, which is below 0x80.
        if (!ok || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(static_cast<char16_t>(kReplacement));
            // Only the lead byte is consumed, so each continuation byte after it is read again and
            // becomes its own U+FFFD.
            ++i;
            continue;
        }
        AppendUtf16(out, c);
        i += extra + 1;
    }
    return out;
}
