// Pages the stave search was not made for: tiny, black, noise, stripes. The search must end
// with an answer (staves or "Xnostaves"), never with an engine fault.

#include <string>
#include <vector>

#include "tests/engine/symbols/stave_engine_fixture.h"

using namespace stave_test;

namespace {

// Stripes of thickness pixels repeat every period pixels, along rows when horizontal and along
// columns otherwise; period 7 and thickness 2, for example, blacken rows 0, 1, 7, 8, 14, 15 and so
// on.
TestPage Stripes(int32_t width, int32_t height, int32_t period, int32_t thickness,
                 bool horizontal) {
    TestPage page = BlankPage(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if ((horizontal ? y : x) % period < thickness)
                page.Set(x, y, true);
    return page;
}

TestPage Filled(int32_t width, int32_t height) {
    TestPage page = BlankPage(width, height);
    FillRect(page, 0, 0, width, height);
    return page;
}

// Each pixel of the blank page flips with probability about share, so 0.5 blackens roughly half;
// the fixed seed gives the same page on every run.
TestPage Noise(int32_t width, int32_t height, double share) {
    TestPage page = BlankPage(width, height);
    AddSpeckleNoise(page, 99, share);
    return page;
}

} // namespace

TEST_F(StaveEngineTest, OddPagesEndWithAnAnswerNotAFault) {
    struct Case {
        std::string what;
        TestPage page;
    };
    const std::vector<Case> cases = {
        {"one pixel", BlankPage(1, 1)},
        {"one black pixel", Filled(1, 1)},
        {"one row", Filled(3000, 1)},
        {"one column", Filled(1, 3000)},
        {"all black", Filled(700, 500)},
        {"half noise", Noise(300, 200, 0.5)},
        {"vertical stripes", Stripes(700, 500, 4, 2, false)},
        {"lines every 7 rows", Stripes(400, 300, 7, 2, true)},
        {"lines every 20 rows", Stripes(900, 600, 20, 3, true)},
        {"lines every 60 rows", Stripes(1600, 1300, 60, 3, true)},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh engine: the previous search and arena are released and a new
        // arena is made before Search installs the page.
        ResetStaveSearch();
        ResetEngine();
        ArenaCreate();
        const int32_t result = Search(c.page);
        // An engine fault ends the search with kStaveSearchStopped, so the token is printed to
        // show which fault it was.
        EXPECT_NE(result, kStaveSearchStopped) << c.what << ": " << GetStaveSearchToken();
        // A refused page must give the no-staves token; a found result needs no further check
        // here.
        if (result == kStaveSearchToken) {
            EXPECT_STREQ(GetStaveSearchToken(), "Xnostaves") << c.what;
        }
    }
}
