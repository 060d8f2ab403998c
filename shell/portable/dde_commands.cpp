/*
 * Recognises the execute strings the DDE server accepts: an open request whose path lies between a
 * fixed head and tail, an activate request and a print request. Matching folds only ASCII capitals
 * and compares them with keywords written in lower case.
 */
#include "shell/portable/dde_commands.h"

namespace {

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool StartsWithNoCase(const std::u16string& text, std::u16string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size())
        return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (FoldAscii(text[i]) != lowerPrefix[i])
            return false;
    }
    return true;
}

bool EqualsNoCase(const std::u16string& text, std::u16string_view lower) {
    return text.size() == lower.size() && StartsWithNoCase(text, lower);
}

} // namespace

bool ParseDdeOpenCommand(const std::u16string& text, std::u16string& path) {
    constexpr std::u16string_view kHead = u"[open(\"";
    constexpr std::u16string_view kTail = u"\")]";
    // A shell may send the terminator with the text.
    std::u16string command = text.substr(0, text.find(u'\0'));
    // At least one unit must lie between head and tail so that they cannot overlap: the 10-unit
    // [open("")] fails here.
    if (!StartsWithNoCase(command, kHead) || command.size() < kHead.size() + kTail.size() + 1 ||
        command.compare(command.size() - kTail.size(), kTail.size(), kTail) != 0)
        return false;
    std::u16string found =
        command.substr(kHead.size(), command.size() - kHead.size() - kTail.size());
    // A quote inside the path refuses strings such as [open("a")][open("b")], whose middle would
    // be a")][open("b.
    if (found.empty() || found.size() > kMaxRequestPathUnits ||
        found.find(u'"') != std::u16string::npos)
        return false;
    path = found;
    return true;
}

// Shorter paths come back whole; "a.jpeg" gives "jpeg", not ".jpeg".
std::u16string DdeOpenTypeHint(const std::u16string& path) {
    return path.size() <= 4 ? path : path.substr(path.size() - 4);
}

bool IsDdeActivateCommand(const std::u16string& text) {
    const std::u16string command = text.substr(0, text.find(u'\0'));
    return EqualsNoCase(command, u"application") || command == u"Activate";
}

bool IsDdePrintCommand(const std::u16string& text) {
    return StartsWithNoCase(text, u"[print(");
}
