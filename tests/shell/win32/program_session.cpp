/*
 * Starts the program as a child process, optionally on a named desktop that the test thread then
 * joins, and finds its frame and dialogs among the windows of the program's first thread. Every
 * wait polls every kPollMs and pumps the test thread's own messages between polls, so a DDE
 * conversation the test runs keeps moving. WaitForFrame and WaitForBox stop early once the process
 * has ended. Start has to come first, since every wait reads the process and thread ids it fills
 * in. The free functions set registry values under the product key and files in the working folder
 * before a start, and read them back after it.
 */
#include "tests/win32/wine_gtest.h"

#include "tests/shell/win32/program_session.h"

#include <shlobj.h>

#include "pages/page_index.h"
#include "pages/page_table.h"
#include "platform/host_path.h"
#include "platform/program_folders.h"

#include <vector>

namespace {

// Root of all the program's settings: per-user groups go under HKEY_CURRENT_USER and the resource
// path under HKEY_LOCAL_MACHINE, both opened in the 32-bit view that OpenKey picks by default.
const std::u16string kProductKey = u"SOFTWARE\\Velmorane\\Staveglass";
// Interval of every poll below: 100 tries in Start give the program's desktop about five seconds
// to appear, and 200 rounds in Answer give a box at least ten seconds to close.
constexpr DWORD kPollMs = 50;

// The program's keys are in the 32-bit view; Wine's own are not.
HKEY OpenKey(HKEY root, const std::u16string& path, REGSAM view = KEY_WOW64_32KEY) {
    // Creates the key when it is missing, so a read in a fresh prefix gets an open empty key; on
    // any error the result is null.
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, W(path.c_str()), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The process's visible top-level windows of a class.
struct WindowSearch {
    // Filled from the process information, so a window of another process is skipped even when its
    // class matches.
    DWORD processId;
    const WCHAR* className;
    const char16_t* title;
    // Stays null until a match; the callback sets it and returns FALSE, which ends the enumeration
    // at the first match.
    HWND found;
};

// Runs once per window of the enumerated thread and returns TRUE to go on. It filters by owning
// process, visibility, class and, when a title is given, by exact title text.
BOOL CALLBACK FindProcessWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, search->className) != 0)
        return TRUE;
    // The progress window is a dialog too, but only reports.
    if (lstrcmpW(name, L"#32770") == 0 &&
        FindWindowExW(window, nullptr, L"msctls_progress32", nullptr) != nullptr)
        return TRUE;
    // A null title accepts any text. Otherwise the whole text, up to 255 characters, must equal
    // it, so a box whose title only begins with the wanted one is skipped.
    if (search->title != nullptr) {
        WCHAR title[256] = {};
        GetWindowTextW(window, title, 256);
        if (U(title) != search->title)
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

// Lets the test thread's own windows (a DDE conversation) run while it waits.
void PumpAndWait() {
    MSG message;
    // PM_REMOVE with no filter takes every message queued for the test thread without blocking,
    // and each one is dispatched to its window; the sleep comes only after the queue is empty.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    Sleep(kPollMs);
}

// The low byte comes first, so 42 is written as 0x2A 0x00; only the low 16 bits of value are kept.
void PutUInt16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
// The low half comes first, so 40 becomes 0x28 0x00 0x00 0x00.
void PutUInt32(std::string& out, uint32_t value) {
    PutUInt16(out, value & 0xFFFF);
    PutUInt16(out, value >> 16);
}

} // namespace

// A desktop still assigned to the calling thread cannot be closed, so the thread moves back to its
// own desktop first.
ProgramSession::~ProgramSession() {
    if (programDesktop_ != nullptr) {
        SetThreadDesktop(testDesktop_);
        CloseDesktop(programDesktop_);
    }
    // A program still running is ended with exit code 1 and given up to ten seconds to go.
    if (Running()) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 10000);
    }
    // process_ stays zeroed when CreateProcessW failed, so a session that never started closes
    // nothing.
    if (process_.hProcess != nullptr) {
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
}

bool ProgramSession::Start(const char16_t* currentFolder) {
    // The path is quoted so that spaces in it keep it a single argument; no other arguments are
    // passed.
    std::u16string command = u"\"" + WindowsPath(SG_PROGRAM) + u"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    std::u16string desktop = desktop_;
    // An empty name leaves lpDesktop null, so the program starts on the test's own desktop.
    if (!desktop.empty())
        startup.lpDesktop = const_cast<WCHAR*>(W(desktop.c_str()));
    // Handles are not inherited and no creation flags are set; a null currentFolder gives the
    // child the test's current folder.
    if (!CreateProcessW(nullptr, const_cast<WCHAR*>(W(command.c_str())), nullptr, nullptr, FALSE, 0,
                        nullptr, currentFolder != nullptr ? W(currentFolder) : nullptr, &startup,
                        &process_))
        return false;
    // The program's windows are seen from its desktop: the test's thread moves there.
    if (!desktop.empty()) {
        // The named desktop may not exist yet when CreateProcessW returns, so opening it is
        // retried up to 100 times, 50 ms apart.
        HDESK target = nullptr;
        for (int i = 0; i < 100 && target == nullptr; ++i) {
            target = OpenDesktopW(W(desktop.c_str()), 0, FALSE, GENERIC_ALL);
            if (target == nullptr)
                Sleep(kPollMs);
        }
        // Saved before the switch so the destructor can move the thread back.
        testDesktop_ = GetThreadDesktop(GetCurrentThreadId());
        // SetThreadDesktop fails on a thread that already has windows or hooks on its desktop, so
        // Start must run before the test thread makes any.
        if (target == nullptr || !SetThreadDesktop(target))
            return false;
        // Set only on success; the destructor checks this before it restores and closes.
        programDesktop_ = target;
    }
    return true;
}

// Only the windows of the thread that CreateProcessW started (dwThreadId) are searched, so a
// window made by another thread of the program is never found.
HWND ProgramSession::FindWindowOf(const WCHAR* className, const char16_t* title) const {
    // The frame and the message boxes belong to the program's first thread, whichever desktop
    // it runs on.
    WindowSearch search = {process_.dwProcessId, className, title, nullptr};
    EnumThreadWindows(process_.dwThreadId, FindProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ProgramSession::WaitForFrame(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    // GetTickCount() - start is unsigned, so the elapsed time stays right across the counter's
    // wrap. The loop also ends once the process has gone.
    while (GetTickCount() - start < timeoutMs && Running()) {
        // The found frame is kept in frame_, which PaintNow and Close use.
        frame_ = FindWindowOf(L"RUV_EVU");
        if (frame_ != nullptr)
            return frame_;
        PumpAndWait();
    }
    return nullptr;
}

ProgramBox ProgramSession::CurrentBox(const char16_t* title) const {
    ProgramBox box;
    // Dialogs have the class #32770; the title comes from the window text, and the text from the
    // control with ID 0xFFFF.
    box.window = FindWindowOf(L"#32770", title);
    if (box.window != nullptr) {
        WCHAR text[1024] = {};
        GetWindowTextW(box.window, text, 1024);
        box.title = U(text);
        // Cleared so that a failed read of that control leaves an empty text rather than the title
        // just read.
        text[0] = 0;
        GetDlgItemTextW(box.window, 0xFFFF, text, 1024);
        box.text = U(text);
    }
    return box;
}

// After the time-out, or once the process has ended, it returns a default ProgramBox with a null
// window and empty texts.
ProgramBox ProgramSession::WaitForBox(DWORD timeoutMs, const char16_t* title) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs && Running()) {
        const ProgramBox box = CurrentBox(title);
        if (box.window != nullptr)
            return box;
        PumpAndWait();
    }
    return {};
}

void ProgramSession::PaintNow() {
    // Sent messages are handled only when the program's thread takes its messages, and the
    // paints are sent too: each call returns once the program has handled it.
    DWORD_PTR result = 0;
    // WM_NULL does nothing, but the call returns only once the program's thread reaches it, or
    // after 30 s; the result is ignored, so the redraw goes ahead either way.
    SendMessageTimeoutW(frame_, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
    // RDW_INVALIDATE and RDW_ERASE mark the frame and, through RDW_ALLCHILDREN, every child as
    // dirty; RDW_UPDATENOW has them painted before the call returns.
    RedrawWindow(frame_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void ProgramSession::Answer(const ProgramBox& box, int button) {
    // The click is posted, not sent, so the test thread does not block while the program acts on
    // it; the loop after it gives up after 200 rounds even if the box is still there.
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    // The next box is looked for only once this one has gone.
    for (int i = 0; i < 200 && IsWindow(box.window); ++i)
        PumpAndWait();
}

int32_t ProgramSession::WaitForExit(DWORD timeoutMs) {
    // Does not stop at a box: a box left open keeps the wait going until the time-out, which
    // returns -1.
    return WaitForEnd(timeoutMs, false, nullptr);
}

int32_t ProgramSession::Close(ProgramBox* box) {
    // A frame that WaitForFrame never found is looked up here, so Close can follow Start directly.
    if (frame_ == nullptr)
        frame_ = FindWindowOf(L"RUV_EVU");
    PostMessageW(frame_, WM_CLOSE, 0, 0);
    return WaitForEnd(30000, true, box);
}

int32_t ProgramSession::WaitForEnd(DWORD timeoutMs, bool stopAtBox, ProgramBox* box) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        // Each round waits up to kPollMs on the process handle itself, so an exit is seen as soon
        // as it happens.
        if (WaitForSingleObject(process_.hProcess, kPollMs) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process_.hProcess, &code);
            // An exit code of 0xFFFFFFFF converts to -1, the same value as a time-out.
            return static_cast<int32_t>(code);
        }
        // With stopAtBox, the first dialog to show, whatever its title, ends the wait with -1. It
        // is copied out when box is given; a null box discards it.
        if (stopAtBox) {
            const ProgramBox shown = CurrentBox();
            if (shown.window != nullptr) {
                if (box != nullptr)
                    *box = shown;
                return -1;
            }
        }
        PumpAndWait();
    }
    return -1;
}

bool ProgramSession::Running() const {
    // False before Start or after a failed CreateProcessW, since the handle is null then; a
    // zero-millisecond wait that times out means the process has not yet ended.
    return process_.hProcess != nullptr &&
           WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

std::u16string WindowsPath(const char* hostPath) {
    return WidePathFromHost(hostPath);
}

std::u16string WorkingFolder() {
    WCHAR folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
    const std::u16string working = U(folder) + u"\\Velmorane\\RuvozErede_v5\\";
    // Makes each missing folder along the way; an existing folder is left as it is.
    SHCreateDirectoryExW(nullptr, W(working.c_str()), nullptr);
    return working;
}

std::u16string BuildResourceFolder() {
    std::u16string program = WindowsPath(SG_PROGRAM);
    return program.substr(0, program.find_last_of(u'\\') + 1) + u"Resources\\";
}

void SetVirtualDesktop(const char16_t* name, const char16_t* size) {
    // View 0 opens Wine's own key in the default view instead of the program's 32-bit one.
    HKEY key = OpenKey(HKEY_CURRENT_USER, u"Software\\Wine\\Explorer\\Desktops", 0);
    const std::u16string extent = size;
    // The byte count includes the terminating null: 1024x768 is 8 characters, so 18 bytes.
    RegSetValueExW(key, W(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(extent.c_str()),
                   static_cast<DWORD>((extent.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

void SetGeneralSetting(const char16_t* name, const char16_t* text) {
    HKEY key = OpenKey(HKEY_CURRENT_USER, kProductKey + u"\\General settings");
    const std::u16string value = text;
    RegSetValueExW(key, W(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

std::u16string ReadSettingText(const char16_t* group, const char16_t* name) {
    HKEY key = OpenKey(HKEY_CURRENT_USER, kProductKey + u"\\" + group);
    WCHAR text[1024] = {};
    // One WCHAR is held back so that text always ends in a null, even when the value fills the
    // rest of the buffer.
    DWORD size = sizeof text - sizeof(WCHAR);
    DWORD type = 0;
    RegQueryValueExW(key, W(name), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // A missing value leaves type at 0, and a value of another type is ignored; both give an empty
    // string.
    return type == REG_SZ ? U(text) : std::u16string();
}

bool SettingExists(const char16_t* group, const char16_t* name) {
    HKEY key = OpenKey(HKEY_CURRENT_USER, kProductKey + u"\\" + group);
    // Null data and size pointers only ask whether the value exists, whatever its type.
    const bool exists =
        RegQueryValueExW(key, W(name), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
}

void DeleteSettingsGroup(const char16_t* group) {
    HKEY key = OpenKey(HKEY_CURRENT_USER, kProductKey);
    // Removes the group's key with its values and subkeys; a missing group changes nothing.
    RegDeleteTreeW(key, W(group));
    RegCloseKey(key);
}

void SetResourcePath(const std::u16string& folder) {
    HKEY key = OpenKey(HKEY_LOCAL_MACHINE, kProductKey);
    if (folder.empty()) {
        // RegDeleteTreeW clears DataPath, then RegDeleteKeyExW names the 32-bit view so that the
        // key in that view is the one removed.
        RegDeleteTreeW(key, L"DataPath");
        RegDeleteKeyExW(key, L"DataPath", KEY_WOW64_32KEY, 0);
        RegCloseKey(key);
        return;
    }
    // The product key is closed, and DataPath is opened, and created if needed, in its place.
    RegCloseKey(key);
    key = OpenKey(HKEY_LOCAL_MACHINE, kProductKey + u"\\DataPath");
    RegSetValueExW(key, L"ResourcePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

std::u16string StoredResourcePath() {
    HKEY key = OpenKey(HKEY_LOCAL_MACHINE, kProductKey + u"\\DataPath");
    WCHAR text[1024] = {};
    DWORD size = sizeof text - sizeof(WCHAR);
    // Unlike ReadSettingText, the type is not checked: the value's bytes are read as text, and a
    // missing value gives an empty string.
    RegQueryValueExW(key, L"ResourcePath", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return U(text);
}

void PrepareQuietStart() {
    SetResourcePath(u"");
    // With no _BackupFile_ in the working folder, the start finds no backup to ask about.
    DeleteFileAt(WorkingFolder() + u"_BackupFile_");
    SetGeneralSetting(u"Splash screen", u"False");
}

void UseProgramWorkingFolder() {
    // The working folder lies under the maker's folder, as in the program.
    std::u16string maker = WorkingFolder();
    maker.resize(maker.size() - std::char_traits<char16_t>::length(u"\\RuvozErede_v5\\"));
    // A path too long for AppDataFolder together with its null is dropped to empty rather than
    // written past the end.
    if (maker.size() >= static_cast<size_t>(kAppDataFolderUnits))
        maker.clear();
    // copy writes no null, hence the terminator on the next line.
    maker.copy(AppDataFolder, maker.size());
    AppDataFolder[maker.size()] = 0;
}

std::vector<std::u16string> PageStoreEntryNames() {
    UseProgramWorkingFolder();
    ReadPageIndex();
    std::vector<std::u16string> names;
    // Copies the first PageEntryCount names of PageTable as ReadPageIndex left them.
    for (int32_t i = 0; i < PageEntryCount; ++i)
        names.emplace_back(PageTable[i].name);
    return names;
}

void EmptyPageStore() {
    // Only the !Index file is deleted; other files in the working folder stay.
    DeleteFileAt(WorkingFolder() + u"!Index");
}

bool WriteFileBytes(const std::u16string& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces an existing file. The result is true only when every byte was
    // written.
    HANDLE file = CreateFileW(W(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string FileBytes(const std::u16string& path) {
    HANDLE file = CreateFileW(W(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    // Sized from the file's size, then cut to the count actually read, so a failed or short read
    // gives fewer bytes or none.
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

bool FileExistsAt(const std::u16string& path) {
    // Any attributes count, so a folder also exists here.
    return GetFileAttributesW(W(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

void DeleteFileAt(const std::u16string& path) {
    DeleteFileW(W(path.c_str()));
}

std::u16string MakeTempFolder(const char16_t* name) {
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::u16string folder = U(temp) + name + u"\\";
    // Whatever an earlier run left under this name is removed first, so each test starts from an
    // empty folder.
    RemoveFolder(folder);
    CreateDirectoryW(W(folder.c_str()), nullptr);
    return folder;
}

void RemoveFolder(const std::u16string& folder) {
    WIN32_FIND_DATAW found;
    // folder must end in a backslash, since the pattern and every child path are formed by
    // appending to it.
    const std::u16string pattern = folder + u"*";
    HANDLE search = FindFirstFileW(W(pattern.c_str()), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::u16string name = U(found.cFileName);
            if (name == u"." || name == u"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(folder + name + u"\\");
            else
                DeleteFileAt(folder + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // RemoveDirectoryW succeeds only on an empty folder, so a file that could not be deleted
    // leaves the folder in place.
    RemoveDirectoryW(W(folder.c_str()));
}

std::string TinyTiff(int pages) {
    // Little-endian TIFF: the header, then per page 32 bytes of pixels and its directory.
    constexpr uint32_t kEntries = 8;
    constexpr uint32_t kPixelBytes = 32;
    std::string tiff = "II";
    PutUInt16(tiff, 42);
    // Offset of the first directory: 8 header bytes, then the first page's 32 pixel bytes, which
    // gives 40.
    PutUInt32(tiff, 8 + kPixelBytes);
    for (int page = 0; page < pages; ++page) {
        // Offset of this page's pixels, stored as the value of the sixth entry.
        const uint32_t pixels = static_cast<uint32_t>(tiff.size());
        for (uint32_t i = 0; i < kPixelBytes; ++i)
            tiff.push_back(static_cast<char>(i % 2 == 0 ? 0xF0 : 0x0F));
        PutUInt16(tiff, kEntries);
        // Each row holds a tag, a type and a value; the loop below writes each as 12 bytes: 2, 2,
        // 4 for a count of 1, then 4.
        const uint32_t entries[kEntries][3] = {{256, 3, 16}, {257, 3, 16},         {258, 3, 1},
                                               {259, 3, 1},  {262, 3, 0},          {273, 4, pixels},
                                               {278, 3, 16}, {279, 4, kPixelBytes}};
        for (const auto& entry : entries) {
            PutUInt16(tiff, entry[0]);
            PutUInt16(tiff, entry[1]);
            PutUInt32(tiff, 1);
            PutUInt32(tiff, entry[2]);
        }
        const bool last = page == pages - 1;
        // Zero ends the chain. Otherwise the next directory follows this 4-byte offset and the
        // next page's 32 pixel bytes. For page 0, the directory at 40 takes 2 + 8 × 12 = 98 bytes,
        // so the offset sits at 138 and the next directory starts at 138 + 4 + 32 = 174.
        PutUInt32(tiff, last ? 0 : static_cast<uint32_t>(tiff.size()) + 4 + kPixelBytes);
    }
    return tiff;
}
