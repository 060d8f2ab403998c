/*
 * Checks reading and writing the general and global settings groups through MemorySettingsStore,
 * with an environment whose answers come from flags at file scope. ReadGeneralSettingsFrom and
 * ReadGlobalSettingsFrom fill the globals GeneralSettings and GlobalSettings from a store and
 * write a default for every value that is missing or unreadable. WriteGeneralSettingsTo and
 * WriteGlobalSettingsTo store the globals back. SetUp clears both globals and the flags so that no
 * case sees another's values. The tests check the globals, the store's records and its write
 * counter.
 */
#include "platform/settings_groups.h"
#include "tests/platform/memory_settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Read by the environment callbacks below and set per case before a read.
bool notationInstalled = false;
bool wiaPresent = false;
// Counts scanned-folder lookups, so a test can show that folders already stored never trigger one.
int32_t folderCalls = 0;

bool NotationInstalled() {
    return notationInstalled;
}
bool WiaPresent() {
    return wiaPresent;
}
// Fails unless capacity leaves room for the terminator: a 37-unit folder needs capacity 38 or
// more.
bool ScannedMusicFolder(char16_t* out, int32_t capacity) {
    ++folderCalls;
    const std::u16string folder = u"C:\\users\\me\\Documents\\Scanned Music";
    if (capacity <= static_cast<int32_t>(folder.size()))
        return false;
    std::memcpy(out, folder.c_str(), (folder.size() + 1) * 2);
    return true;
}
// Passed to every read so that the machine-dependent defaults come from the flags above.
const SettingsEnvironment kEnvironment = {NotationInstalled, WiaPresent, ScannedMusicFolder};

std::u16string Str(const char16_t* text) {
    return text;
}

class SettingsGroupsTest : public ::testing::Test {
protected:
    // Both settings groups are globals, so they must be cleared here or one test's values would
    // carry into the next.
    void SetUp() override {
        GeneralSettings = {};
        GlobalSettings = {};
        notationInstalled = false;
        wiaPresent = false;
        folderCalls = 0;
    }
    MemorySettingsStore general;
    MemorySettingsStore global;
};

TEST_F(SettingsGroupsTest, FirstRunStoresEveryValueWithItsDefault) {
    ReadGeneralSettingsFrom(general, kEnvironment);
    ReadGlobalSettingsFrom(global, kEnvironment);

    // 31 values and the 32 text types.
    EXPECT_EQ(general.values.size(), 31u + 31u);
    EXPECT_EQ(general.Text(u"Read slurs, hairpins and ties"), u"True");
    EXPECT_EQ(general.Text(u"Read handwritten music"), u"False");
    EXPECT_EQ(general.Text(u"Read text type 0"), u"True");
    EXPECT_EQ(general.Text(u"Read text type 4"), u"False");
    EXPECT_EQ(general.Text(u"Read text type 14"), u"False");
    EXPECT_EQ(general.Text(u"Read text type 31"), u"True");
    EXPECT_EQ(general.Number(u"Scanner resolution"), 300u);
    EXPECT_EQ(general.Number(u"Auto save period"), 5u);
    EXPECT_EQ(general.Text(u"Selected scanner"), u"");
    EXPECT_FALSE(GeneralSettings.readTextTypes[4]);
    EXPECT_TRUE(GeneralSettings.readTextTypes[5]);
    EXPECT_EQ(GeneralSettings.pageListLayoutHeight, 36);

    EXPECT_EQ(global.values.size(), 43u); // no "Recent file %d" while the list is empty
    // -2 is stored as its 32-bit two's complement, 0xFFFFFFFE, and read back as -2.
    EXPECT_EQ(global.Number(u"Detail x-offset"), 0xFFFFFFFEu);
    EXPECT_EQ(GlobalSettings.detailXOffset, -2);
    EXPECT_EQ(GlobalSettings.paletteAnchor, 3);
    EXPECT_EQ(global.Number(u"View Pages Pane Size X"), 260u);
    EXPECT_EQ(global.values.at(u"Main window position").bytes, std::vector<uint8_t>(44, 0));
    // The 16 bytes of 0xFF read back as four 32-bit values of -1.
    EXPECT_EQ(global.values.at(u"Scanning preview area").bytes, std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(GlobalSettings.scanningPreviewArea[3], -1);
    EXPECT_TRUE(GlobalSettings.scanInGreyShades);
    EXPECT_FALSE(GlobalSettings.showScannedPageWarning);
    // Empty folders take the scanned-music folder.
    EXPECT_EQ(Str(GlobalSettings.openDirectory), u"C:\\users\\me\\Documents\\Scanned Music");
    EXPECT_EQ(Str(GlobalSettings.saveDirectory), Str(GlobalSettings.openDirectory));

    // A second run finds everything and writes nothing.
    general.writes = 0;
    global.writes = 0;
    ReadGeneralSettingsFrom(general, kEnvironment);
    ReadGlobalSettingsFrom(global, kEnvironment);
    EXPECT_EQ(general.writes, 0);
    EXPECT_EQ(global.writes, 0);
}

TEST_F(SettingsGroupsTest, MachineDependentDefaults) {
    struct Case {
        bool notation;
        bool wia;
        int32_t dragMode;
        const char16_t* keypad;
        int32_t scanning;
    };
    // Each case flips both flags together, so the cases do not tell which flag drives which
    // default.
    const Case cases[] = {{false, false, 1, u"True", 2}, {true, true, 0, u"False", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notation);
        MemorySettingsStore store;
        notationInstalled = c.notation;
        wiaPresent = c.wia;
        ReadGeneralSettingsFrom(store, kEnvironment);
        EXPECT_EQ(store.Number(u"Output Drag Mode"), static_cast<uint32_t>(c.dragMode));
        EXPECT_EQ(store.Text(u"Use Staveglass Keypad"), c.keypad);
        EXPECT_EQ(GeneralSettings.scanningInterface, c.scanning);
    }
}

TEST_F(SettingsGroupsTest, BooleansReadWithoutCaseAndOtherTextsAreFalse) {
    struct Case {
        const char16_t* stored;
        bool on;
        const char16_t* writtenBack;
    };
    // Only "true" in any letter case reads as on. "1", "yes" and "True " with a trailing space
    // read as off, and a write stores the canonical "True" or "False".
    const Case cases[] = {{u"True", true, u"True"},  {u"TRUE", true, u"True"},
                          {u"true", true, u"True"},  {u"1", false, u"False"},
                          {u"yes", false, u"False"}, {u"True ", false, u"False"}};
    for (const Case& c : cases) {
        MemorySettingsStore store;
        store.WriteText(u"Read text", c.stored);
        ReadGeneralSettingsFrom(store, kEnvironment);
        EXPECT_EQ(GeneralSettings.readText, c.on);
        EXPECT_EQ(store.Text(u"Read text"), c.stored); // a read leaves a present value alone
        WriteGeneralSettingsTo(store);
        EXPECT_EQ(store.Text(u"Read text"), c.writtenBack);
    }
}

TEST_F(SettingsGroupsTest, UnreadableValuesAreReplacedByDefaults) {
    // A text stored where a number is expected fails ReadNumber, so the default 300 is used and
    // written over it as a Number.
    general.WriteText(u"Scanner resolution", u"600");                          // wrong type
    // 600 units do not fit the read buffer, so the read fails and the default empty name is used.
    general.WriteText(u"Selected scanner", std::u16string(600, u'x').c_str()); // too long
    general.WriteNumber(u"Auto save period", 0);
    // 48 bytes do not match the 44-byte record, so the default zero record is used and rewritten
    // at 44 bytes.
    global.WriteBinary(u"Main window position", std::vector<uint8_t>(48, 1).data(), 48);
    global.WriteBinary(u"Scanning preview area", std::vector<uint8_t>(8, 1).data(), 8);
    // Read as 2 after the read.
    global.WriteNumber(u"Palette anchor", 0x102); // only the low byte is kept

    ReadGeneralSettingsFrom(general, kEnvironment);
    ReadGlobalSettingsFrom(global, kEnvironment);
    EXPECT_EQ(GeneralSettings.scannerResolution, 300);
    EXPECT_EQ(general.Number(u"Scanner resolution"), 300u);
    EXPECT_EQ(Str(GeneralSettings.selectedScanner), u"");
    // 0 or less is used as 5; the stored value stays until the next write.
    EXPECT_EQ(GeneralSettings.autoSavePeriod, 5);
    EXPECT_EQ(general.Number(u"Auto save period"), 0u);
    EXPECT_EQ(GlobalSettings.mainWindowPosition.length, 0);
    EXPECT_EQ(global.values.at(u"Main window position").bytes.size(), 44u);
    EXPECT_EQ(GlobalSettings.scanningPreviewArea[0], -1);
    EXPECT_EQ(GlobalSettings.paletteAnchor, 2);
}

// Texts that fit the read buffer but are longer than their field are cut to the field: 255 units
// for the scanner name and 259 for a folder.
TEST_F(SettingsGroupsTest, TextsAreCutToTheirFields) {
    const std::u16string longName(300, u'n');
    general.WriteText(u"Selected scanner", longName.c_str());
    global.WriteText(u"Open Directory", longName.c_str());
    global.WriteText(u"Save Directory", u"D:\\scores");
    ReadGeneralSettingsFrom(general, kEnvironment);
    ReadGlobalSettingsFrom(global, kEnvironment);
    EXPECT_EQ(Str(GeneralSettings.selectedScanner).size(), 255u);
    EXPECT_EQ(Str(GlobalSettings.openDirectory).size(), 259u);
    EXPECT_EQ(Str(GlobalSettings.saveDirectory), u"D:\\scores");
    // Both folders came from the store, so the scanned-music folder is never asked for.
    EXPECT_EQ(folderCalls, 0);
}

// A stored count of 9 is limited to the five entries the list holds. A write stores the current
// count and only that many entries.
TEST_F(SettingsGroupsTest, RecentFileCountIsClampedToTheList) {
    global.WriteNumber(u"Number of recent files", 9);
    for (int32_t i = 0; i < 9; ++i) {
        std::u16string name = u"Recent file " + std::u16string(1, static_cast<char16_t>(u'0' + i));
        std::u16string path = u"C:\\score" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        global.WriteText(name.c_str(), path.c_str());
    }
    ReadGlobalSettingsFrom(global, kEnvironment);
    EXPECT_EQ(GlobalSettings.recentFileCount, 5);
    EXPECT_EQ(Str(GlobalSettings.recentFiles[4]), u"C:\\score4");

    MemorySettingsStore written;
    GlobalSettings.recentFileCount = 2;
    WriteGlobalSettingsTo(written);
    EXPECT_EQ(written.Number(u"Number of recent files"), 2u);
    EXPECT_EQ(written.Text(u"Recent file 1"), u"C:\\score1");
    // Entries past the count are not written, and this store started empty, so entry 2 is absent.
    EXPECT_EQ(written.values.count(u"Recent file 2"), 0u);

    // A huge stored count (a negative number) reads as none.
    global.WriteNumber(u"Number of recent files", 0xFFFFFFFF);
    ReadGlobalSettingsFrom(global, kEnvironment);
    EXPECT_EQ(GlobalSettings.recentFileCount, 0);
}

TEST_F(SettingsGroupsTest, ChangedValuesSurviveWriteAndRead) {
    ReadGeneralSettingsFrom(general, kEnvironment);
    ReadGlobalSettingsFrom(global, kEnvironment);
    GeneralSettings.readTextTypes[4] = true;
    GeneralSettings.readText = false;
    GeneralSettings.scannerResolution = 600;
    // 20 bytes are the nine units of "Flatbed 2" plus the terminator, at two bytes each.
    std::memcpy(GeneralSettings.selectedScanner, u"Flatbed 2", 20);
    GlobalSettings.printGuitarTabRhythm = false;
    GlobalSettings.rhythmErrorsYOffset = -40;
    GlobalSettings.mainWindowPosition = {44, 0, 1, 0, 0, -1, -1, 10, 20, 810, 620};
    GlobalSettings.detailAnchor = 2;
    GlobalSettings.showScannedPageWarning = true;
    WriteGeneralSettingsTo(general);
    WriteGlobalSettingsTo(global);
    // Values not changed here are written back as they were read.
    EXPECT_EQ(general.Text(u"Anti aliase image"), u"True");
    EXPECT_EQ(global.Text(u"Show startup dialog"), u"False");
    EXPECT_EQ(global.Text(u"Show Scanned Page Warning dialog"), u"True");

    // Clearing the globals shows that the values read back come from the store and not from
    // memory.
    GeneralSettings = {};
    GlobalSettings = {};
    ReadGeneralSettingsFrom(general, kEnvironment);
    ReadGlobalSettingsFrom(global, kEnvironment);
    EXPECT_TRUE(GeneralSettings.readTextTypes[4]);
    EXPECT_FALSE(GeneralSettings.readText);
    EXPECT_EQ(GeneralSettings.scannerResolution, 600);
    EXPECT_EQ(Str(GeneralSettings.selectedScanner), u"Flatbed 2");
    EXPECT_FALSE(GlobalSettings.printGuitarTabRhythm);
    EXPECT_EQ(GlobalSettings.rhythmErrorsYOffset, -40);
    EXPECT_EQ(GlobalSettings.mainWindowPosition.right, 810);
    EXPECT_EQ(GlobalSettings.detailAnchor, 2);
    // The scanned-page warning is turned off at every start.
    EXPECT_FALSE(GlobalSettings.showScannedPageWarning);
}

} // namespace
