#include "platform/host_path.h"

#include "platform/utf8.h"

#include <windows.h>

#include <string_view>

namespace {

// Paths without a drive, a root or a UNC prefix are the portable code's own relative paths
// (data beside the program, test files); they name the same file on both sides.
bool IsRelative(std::u16string_view path) {
    if (!path.empty() && (path[0] == u'\\' || path[0] == u'/'))
        return false;
    return !(path.size() >= 2 && path[1] == u':');
}

template <typename Char> void ReplaceAll(std::basic_string<Char>& text, Char from, Char to) {
    for (Char& c : text)
        if (c == from)
            c = to;
}

} // namespace

std::string HostPathFromWide(const char16_t* path) {
    if (path == nullptr || *path == 0)
        return {};
    std::string host;
    if (IsRelative(path)) {
        if (!Utf8FromUtf16Strict(path, host))
            return {};
        ReplaceAll(host, '\\', '/');
        return host;
    }
    char* unixName = wine_get_unix_file_name(reinterpret_cast<const WCHAR*>(path));
    if (unixName == nullptr)
        return {};
    host = unixName;
    HeapFree(GetProcessHeap(), 0, unixName);
    return host;
}

std::u16string WidePathFromHost(const std::string& hostPath) {
    if (hostPath.empty())
        return {};
    if (hostPath[0] != '/') {
        std::u16string relative = Utf16FromUtf8(hostPath);
        ReplaceAll(relative, u'/', u'\\');
        return relative;
    }
    WCHAR* dosName = wine_get_dos_file_name(hostPath.c_str());
    if (dosName == nullptr)
        return {};
    std::u16string wide(reinterpret_cast<const char16_t*>(dosName));
    HeapFree(GetProcessHeap(), 0, dosName);
    return wide;
}
