// The stave search on pages drawn here, whose line rows are known exactly.

#include <cmath>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

using namespace stave_test;

namespace {

// An A4 page at 300 dpi with eight five-line staves of the usual engraving size, with notes.
std::vector<DrawnStave> DrawSongPage(TestPage& page, double space, double thickness) {
    std::vector<DrawnStave> staves;
    for (int32_t i = 0; i < 8; ++i) {
        DrawnStave s;
        s.top = 250 + i * 12 * space + 0.3 * i;
        s.space = space;
        s.thickness = thickness;
        s.left = 200;
        s.right = page.width - 200;
        DrawStaveLines(page, s);
        DrawNotes(page, s, 17 + i);
        staves.push_back(s);
    }
    return staves;
}

} // namespace

TEST_F(StaveEngineTest, FindsTheStavesOfADrawnPage) {
    TestPage page = BlankPage(2480, 3508);
    const std::vector<DrawnStave> drawn = DrawSongPage(page, 20.8, 3);
    ASSERT_EQ(Search(page), kStaveSearchFound) << GetStaveSearchToken();
    ASSERT_EQ(EngineStaveCount, int32_t(drawn.size()));
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        const EngineStave& s = EngineStaves[i];
        EXPECT_EQ(s.lineCount, 5);
        EXPECT_NEAR(s.firstColumn, drawn[i].left, 3) << i;
        EXPECT_NEAR(s.endColumn, drawn[i].right, 3) << i;
        EXPECT_NEAR(s.staveSpace / 1024.0, drawn[i].DrawnSpace(), 0.05) << i;
        for (int32_t j = 0; j < 5; ++j)
            for (int32_t c = s.firstColumn; c < s.endColumn; ++c)
                ASSERT_NEAR(s.lines[j][c] / 1024.0, drawn[i].LineCentre(j), 1.0)
                    << "stave " << i << " line " << j << " column " << c;
    }
}
