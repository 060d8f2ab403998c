/*
 * Tests AbbreviateInstrumentName with and without the text tables, and the per-slot staff
 * abbreviation cache. Without tables, each word longer than three characters keeps its first three
 * and gains a full stop, shorter words and numbers stay as they are, and a hyphen splits words.
 * With the build's resources, the longest table name that begins a word is replaced by its
 * abbreviation and the rest of the word is kept, as "Hornpipe" becoming "Hn.pipe" shows.
 */
#include "edit/instrument_abbreviation.h"
#include "platform/staff_abbreviation_cache.h"
#include "score/score_state.h"
#include "shell/portable/text_tables.h"
#include "tests/support/build_resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Zeroes the whole slot first, because the copy writes the name without its terminator and the
// zeros must end it.
void SetName(int32_t slot, const char16_t* name) {
    std::memset(StaffNames[slot], 0, sizeof StaffNames[slot]);
    std::char_traits<char16_t>::copy(StaffNames[slot], name,
                                     std::char_traits<char16_t>::length(name));
}

class WithTables : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UseBuildResources()); }
    void TearDown() override { ForgetBuildResources(); }
};

} // namespace

TEST(InstrumentAbbreviation, WithoutTablesEveryWordKeepsThreeLetters) {
    FreeTextTables();
    struct Case {
        const char16_t* name;
        const char16_t* result;
    } cases[] = {{u"Violoncello", u"Vio."},
                 {u"Alto Flute 2", u"Alt. Flu. 2"},
                 {u"Oboe-d'amore", u"Obo.-d'a."},
                 {u"Tuba", u"Tub."},
                 {u"Sax 1", u"Sax 1"},
                 {u"Flute", u"Flu."},
                 {u"", u""}};
    for (const Case& c : cases)
        EXPECT_EQ(AbbreviateInstrumentName(c.name), c.result);
}

TEST_F(WithTables, LongestTableNameAtAWordStartIsReplaced) {
    struct Case {
        const char16_t* name;
        const char16_t* result;
    } cases[] = {
        {u"Violin I", u"Vln. I"},
        {u"Alto Flute 2", u"A. Fl. 2"},
        {u"Hornpipe", u"Hn.pipe"},
        {u"1st Horn in F", u"1st Hn. in F"},
        {u"Klarinette in B", u"Klar. in B"},
        {u"Zither", u"Zit."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbbreviateInstrumentName(c.name), c.result);
}

TEST_F(WithTables, StaffAbbreviationsAreCachedPerSlot) {
    FreeStaffAbbreviationCache();
    SetName(3, u"Violin II");
    const char16_t* first = GetStaffAbbreviation(3);
    EXPECT_EQ(std::u16string(first), u"Vln. II");
    EXPECT_EQ(GetStaffAbbreviation(3), first); // the same cached text
    // Renaming the slot makes the next lookup follow the new name rather than return the cached
    // "Vln. II".
    SetName(3, u"Viola");
    EXPECT_EQ(std::u16string(GetStaffAbbreviation(3)), u"Vla.");
    // Slots 65, 66 and -1 each return an empty text.
    EXPECT_EQ(std::u16string(GetStaffAbbreviation(65)), u"");
    EXPECT_EQ(std::u16string(GetStaffAbbreviation(66)), u"");
    EXPECT_EQ(std::u16string(GetStaffAbbreviation(-1)), u"");
    FreeStaffAbbreviationCache();
}
