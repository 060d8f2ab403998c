/*
 * Checks conversion between narrow text in the ANSI code page and UTF-16. The plain forms return
 * per-thread buffers, with two slots per thread for NarrowToWide. The Shared forms use buffers
 * that FreeSharedConversionBuffers releases. The tests show that a result survives writes to the
 * other slot and conversions on other threads.
 */
#include "platform/text_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(TextConversion, ConvertsThroughTheAnsiCodePage) {
    // Bytes 0xE9, 0x80, 0x93 and 0x94 map to é, the euro sign and the curly quotes, and back
    // again.
    EXPECT_EQ(std::u16string(NarrowToWide("Caf\xE9 \x80 \x93x\x94")), u"Café € “x”");
    EXPECT_EQ(std::string(WideToNarrow(u"Café € “x”")), "Caf\xE9 \x80 \x93x\x94");
    // What the code page cannot hold becomes '?', one per character.
    EXPECT_EQ(std::string(WideToNarrow(u"\u266F \u65E5\U0001D11E!")), "? ?"
                                                                      "?!");
}

TEST(TextConversion, NullGivesEmptyTextInPerThreadFormsAndNullInSharedOnes) {
    const char16_t* wide = NarrowToWide(nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], 0);
    const char* narrow = WideToNarrow(nullptr);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow[0], 0);
    // The Shared forms give null for null input, unlike the per-thread forms above.
    EXPECT_EQ(WideToNarrowShared(nullptr), nullptr);
    EXPECT_EQ(NarrowToWideShared(nullptr), nullptr);
}

TEST(TextConversion, TwoSlotsHoldTwoResults) {
    const char16_t* first = NarrowToWide("first text", 0);
    // The second argument picks the slot, so slot 1 is filled while slot 0 still holds its text.
    const char16_t* second = NarrowToWide("second text", 1);
    EXPECT_EQ(std::u16string(first), u"first text");
    EXPECT_EQ(std::u16string(second), u"second text");
    const char16_t* third = NarrowToWide("third", 0);
    EXPECT_EQ(std::u16string(third), u"third");
    EXPECT_EQ(std::u16string(second), u"second text"); // slot 1 untouched
}

TEST(TextConversion, ThreadsKeepTheirOwnResults) {
    const char* mine = WideToNarrow(u"main thread");
    const char16_t* mineWide = NarrowToWide("main wide");
    // Many more threads than the old fixed table had entries, all converting at once.
    std::thread workers[24];
    bool ok[24] = {};
    for (int32_t i = 0; i < 24; ++i) {
        // Each thread alternates slots with round & 1 and checks the round trip of its own text.
        // ok[i] is written only by that thread and read only after join.
        workers[i] = std::thread([i, &ok] {
            const std::u16string expected = u"worker " + std::u16string(1, u'A' + i);
            bool good = true;
            for (int32_t round = 0; round < 200; ++round) {
                const char* narrow = WideToNarrow(expected.c_str());
                const char16_t* wide = NarrowToWide(narrow, round & 1);
                good = good && std::u16string(wide) == expected;
            }
            ok[i] = good;
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (bool good : ok) {
        EXPECT_TRUE(good);
    }
    // The main thread's results, taken before the workers started, must still read the same
    // afterwards.
    EXPECT_EQ(std::string(mine), "main thread");
    EXPECT_EQ(std::u16string(mineWide), u"main wide");
}

TEST(TextConversion, SharedBuffers) {
    EXPECT_EQ(std::string(WideToNarrowShared(u"Track 1 \u00E9")), "Track 1 \xE9");
    EXPECT_EQ(std::u16string(NarrowToWideShared("Piano \x96 left")), u"Piano \u2013 left");
    // After the shared buffers are freed, the shared forms must still work and give correct text.
    FreeSharedConversionBuffers();
    EXPECT_EQ(std::string(WideToNarrowShared(u"again")), "again");
}
