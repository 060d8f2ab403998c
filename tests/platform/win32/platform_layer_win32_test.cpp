/*
 * Exercises the Win32 side of the platform layer under Wine. It covers the Unicode decision and
 * its registry override, window text and numeric arguments through the Uni wrappers on both paths,
 * mapping between Windows and Unix paths, the program and application-data folders, and the worker
 * thread. Tests that change UnicodeDecision either reset it to its default state or use
 * OnBothPaths to restore it. After a reset, the next query decides again and reads the override.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host_path.h"
#include "platform/os_decision.h"
#include "platform/program_folders.h"
#include "platform/uni_file.h"
#include "platform/utf8.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/worker_thread.h"

namespace {

const WCHAR* W(const char16_t* text) {
    return reinterpret_cast<const WCHAR*>(text);
}
std::u16string U(const WCHAR* text) {
    return reinterpret_cast<const char16_t*>(text);
}

// Runs body once on each side of the decision, restoring the process's own decision after.
template <typename Body> void OnBothPaths(Body body) {
    const UnicodeDecisionState saved = UnicodeDecision;
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide path" : "ANSI path");
        UnicodeDecision = {true, wide, wide ? kOsVersionXPOrLater : kOsVersion95OrNT4};
        body(wide);
    }
    UnicodeDecision = saved;
}

TEST(PlatformLayerWin32, WineIsOnTheWidePath) {
    // A default state makes the queries below decide afresh; under Wine the answer is the wide
    // path with the XP-or-later code.
    UnicodeDecision = UnicodeDecisionState{};
    EXPECT_TRUE(IsWinNT());
    EXPECT_FALSE(IsWin9x());
    EXPECT_EQ(GetOsVersionCode(), kOsVersionXPOrLater);
}

TEST(PlatformLayerWin32, DiagnosticsOverrideIsReadFromTheRegistry) {
    // The override is the default value of this key under HKEY_LOCAL_MACHINE, created here and
    // deleted at the end.
    const char* key = "Software\\Kantorel Software\\KantorelDiagnostics\\Unicode\\Version";
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &created, nullptr),
              ERROR_SUCCESS);
    struct Case {
        const char* value;
        DWORD type;
        bool wide;
        int32_t code;
    };
    // WinNT gives the wide path with the 2000 code, Default keeps the system's answer, and
    // lowercase winnt gives the ANSI path with the 95-or-NT4 code. The same WinNT stored as
    // REG_EXPAND_SZ is ignored.
    const Case cases[] = {
        {"WinNT", REG_SZ, true, kOsVersion2000},
        {"Default", REG_SZ, true, kOsVersionXPOrLater},
        {"winnt", REG_SZ, false, kOsVersion95OrNT4},
        {"WinNT", REG_EXPAND_SZ, true, kOsVersionXPOrLater}, // not a plain text: no override
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A null value name writes the key's default value; the length counts the terminating
        // zero.
        RegSetValueExA(created, nullptr, 0, c.type, reinterpret_cast<const BYTE*>(c.value),
                       static_cast<DWORD>(strlen(c.value) + 1));
        // Reset before each query so the new value is read rather than the earlier decision
        // reused.
        UnicodeDecision = UnicodeDecisionState{};
        EXPECT_EQ(IsWinNT(), c.wide);
        EXPECT_EQ(GetOsVersionCode(), c.code);
    }
    RegCloseKey(created);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
    UnicodeDecision = UnicodeDecisionState{};
    // With the key deleted, the setting reads back empty.
    EXPECT_EQ(ReadDiagnosticsSetting(u"Version"), u"");
}

TEST(PlatformLayerWin32, WindowTextRoundTripsOnBothPaths) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    OnBothPaths([&](bool wide) {
        // The ANSI path can only carry what the code page holds.
        const char16_t* title = wide ? u"Partitur \u00e9t\u00e9 \u266f" : u"Score 1 of 3";
        EXPECT_TRUE(UniSetWindowText(window, W(title)));
        WCHAR back[64];
        // The return is the length in characters, without the zero.
        EXPECT_EQ(UniGetWindowText(window, back, 64),
                  static_cast<int>(std::char_traits<char16_t>::length(title)));
        EXPECT_EQ(U(back), title);
        // A small buffer is filled and terminated, never overrun.
        WCHAR shortBuffer[6];
        // Unit 5 lies past the 5 units offered, so a '#' left there shows no write went beyond
        // them.
        shortBuffer[5] = L'#';
        UniGetWindowText(window, shortBuffer, 5);
        EXPECT_EQ(U(shortBuffer), std::u16string(title, 4));
        EXPECT_EQ(shortBuffer[5], L'#');
    });
    DestroyWindow(window);
}

TEST(PlatformLayerWin32, NumbersAndNamesPassOnBothPaths) {
    OnBothPaths([&](bool) {
        // IDC_ARROW is a number below 0x10000 and must reach the system unchanged.
        const WCHAR* arrow = MAKEINTRESOURCEW(32512); // IDC_ARROW
        EXPECT_NE(UniLoadCursor(nullptr, arrow), nullptr);
        EXPECT_EQ(UniLoadCursor(nullptr, arrow), LoadCursorW(nullptr, arrow));
        EXPECT_EQ(UniRegisterWindowMessage(L"TaskbarCreated"),
                  RegisterWindowMessageW(L"TaskbarCreated"));
        WCHAR name[kModuleNameUnits];
        // UniGetModuleFileName takes no size, so the buffer has kModuleNameUnits; the returned
        // length must equal the terminated text's length.
        DWORD length = UniGetModuleFileName(nullptr, name);
        EXPECT_GT(length, 0u);
        EXPECT_EQ(length, static_cast<DWORD>(lstrlenW(name)));
        HANDLE mutex = UniCreateMutex();
        ASSERT_NE(mutex, nullptr);
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); // not owned by anyone
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
}

TEST(PlatformLayerWin32, WindowsPathsMapToTheUnixSide) {
    // mkdtemp replaces the XXXXXX in place, so folder then holds the created path.
    char folder[] = "/tmp/sg_wine_paths_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The Windows form of the host folder is expected to start with a drive letter, a colon and a
    // backslash.
    const std::u16string windowsFolder = WidePathFromHost(folder);
    ASSERT_GE(windowsFolder.size(), 3u);
    EXPECT_EQ(windowsFolder.substr(1, 2), u":\\") << Utf8FromUtf16(windowsFolder);
    // Mapping back must give the very host path it came from.
    EXPECT_EQ(HostPathFromWide(windowsFolder.c_str()), folder);

    const std::u16string file = windowsFolder + u"\\Notes \u00e9.txt";
    FILE* out = UniFopen(file.c_str(), u"wb");
    ASSERT_NE(out, nullptr);
    std::fputs("crotchet", out);
    std::fclose(out);
    const std::string unixName = std::string(folder) + "/Notes \xc3\xa9.txt";
    // Opened by its host name to prove UniFopen wrote to the mapped Unix path, with the name in
    // UTF-8.
    FILE* in = std::fopen(unixName.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char text[16] = {};
    std::fgets(text, sizeof text, in);
    std::fclose(in);
    EXPECT_STREQ(text, "crotchet");
    // The system sees the same file by its Windows name.
    EXPECT_NE(GetFileAttributesW(W(file.c_str())), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(UniRemove(file.c_str()), 0);
    // Only succeeds once the folder is empty, which UniRemove made it.
    EXPECT_TRUE(UniRemoveDirectory(windowsFolder.c_str()));

    // C: is the prefix's drive_c.
    const char* prefix = std::getenv("WINEPREFIX");
    // Only checked when WINEPREFIX is set, since the drive_c path is built from it.
    if (prefix != nullptr) {
        FILE* onC = UniFopen(u"C:\\sg_drive_c_probe.txt", u"wb");
        ASSERT_NE(onC, nullptr);
        std::fclose(onC);
        const std::string probe = std::string(prefix) + "/drive_c/sg_drive_c_probe.txt";
        EXPECT_EQ(access(probe.c_str(), F_OK), 0) << probe;
        EXPECT_EQ(UniRemove(u"C:\\sg_drive_c_probe.txt"), 0);
    }
    // A relative path of the portable code passes through with host separators.
    EXPECT_EQ(HostPathFromWide(u"Resources\\GeneralMIDI.txt"), "Resources/GeneralMIDI.txt");
}

// Resolves links so two spellings of one folder compare equal. A path that cannot be resolved
// comes back in angle brackets so the failure message shows it; the buffer realpath allocated is
// freed.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string out = real ? std::string(real) : "<" + path + ">";
    std::free(real);
    return out;
}

TEST(PlatformLayerWin32, ProgramFolderIsTheExecutablesFolder) {
    // As at a first start: no resource folder stored by an earlier run of the program.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmorane\\Staveglass\\DataPath",
                    KEY_WOW64_32KEY, 0);
    ASSERT_TRUE(InitPaths());
    // The Unix folder of this program's own image.
    Dl_info self{};
    // dladdr on a function of the program gives the file its image was loaded from.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&InitPaths), &self), 0);
    std::string image = self.dli_fname;
    // Wine loads the image through the prefix's drive links; compare real paths.
    std::string unixFolder = RealPath(image.substr(0, image.rfind('/') + 1));

    std::u16string program = ProgramFolder;
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), u'\\');
    // Both the narrow program folder and the mapped wide one must resolve to the image's Unix
    // folder.
    EXPECT_EQ(RealPath(ProgramFolderNarrow), unixFolder);
    EXPECT_EQ(RealPath(HostPathFromWide(program.c_str())), unixFolder);

    std::u16string appData = AppDataFolder;
    EXPECT_EQ(appData.substr(1, 2), u":\\");
    // The last 10 units are a backslash and the nine-letter vendor folder.
    EXPECT_EQ(appData.substr(appData.size() - 10), u"\\Velmorane");
    char16_t working[kPathUnits];
    // Builds AppDataFolder, the working folder and the given name into a kPathUnits buffer, as the
    // expected text below spells out.
    ASSERT_TRUE(BuildWorkingFolderPath(working, u"!Index"));
    EXPECT_EQ(std::u16string(working), appData + u"\\RuvozErede_v5\\!Index");
    EXPECT_NE(GetFreeDiskSpace(program.c_str()), 0u);
}

// Written by the worker's routine and read by the test thread after the wait, hence atomic.
std::atomic<DWORD> workerThreadId{0};
void NoteThread() {
    workerThreadId = GetCurrentThreadId();
}

TEST(PlatformLayerWin32, WorkerThreadRunsOnItsOwnSystemThread) {
    WorkerThread* worker = WorkerThread::Start(NoteThread, kThreadPriorityBelowNormal);
    ASSERT_NE(worker->thread, nullptr);
    // The cast through void* treats worker->thread as the system thread handle on this platform.
    HANDLE thread = static_cast<HANDLE>(static_cast<void*>(worker->thread));
    // Waiting up to 5 seconds for the thread to end ensures NoteThread has stored its id before it
    // is read.
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_NE(workerThreadId.load(), 0u);
    // A different id shows the routine ran on a thread of its own, not the caller's.
    EXPECT_NE(workerThreadId.load(), GetCurrentThreadId());
    worker->Delete();
}

} // namespace
