/*
 * Checks a handful of small platform helpers: decimal text, allocation that reports failure in an
 * error box recorded by the headless UI, a page position scaled by the view zoom, the track state
 * flag and the staff abbreviation cache. Several of these read or write globals such as ViewZoom,
 * CurrentTrack, StaffAbbreviationCache and the recorded UI. The tests therefore reset that state
 * before using it and put ViewZoom back afterwards.
 */
#include "platform/alloc_or_report.h"
#include "platform/decimal_text.h"
#include "platform/headless/recorded_ui.h"
#include "platform/message_text.h"
#include "platform/page_position.h"
#include "platform/staff_abbreviation_cache.h"
#include "platform/track_state.h"
#include "platform/ui_services.h"
#include "platform/view_zoom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The failing allocation below asks for more than any address space holds; the sanitizer's
// allocator must answer null as the C library's does instead of stopping the test.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace {

TEST(FormatDecimalW, WritesDigitsWithoutLeadingZeros) {
    struct Case {
        int32_t value;
        std::u16string text;
    };
    // A negative value is expected to come out as "0", and 2147483647 is the longest input, at ten
    // digits.
    const Case cases[] = {
        {0, u"0"}, {7, u"7"}, {10, u"10"}, {1000, u"1000"}, {2147483647, u"2147483647"},
        {-5, u"0"}};
    for (const Case& c : cases) {
        // The '#' sits just past kDecimalTextUnits units and must survive, so no value, terminator
        // included, may write beyond that many units.
        char16_t dest[kDecimalTextUnits + 1];
        dest[kDecimalTextUnits] = u'#';
        FormatDecimalW(dest, c.value);
        EXPECT_EQ(std::u16string(dest), c.text) << c.value;
        EXPECT_EQ(dest[kDecimalTextUnits], u'#');
    }
}

TEST(AllocOrReport, ReportsTheMissingAmount) {
    void* block = nullptr;
    ResetRecordedUi();
    // Success returns true, hands back a block and shows no box, and a request of 0 bytes also
    // counts as success.
    EXPECT_TRUE(AllocOrReport(&block, 4096, 10409, false));
    EXPECT_NE(block, nullptr);
    std::free(block);
    EXPECT_TRUE(AllocOrReport(&block, 0, 10409, false));
    std::free(block);
    EXPECT_TRUE(TheRecordedUi().boxes.empty());

    // More than any address space holds: the allocation fails and the box says how much.
    const std::u16string lead = LoadMessageText(10409) + u" - Need ";
    struct Case {
        size_t size;
        bool exitNotice;
        std::u16string text;
    };
    // The expected count is 2147483647, the largest int32_t value, however far the request goes
    // beyond it; exitNotice only appends a further sentence.
    const Case cases[] = {
        {SIZE_MAX - 4096, false, lead + u"2147483647 k more."},
        {SIZE_MAX - 4096, true, lead + u"2147483647 k more. - Staveglass will now exit."},
    };
    for (const Case& c : cases) {
        ResetRecordedUi();
        // The block starts out non-null so the test can see a failure write null into it.
        block = reinterpret_cast<void*>(1);
        EXPECT_FALSE(AllocOrReport(&block, c.size, 10409, c.exitNotice));
        EXPECT_EQ(block, nullptr);
        ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
        EXPECT_EQ(TheRecordedUi().boxes[0].text, c.text);
        EXPECT_EQ(TheRecordedUi().boxes[0].style, kBoxOk | kBoxIconError);
    }
}

TEST(SetPagePosition, DividesByTheZoomInUse) {
    // ViewZoom is a global, so the test starts from default values and restores them at its end
    // for the tests that follow.
    ViewZoom = ViewZoomState{};
    ViewZoom.score = 2.0;
    ViewZoom.handwriting = 4.0;
    // Results are whole numbers: 101 / 2 gives 50, not 50.5, and 21 / 2 gives 10. With
    // useHandwriting set, the handwriting zoom of 4 is used instead, giving 25 and 5.
    SetPagePosition(101, 21);
    EXPECT_DOUBLE_EQ(PagePositionX, 50.0);
    EXPECT_DOUBLE_EQ(PagePositionY, 10.0);
    ViewZoom.useHandwriting = true;
    SetPagePosition(101, 21);
    EXPECT_DOUBLE_EQ(PagePositionX, 25.0);
    EXPECT_DOUBLE_EQ(PagePositionY, 5.0);
    ViewZoom.handwriting = 0.0; // not set: the position stays
    SetPagePosition(9, 9);
    EXPECT_DOUBLE_EQ(PagePositionX, 25.0);
    ViewZoom = ViewZoomState{};
}

TEST(TestTrackStateFlag, ReadsTheGivenObjectOrTheCurrentTracks) {
    NoteTrackObject idle, busy;
    busy.stateWord = 3;
    // A zero stateWord reads as true and the value 3 reads as false.
    EXPECT_TRUE(TestTrackStateFlag(&idle));
    EXPECT_FALSE(TestTrackStateFlag(&busy));
    // Null means the current track is read, and a CurrentTrack of -1 means there is none, which
    // answers false.
    ASSERT_EQ(CurrentTrack, -1);
    EXPECT_FALSE(TestTrackStateFlag(nullptr)); // no current track
}

TEST(StaffAbbreviationCache, HoldsEmptyPairsBetweenCreateAndFree) {
    CreateStaffAbbreviationCache();
    ASSERT_NE(StaffAbbreviationCache, nullptr);
    for (int32_t slot = 0; slot < kStaffAbbreviationSlots; ++slot) {
        EXPECT_TRUE(StaffAbbreviationCache[slot].abbreviation.empty());
        EXPECT_TRUE(StaffAbbreviationCache[slot].fullName.empty());
    }
    // One slot is filled so that the free runs on a cache holding text, not only on empty pairs.
    StaffAbbreviationCache[66] = {u"Vc.", u"Violoncello"};
    FreeStaffAbbreviationCache();
    EXPECT_EQ(StaffAbbreviationCache, nullptr);
    FreeStaffAbbreviationCache(); // twice at exit is harmless
}

} // namespace
