#pragma once
// UTF-8 forms of UTF-16 texts, for the host's narrow interfaces (file names, environment).

#include <string>
#include <string_view>

// Ill-formed UTF-16 (an unpaired surrogate) becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
// Ill-formed UTF-8 (a bad lead or continuation byte, an overlong or surrogate form) becomes
// U+FFFD for each offending byte.
std::u16string Utf16FromUtf8(std::string_view text);
// Strict form for names that must round-trip exactly (file paths): false on an unpaired
// surrogate, leaving out unspecified.
bool Utf8FromUtf16Strict(std::u16string_view text, std::string& out);
