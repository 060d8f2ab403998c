#include "platform/win32/notation_program_win32.h"

#include "platform/os_decision.h"
#include "platform/win32/uni_wrappers.h"

#include <memory>

WCHAR NotationProgramPath[kNotationPathUnits] = {};
double NotationProgramVersion = 0;

namespace {

constexpr WCHAR kVendorKey[] = L"SOFTWARE\\Kantorel Software";
constexpr WCHAR kApplicationPathKey[] = L"ApplicationPath";
constexpr WCHAR kFullExecutable[] = L"Kantorel.exe";
constexpr WCHAR kEntryExecutable[] = L"KantorelLite.exe";
constexpr WCHAR kTopExecutable[] = L"KantorelPro.exe";

// The product keys in the order they are tried: the current version, its entry-level edition,
// then three older versions, each as the full and the entry-level edition.
struct ProductKey {
    const WCHAR* name;
    bool entryLevel;
};
constexpr ProductKey kProducts[8] = {
    {L"Kantorel", false},       {L"Kantorel Lite", true},   {L"Kantorel 3", false},
    {L"Kantorel 3 Lite", true}, {L"Kantorel 2", false},     {L"Kantorel 2 Lite", true},
    {L"Kantorel 1", false},     {L"Kantorel 1 Lite", true},
};

enum class Search { Found, NoProduct, NoPath };

bool searched = false;
int32_t found = 0;

// Looks for a registered product in one registry view; fills NotationProgramPath with its
// folder and tells whether it is an entry-level edition.
Search SearchView(REGSAM view, bool* entryLevel) {
    HKEY vendor = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVendorKey, 0, KEY_QUERY_VALUE | view, &vendor) !=
        ERROR_SUCCESS)
        return Search::NoProduct;
    HKEY product = nullptr;
    for (const ProductKey& candidate : kProducts) {
        if (RegOpenKeyExW(vendor, candidate.name, 0, KEY_QUERY_VALUE | view, &product) ==
            ERROR_SUCCESS) {
            *entryLevel = candidate.entryLevel;
            break;
        }
        product = nullptr;
    }
    RegCloseKey(vendor);
    if (product == nullptr)
        return Search::NoProduct;
    HKEY path = nullptr;
    LONG error = RegOpenKeyExW(product, kApplicationPathKey, 0, KEY_QUERY_VALUE | view, &path);
    RegCloseKey(product);
    if (error != ERROR_SUCCESS)
        return Search::NoPath;
    // Read bounded and terminated: the whole buffer, leaving room for the terminator.
    DWORD type = 0;
    DWORD bytes = (kNotationPathUnits - 1) * sizeof(WCHAR);
    NotationProgramPath[0] = 0;
    error = RegQueryValueExW(path, nullptr, nullptr, &type,
                             reinterpret_cast<BYTE*>(NotationProgramPath), &bytes);
    RegCloseKey(path);
    if (error != ERROR_SUCCESS || type != REG_SZ) {
        NotationProgramPath[0] = 0;
        return Search::NoPath;
    }
    NotationProgramPath[bytes / sizeof(WCHAR)] = 0;
    return Search::Found;
}

// Appends the executable's name to the folder in NotationProgramPath; false when it does not
// fit.
bool AppendExecutable(size_t folderUnits, const WCHAR* executable) {
    NotationProgramPath[folderUnits] = 0;
    size_t n = folderUnits;
    if (n > 0 && NotationProgramPath[n - 1] != L'\\') {
        if (n + 1 >= kNotationPathUnits)
            return false;
        NotationProgramPath[n++] = L'\\';
        NotationProgramPath[n] = 0;
    }
    const size_t name = static_cast<size_t>(lstrlenW(executable));
    if (n + name >= kNotationPathUnits)
        return false;
    lstrcpyW(NotationProgramPath + n, executable);
    return true;
}

int32_t MajorVersion() {
    int32_t major = 0, minor = 0, third = 0, fourth = 0;
    GetNotationProgramVersion(&major, &minor, &third, &fourth);
    return major;
}

} // namespace

void GetNotationProgramVersion(int32_t* major, int32_t* minor, int32_t* third, int32_t* fourth) {
    *major = *minor = *third = *fourth = 0;
    DWORD handle = 0;
    const DWORD size = UniGetFileVersionInfoSize(NotationProgramPath, &handle);
    if (size == 0)
        return;
    std::unique_ptr<BYTE[]> block(new BYTE[size]);
    if (!UniGetFileVersionInfo(NotationProgramPath, handle, size, block.get()))
        return;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!UniVerQueryValue(block.get(), L"\\", reinterpret_cast<void**>(&info), &length) ||
        info == nullptr || length < sizeof(VS_FIXEDFILEINFO))
        return;
    *major = HIWORD(info->dwFileVersionMS);
    *minor = LOWORD(info->dwFileVersionMS);
    *third = HIWORD(info->dwFileVersionLS);
    *fourth = LOWORD(info->dwFileVersionLS);
}

int32_t FindNotationProgram() {
    if (searched)
        return found;
    searched = true;
    found = 0;
    NotationProgramVersion = 0;
    // On Windows XP and later a 64-bit system keeps the program in either view.
    const bool bothViews = GetOsVersionCode() >= kOsVersionXPOrLater;
    const REGSAM views[2] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    bool entryLevel = false;
    Search result = Search::NoProduct;
    for (int i = bothViews ? 0 : 1; i < 2 && result == Search::NoProduct; ++i)
        result = SearchView(views[i], &entryLevel);
    if (result != Search::Found)
        return 0;
    const size_t folderUnits = static_cast<size_t>(lstrlenW(NotationProgramPath));
    if (!AppendExecutable(folderUnits, entryLevel ? kEntryExecutable : kFullExecutable))
        return 0;
    int32_t major = MajorVersion();
    if (!entryLevel && major == 0) {
        // A full edition without a version on its executable is the top edition.
        if (!AppendExecutable(folderUnits, kTopExecutable))
            return 0;
        major = MajorVersion();
    }
    NotationProgramVersion = major;
    found = 1;
    return 1;
}

void ResetNotationProgramSearch() {
    searched = false;
    found = 0;
    NotationProgramPath[0] = 0;
    NotationProgramVersion = 0;
}

int32_t FindGuitarProgram() {
    return 0;
}
