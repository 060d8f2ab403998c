/*
 * Tests moving, renaming, reordering and exchanging staves, and reading the clef and key in force.
 * MakeScore builds one stream per slot from a ScoreShape, writing RowTokens wherever a slot is
 * shown and row and page markers throughout. It then rebuilds the page offsets and fills both of
 * the renderer's stave row lists for the current page. Each row's chord bytes carry its slot, page
 * and system, so SystemRow can show which original row ended up in which slot. RowOf and
 * SlotsOfSystem read the drawn table that the operations update.
 */
#include "score/page_offsets.h"
#include "score/score_tokens.h"
#include "score/staff_edit_services.h"
#include "score/neighbours/render.h"
#include "document/staff_operations.h"
#include "score_fixture.h"

#include <cstring>
#include <map>
#include <vector>

namespace staff_operations_test {

// A staff's row in a system: a clef and a chord whose two heads name the staff, page and
// system, so moved tokens can be told apart.
Bytes RowTokens(int32_t slot, int32_t page, int32_t system) {
    // The last byte packs page × 16 + system, so page 2, system 1 gives 33. It stays distinct
    // while systems stay below 16.
    return {0x09,
            0x00,
            0x14,
            0x14,
            0x00,
            0x00,
            0x00,
            static_cast<uint8_t>(slot),
            static_cast<uint8_t>(page * 16 + system)};
}

struct ScoreShape {
    int32_t slots; // staff slots 1 .. slots
    int32_t pages;
    int32_t systems;
    // (page, system) -> slots shown there; every staff is shown everywhere when absent.
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> shown;
};

bool Shows(const ScoreShape& shape, int32_t page, int32_t system, int32_t slot) {
    // A (page, system) pair missing from the map shows every slot, so an empty map gives a full
    // score.
    auto it = shape.shown.find({page, system});
    if (it == shape.shown.end())
        return true;
    return std::find(it->second.begin(), it->second.end(), slot) != it->second.end();
}

// Builds the score and the drawn rows of the current page.
void MakeScore(const ScoreShape& shape, int32_t currentPage) {
    // StaffCount counts slot 0 too, so 2 shaped slots give 3. The system loop's condition is false
    // for slot 0, so its stream holds only page ends and the stream end.
    StaffCount = shape.slots + 1;
    for (int32_t slot = 0; slot <= shape.slots; ++slot) {
        Bytes stream;
        for (int32_t page = 1; page <= shape.pages; ++page) {
            for (int32_t system = 0; slot > 0 && system < shape.systems; ++system) {
                if (Shows(shape, page, system, slot)) {
                    Bytes row = RowTokens(slot, page, system);
                    stream.insert(stream.end(), row.begin(), row.end());
                }
                // The row end is written even where the slot is hidden. This gives every shown
                // slot the same number of rows per page, with the hidden ones empty.
                stream.push_back(kRowEnd);
            }
            stream.push_back(kPageEnd);
        }
        stream.push_back(kStreamEnd);
        SetScoreStream(slot, stream);
    }
    ASSERT_TRUE(RebuildPageOffsets());
    CurrentScorePage = currentPage;
    // As a layout of the page leaves both of the renderer's lists of stave rows.
    DrawnStaveTable.count = 0;
    StaveRowLayoutRecord.count = 0;
    for (int32_t system = 0; system < shape.systems; ++system)
        for (int32_t slot = 1; slot <= shape.slots; ++slot)
            if (Shows(shape, currentPage, system, slot)) {
                // Both tables get the same rows in the same order, system by system with slots
                // ascending, though the two records order their fields differently.
                DrawnStaveTable.rows[DrawnStaveTable.count++] = {slot, 0, 0, system, 0};
                StaveRowLayoutRecord.rows[StaveRowLayoutRecord.count++] = {system, 0, 0, slot};
            }
}

int32_t RowOf(int32_t system, int32_t slot) {
    // Returns the drawn row for that system and slot, or -1 when the slot isn't drawn there. The
    // tests set EditorCurrentStaveRow from it before each operation.
    for (int32_t row = 0; row < DrawnStaveTable.count; ++row)
        if (DrawnStaveTable.rows[row].system == system && DrawnStaveTable.rows[row].slot == slot)
            return row;
    return -1;
}

std::vector<int32_t> SlotsOfSystem(int32_t system) {
    std::vector<int32_t> slots;
    for (int32_t row = 0; row < DrawnStaveTable.count; ++row)
        if (DrawnStaveTable.rows[row].system == system)
            slots.push_back(DrawnStaveTable.rows[row].slot);
    return slots;
}

// The tokens of system row system of the current page in slot.
Bytes SystemRow(int32_t slot, int32_t system) {
    int32_t start, end;
    // FindBarOffsets gives the byte range of that system's row on the current page. A row holding
    // only its row end therefore compares equal to Bytes{}.
    FindBarOffsets(system, slot, &start, &end);
    return Bytes(ScoreStreams[slot] + start, ScoreStreams[slot] + end);
}

void SetNameBuffer(const char16_t* name) {
    // The buffer is zeroed first because std::copy adds no terminator.
    std::memset(InstrumentNameBuffer, 0, sizeof InstrumentNameBuffer);
    std::u16string text(name);
    std::copy(text.begin(), text.end(), InstrumentNameBuffer);
}

using StaffOperations = ScoreModelTest;

TEST_F(StaffOperations, RenamingWhereTheStaffFirstAppearsChangesOnlyItsName) {
    // The target StaffCount lies one past the last slot in use. With one page and one system the
    // staff first appears here, so only its name changes: its bytes and the staff count stay as
    // they were.
    MakeScore({2, 1, 1, {}}, 1);
    Bytes before = ScoreStreamBytes(2);
    SetNameBuffer(u"Viola");
    EditorCurrentStaveRow = RowOf(0, 2);
    MoveStaff(2, StaffCount, false);
    EXPECT_EQ(std::u16string(StaffNames[2]), u"Viola");
    EXPECT_EQ(ScoreStreamBytes(2), before);
    EXPECT_EQ(StaffCount, 3);
}

TEST_F(StaffOperations, ANewInstrumentForOneSystemGetsASlotOfItsOwn) {
    // Moving system 1 of page 2 off slot 1 gives it slot 2 under the new name and shifts the old
    // slot 2 to 3. The new stream holds page 1's two empty rows and its page end, so page 2 starts
    // at offset 3, followed by one empty row and then the moved row.
    MakeScore({2, 2, 2, {}}, 2);
    Bytes moved = RowTokens(1, 2, 1);
    Bytes second = ScoreStreamBytes(2);
    SetNameBuffer(u"Flute");
    EditorCurrentStaveRow = RowOf(1, 1);
    MoveStaff(1, StaffCount, false);
    ASSERT_EQ(StaffCount, 4);
    EXPECT_EQ(std::u16string(StaffNames[2]), u"Flute");
    Bytes expected = {kRowEnd, kRowEnd, kPageEnd, kRowEnd};
    expected.insert(expected.end(), moved.begin(), moved.end());
    expected.insert(expected.end(), {kRowEnd, kPageEnd, kStreamEnd});
    EXPECT_EQ(ScoreStreamBytes(2), expected);
    EXPECT_EQ(ScoreStreamBytes(3), second);
    EXPECT_EQ(SystemRow(1, 1), Bytes{}) << "the old slot keeps an empty row";
    EXPECT_EQ(PageStaffOffsets[2][2], 3);
    EXPECT_EQ(SlotsOfSystem(1), (std::vector<int32_t>{2, 3}));
}

TEST_F(StaffOperations, AStaffIsNotGivenANewSlotWhenEverySlotIsInUse) {
    // Slots 0 to 64 bring StaffCount to kMaxStaffCount, leaving no slot for a new staff. Message
    // 10009 is shown and slot 64's bytes don't change.
    MakeScore({64, 2, 1, {}}, 2);
    Bytes before = ScoreStreamBytes(64);
    SetNameBuffer(u"Oboe");
    EditorCurrentStaveRow = RowOf(0, 64);
    MoveStaff(64, StaffCount, false);
    EXPECT_TRUE(MessageShown(10009));
    EXPECT_EQ(StaffCount, kMaxStaffCount);
    EXPECT_EQ(ScoreStreamBytes(64), before);
}

TEST_F(StaffOperations, MovingAStaffPushesTheStavesInItsWay) {
    // On page 2, system 0 shows slots 3, 4, 5 and 8. Moving 3 to 5 pushes 4 and 5 on to 6 and 7,
    // leaves 8 where it is and empties slot 3's row. The score is then marked unsaved.
    ScoreShape shape{8, 2, 1, {{{2, 0}, {3, 4, 5, 8}}}};
    MakeScore(shape, 2);
    EditorCurrentStaveRow = RowOf(0, 3);
    MoveStaff(3, 5, false);
    EXPECT_EQ(SlotsOfSystem(0), (std::vector<int32_t>{5, 6, 7, 8}));
    EXPECT_EQ(SystemRow(5, 0), RowTokens(3, 2, 0));
    EXPECT_EQ(SystemRow(6, 0), RowTokens(4, 2, 0));
    EXPECT_EQ(SystemRow(7, 0), RowTokens(5, 2, 0));
    EXPECT_EQ(SystemRow(8, 0), RowTokens(8, 2, 0));
    EXPECT_EQ(SystemRow(3, 0), Bytes{});
    EXPECT_FALSE(ScoreSaved);
}

TEST_F(StaffOperations, WithoutAFreeSlotTheMoveIsRefusedAndNothingChanges) {
    // Every slot is shown, so moving 1 to 2 has no empty slot to push into. Message 10007 is shown
    // and every stream stays as it was.
    MakeScore({3, 2, 1, {}}, 2);
    std::vector<Bytes> before = {ScoreStreamBytes(1), ScoreStreamBytes(2), ScoreStreamBytes(3)};
    EditorCurrentStaveRow = RowOf(0, 1);
    MoveStaff(1, 2, false);
    EXPECT_TRUE(MessageShown(10007));
    EXPECT_EQ(before,
              (std::vector<Bytes>{ScoreStreamBytes(1), ScoreStreamBytes(2), ScoreStreamBytes(3)}));
}

TEST_F(StaffOperations, ReorderingKeepsTheSystemInOrder) {
    struct Case {
        std::vector<int32_t> shown;
        int32_t from, to;
        std::vector<int32_t> result;
    } cases[] = {
        {{2, 3, 4}, 2, 3, {3, 4, 5}},
        {{2, 3, 5}, 2, 4, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh model because the operation changes the global streams and
        // tables.
        ResetScoreModel();
        MakeScore({6, 2, 1, {{{2, 0}, c.shown}}}, 2);
        EditorCurrentStaveRow = RowOf(0, c.from);
        ReorderStaves(c.from, c.to);
        std::vector<int32_t> slots;
        for (int32_t slot = 1; slot <= 6; ++slot)
            if (!SystemRow(slot, 0).empty())
                slots.push_back(slot);
        EXPECT_EQ(slots, c.result) << c.from << " to " << c.to;
        EXPECT_EQ(SystemRow(c.to, 0), RowTokens(c.from, 2, 0));
        // ReorderStaves leaves the drawn table empty.
        EXPECT_EQ(DrawnStaveTable.count, 0);
    }
}

TEST_F(StaffOperations, OnTheFirstPageTwoStavesExchangeTheirInstruments) {
    MakeScore({2, 1, 1, {}}, 1);
    // sizeof of the literal includes its terminator, so the copied name ends with one.
    std::memcpy(StaffNames[1], u"Violin", sizeof(u"Violin"));
    std::memcpy(StaffNames[2], u"Cello", sizeof(u"Cello"));
    Bytes first = ScoreStreamBytes(1), second = ScoreStreamBytes(2);
    EditorCurrentStaveRow = RowOf(0, 2);
    // On the first page, moving 2 to 1 exchanges the two entries in StaffNames and leaves both
    // streams' bytes as they were.
    MoveStaff(2, 1, false);
    EXPECT_EQ(std::u16string(StaffNames[1]), u"Cello");
    EXPECT_EQ(std::u16string(StaffNames[2]), u"Violin");
    EXPECT_EQ(ScoreStreamBytes(1), first);
    EXPECT_EQ(ScoreStreamBytes(2), second);
}

TEST_F(StaffOperations, ClefAndKeyInForceAreReadFromTheStaff) {
    SetScoreStream(1, {0x39, 0x02, 0x3A, 0x0C, 0x14, 0x00, 0x00, 0x00, 0x10, 0x80, 0x88, 0x90});
    StaffCount = 2;
    UseScoreStreamsInCurrentRecord();
    int8_t key = 0;
    int32_t clef = -1, octave = -1;
    // At offset 3 the key token at offset 2 has been passed, giving key 3, clef 7 and octave 2.
    // key still holds 3 from this call when the next one runs, so the expected 0 shows that the
    // next call writes the key itself.
    GetClefAndKeyAt(1, 3, &key, &clef, &octave, nullptr);
    EXPECT_EQ(key, 3);
    EXPECT_EQ(clef, 7);
    EXPECT_EQ(octave, 2);
    GetClefAndKeyAt(1, 2, &key, &clef, &octave, nullptr);
    EXPECT_EQ(key, 0) << "the key stands at offset 2, not before it";
}

} // namespace staff_operations_test
