/*
 * Tests the helpers that measure and time score stream tokens: token length from the first byte
 * and the stream version, length bounded by the bytes available, note, chord and rest durations,
 * tuplet scaling and voice position syncing. Most cases pass literal byte arrays. GetTokenLength
 * reads the global StreamVersion, so its test saves and restores that value.
 */
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ScoreTokens, LengthOfEveryClass) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t version;
        int32_t length;
    };
    // A 257-byte text token: below version 3 the second byte is the length, and 255 plus the two
    // header bytes gives 257.
    std::vector<uint8_t> text2(257, 0);
    text2[0] = 0x07;
    text2[1] = 255;
    // From version 3 the length takes two bytes, low byte first, plus three header bytes. So
    // 0x10,0x00 gives 16 + 3 and 0x00,0x01 gives 256 + 3.
    const Case cases[] = {
        {{0x80}, 5, 1},                    // row end
        {{0x48}, 5, 1},                    // barline code 9
        {{0x09, 0x00}, 5, 2},              // clef
        {{0x1A}, 5, 1},                    // key signature
        {{0x03, 0x80}, 5, 2},              // hidden bar start
        {{0x0C, 0, 0, 0, 0, 0}, 5, 6},     // chord with one head
        {{0xFC}, 5, 36},                   // chord with 31 heads
        {{0xFD, 0x3F}, 5, 2},              // multi-bar rest
        {{0x8E, 0, 0, 0, 0}, 5, 5},        // slur
        {text2, 2, 257},                   // one-byte length 255 below version 3
        {{0x07, 0x10, 0x00}, 3, 0x10 + 3}, // 16-bit length from version 3
        {{0x07, 0x00, 0x01}, 5, 256 + 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTokenLengthForVersion(c.bytes.data(), c.version), c.length)
            << "first byte " << int(c.bytes[0]);
    }
}

TEST(ScoreTokens, GetTokenLengthFollowsStreamVersion) {
    // The same bytes measure 12 under version 2 (one-byte length 10 plus 2) and 13 under version 5
    // (two-byte length 10 plus 3).
    const uint8_t text[] = {0x2F, 0x0A, 0x00};
    // StreamVersion is global and shared by every test in the process, so the old value is put
    // back. A failing EXPECT does not return early, so the restore still runs.
    uint8_t saved = StreamVersion;
    StreamVersion = 2;
    EXPECT_EQ(GetTokenLength(text), 12);
    StreamVersion = 5;
    EXPECT_EQ(GetTokenLength(text), 13);
    StreamVersion = saved;
}

TEST(ScoreTokens, LengthWithinRefusesTokensCutByTheEnd) {
    const uint8_t chord[] = {0x14, 0, 0, 0, 0, 0, 0}; // two heads: 7 bytes
    // GetTokenLengthWithin returns 0 rather than a length when the token runs past the given size,
    // here 7 bytes needed with only 6 available.
    EXPECT_EQ(GetTokenLengthWithin(chord, 7, 5), 7);
    EXPECT_EQ(GetTokenLengthWithin(chord, 6, 5), 0);
    const uint8_t text[] = {0x07, 0x02};
    EXPECT_EQ(GetTokenLengthWithin(text, 2, 5), 0); // length field itself cut off
    EXPECT_EQ(GetTokenLengthWithin(text, 2, 2), 0); // payload cut off
    // With no bytes available the result is 0 as well.
    EXPECT_EQ(GetTokenLengthWithin(text, 0, 5), 0);
}

TEST(ScoreTokens, Durations) {
    // Each dot adds half of the previous addition: 32, then +16, +8 and +4.
    EXPECT_EQ(NoteDurationUnits(5, 0), 32);  // quarter
    EXPECT_EQ(NoteDurationUnits(5, 1), 48);  // dotted quarter
    EXPECT_EQ(NoteDurationUnits(5, 2), 56);  // double-dotted
    EXPECT_EQ(NoteDurationUnits(5, 3), 60);  // triple-dotted
    EXPECT_EQ(NoteDurationUnits(15, 0), 1);  // no measured duration
    const uint8_t multiBar[] = {0xFD, 0x3F}; // 1023 bars
    EXPECT_TRUE(IsMultiBarRest(multiBar));
    EXPECT_EQ(MultiBarRestBars(multiBar), 1023);
    EXPECT_EQ(RestDurationUnits(multiBar), 1023 * 128);
    // The second byte packs 5 from bit 2 and 1 from bit 6, which the duration cases above put at
    // 48, a dotted quarter. Bits 3 and up of the fifth byte give voice 3.
    const uint8_t chord[] = {0x0C, 5 << 2 | 1 << 6, 0, 0, 3 << 3, 10};
    EXPECT_EQ(ChordDurationUnits(chord), 48);
    EXPECT_EQ(ChordVoice(chord), 3);
}

TEST(ScoreTokens, TupletRatio) {
    // The duration is scaled by the tuplet's ratio: 48 × 2/3 = 32, 32 × 3/2 = 48 and 40 × 4/5 =
    // 32. The last two cases pin the results for larger values.
    EXPECT_EQ(ApplyTupletRatio(48, 3), 32); // triplet
    EXPECT_EQ(ApplyTupletRatio(32, 2), 48); // duplet
    EXPECT_EQ(ApplyTupletRatio(40, 5), 32); // 4 in the time of 5
    EXPECT_EQ(ApplyTupletRatio(64, 256), 96);
    EXPECT_EQ(ApplyTupletRatio(300, 300), 128);
}

TEST(ScoreTokens, SyncVoicePositionsMovesAStartingVoiceToTheActiveOnes) {
    int32_t none[4] = {0, 0, 0, 0};
    int32_t positions[4] = {0, 0, 0, 0};
    int32_t voice0[4] = {1, 0, 0, 0};
    // The first call records voice 0 as starting the bar. When voice 1 later starts while voice 0
    // stands at 32, the call returns 32 and moves voice 1 there. In extra it writes only the
    // joining voice's entry, so voice 0 keeps -5.
    SyncVoicePositions(positions, voice0, none, nullptr); // voice 0 starts the bar
    positions[0] = 32;
    int32_t both[4] = {1, 1, 0, 0};
    int32_t extra[4] = {-5, -5, -5, -5};
    EXPECT_EQ(SyncVoicePositions(positions, both, none, extra), 32);
    EXPECT_EQ(positions[1], 32); // voice 1 joins where voice 0 stands
    EXPECT_EQ(extra[1], 0);
    EXPECT_EQ(extra[0], -5);
}
