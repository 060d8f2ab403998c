/*
 * Checks how the program keeps its settings in the registry. Reading the general and global groups
 * stores each missing or unusable value back with its default, in its own registry type. Writing
 * and then rereading returns the changed values, and the low-level accessors fall back to defaults
 * on failed reads. Other tests cover the search for an installed notation program under
 * HKEY_LOCAL_MACHINE in both registry views, and the resource path kept under the product's
 * DataPath key. The fixture deletes the current user's product key and the vendor key in both
 * views and clears the settings globals, so each test starts as a first run; helpers open keys
 * directly to plant and read values as a second party.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/win32/notation_program_win32.h"
#include "platform/win32/registry_settings_win32.h"
#include "platform/win32/window_globals.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Texts are char16_t here: the C++ library's wide strings do not match winelib's WCHAR.
const WCHAR* W(const char16_t* text) {
    // The same 16-bit units are reinterpreted with no conversion; U copies up to the terminator.
    return reinterpret_cast<const WCHAR*>(text);
}
std::u16string U(const WCHAR* text) {
    return reinterpret_cast<const char16_t*>(text);
}
std::string Narrow(const std::u16string& text) {
    // Each unit becomes one char, so only ASCII names read correctly; the result is used for trace
    // labels.
    return std::string(text.begin(), text.end());
}

const std::u16string kProductPath = u"SOFTWARE\\Velmorane\\Staveglass";
const std::u16string kVendorPath = u"SOFTWARE\\Kantorel Software";
// Both groups live under the current user's product key.
const std::u16string kGeneral = kProductPath + u"\\General settings";
const std::u16string kGlobal = kProductPath + u"\\Global settings";

// Opens a key directly, as a second reader of what the program stored.
HKEY OpenKey(HKEY root, const std::u16string& path, REGSAM view = KEY_WOW64_32KEY) {
    HKEY key = nullptr;
    // RegCreateKeyExW also creates a missing key, so planting a value needs no prior setup; the
    // 32-bit view is the default here, as in the other helpers.
    if (RegCreateKeyExW(root, W(path.c_str()), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void DeleteTree(HKEY root, const char16_t* parent, const char16_t* name,
                REGSAM view = KEY_WOW64_32KEY) {
    HKEY key = nullptr;
    // A missing parent leaves nothing to do; otherwise the named key goes, with all its subkeys
    // and values.
    if (RegOpenKeyExW(root, W(parent), 0, KEY_ALL_ACCESS | view, &key) == ERROR_SUCCESS) {
        RegDeleteTreeW(key, W(name));
        RegCloseKey(key);
    }
}

void SetText(HKEY root, const std::u16string& path, const char16_t* name,
             const std::u16string& text, REGSAM view = KEY_WOW64_32KEY) {
    HKEY key = OpenKey(root, path, view);
    // The byte count includes the terminator: "600" is 4 units, or 8 bytes. A null name sets the
    // key's default value.
    RegSetValueExW(key, W(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    std::u16string Text() const {
        // The bytes are read two per unit, with an odd last byte dropped, and the text is cut at
        // the first NUL; with no NUL, the whole text is kept.
        std::u16string text(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
        return text.substr(0, text.find(u'\0'));
    }
    DWORD Number() const {
        DWORD n = 0;
        std::memcpy(&n, bytes.data(), sizeof(n));
        return n;
    }
};

StoredValue Stored(HKEY root, const std::u16string& path, const char16_t* name) {
    StoredValue value;
    HKEY key = OpenKey(root, path);
    DWORD size = 0;
    // The first call asks only for the size. A missing value leaves the type as REG_NONE with no
    // bytes, which the tests read as absent.
    if (RegQueryValueExW(key, W(name), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        RegQueryValueExW(key, W(name), nullptr, &value.type, value.bytes.data(), &size);
    }
    RegCloseKey(key);
    return value;
}

class RegistrySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteTree(HKEY_CURRENT_USER, u"SOFTWARE", u"Velmorane");
        // Both views are wiped, since the search tests plant keys in either one.
        DeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE", u"Kantorel Software", KEY_WOW64_64KEY);
        DeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE", u"Kantorel Software", KEY_WOW64_32KEY);
        // Called both here and in TearDown, so each test begins and ends with the search reset.
        ResetNotationProgramSearch();
        GeneralSettings = {};
        GlobalSettings = {};
        // Cleared so that the check after a first read sees only what that read set.
        QuitRequested = false;
    }
    void TearDown() override { ResetNotationProgramSearch(); }
};

TEST_F(RegistrySettingsTest, FirstRunStoresEveryDefaultInItsEncoding) {
    ReadGeneralSettings();
    ReadGlobalSettings();
    // A first run with empty keys does not ask the program to quit.
    EXPECT_FALSE(QuitRequested);

    struct TextCase {
        const std::u16string& key;
        const char16_t* name;
        const char16_t* text;
    };
    // Booleans are stored as the texts "True" and "False" in REG_SZ values.
    const TextCase texts[] = {
        {kGeneral, u"Read text", u"True"},
        {kGeneral, u"Read text type 4", u"False"},
        {kGeneral, u"Read text type 13", u"True"},
        {kGeneral, u"Read handwritten music", u"False"},
        // No notation program is installed: the program's own keypad.
        {kGeneral, u"Use Staveglass Keypad", u"True"},
        {kGeneral, u"Selected scanner", u""},
        {kGlobal, u"Print guitar tab rhythm", u"True"},
        {kGlobal, u"One voice per MIDI track", u"False"},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(Narrow(c.name));
        StoredValue v = Stored(HKEY_CURRENT_USER, c.key, c.name);
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(v.Text(), c.text);
    }
    struct NumberCase {
        const std::u16string& key;
        const char16_t* name;
        DWORD number;
    };
    // Signed values are stored as their 32-bit pattern: a Detail x-offset of -2 is stored as
    // 0xFFFFFFFE.
    const NumberCase numbers[] = {
        {kGeneral, u"Scanner resolution", 300},     {kGeneral, u"Output Drag Mode", 1},
        {kGeneral, u"Scanning interface", 2},       {kGeneral, u"Auto save period", 5},
        {kGlobal, u"Detail x-offset", 0xFFFFFFFEu}, {kGlobal, u"Palette anchor", 3},
        {kGlobal, u"Number of recent files", 0},    {kGlobal, u"View Pages Pane Size X", 260},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(Narrow(c.name));
        StoredValue v = Stored(HKEY_CURRENT_USER, c.key, c.name);
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(v.Number(), c.number);
    }
    StoredValue placement = Stored(HKEY_CURRENT_USER, kGlobal, u"Main window position");
    EXPECT_EQ(placement.type, static_cast<DWORD>(REG_BINARY));
    // The binary defaults are 44 zero bytes for the main window position and 16 bytes of 0xFF for
    // the preview area.
    EXPECT_EQ(placement.bytes, std::vector<BYTE>(44, 0));
    StoredValue preview = Stored(HKEY_CURRENT_USER, kGlobal, u"Scanning preview area");
    EXPECT_EQ(preview.bytes, std::vector<BYTE>(16, 0xFF));

    // Every value read exists: 30 general values and the 32 text types.
    HKEY key = OpenKey(HKEY_CURRENT_USER, kGeneral);
    DWORD count = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    // 30 + 32 = 62 values; a value that is read but never stored would lower the count.
    EXPECT_EQ(count, 62u);
}

TEST_F(RegistrySettingsTest, ChangedValuesSurviveWriteAndRereading) {
    ReadGeneralSettings();
    ReadGlobalSettings();
    GeneralSettings.readText = false;
    GeneralSettings.autoSavePeriod = 12;
    // A non-ASCII character checks that the scanner name is stored as UTF-16, unchanged.
    std::u16string scanner = u"Flatbed \u00e9";
    std::memcpy(GeneralSettings.selectedScanner, scanner.c_str(), (scanner.size() + 1) * 2);
    GlobalSettings.paletteXOffset = -140;
    GlobalSettings.recentFileCount = 2;
    // The 32 bytes are the path's 15 characters plus its terminator.
    std::memcpy(GlobalSettings.recentFiles[0], u"C:\\scores\\a.opt", 32);
    std::memcpy(GlobalSettings.recentFiles[1], u"C:\\scores\\b.opt", 32);
    // Eleven values, matching the 44 bytes of the stored value; right is 820.
    GlobalSettings.mainWindowPosition = {44, 0, 1, -1, -1, -1, -1, 20, 30, 820, 630};
    WriteGeneralSettings();
    WriteGlobalSettings();

    EXPECT_EQ(Stored(HKEY_CURRENT_USER, kGeneral, u"Read text").Text(), u"False");
    // Values left untouched are written as well, with their current settings.
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, kGeneral, u"Anti aliase image").Text(), u"True");
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, kGlobal, u"Show startup dialog").Text(), u"False");
    // Recent files are numbered from 0, so entry 1 is the second path.
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, kGlobal, u"Recent file 1").Text(), u"C:\\scores\\b.opt");

    // Cleared first, so whatever is read back comes from the registry alone.
    GeneralSettings = {};
    GlobalSettings = {};
    ReadGeneralSettings();
    ReadGlobalSettings();
    EXPECT_FALSE(GeneralSettings.readText);
    EXPECT_EQ(GeneralSettings.autoSavePeriod, 12);
    EXPECT_EQ(std::u16string(GeneralSettings.selectedScanner), scanner);
    EXPECT_EQ(GlobalSettings.paletteXOffset, -140);
    EXPECT_EQ(GlobalSettings.recentFileCount, 2);
    EXPECT_EQ(std::u16string(GlobalSettings.recentFiles[0]), u"C:\\scores\\a.opt");
    EXPECT_EQ(GlobalSettings.mainWindowPosition.right, 820);
}

TEST_F(RegistrySettingsTest, StoredTextsAreReadBoundedAndTerminated) {
    // Longer than the 1024-byte buffer: counts as missing and is replaced by the default.
    SetText(HKEY_CURRENT_USER, kGeneral, u"Selected scanner", std::u16string(600, u'x'));
    // Stored without its terminator by another writer: read as the text it holds.
    HKEY key = OpenKey(HKEY_CURRENT_USER, kGeneral);
    const char16_t bare[] = {u'T', u'R', u'U', u'E'};
    RegSetValueExW(key, W(u"Read text"), 0, REG_SZ, reinterpret_cast<const BYTE*>(bare),
                   sizeof(bare));
    RegCloseKey(key);
    // A number stored as a text: replaced by the default.
    SetText(HKEY_CURRENT_USER, kGeneral, u"Scanner resolution", u"600");
    key = OpenKey(HKEY_CURRENT_USER, kGlobal);
    const DWORD nine = 9;
    RegSetValueExW(key, W(u"Number of recent files"), 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&nine), sizeof(nine));
    RegCloseKey(key);

    ReadGeneralSettings();
    ReadGlobalSettings();
    // 600 units plus a terminator make 1202 bytes, which is over the 1024-byte buffer.
    EXPECT_EQ(std::u16string(GeneralSettings.selectedScanner), u"");
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, kGeneral, u"Selected scanner").Text(), u"");
    EXPECT_TRUE(GeneralSettings.readText);
    EXPECT_EQ(GeneralSettings.scannerResolution, 300);
    // The default is written back as a REG_DWORD, replacing the text.
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, kGeneral, u"Scanner resolution").type,
              static_cast<DWORD>(REG_DWORD));
    // The list holds five, whatever the stored count says.
    EXPECT_EQ(GlobalSettings.recentFileCount, 5);
}

TEST_F(RegistrySettingsTest, SettingAccessorsStoreDefaultsOnFailedReads) {
    HKEY key = OpenSettingsKey(W(u"General settings"), kSettingsUser);
    ASSERT_NE(key, nullptr);
    // The first read finds no value and returns the default.
    EXPECT_EQ(U(GetSettingString(key, W(u"Test text"), W(u"abc"))), u"abc");
    SetSettingString(key, W(u"Test text"), W(u"def"));
    EXPECT_EQ(U(GetSettingString(key, W(u"Test text"), W(u"abc"))), u"def");
    EXPECT_EQ(GetSettingDword(key, W(u"Test number"), 77), 77u);
    SetSettingDword(key, W(u"Test number"), 78);
    EXPECT_EQ(GetSettingDword(key, W(u"Test number"), 77), 78u);

    BYTE buffer[8] = {};
    const BYTE defaults[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    DWORD size = sizeof(buffer);
    // With no stored value, the eight defaults are copied into the buffer and 0 is returned.
    EXPECT_EQ(GetSettingBinary(key, W(u"Test bytes"), buffer, &size, defaults, 8), 0);
    EXPECT_EQ(buffer[7], 8);
    const BYTE longer[12] = {};
    SetSettingBinary(key, W(u"Test bytes"), longer, sizeof(longer));
    size = sizeof(buffer);
    // A stored 12-byte value does not fit the 8-byte buffer and gives 2, the same as a query with
    // no buffer at all.
    EXPECT_EQ(GetSettingBinary(key, W(u"Test bytes"), buffer, &size, defaults, 8), 2);
    EXPECT_EQ(GetSettingBinary(key, W(u"Test bytes"), nullptr, &size, defaults, 8), 2);
    OpenSettingsKey(nullptr, kSettingsUser);
}

TEST_F(RegistrySettingsTest, NotationProgramChangesTheDefaults) {
    // Registered only in the 32-bit view, as an older full edition: found on the second pass.
    SetText(HKEY_LOCAL_MACHINE, kVendorPath + u"\\Kantorel 2\\ApplicationPath", nullptr,
            u"C:\\Program Files\\Kantorel");
    ReadGeneralSettings();
    // A found program switches the drag mode to 0 and turns off the program's own keypad, which
    // the first test showed as on.
    EXPECT_EQ(GeneralSettings.outputDragMode, 0);
    EXPECT_FALSE(GeneralSettings.useStaveglassKeypad);
    // The executable has no version, so the top edition's name is taken.
    EXPECT_EQ(U(NotationProgramPath), u"C:\\Program Files\\Kantorel\\KantorelPro.exe");
    EXPECT_EQ(NotationProgramVersion, 0.0);
}

TEST_F(RegistrySettingsTest, NotationProgramSearchRules) {
    struct Case {
        const char16_t* product;
        std::u16string folder;
        REGSAM view;
        bool withPath;
        bool otherViewHasPath;
        int32_t found;
        std::u16string path;
    };
    // A long install folder (over 129 characters) is still found.
    const std::u16string deep = u"C:\\" + std::u16string(150, u'd');
    // Each case plants one product key in one view, with or without an ApplicationPath, and gives
    // what FindNotationProgram returns. A product name the search does not know gives 0. A folder
    // ending in a backslash gets no second one, and one without, such as deep, gets one added.
    const Case cases[] = {
        {u"Kantorel Lite", u"C:\\K\\", KEY_WOW64_64KEY, true, false, 1, u"C:\\K\\KantorelLite.exe"},
        {u"Kantorel", deep, KEY_WOW64_64KEY, true, false, 1, deep + u"\\KantorelPro.exe"},
        // A product key without its application path: not found, the other view not tried.
        {u"Kantorel 1", u"", KEY_WOW64_64KEY, false, true, 0, u""},
        {u"Other", u"C:\\K", KEY_WOW64_32KEY, true, false, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.product));
        // Calling SetUp again wipes both views between cases, since each case plants its own keys.
        SetUp();
        const std::u16string product = kVendorPath + u"\\" + c.product;
        // The product key alone is created here, so a case without a path still has the key.
        RegCloseKey(OpenKey(HKEY_LOCAL_MACHINE, product, c.view));
        if (c.withPath)
            SetText(HKEY_LOCAL_MACHINE, product + u"\\ApplicationPath", nullptr, c.folder, c.view);
        if (c.otherViewHasPath)
            SetText(HKEY_LOCAL_MACHINE, kVendorPath + u"\\Kantorel\\ApplicationPath", nullptr,
                    u"C:\\K", KEY_WOW64_32KEY);
        EXPECT_EQ(FindNotationProgram(), c.found);
        if (c.found != 0) {
            EXPECT_EQ(U(NotationProgramPath), c.path);
        }
    }
}

TEST_F(RegistrySettingsTest, ResourcePathIsStoredOnceAndThenUsed) {
    // Three program folders on the C: drive; the first and third hold a resource folder.
    for (const char16_t* folder :
         {u"C:\\sgtest", u"C:\\sgtest\\first", u"C:\\sgtest\\first\\Resources",
          u"C:\\sgtest\\second", u"C:\\sgtest\\third", u"C:\\sgtest\\third\\Resources"})
        CreateDirectoryW(W(folder), nullptr);
    // With no stored path, the next read behaves as a first start.
    DeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmorane\\Staveglass", u"DataPath");
    // Kept so that ProgramFolder can be restored for later tests.
    const std::u16string saved = ProgramFolder;
    auto setFolder = [](const char16_t* folder) {
        // Copies the terminator too: length + 1 units, two bytes each.
        std::memcpy(ProgramFolder, folder, (std::char_traits<char16_t>::length(folder) + 1) * 2);
    };
    const std::u16string dataPath = kProductPath + u"\\DataPath";

    // First start: the current folder is stored.
    setFolder(u"C:\\sgtest\\first\\");
    ReadResourcePath();
    EXPECT_EQ(std::u16string(ProgramFolder), u"C:\\sgtest\\first\\");
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, dataPath, u"ResourcePath").Text(), u"C:\\sgtest\\first\\");
    // Later starts from elsewhere use the stored folder.
    setFolder(u"C:\\sgtest\\second\\");
    ReadResourcePath();
    EXPECT_EQ(std::u16string(ProgramFolder), u"C:\\sgtest\\first\\");

    // An empty stored path is mended with the current folder.
    SetText(HKEY_LOCAL_MACHINE, dataPath, u"ResourcePath", u"");
    setFolder(u"C:\\sgtest\\third\\");
    ReadResourcePath();
    EXPECT_EQ(std::u16string(ProgramFolder), u"C:\\sgtest\\third\\");
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, dataPath, u"ResourcePath").Text(), u"C:\\sgtest\\third\\");

    // A stored folder without resources is not taken: the program's own folder stays.
    SetText(HKEY_LOCAL_MACHINE, dataPath, u"ResourcePath", u"C:\\sgtest\\second\\");
    ReadResourcePath();
    EXPECT_EQ(std::u16string(ProgramFolder), u"C:\\sgtest\\third\\");

    // Other programs sharing this prefix find no resource path of this test.
    DeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmorane\\Staveglass", u"DataPath");
    setFolder(saved.c_str());
}

} // namespace
