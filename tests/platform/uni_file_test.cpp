/*
 * Tests the wide-character file layer: opening, creating folders, removing, copying, replacing and
 * listing files under UTF-16 paths that map to UTF-8 names on the host. Each test runs in its own
 * temporary folder, which the fixture creates before the test and removes afterwards. The helpers
 * write and read files only through UniFopen, so every check also exercises the path conversion.
 */
#include "platform/host_path.h"
#include "platform/uni_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A fresh folder under the system's temporary folder, removed with its files at the end.
class UniFileTest : public ::testing::Test {
protected:
    // mkdtemp replaces the trailing X's in place and returns null on failure, which stops the test
    // before any path is built. folder_ keeps a trailing slash so Path can append a bare name or a
    // subpath such as "Dir0001/Scan0001".
    void SetUp() override {
        char name[] = "/tmp/sg_uni_file_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        host_ = name;
        folder_ = WidePathFromHost(host_) + u"/";
    }
    void TearDown() override { std::filesystem::remove_all(host_); }

    std::u16string Path(const std::u16string& name) const { return folder_ + name; }
    // A failed ASSERT here returns only from this helper, but the test is still marked as failed.
    void Write(const std::u16string& name, const std::string& bytes) const {
        FILE* f = UniFopen(Path(name).c_str(), u"wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
    std::string Read(const std::u16string& name) const {
        FILE* f = UniFopen(Path(name).c_str(), u"rb");
        // This marker keeps a file that cannot be opened apart from one that exists but is empty.
        if (f == nullptr)
            return "<missing>";
        std::string bytes;
        char chunk[256];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, got);
        std::fclose(f);
        return bytes;
    }

    std::string host_;
    std::u16string folder_;
};

TEST_F(UniFileTest, OpensNonAsciiNamesAsUtf8OnTheHost) {
    Write(u"Partitur \u00e9t\u00e9 \U0001D11E.opt", "clef");
    // The same name spelled as UTF-8 bytes and opened with plain fopen shows that UniFopen stored
    // the é characters and the supplementary character U+1D11E, a surrogate pair in UTF-16, as
    // UTF-8 on disk.
    FILE* f =
        std::fopen((host_ + "/Partitur \xc3\xa9t\xc3\xa9 \xf0\x9d\x84\x9e.opt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(Read(u"Partitur \u00e9t\u00e9 \U0001D11E.opt"), "clef");
}

TEST_F(UniFileTest, RejectsUnmappablePathsAndModes) {
    // 0xD800 is a high surrogate with no low surrogate after it, so the path has no UTF-8 form and
    // the conversion returns an empty string.
    const char16_t unpaired[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(HostPathFromWide(unpaired), "");
    EXPECT_EQ(UniFopen(Path(unpaired).c_str(), u"wb"), nullptr);
    // A mode string with a non-ASCII unit is refused just as an unmappable path is.
    EXPECT_EQ(UniFopen(Path(u"x").c_str(), u"w\u00e9"), nullptr);
    EXPECT_EQ(UniFopen(nullptr, u"rb"), nullptr);
    EXPECT_FALSE(UniPathExists(nullptr));
}

TEST_F(UniFileTest, FoldersAndRemoval) {
    EXPECT_EQ(UniMkdir(Path(u"Dir0001").c_str()), 0);
    EXPECT_EQ(UniMkdir(Path(u"Dir0001").c_str()), -1); // exists already
    EXPECT_TRUE(UniPathExists(Path(u"Dir0001").c_str()));
    Write(u"Dir0001/Scan0001", "x");
    EXPECT_FALSE(UniRemoveDirectory(Path(u"Dir0001").c_str())); // not empty
    // The first removal succeeds and returns 0. The second finds nothing and returns -1, the same
    // convention UniMkdir uses.
    EXPECT_EQ(UniRemove(Path(u"Dir0001/Scan0001").c_str()), 0);
    EXPECT_EQ(UniRemove(Path(u"Dir0001/Scan0001").c_str()), -1);
    EXPECT_TRUE(UniRemoveDirectory(Path(u"Dir0001").c_str()));
    EXPECT_FALSE(UniPathExists(Path(u"Dir0001").c_str()));
}

TEST_F(UniFileTest, CopyReplacesTheDestinationAndKeepsItOnFailure) {
    // 200000 bytes makes the copy move a file of real size. The later checks use the short "old"
    // content to show the destination stays untouched.
    Write(u"a", std::string(200000, 'a'));
    Write(u"b", "old");
    EXPECT_TRUE(UniCopyFile(Path(u"a").c_str(), Path(u"b").c_str()));
    EXPECT_EQ(Read(u"b"), std::string(200000, 'a'));
    // A missing source leaves the destination as it was and no temporary behind.
    Write(u"b", "old");
    EXPECT_FALSE(UniCopyFile(Path(u"missing").c_str(), Path(u"b").c_str()));
    EXPECT_EQ(Read(u"b"), "old");
    // Copying a file onto itself must not truncate it.
    EXPECT_TRUE(UniCopyFile(Path(u"b").c_str(), Path(u"b").c_str()));
    EXPECT_EQ(Read(u"b"), "old");
    // Into a folder that does not exist: fails cleanly.
    EXPECT_FALSE(UniCopyFile(Path(u"a").c_str(), Path(u"nowhere/b").c_str()));
}

TEST_F(UniFileTest, ReplaceRenamesOverTheOldFile) {
    Write(u"score.tmp", "new");
    Write(u"score.opt", "old");
    EXPECT_TRUE(UniReplaceFile(Path(u"score.tmp").c_str(), Path(u"score.opt").c_str()));
    EXPECT_EQ(Read(u"score.opt"), "new");
    EXPECT_FALSE(UniPathExists(Path(u"score.tmp").c_str()));
    // score.tmp was consumed by the first replace, so this call fails and the destination keeps
    // "new".
    EXPECT_FALSE(UniReplaceFile(Path(u"score.tmp").c_str(), Path(u"score.opt").c_str()));
    EXPECT_EQ(Read(u"score.opt"), "new");
}

TEST_F(UniFileTest, FindListsMatchingEntriesWithoutDotEntries) {
    Write(u"Scan0001", "12345");
    Write(u"scan0002", "");
    Write(u"Data0001", "1");
    Write(u"\u00c9tude", "");
    ASSERT_EQ(UniMkdir(Path(u"ScanDir").c_str()), 0);
    struct Case {
        const char16_t* pattern;
        std::vector<std::u16string> names;
    };
    // Matching ignores case, including é against É. "*.*" also matches names with no dot, and the
    // folder ScanDir is listed alongside the files. The lists are given in sorted code-unit order.
    const Case cases[] = {
        {u"Scan*", {u"Scan0001", u"ScanDir", u"scan0002"}},
        {u"*.*", {u"Data0001", u"Scan0001", u"ScanDir", u"scan0002", u"\u00c9tude"}},
        {u"\u00e9T*", {u"\u00c9tude"}},
        {u"scan000?", {u"Scan0001", u"scan0002"}},
        {u"*1", {u"Data0001", u"Scan0001"}},
        {u"None*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern)));
        std::vector<std::u16string> names;
        UniFindRecord record;
        UniFindHandle find = UniFindFirst(Path(c.pattern).c_str(), &record);
        if (find != kUniFindNone) {
            // do-while, because UniFindFirst has already filled the record with the first match.
            // The loop goes on while UniFindNext returns 0.
            do {
                names.push_back(record.name);
                if (record.name == u"ScanDir") {
                    EXPECT_TRUE(record.isFolder);
                }
                if (record.name == u"Scan0001") {
                    EXPECT_EQ(record.size, 5u);
                }
            } while (UniFindNext(find, &record) == 0);
            UniFindClose(find);
        }
        // The listing order is not relied on, so both sides are compared sorted. Étude sorts last
        // because 0xC9 is above 's'.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
    }
    UniFindRecord record;
    // A pattern in a folder that does not exist yields kUniFindNone, the same value as a pattern
    // with no matches.
    EXPECT_EQ(UniFindFirst(Path(u"nowhere/*").c_str(), &record), kUniFindNone);
}

} // namespace
