/*
 * Answers path and disk questions through Windows calls: the folder that holds the running
 * executable, a shell special folder by CSIDL, and the bytes free to the caller on a disk. Each
 * function returns an empty string or false on failure rather than a partial answer.
 */
#include "platform/folder_queries.h"

#include "platform/os_decision.h"
#include "platform/win32/uni_wrappers.h"

#include <windows.h>
#include <shlobj.h>

namespace {

// Builds of Windows 95 up to this one lack GetDiskFreeSpaceEx.
constexpr DWORD kFirst95BuildWithFreeSpaceEx = 1000;

// Windows 9x builds above 1000 and every NT system have the call; any other platform counts as
// lacking it.
bool FreeSpaceQueryExists() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return false;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return LOWORD(version.dwBuildNumber) > kFirst95BuildWithFreeSpaceEx;
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

} // namespace

char16_t PathSeparator() {
    return u'\\';
}

std::u16string QueryExecutableFolder() {
    WCHAR name[kModuleNameUnits + 1] = {};
    DWORD length = UniGetModuleFileName(nullptr, name);
    // A length equal to the buffer size means the name was truncated.
    if (length == 0 || length >= kModuleNameUnits)
        return {}; // failed, or the name was cut
    std::u16string path(reinterpret_cast<const char16_t*>(name), length);
    size_t cut = path.find_last_of(u"\\/");
    if (cut == std::u16string::npos)
        return {};
    // The trailing separator is kept, so C:\App\prog.exe gives C:\App\.
    path.resize(cut + 1);
    return path;
}

std::u16string QuerySpecialFolder(int32_t csidl) {
    WCHAR folder[MAX_PATH] = {};
    HRESULT result = SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder);
    // S_FALSE means the folder does not exist yet; the older call is then tried without creating
    // it.
    if (result == S_FALSE) {
        folder[0] = 0;
        SHGetSpecialFolderPathW(nullptr, folder, csidl, FALSE);
    } else if (result != S_OK) {
        return {};
    }
    // Guarantees a terminator, whichever call filled the buffer.
    folder[MAX_PATH - 1] = 0;
    return reinterpret_cast<const char16_t*>(folder);
}

bool QueryFreeDiskBytes(const char16_t* path, uint64_t* bytes) {
    if (!FreeSpaceQueryExists())
        return false;
    ULARGE_INTEGER available{};
    BOOL done;
    // On systems other than NT, the narrow form is called with a narrowed copy of the path.
    if (IsWinNT()) {
        done =
            GetDiskFreeSpaceExW(reinterpret_cast<const WCHAR*>(path), &available, nullptr, nullptr);
    } else {
        NarrowArg narrow(reinterpret_cast<const WCHAR*>(path));
        done = GetDiskFreeSpaceExA(narrow.Get(), &available, nullptr, nullptr);
    }
    if (!done)
        return false;
    *bytes = available.QuadPart;
    return true;
}
