#pragma once
// Drives the real program from a Wine-side test: starts staveglass.exe.so in the build's prefix,
// finds its frame and its message boxes, answers them, and waits for the program to end. Also
// the registry values and working-folder files the tests arrange around a start.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Texts are char16_t here: the C++ library's wide strings do not match winelib's WCHAR.
inline const WCHAR* W(const char16_t* text) {
    return reinterpret_cast<const WCHAR*>(text);
}
inline std::u16string U(const WCHAR* text) {
    return reinterpret_cast<const char16_t*>(text);
}
inline std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t c : text)
        narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
    return narrow;
}

// A message box (or other dialog) of the program: its window and its text.
struct ProgramBox {
    HWND window = nullptr;
    std::u16string title;
    std::u16string text; // the static text of a message box
};
// "title: text", for a failure message.
inline std::string Describe(const ProgramBox& box) {
    return Narrow(box.title) + ": " + Narrow(box.text);
}

class ProgramSession {
public:
    ProgramSession() = default;
    ~ProgramSession(); // ends a program still running
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Starts the program; currentFolder null keeps the test's own.
    bool Start(const char16_t* currentFolder = nullptr);
    // Starts the program on the named desktop (a Wine virtual desktop of the size set with
    // SetVirtualDesktop) instead of the test's own; set before Start.
    void UseDesktop(const char16_t* name) { desktop_ = name; }
    // The frame once it exists and is visible; null after the time-out.
    HWND WaitForFrame(DWORD timeoutMs = 30000);
    // The next top-level dialog of the program (a message box, the Open dialog); an empty box
    // after the time-out. The progress window is not a box: it asks nothing of the user.
    ProgramBox WaitForBox(DWORD timeoutMs = 20000, const char16_t* title = nullptr);
    // The dialog showing now, without waiting; an empty box when there is none. Right after an
    // answered DDE request this is exact: the server handles a request before it answers.
    ProgramBox CurrentBox(const char16_t* title = nullptr) const;
    // Waits until the program takes messages (past the end of its start, when no box shows), then
    // has it paint the frame and all its windows; returns once they are painted.
    void PaintNow();
    // Presses a button (IDOK, IDYES, IDNO) of a box.
    void Answer(const ProgramBox& box, int button);
    // Waits for the program to end; its exit code, or -1 after the time-out.
    int32_t WaitForExit(DWORD timeoutMs = 30000);
    // Posts WM_CLOSE to the frame and waits for the end: its exit code, or -1 when a box shows
    // first. The close is handled after whatever the program was doing, so a box that work still
    // under way puts up shows before the end, and comes back in *box: a test says "nothing was
    // said to the user" without waiting a fixed time for a box that might come.
    int32_t Close(ProgramBox* box = nullptr);
    bool Running() const;
    DWORD ProcessId() const { return process_.dwProcessId; }

private:
    int32_t WaitForEnd(DWORD timeoutMs, bool stopAtBox, ProgramBox* box);
    HWND FindWindowOf(const WCHAR* className, const char16_t* title = nullptr) const;

    PROCESS_INFORMATION process_ = {};
    HWND frame_ = nullptr;
    std::u16string desktop_;
    HDESK testDesktop_ = nullptr;
    HDESK programDesktop_ = nullptr;
};

// The program's working folder, with a final backslash; made when missing, since a test may
// write into it before the program's first start in a fresh prefix.
std::u16string WorkingFolder();
// The program's resource folder in the build (beside staveglass.exe.so), with a final backslash.
std::u16string BuildResourceFolder();
// The Windows path of a host path.
std::u16string WindowsPath(const char* hostPath);

// Makes the named desktop a Wine virtual desktop of the size ("1024x768"), which draws the
// frame's decorations.
void SetVirtualDesktop(const char16_t* name, const char16_t* size);

// Registry: the per-user setting groups and the per-machine resource path.
void SetGeneralSetting(const char16_t* name, const char16_t* text);
std::u16string ReadSettingText(const char16_t* group, const char16_t* name);
bool SettingExists(const char16_t* group, const char16_t* name);
void DeleteSettingsGroup(const char16_t* group);
// Sets "ResourcePath" (empty: removes the "DataPath" key, as on a first start).
void SetResourcePath(const std::u16string& folder);
std::u16string StoredResourcePath();

// The next start finds its resources beside the program and neither asks about a backup nor
// shows the splash.
void PrepareQuietStart();

// Points the score model and page store of the test's own process at the program's working
// folder.
void UseProgramWorkingFolder();
// The page store as the program left it: the names of the working folder's page entries, read
// with the page store's own reader. Only while the program is not running.
std::vector<std::u16string> PageStoreEntryNames();
// The next start begins with an empty page store.
void EmptyPageStore();

// Files.
bool WriteFileBytes(const std::u16string& path, const std::string& bytes);
// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::u16string& path);
bool FileExistsAt(const std::u16string& path);
void DeleteFileAt(const std::u16string& path);
// A temporary folder of its own, with a final backslash.
std::u16string MakeTempFolder(const char16_t* name);
void RemoveFolder(const std::u16string& folder);
// A small TIFF file: the given number of 1-bit pages of 16 x 16 pixels.
std::string TinyTiff(int pages);
