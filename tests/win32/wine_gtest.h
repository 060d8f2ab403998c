#pragma once
// GoogleTest for programs built with winelib: include this before <windows.h>. GoogleTest was
// compiled on its POSIX road, so its header must not see the Windows macros winegcc defines.

#pragma push_macro("_WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN32")
#pragma push_macro("__WIN32__")
#undef _WIN32
#undef _WIN64
#undef WIN32
#undef __WIN32__
#include <gtest/gtest.h>
#pragma pop_macro("__WIN32__")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN64")
#pragma pop_macro("_WIN32")
