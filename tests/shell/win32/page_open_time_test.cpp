// Opening pages in the running program costs about what the work itself costs: a two-page
// engraved TIFF (A4 at 300 dpi, made by the build with LilyPond and Ghostscript) sent over DDE is
// loaded, prepared and filed within a few seconds.
//
// Measured on a desktop as users have one, with a window manager on the display. Without one,
// Wine waits two seconds for a window manager to take each new top-level window with a frame
// that the program shows (the progress window of each page's loading and of its preparation,
// and the page's tool windows on the first open), so the same open takes about 14 s in a bare
// virtual X server; the program's own work is about half a second of it. scripts/wine-test.sh
// runs a window manager on every test's display; elsewhere the test is skipped.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "tests/shell/win32/dde_client.h"
#include "tests/shell/win32/program_session.h"
#include "tests/shell/win32/window_manager_x11.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kOpenLimitMs = 5000;
constexpr DWORD kWindowManagerLimitMs = 30000;
constexpr DWORD kPollMs = 50;

bool WaitForWindowManager() {
    for (DWORD waited = 0; waited < kWindowManagerLimitMs; waited += kPollMs) {
        if (WindowManagerRunning())
            return true;
        Sleep(kPollMs);
    }
    return false;
}

// (The Windows headers make min and max macros.)
double Larger(double a, double b) {
    return a > b ? a : b;
}

uint64_t Ticks(const FILETIME& time) {
    return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; // 100 ns
}

// How many times longer than its own processor time a fixed piece of work takes on this thread
// just now: about 1 with a core to spare, more on a machine busy to its last core (the test
// command builds the sanitizer tree meanwhile). The program is slowed alike, so the limit
// stretches by as much; waits that use no processor, as for a window manager, do not stretch it.
double Starvation() {
    FILETIME created, exited, kernel0, user0, kernel1, user1;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel0, &user0);
    const DWORD start = GetTickCount();
    volatile uint64_t sum = 0;
    for (uint64_t i = 0; i < 50'000'000; ++i)
        sum = sum + i * i;
    const double wallMs = GetTickCount() - start;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel1, &user1);
    const double processorMs =
        double(Ticks(kernel1) - Ticks(kernel0) + Ticks(user1) - Ticks(user0)) / 10000;
    return Larger(1.0, wallMs / Larger(processorMs, 10.0));
}

TEST(PageOpenTime, AnEngravedTwoPageTiffOpensWithinFiveSeconds) {
    if (GetEnvironmentVariableA("SG_WINDOW_MANAGER", nullptr, 0) == 0)
        GTEST_SKIP() << "runs with a window manager (scripts/wine-test.sh starts one)";
#ifndef SG_ENGRAVED_TWO_PAGES
    GTEST_SKIP() << "no engraved pages (the build makes them with lilypond and gs)";
#else
    ASSERT_TRUE(WaitForWindowManager()) << "no window manager came up on the display";
    PrepareQuietStart();
    EmptyPageStore();
    const std::u16string folder = MakeTempFolder(u"sg_open_time");
    const std::u16string tiff = folder + u"Engraved.tif";
    const std::string bytes = FileBytes(WindowsPath(SG_ENGRAVED_TWO_PAGES));
    ASSERT_FALSE(bytes.empty()) << SG_ENGRAVED_TWO_PAGES;
    ASSERT_TRUE(WriteFileBytes(tiff, bytes));

    ProgramSession program;
    ASSERT_TRUE(program.Start());
    ASSERT_NE(program.WaitForFrame(), nullptr);
    // The request is answered once the file is open: both pages loaded, prepared and filed.
    const double before = Starvation();
    const DWORD start = GetTickCount();
    DdeRequest request("System", "[open(\"" + Narrow(tiff) + "\")]");
    const DdeOutcome outcome = request.Wait(120000);
    const DWORD took = GetTickCount() - start;
    const double starvation = Larger(before, Starvation());
    std::printf("two engraved pages opened in %lu ms (work ran %.1f times slower than alone)\n",
                static_cast<unsigned long>(took), starvation);
    EXPECT_TRUE(outcome.acknowledged);
    EXPECT_LT(took, kOpenLimitMs * starvation);
    const ProgramBox box = program.WaitForBox(300);
    EXPECT_EQ(box.window, nullptr) << Narrow(box.title) << ": " << Narrow(box.text);
    EXPECT_EQ(program.Close(), 0);
    EXPECT_EQ(PageStoreEntryNames(),
              (std::vector<std::u16string>{u"Engraved pg1.tif", u"Engraved pg2.tif"}));
    RemoveFolder(folder);
#endif
}

} // namespace
