#pragma once
// A fixture for the object modules on the engraved object page: the page at one resolution
// installed, its staves found by the stave search, the page pipeline's first stages run (page
// skew, stave column trend, object index), and the engraver's truth scaled to the page.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/core/engine_reset.h"
#include "engine/core/object_index.h"
#include "engine/pipeline/engine_release.h"
#include "engine/symbols/stave_scaling.h"
#include "tests/engine/symbols/objects/engraved_truth.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

// A file the build wrote beside the engraved pages.
inline std::string ObjectPageFile(const std::string& file) {
#ifdef SG_STAVE_PAGES
    return std::string(SG_STAVE_PAGES) + "/" + file;
#else
    return file;
#endif
}

// A fresh engine whose reset also releases the object modules, as the engine's entry arranges.
class ObjectsEngineTest : public StaveEngineTest {
protected:
    void SetUp() override {
        StaveEngineTest::SetUp();
        SetEngineModuleRelease(ReleaseEngineModules);
    }
};

class EngravedObjectsTest : public ObjectsEngineTest,
                            public ::testing::WithParamInterface<int32_t> {
protected:
    stave_test::TestPage page;
    objects_test::EngravedTruth truth;
    // The engine stave of each truth stave.
    std::vector<int32_t> engineStave;

    // Loads the page at the test's resolution and its truth: false when the build made none.
    bool LoadPage() {
        return stave_test::LoadPbmPage(
                   ObjectPageFile("objects-" + std::to_string(GetParam()) + ".pbm"), page) &&
               objects_test::LoadEngravedTruth(ObjectPageFile("objects-truth.txt"), GetParam(),
                                               truth);
    }

    // Installs the page and runs the stages before the object modules: the stave search, page
    // skew, stave column trend and the object index.
    void RunFirstStages() {
        ASSERT_EQ(Search(page), kStaveSearchFound);
        ASSERT_EQ(EngineStaveCount, int32_t(truth.staves.size()));
        engineStave.assign(truth.staves.size(), -1);
        for (size_t i = 0; i < truth.staves.size(); ++i)
            engineStave[i] = FindNearestEngineStave(int32_t(truth.staves[i].Middle()),
                                                    int32_t(truth.staves[i].left) + 50);
        ComputePageSkew();
        CheckStaveColumns();
        BuildObjectIndex();
    }

    double Space() const { return truth.staves.empty() ? 0 : truth.staves[0].Space(); }
};

// Opens a test on the engraved page: skipped when the build made no pages.
#define PREPARE_ENGRAVED_PAGE()                                                                    \
    do {                                                                                           \
        if (!LoadPage())                                                                           \
            GTEST_SKIP() << "no engraved object page (the build makes it with lilypond and gs)";   \
        ASSERT_NO_FATAL_FAILURE(RunFirstStages());                                                 \
    } while (0)

inline std::string DpiName(const ::testing::TestParamInfo<int32_t>& info) {
    return std::to_string(info.param) + "dpi";
}
