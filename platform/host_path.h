#pragma once
// The host's form of a program path: natively the UTF-8 of the path itself; under Wine the
// Unix path that Wine maps the Windows path to. Libraries that take narrow host paths (libtiff,
// libjpeg, poppler) and the C library are handed this form.

#include <string>

// Empty when the path cannot be mapped.
std::string HostPathFromWide(const char16_t* path);
// The program's form of a host path (for paths that come from the host side, such as test
// fixtures and the program folder found through /proc).
std::u16string WidePathFromHost(const std::string& hostPath);
