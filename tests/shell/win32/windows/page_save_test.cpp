// Save of the scanned page in the test's own process: it writes again only the file that the
// current page was saved to, and asks for a name, offering the page's own, for a page that was
// not saved yet.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "pages/page_names.h"
#include "platform/sprite_area.h"
#include "platform/win32/window_globals.h"
#include "shell/main_windows.h"
#include "tests/shell/win32/windows/main_windows_teardown.h"
#include "shell/pending_services.h"
#include "shell/resource.h"
#include "tests/platform/win32/gui/gui_test_support.h"

#include <string>

namespace {

constexpr int kFileNameCombo = 1148;
constexpr int kFileNameEdit = 1152;

// Sends Save to the frame; whether a Save As dialog came, and the name it offered (the dialog
// is cancelled at once). The frame handles the command before SendMessage returns.
std::u16string SaveOffers(bool* asked) {
    std::u16string offered;
    DialogAnswerer answerer(u"Save As", [&offered](HWND dialog) {
        WCHAR text[MAX_PATH] = {};
        if (GetDlgItemTextW(dialog, kFileNameCombo, text, MAX_PATH) == 0)
            GetDlgItemTextW(dialog, kFileNameEdit, text, MAX_PATH);
        offered = reinterpret_cast<const char16_t*>(text);
        PressButton(dialog, IDCANCEL);
    });
    SendMessageW(MainFrame, WM_COMMAND, CMD_SAVE, 0);
    *asked = answerer.Found();
    return offered;
}

bool Exists(const std::u16string& path) {
    return GetFileAttributesW(reinterpret_cast<const WCHAR*>(path.c_str())) !=
           INVALID_FILE_ATTRIBUTES;
}

TEST(PageSave, SaveRewritesOnlyTheCurrentPagesOwnFile) {
    CreateMainWindows(GetModuleHandleW(nullptr));
    ASSERT_NE(MainFrame, nullptr);
    CreateScannedWindow();
    ASSERT_NE(ScanChild, nullptr);
    ASSERT_EQ(reinterpret_cast<HWND>(SendMessageW(MdiClient, WM_MDIGETACTIVE, 0, 0)), ScanChild);
    SpriteArea* image = AllocSpriteArea(SpriteRowBytes(16, 18) * 16 + 64);
    ASSERT_EQ(Sprite_Create(image, "scanned", 16, 16, 18), nullptr);
    PageImageArea = image;
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::u16string file =
        std::u16string(reinterpret_cast<const char16_t*>(temp)) + u"sg_page_save_first.tif";
    DeleteFileW(reinterpret_cast<const WCHAR*>(file.c_str()));

    // A page that was not saved yet: Save asks, offering the page's name.
    SetPageImageSaveNames(u"First page.tif");
    bool asked = false;
    EXPECT_EQ(SaveOffers(&asked), u"First page");
    EXPECT_TRUE(asked);

    // Saved to a file, the page is written there again without a question.
    ASSERT_TRUE(SaveImageAsTiff(file.c_str()));
    DeleteFileW(reinterpret_cast<const WCHAR*>(file.c_str()));
    SaveOffers(&asked);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(Exists(file));

    // Another page became current: its Save asks again rather than write over the first
    // page's file.
    DeleteFileW(reinterpret_cast<const WCHAR*>(file.c_str()));
    SetPageImageSaveNames(u"Second page.tif");
    EXPECT_EQ(SaveOffers(&asked), u"Second page");
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Exists(file));

    // A file whose path is too long to keep whole: Save asks again, offering its name, rather
    // than write to a cut path.
    const std::u16string folder = reinterpret_cast<const char16_t*>(temp);
    const std::u16string longName(257 - folder.size() - 4, u'p'); // 257 units in all
    const std::u16string longFile = folder + longName + u".tif";
    ASSERT_GE(longFile.size(), 256u);
    ASSERT_TRUE(SaveImageAsTiff(longFile.c_str()));
    DeleteFileW(reinterpret_cast<const WCHAR*>(longFile.c_str()));
    EXPECT_EQ(SaveOffers(&asked), longName + u".tif");
    EXPECT_TRUE(asked);

    PageImageArea = nullptr;
    FreeSpriteArea(image);
    DestroyMainWindows();
}

} // namespace
