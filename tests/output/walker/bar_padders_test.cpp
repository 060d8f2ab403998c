/*
 * Tests how CBarPadder fills the rest of an unfinished bar, using a subclass that writes each
 * requested rest into a string, and checks the rest shape chosen for each padding denominator.
 */
#include "output/walker/bar_padders.h"
#include "output/walker/staff_clock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records the rests a padder asks for.
struct ListPadder : CBarPadder {
    std::string rests;
    void AddRest(StaffClock& clock, const CBeatCounter& unit, int32_t voice) override {
        rests += std::to_string(unit.numerator) + "/" + std::to_string(unit.denominator) + " ";
        // Updating the clock lets the padder see each rest as filled before it chooses the next.
        clock.SetVoiceLength(voice, unit);
    }
    void AddBarRest(StaffClock&, const CBeatCounter& gap, int32_t) override {
        rests += "bar " + std::to_string(gap.numerator) + "/" + std::to_string(gap.denominator);
    }
};

// Puts the clock at passed within one bar of beats/unit, then pads once.
std::string Pad(int32_t beats, int32_t unit, CBeatCounter passed,
                CBeatCounter granularity = CBeatCounter(1, 128)) {
    StaffClock clock;
    clock.SetTimeSignature(FileExporting::CTimeSig(beats, unit));
    clock.CurrentTime = passed;
    ListPadder padder;
    padder.PadBar(clock, granularity);
    return padder.rests;
}

} // namespace

// 4/4 after 1/8 first takes 1/8 to reach the quarter grid, then three quarters. After 13/16, the
// 3/16 gap becomes 1/16 then 1/8. An empty 6/8 bar gets one bar rest of 3/4.
TEST(BarPadder, FillsGapsRemainderFirstWithUndottedRests) {
    struct Case {
        int32_t beats, unit;
        CBeatCounter passed;
        const char* rests;
    } cases[] = {
        {4, 4, CBeatCounter(1, 8), "1/8 1/4 1/4 1/4 "},
        {3, 4, CBeatCounter(1, 4), "1/4 1/4 "},
        {4, 4, CBeatCounter(13, 16), "1/16 1/8 "},
        {6, 8, CBeatCounter(), "bar 3/4"},
        {4, 4, CBeatCounter(127, 128), ""}, // below 1/64 nothing is padded
        {4, 4, CBeatCounter(1, 1), ""},
        {2, 2, CBeatCounter(1, 4), "1/4 1/2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rests);
        EXPECT_EQ(Pad(c.beats, c.unit, c.passed), c.rests);
    }
    // A coarser granularity leaves smaller gaps.
    EXPECT_EQ(Pad(4, 4, CBeatCounter(15, 16), CBeatCounter(1, 8)), "");
}

TEST(BarPadder, RestShapesByDenominator) {
    // Powers of two from 1 to 64 map to shapes 2 to 8; denominator 3 gives 9.
    int32_t shapes[][2] = {{1, 2}, {2, 3}, {4, 4}, {8, 5}, {16, 6}, {32, 7}, {64, 8}, {3, 9}};
    for (auto& s : shapes)
        EXPECT_EQ(PaddingRestShape(s[0]), s[1]);
}
