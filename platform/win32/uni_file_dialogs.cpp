// The open and save dialogs of the wrapper family. On the ANSI path the request is rebuilt as a
// narrow OPENFILENAME of the Windows NT 4 size, and the answer (one name, or a folder and the
// names of a multiple selection) converted back.

#include "platform/win32/uni_wrappers.h"

#include "platform/os_decision.h"

#include <cstring>
#include <memory>

namespace {

// A filter is zero-terminated pairs ended by an empty string; longer ones are cut here.
constexpr int kFilterUnitLimit = 5000;

// Units of the filter up to its two closing zeros (not counting them).
int FilterUnits(const WCHAR* filter) {
    int n = 0;
    while (n + 1 < kFilterUnitLimit && !(filter[n] == 0 && filter[n + 1] == 0))
        ++n;
    return n;
}

// An ANSI buffer of count bytes holding the converted initial text.
std::unique_ptr<char[]> NarrowBuffer(const WCHAR* text, DWORD count) {
    std::unique_ptr<char[]> buffer(new char[count > 0 ? count : 1]());
    if (text != nullptr && count > 0 &&
        WideCharToMultiByte(CP_ACP, 0, text, -1, buffer.get(), static_cast<int>(count), nullptr,
                            nullptr) == 0)
        buffer[count - 1] = 0;
    return buffer;
}

// Converts the answer back; a multiple selection is a folder and names, each zero-terminated,
// ended by an empty name.
void WidenAnswer(const char* narrow, DWORD narrowBytes, WCHAR* wide, DWORD wideUnits,
                 bool multiple) {
    if (wide == nullptr || wideUnits == 0)
        return;
    int bytes = 0;
    const int limit = static_cast<int>(narrowBytes);
    if (multiple) {
        while (bytes + 1 < limit && !(narrow[bytes] == 0 && narrow[bytes + 1] == 0))
            ++bytes;
        bytes += 2; // both closing zeros
    } else {
        while (bytes < limit && narrow[bytes] != 0)
            ++bytes;
        bytes += 1;
    }
    if (bytes > limit)
        bytes = limit;
    int units = MultiByteToWideChar(CP_ACP, 0, narrow, bytes, wide, static_cast<int>(wideUnits));
    if (units == 0)
        wide[wideUnits - 1] = 0;
}

// The number of wide units that the first bytes of the narrow name make.
WORD WideOffset(const char* narrow, WORD bytes) {
    if (bytes == 0)
        return 0;
    return static_cast<WORD>(MultiByteToWideChar(CP_ACP, 0, narrow, bytes, nullptr, 0));
}

} // namespace

BOOL UniAnsiFileDialog(OPENFILENAMEW* request, AnsiFileDialogCall call) {
    std::unique_ptr<char[]> file = NarrowBuffer(request->lpstrFile, request->nMaxFile);
    std::unique_ptr<char[]> title = NarrowBuffer(request->lpstrFileTitle, request->nMaxFileTitle);
    std::unique_ptr<char[]> filter;
    if (request->lpstrFilter != nullptr) {
        const int units = FilterUnits(request->lpstrFilter);
        const int bytes = WideCharToMultiByte(CP_ACP, 0, request->lpstrFilter, units, nullptr, 0,
                                              nullptr, nullptr);
        filter.reset(new char[bytes + 2]());
        WideCharToMultiByte(CP_ACP, 0, request->lpstrFilter, units, filter.get(), bytes, nullptr,
                            nullptr);
    }
    NarrowArg folder(request->lpstrInitialDir);
    NarrowArg dialogTitle(request->lpstrTitle);
    NarrowArg extension(request->lpstrDefExt);
    NarrowArg templateName(request->lpTemplateName);

    OPENFILENAMEA narrow = {};
    narrow.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    narrow.hwndOwner = request->hwndOwner;
    narrow.hInstance = request->hInstance;
    narrow.lpstrFilter = filter.get();
    narrow.nFilterIndex = request->nFilterIndex;
    narrow.lpstrFile = request->lpstrFile ? file.get() : nullptr;
    narrow.nMaxFile = request->nMaxFile;
    narrow.lpstrFileTitle = request->lpstrFileTitle ? title.get() : nullptr;
    narrow.nMaxFileTitle = request->nMaxFileTitle;
    narrow.lpstrInitialDir = folder.Get();
    narrow.lpstrTitle = dialogTitle.Get();
    narrow.Flags = request->Flags;
    narrow.nFileOffset = request->nFileOffset;
    narrow.nFileExtension = request->nFileExtension;
    narrow.lpstrDefExt = extension.Get();
    narrow.lCustData = request->lCustData;
    narrow.lpfnHook = request->lpfnHook;
    narrow.lpTemplateName = templateName.Get();

    BOOL result = call(&narrow);
    if (!result)
        return result;
    request->hwndOwner = narrow.hwndOwner;
    request->hInstance = narrow.hInstance;
    request->nFilterIndex = narrow.nFilterIndex;
    request->nMaxFile = narrow.nMaxFile;
    request->nMaxFileTitle = narrow.nMaxFileTitle;
    request->Flags = narrow.Flags;
    request->lCustData = narrow.lCustData;
    request->lpfnHook = narrow.lpfnHook;
    request->nFileOffset = WideOffset(file.get(), narrow.nFileOffset);
    request->nFileExtension = WideOffset(file.get(), narrow.nFileExtension);
    const bool multiple = (narrow.Flags & OFN_ALLOWMULTISELECT) != 0;
    WidenAnswer(file.get(), narrow.nMaxFile, request->lpstrFile, request->nMaxFile, multiple);
    WidenAnswer(title.get(), narrow.nMaxFileTitle, request->lpstrFileTitle, request->nMaxFileTitle,
                false);
    return result;
}

namespace {

// Systems before Windows 2000 know only the structure without its later fields.
void FitStructToSystem(OPENFILENAMEW* request) {
    if (GetOsVersionCode() < kOsVersion2000)
        request->lStructSize = OPENFILENAME_SIZE_VERSION_400W;
}

} // namespace

BOOL UniGetOpenFileName(OPENFILENAMEW* request) {
    if (IsWinNT()) {
        FitStructToSystem(request);
        return GetOpenFileNameW(request);
    }
    return UniAnsiFileDialog(request, GetOpenFileNameA);
}

BOOL UniGetSaveFileName(OPENFILENAMEW* request) {
    if (IsWinNT()) {
        FitStructToSystem(request);
        return GetSaveFileNameW(request);
    }
    return UniAnsiFileDialog(request, GetSaveFileNameA);
}
