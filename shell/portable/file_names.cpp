/*
 * Path helpers for the file dialogs and the drop handler: the name part and extension of a path, a
 * test against the openable extensions, and the building of a zero-separated filter string.
 */
#include "shell/portable/file_names.h"

#include "platform/wide_text.h"

const char16_t* FileNamePart(const char16_t* path, char16_t separator) {
    const char16_t* part = path;
    for (const char16_t* p = path; *p != 0; ++p) {
        if (*p == separator)
            part = p + 1;
    }
    return part;
}

std::u16string FileExtension(const std::u16string& path) {
    const size_t name = path.find_last_of(u"\\/");
    const size_t dot = path.rfind(u'.');
    // A dot before the last slash or backslash is in a folder name, so dir.v2\scan has no
    // extension.
    if (dot == std::u16string::npos || (name != std::u16string::npos && dot < name))
        return {};
    return path.substr(dot);
}

bool IsOpenableExtension(const std::u16string& extension) {
    static const char16_t* const kExtensions[] = {u".bmp", u".tif", u".tiff", u".pdf",  u".opt",
                                                  u".sgx", u".vtc", u".jpg",  u".jpeg", u".sbt"};
    for (const char16_t* known : kExtensions) {
        if (extension.size() == std::char_traits<char16_t>::length(known) &&
            CompareWideNoCase(extension.c_str(), known) == 0)
            return true;
    }
    return false;
}

void AddFilterEntry(std::u16string& filter, const std::u16string& description,
                    const std::u16string& pattern) {
    // Dropping the closing zero leaves the last entry's own zero, so the new entry follows it and
    // one closing zero ends the whole.
    if (!filter.empty() && filter.back() == 0)
        filter.pop_back(); // the closing zero moves behind the new entry
    filter += description + u" (" + pattern + u")";
    filter.push_back(0);
    filter += pattern;
    filter.push_back(0);
    filter.push_back(0);
}
