// Notehead objects on the engraved page. The learned prototypes are not trained yet, so the test
// makes its own from the engraved heads of the page's first score, with the engine's own window
// and feature code, and then every head of both scores must be an object of the right type at its
// stave, pitch position and centre.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/data_files.h"
#include "engine/core/directional_features.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_state.h"
#include "engine/core/object_shapes.h"
#include "engine/core/page_bitmap.h"
#include "engine/result/result_accessors.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/short_lines.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace objects_test;
namespace fs = std::filesystem;

namespace {

int32_t HeadTypeOf(const TruthItem& head) {
    if (head.size < 0)
        return 4; // grace
    return head.log >= 2 ? 0 : head.log == 1 ? 1 : 2;
}

// The truth stave a head belongs to: the one its staff position puts it on.
int32_t HeadStave(const EngravedTruth& truth, const TruthItem& head) {
    int32_t best = 0;
    double bestDistance = 1e30;
    for (size_t s = 0; s < truth.staves.size(); ++s) {
        const TruthStave& t = truth.staves[s];
        const double d = std::fabs(head.CentreY() - (t.Middle() - head.pos * t.Space() / 2));
        if (d < bestDistance) {
            bestDistance = d;
            best = int32_t(s);
        }
    }
    return best;
}

void PutInt32(std::string& bytes, int32_t v) {
    for (int32_t k = 0; k < 4; ++k)
        bytes.push_back(char((uint32_t(v) >> (8 * k)) & 255));
}

class NoteheadObjectsTest : public EngravedObjectsTest {
protected:
    fs::path folder_;

    void TearDown() override {
        EngravedObjectsTest::TearDown();
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    // The features of a head's window, as the check takes them.
    void HeadFeatures(const TruthItem& head, int32_t stave, int32_t type, uint8_t* features) {
        const int32_t space = GetEngineStaveSpace(stave);
        const double fh = type == 2 ? 0.66 : type == 4 ? 0.41 : 0.62;
        const double fw = type == 4 ? 0.07 : 0.105;
        const int32_t left = int32_t(std::lround(head.Left()));
        const int32_t right = int32_t(std::lround(head.Right()));
        const int32_t l = int32_t(std::lround(space * fh));
        const int32_t y = int32_t(std::lround(head.CentreY() * 1024));
        const int32_t top = (y - l + 512) >> 10;
        const int32_t height = ((y + l + 512) >> 10) - top;
        const int32_t margin = int32_t(std::lround((right - left) * fw));
        const int32_t width = right + margin - (left - margin);
        std::vector<uint8_t> image(size_t(width) * height);
        CopyPixelsToBytes(image.data(), top, left - margin, height, width);
        ComputeDirectionalFeatures(features, nullptr, nullptr, image.data(), width, height);
    }

    // One prototype per head type from the heads of the first score (its two staves): the mean
    // of each feature and a penalty row of twice its spread.
    std::string Prototypes() {
        std::string bytes;
        PutInt32(bytes, kHeadTypeCount);
        for (int32_t type : kHeadTypes) {
            std::vector<double> sum(90, 0), squares(90, 0);
            int32_t n = 0;
            for (const TruthItem* head : truth.Of("NoteHead")) {
                const int32_t s = HeadStave(truth, *head);
                if (s >= 2 || HeadTypeOf(*head) != type)
                    continue;
                uint8_t features[90];
                HeadFeatures(*head, engineStave[s], type, features);
                for (int32_t k = 0; k < 90; ++k) {
                    sum[k] += features[k];
                    squares[k] += double(features[k]) * features[k];
                }
                ++n;
            }
            EXPECT_GT(n, 0) << "no head of type " << type;
            PutInt32(bytes, type);
            for (int32_t w = 1; w < 6; ++w)
                PutInt32(bytes, 0);
            for (int32_t k = 0; k < 90; k += 2) {
                uint32_t word = 0;
                for (int32_t h = 0; h < 2; ++h) {
                    const double mean = n > 0 ? sum[k + h] / n : 0;
                    const double spread =
                        n > 0 ? std::sqrt(std::max(0.0, squares[k + h] / n - mean * mean)) : 0;
                    const uint32_t value = uint32_t(std::lround(mean));
                    const uint32_t row = uint32_t(std::clamp(std::lround(2 * spread), 0L, 255L));
                    word |= (value | row << 8) << (16 * h);
                }
                PutInt32(bytes, int32_t(word));
            }
        }
        return bytes;
    }

    // Writes the prototypes below a resource folder of the test's own and loads them.
    void LoadTestPrototypes() {
        InitFeatureTables(); // as the engine's start builds them
        folder_ =
            fs::temp_directory_path() /
            ("sg-noteheads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + std::to_string(GetParam()));
        fs::create_directories(folder_ / "Learned");
        std::ofstream(folder_ / "Learned" / "nhOLD", std::ios::binary) << Prototypes();
        std::ofstream(folder_ / "Learned" / "fssOLD", std::ios::binary) << std::string(4, '\0');
        std::strncpy(EngineResourceFolder, folder_.string().c_str(), kDataPathBytes - 1);
        ASSERT_EQ(LoadGlyphClassData(), nullptr);
    }
};

} // namespace

// Every head of the page, ledger-line heads included, is an object of its type at its stave,
// position and centre: all at 400 dpi, all but a hollow head or two on ledger lines between the
// staves at 300, and at 200 dpi (a space of 14 pixels) all but some hollow heads there. Objects
// away from every head come mostly from beams taken for ledger lines; the link passes drop them.
TEST_P(NoteheadObjectsTest, EveryHeadIsAnObjectOfItsTypeStaveAndPosition) {
    PREPARE_ENGRAVED_PAGE();
    ASSERT_NO_FATAL_FAILURE(LoadTestPrototypes());
    FindShortHorizontalLines();
    FindNoteheads();

    std::vector<uint8_t> matched(Noteheads.count, 0);
    int32_t heads = 0, found = 0;
    for (const TruthItem* head : truth.Of("NoteHead")) {
        ++heads;
        const int32_t stave = engineStave[HeadStave(truth, *head)];
        const int32_t position = -head->pos; // LilyPond counts staff positions upwards
        const int32_t type = HeadTypeOf(*head);
        int32_t object = -1;
        for (int32_t i = 0; i < Noteheads.count; ++i) {
            const NoteheadObject& o = Noteheads.objects[i];
            if (o.stave == stave && o.position == position && o.type == type &&
                std::fabs((o.left + o.right) / 2.0 - head->CentreX()) <= 1 &&
                std::abs(o.row - int32_t(std::floor(head->CentreY()))) <= 1) {
                object = i;
                matched[i] = 1;
            }
        }
        if (object < 0) {
            // Only hollow heads on the ledger lines between staves may be missed.
            EXPECT_TRUE(type == 1 || type == 2)
                << "head of type " << type << " at (" << head->CentreX() << ", " << head->CentreY()
                << "), stave " << stave << ", position " << position;
            EXPECT_GE(std::abs(position), 6) << "a hollow head inside its stave";
            continue;
        }
        ++found;
        const EngineBox box = GetObjectBox(kObjectNotehead, object);
        EXPECT_EQ(box.left, Noteheads.objects[object].left);
        EXPECT_EQ(box.right, Noteheads.objects[object].right);
        EXPECT_GE(GetObjectDistance(kObjectNotehead, object), 0);
    }
    int32_t extra = 0;
    for (int32_t i = 0; i < Noteheads.count; ++i) {
        const NoteheadObject& o = Noteheads.objects[i];
        bool nearHead = matched[i] != 0;
        for (const TruthItem* head : truth.Of("NoteHead"))
            nearHead = nearHead || (std::fabs((o.left + o.right) / 2.0 - head->CentreX()) <= 2 &&
                                    std::fabs(o.row - head->CentreY()) <= 2);
        extra += nearHead ? 0 : 1;
    }
    EXPECT_GT(heads, 100);
    const double missedShare = GetParam() >= 400 ? 0 : GetParam() >= 300 ? 0.02 : 0.07;
    const double extraShare = GetParam() >= 300 ? 0.1 : 0.5;
    EXPECT_GE(found, heads - missedShare * heads) << found << " of " << heads << " heads";
    EXPECT_LT(extra, extraShare * heads) << extra << " objects at no head";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, NoteheadObjectsTest, ::testing::Values(200, 300, 400),
                         DpiName);

TEST(NoteheadPrototypes, AShortOrDamagedFileIsNamedAndNeverReadPast) {
    const fs::path folder = fs::temp_directory_path() / "sg-notehead-prototypes";
    fs::create_directories(folder / "Learned");
    std::ofstream(folder / "Learned" / "fssOLD", std::ios::binary) << std::string(4, '\0');
    std::strncpy(EngineResourceFolder, folder.string().c_str(), kDataPathBytes - 1);
    std::string one;
    PutInt32(one, 1);
    for (int32_t w = 0; w < kPrototypeWords; ++w)
        PutInt32(one, w == 0 ? 4 : 0);
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"empty", "", false},
        {"count cut short", std::string(3, '\1'), false},
        {"record cut short", one.substr(0, one.size() - 1), false},
        {"negative count", std::string("\xff\xff\xff\xff", 4), false},
        {"huge count", std::string("\xff\xff\xff\x7f", 4) + one.substr(4), false},
        {"one record", one, true},
        {"one record and spare bytes", one + "xyz", true},
    };
    for (const auto& c : cases) {
        std::ofstream(folder / "Learned" / "nhOLD", std::ios::binary) << c.bytes;
        const ErrorToken token = LoadGlyphClassData();
        if (c.loads) {
            EXPECT_EQ(token, nullptr) << c.name;
            EXPECT_EQ(NoteheadPrototypes.count, 1) << c.name;
            EXPECT_EQ(NoteheadPrototypes.prototypes[0].HeadClass(), 4) << c.name;
        } else {
            ASSERT_NE(token, nullptr) << c.name;
            EXPECT_STREQ(token, "Xrdomrdat") << c.name;
            EXPECT_EQ(NoteheadPrototypes.count, 0) << c.name;
        }
    }
    fs::remove(folder / "Learned" / "nhOLD");
    EXPECT_STREQ(LoadGlyphClassData(), "Xrdomrdat");
    FreeNoteheadPrototypes();
    EngineResourceFolder[0] = '\0';
    fs::remove_all(folder);
}

// Large print: a template for a stave space of 130 pixels keeps its extents within its offsets.
TEST_F(ObjectsEngineTest, HeadTemplatesOfLargeSpacesStayWithinTheirOffsets) {
    Install(stave_test::BlankPage(2000, 1200));
    AddStraightStave(5, 200 * 1024, 130 * 1024, 0, 2000);
    HeadEdgeTemplate edge{-1, 0, nullptr};
    static constexpr int32_t kWide[kProfilePoints] = {570, 400, 250, 160, 80,  40,  20,  10, 0,
                                                      10,  20,  40,  80,  160, 250, 400, 570};
    BuildHeadEdgeTemplate(&edge, 45, 0, kWide, kWide);
    ASSERT_EQ(edge.reach, 59);
    for (int32_t i = 0; i <= 2 * edge.reach; ++i) {
        const HeadTemplateRow& row = edge.rows[i];
        EXPECT_GE(row.lo, -kTemplateReach);
        EXPECT_LE(row.hi, kTemplateReach);
        EXPECT_GE(row.slo, -kTemplateReach);
        EXPECT_LE(row.shi, kTemplateReach);
    }
    ArenaFreeArray(edge.rows);
}
