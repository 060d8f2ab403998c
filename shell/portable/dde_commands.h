#pragma once
// The execute strings the DDE server understands, read from the text a client sent.

#include <string>

// The longest path an open request may carry, in units (a queue entry holds 260 with its
// terminator).
constexpr size_t kMaxRequestPathUnits = 259;

// "[open(" (any case), a double quote, the path, and the closing '")]' exactly. True with the
// path when the text has that form and the path is neither empty nor longer than
// kMaxRequestPathUnits; anything else is not an open request.
bool ParseDdeOpenCommand(const std::u16string& text, std::u16string& path);
// The type hint queued with an opened path: its last four characters (its extension).
std::u16string DdeOpenTypeHint(const std::u16string& path);
// Topic "Activate": "Application" in any case, or "Activate" exactly.
bool IsDdeActivateCommand(const std::u16string& text);
// Topic "System": begins with "[print(" in any case.
bool IsDdePrintCommand(const std::u16string& text);
