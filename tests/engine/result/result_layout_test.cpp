#include "engine/core/engine_fault.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_frames.h"
#include "tests/engine/result/result_test_staves.h"

#include <cstring>
#include <string>

namespace {

using result_test::kSpace;
using result_test::ResultPageTest;
using result_test::TestStave;
using LayoutTest = ResultPageTest;

TEST_F(LayoutTest, CreateGivesDefaultsAndNoTitle) {
    MakeTwoSystems();
    CreatePageResult();
    EXPECT_EQ(PageResult.pages.count, 0);
    EXPECT_NE(PageResult.pages.items, nullptr);
    EXPECT_EQ(PageResult.preedit, 1);
    EXPECT_EQ(PageResult.miditempo, 120);
    EXPECT_EQ(PageResult.midivelocity, 64);
    // Nothing on the page names its title: a test placeholder must never reach a score.
    EXPECT_STREQ(PageResult.title, "");
    // A second result without a reset in between is an engine fault.
    EXPECT_THROW(CreatePageResult(), EngineFault);
}

TEST_F(LayoutTest, PageSystemsAndStavesFollowTheEngineStaves) {
    MakeResult();
    ASSERT_EQ(PageResult.pages.count, 1);
    const ResultPage& page = PageResult.pages.items[0];
    EXPECT_EQ(page.origwidth, 1000);
    EXPECT_EQ(page.origheight, 1000);
    EXPECT_EQ(page.width, ToResultUnits(1000));
    EXPECT_EQ(page.height, ToResultUnits(1000));
    EXPECT_EQ(page.spacing, kSpace * 1024);
    EXPECT_EQ(page.skewangle, 0);
    EXPECT_EQ(page.rowoffset, 0);
    EXPECT_EQ(page.coloffset, 0);
    EXPECT_STREQ(page.imagefpath, "unknown");
    ASSERT_EQ(page.systems.count, 2);

    const ResultSystem& first = page.systems.items[0];
    EXPECT_EQ(first.top, 80);                   // row 100
    EXPECT_EQ(first.left, 80);                  // column 100
    EXPECT_EQ(first.width, ToResultUnits(800)); // to the stave's end column
    EXPECT_EQ(first.height, 144); // top line of stave 0 (row 100) to bottom line of stave 1 (280)
    ASSERT_EQ(first.staves.count, 2);
    EXPECT_EQ(first.staves.items[1].top, 160);
    EXPECT_EQ(first.staves.items[1].left, first.left);
    EXPECT_EQ(first.staves.items[1].width, first.width);
    EXPECT_EQ(first.staves.items[0].size, 64);
    EXPECT_EQ(first.staves.items[0].stavelink, -1);
    EXPECT_EQ(first.staves.items[0].bars.count, 0);
    EXPECT_EQ(page.systems.items[1].top, 320);

    EXPECT_THROW(AddResultPage("again"), EngineFault);
}

TEST_F(LayoutTest, StaveSizeIsFourOfItsOwnSpaces) {
    MakePage(1000, 600, {{100, 900, 100, kSpace, 5, 0, 0}, {100, 900, 300, 30, 5, 0, 0}});
    CreatePageResult();
    AddResultPage("unknown");
    const ResultSystem& system = PageResult.pages.items[0].systems.items[0];
    EXPECT_EQ(system.staves.items[0].size, 64);
    EXPECT_EQ(system.staves.items[1].size, 96);
    EXPECT_EQ(system.height, ToResultUnits(300 + 4 * 30 - 100));
}

TEST_F(LayoutTest, ALongImageNameIsCut) {
    MakeTwoSystems();
    CreatePageResult();
    const std::string name(400, 'n');
    AddResultPage(name.c_str());
    EXPECT_EQ(std::strlen(PageResult.pages.items[0].imagefpath), size_t(kResultImagePathBytes - 1));
}

TEST_F(LayoutTest, NoEngineStavesIsAFault) {
    MakePage(100, 100, {});
    CreatePageResult();
    EXPECT_THROW(AddResultPage("unknown"), EngineFault);
}

// Join flags of each stave in engine order, and what the result keeps.
struct JoinCase {
    const char* name;
    std::vector<int32_t> systems; // system number per stave
    std::vector<int32_t> flags;   // engine join flags
    std::vector<int32_t> kept;    // joinedtobelow afterwards
};

TEST_F(LayoutTest, JoinFlagsAreMadeConsistentAcrossThePage) {
    const JoinCase cases[] = {
        {"one-stave system never joined", {0, 1}, {1, 1}, {0, 0}},
        {"brace kept", {0, 0, 1, 1}, {1, 0, 1, 0}, {1, 0, 1, 0}},
        {"majority joins the missed brace",
         {0, 0, 1, 1, 2, 2},
         {1, 0, 0, 0, 1, 0},
         {1, 0, 1, 0, 1, 0}},
        {"minority dropped", {0, 0, 1, 1, 2, 2}, {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"half is not a majority", {0, 0, 1, 1}, {1, 0, 0, 0}, {0, 0, 0, 0}},
        // A stave joined to a joined stave gives way to the one below.
        {"chain keeps its lower link", {0, 0, 0}, {1, 1, 0}, {0, 1, 0}},
        // Systems after the first with another stave count keep their own flags.
        {"different stave count not voted", {0, 0, 1, 1, 1}, {1, 0, 1, 0, 0}, {1, 0, 1, 0, 0}},
    };
    for (const JoinCase& c : cases) {
        std::vector<TestStave> staves;
        for (size_t i = 0; i < c.systems.size(); ++i)
            staves.push_back(
                {100, 900, int32_t(50 + 110 * i), kSpace, 5, c.systems[i], c.flags[i]});
        MakePage(1000, 1000, staves);
        CreatePageResult();
        AddResultPage("unknown");
        std::vector<int32_t> kept;
        const ResultPage& page = PageResult.pages.items[0];
        for (int32_t s = 0; s < page.systems.count; ++s)
            for (int32_t j = 0; j < page.systems.items[s].staves.count; ++j)
                kept.push_back(page.systems.items[s].staves.items[j].joinedtobelow);
        EXPECT_EQ(kept, c.kept) << c.name;
        FreePageResult();
        ResetStaveSearch();
    }
}

TEST_F(LayoutTest, FreeingTwiceIsHarmless) {
    MakeResult();
    FreePageResult();
    FreePageResult();
    EXPECT_EQ(PageResult.pages.items, nullptr);
    CreatePageResult(); // a fresh result after the release
    EXPECT_EQ(PageResult.pages.count, 0);
}

} // namespace
