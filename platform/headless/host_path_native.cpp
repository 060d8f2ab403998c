#include "platform/host_path.h"

#include "platform/utf8.h"

// Natively the program's paths are host paths already; only the encoding differs.
std::string HostPathFromWide(const char16_t* path) {
    std::string host;
    // A path with an unpaired surrogate has no exact host form; a near name could be another
    // file.
    if (path == nullptr || !Utf8FromUtf16Strict(path, host))
        return {};
    return host;
}

std::u16string WidePathFromHost(const std::string& hostPath) {
    return Utf16FromUtf8(hostPath);
}
