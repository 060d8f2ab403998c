/*
 * Tests that the data-file helpers build each engine path by joining the configured resource
 * folder with fixed subfolder and file names. A join whose result would not fit yields an empty
 * string rather than a shortened path. The tests also check that data files open and yield 32-bit
 * little-endian words. The fixture sets the folder through a fixed-size buffer and clears it after
 * each test, so one test's folder never reaches the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/data_files.h"

namespace {

class DataFilesTest : public ::testing::Test {
protected:
    // The zeroed buffer and the copy limit of kDataPathBytes - 1 mean the setter always receives a
    // terminated string that fits a path buffer, even for the overlong folders used below.
    void SetFolder(const std::string& folder) {
        char buffer[kDataPathBytes] = {};
        std::strncpy(buffer, folder.c_str(), kDataPathBytes - 1);
        SetEngineResourceFolderFrom(buffer);
    }
    // Clearing the folder after each test keeps the tests independent of the order they run in.
    void TearDown() override { SetFolder(""); }
    // Puts kDataPathSeparator between parts but never before the first or after the last, so {"a",
    // "b"} gives "a", separator, "b".
    static std::string Joined(std::initializer_list<const char*> parts) {
        std::string out;
        for (const char* p : parts) {
            if (!out.empty())
                out.push_back(kDataPathSeparator);
            out += p;
        }
        return out;
    }
};

TEST_F(DataFilesTest, PathsLieBelowTheResourceFolder) {
    std::string folder = Joined({"C:", "P", "Resources", "Talvo"});
    SetFolder(folder);
    EXPECT_EQ(std::string(LanguageNgramPath("English")),
              Joined({folder.c_str(), "Langs", "English", "sylngram.bin"}));
    EXPECT_EQ(std::string(LanguageDataPath("English")),
              Joined({folder.c_str(), "Langs", "English", "langdata.txt"}));
    EXPECT_EQ(std::string(UserDictionaryPath()), Joined({folder.c_str(), "User", "dict.txt"}));
    EXPECT_EQ(std::string(LearnedTextPath()), Joined({folder.c_str(), "Learned", "Text"}));
    EXPECT_EQ(std::string(LearnedGlyphClassPath()), Joined({folder.c_str(), "Learned", "nhOLD"}));
    EXPECT_EQ(std::string(LearnedGlyphSecondPath()), Joined({folder.c_str(), "Learned", "fssOLD"}));
}

// A 250-character folder, a separator and an 11-character name make 262 characters and come back
// whole. A 12-character name makes 263 characters and gives an empty string, as does a null name.
TEST_F(DataFilesTest, JoinRefusesPathsOf264CharactersOrMore) {
    char out[kDataPathBytes];
    std::string folder(250, 'f');
    EXPECT_STREQ(JoinDataPath(out, folder.c_str(), nullptr), "");
    EXPECT_STREQ(JoinDataPath(out, folder.c_str(), std::string(12, 'n').c_str()), "");
    EXPECT_EQ(std::strlen(JoinDataPath(out, folder.c_str(), std::string(11, 'n').c_str())), 262u);
}

TEST_F(DataFilesTest, ATooLongPathIsAnErrorNeverAPathFromTheRoot) {
    // The resource folder leaves room for "Langs" but not for the language and file below it.
    SetFolder(std::string(245, 'r'));
    // Worked sizes: 245 + 1 + 5 ("Langs") + 1 + 20 + 1 + 12 ("sylngram.bin") is 285 characters and
    // is refused. 245 + 1 + 7 ("Learned") + 1 + 6 is 260 characters and still fits.
    EXPECT_STREQ(LanguageNgramPath("EnglishWithALongName"), "");
    EXPECT_STREQ(LearnedGlyphSecondPath(), std::string(245, 'r')
                                               .append(1, kDataPathSeparator)
                                               .append("Learned")
                                               .append(1, kDataPathSeparator)
                                               .append("fssOLD")
                                               .c_str());
    // 258 + 1 + 4 ("User") + 1 + 8 ("dict.txt") is 272 characters, so the dictionary path is
    // empty, and opening an empty path gives null instead of some other file.
    SetFolder(std::string(258, 'r'));
    EXPECT_STREQ(UserDictionaryPath(), "");
    EXPECT_EQ(OpenDataFile(UserDictionaryPath(), "rb"), nullptr);
    char out[kDataPathBytes];
    // An empty folder also gives an empty string, not a separator followed by the name, which
    // would point at the root.
    EXPECT_STREQ(JoinDataPath(out, "", "dict.txt"), "");
}

// Bytes 78 56 34 12 read back as 0x12345678 and FE FF FF FF as -2. The third read, past the end of
// the file, returns 0.
TEST_F(DataFilesTest, DataFilesOpenAndReadLittleEndianWords) {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "engine_data_files_test";
    std::filesystem::create_directories(root / "Learned");
    {
        FILE* f = std::fopen((root / "Learned" / "nhOLD").string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
    SetFolder(root.string());
    FILE* file = OpenDataFile(LearnedGlyphClassPath(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadInt32LE(file), 0x12345678);
    EXPECT_EQ(ReadInt32LE(file), -2);
    EXPECT_EQ(ReadInt32LE(file), 0);
    std::fclose(file);
    // A null path gives null, and so does Learned/Text, which this test never creates.
    EXPECT_EQ(OpenDataFile(nullptr, "rb"), nullptr);
    EXPECT_EQ(OpenDataFile(LearnedTextPath(), "rb"), nullptr);
    std::filesystem::remove_all(root);
}

// The copy comes from the heap and is released with std::free. A 264-character string or a null
// pointer gives null instead of a copy.
TEST_F(DataFilesTest, CopyPathBufferRefusesLongPaths) {
    char* copy = CopyPathBuffer("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    std::free(copy);
    EXPECT_EQ(CopyPathBuffer(std::string(264, 'x').c_str()), nullptr);
    EXPECT_EQ(CopyPathBuffer(nullptr), nullptr);
}

} // namespace
