// The classifier data built from glyphs that LilyPond engraved, then read back and matched the
// way the recognition stages will: the training glyphs against their own templates and
// descriptions, and the same symbols cut from an engraved page (a held-out size, without stave
// lines) against all of them. Truth is the engraving's order of glyphs.

#include "tests/recognition/driver/training/engraved_glyphs.h"

#include "recognition/driver/grid_features.h"
#include "recognition/driver/grid_offset_table.h"
#include "recognition/driver/grid_scoring.h"
#include "recognition/driver/segment_lists.h"
#include "recognition/driver/symbol_data.h"
#include "recognition/driver/symbol_data_encoding.h"
#include "recognition/driver/symbol_data_files.h"
#include "recognition/driver/training/classifier_build.h"

#include "platform/headless/recorded_ui.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

using engraved::Glyph;

// The glyphs of each line of glyphs.ly, and of each stave of page.ly (a column's glyphs top to
// bottom), as the engraving orders them. The digits of the page's time signature touch: each
// stands in one half of its box, the upper one above the middle stave line.
const std::vector<std::string> kSheetKinds = {"clefG", "clefF", "rest", "three",    "four",
                                              "sharp", "flat",  "head", "staccato", "accent"};
// The time signature is listed once, but Cut splits it into the three and the four, so each stave
// yields nine samples from eight boxes.
const std::vector<std::vector<std::string>> kPageKinds = {
    {"clefG", "sharp", "time", "rest", "staccato", "headLine", "accent", "headSpace"},
    {"clefF", "flat", "time", "rest", "staccato", "headLine", "accent", "headSpace"}};

struct Kind {
    const char* name;
    const char* typeName;
    int32_t grid;
};
// Template kinds and the type names the training lists give them.
const std::map<std::string, std::string> kTemplateTypes = {
    {"clefG", "TrebleClef"}, {"clefF", "BassClef"}, {"rest", "QuarterRest"}, {"three", "Three"},
    {"four", "Four"},        {"sharp", "Sharp"},    {"flat", "Flat"}};

// Sharps and flats train in the 8x8 grid; every other template kind trains in 8x16.
bool Is8x8(const std::string& kind) {
    return kind == "sharp" || kind == "flat";
}

// A stave line drawn across the head's box by hand: through its middle for a head on a line,
// along its top and bottom for a head in a space. About a tenth of a stave space thick.
Glyph WithStaveLines(Glyph head, bool onLine) {
    // The band is a tenth of the height thick but at least 2 rows: height 30 gives 3, height 12
    // gives 2.
    const int32_t t = std::max(2, head.height / 10);
    auto band = [&](int32_t y0) {
        for (int32_t y = y0; y < y0 + t; ++y)
            for (int32_t x = 0; x < head.width; ++x)
                head.Set(x, y);
    };
    if (onLine) {
        // The band is centred, so with height 30 and t 3 it inks rows 14 to 16.
        band(head.height / 2 - t / 2);
    } else {
        // For a head in a space, bands run along the top and bottom edges instead.
        band(0);
        band(head.height - t);
    }
    return head;
}

struct Sample {
    std::string kind;
    Glyph glyph;
};

class ClassifierEngravedTest : public ::testing::Test {
protected:
    // The offset table is built once for the whole suite, and each SetUp points the global at it.
    static void SetUpTestSuite() {
        table_ = std::make_unique<std::vector<uint8_t>>(kGridOffsetTableBytes);
        FillGridOffsetTable(table_->data());
    }
    // SG_CLASSIFIER_PAGES names the folder the engraved pages are read from. Without both images
    // the test is skipped before folder_ is set, so TearDown then removes nothing.
    void SetUp() override {
        GridOffsetTable = table_->data();
        ResetRecordedUi();
        const std::string pages = SG_CLASSIFIER_PAGES;
        if (!engraved::LoadPbm(pages + "/glyphs.pbm", sheet_) ||
            !engraved::LoadPbm(pages + "/page.pbm", page_))
            GTEST_SKIP() << "no engraved glyphs in " << pages
                         << " (the build makes them with lilypond and gs)";
        folder_ =
            std::filesystem::temp_directory_path() / ("sg_classifier_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_ / "Symb8x16");
        std::filesystem::create_directories(folder_ / "Symb8x8");
    }
    void TearDown() override {
        FreeSymbolData();
        GridOffsetTable = nullptr;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    // Boxes come band by band from GlyphBoxesByBand and pair with the kinds in order. A count
    // mismatch fails the test, but the loops stop at the shorter list, so the remaining checks
    // still run.
    std::vector<std::vector<Sample>> Cut(const Glyph& page,
                                         const std::vector<std::vector<std::string>>& kinds) {
        const auto bands = engraved::GlyphBoxesByBand(page);
        std::vector<std::vector<Sample>> out;
        EXPECT_EQ(bands.size(), kinds.size());
        for (size_t b = 0; b < bands.size() && b < kinds.size(); ++b) {
            EXPECT_EQ(bands[b].size(), kinds[b].size()) << "band " << b;
            out.emplace_back();
            for (size_t g = 0; g < bands[b].size() && g < kinds[b].size(); ++g) {
                const engraved::Box box = bands[b][g];
                if (kinds[b][g] != "time") {
                    out.back().push_back({kinds[b][g], engraved::Cut(page, box)});
                    continue;
                }
                // The time box splits at its vertical middle (y 10 to 50 splits at 30), and each
                // half is shrunk to its ink before it is cut.
                const int32_t middle = (box.y0 + box.y1) / 2;
                const engraved::Box upper = {box.x0, box.y0, box.x1, middle};
                const engraved::Box lower = {box.x0, middle, box.x1, box.y1};
                out.back().push_back({"three", engraved::Cut(page, ShrinkToInk(page, upper))});
                out.back().push_back({"four", engraved::Cut(page, ShrinkToInk(page, lower))});
            }
        }
        return out;
    }

    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name) << text;
    }
    void SaveBmp(const std::string& subfolder, const std::string& name, const Glyph& glyph) const {
        ASSERT_TRUE(engraved::SaveBmp(glyph, (folder_ / subfolder / (name + ".bmp")).string()));
    }

    // Writes the training folder from the sheet's glyphs; returns the description glyphs by
    // kind, in training order.
    void WriteTrainingFolder(const std::vector<std::vector<Sample>>& sheet) {
        // The type codes are hex and match kTypeCodes; Notehead, Staccato and Accent get no
        // template samples.
        WriteText("8x16Types.txt",
                  "01 TrebleClef\n02 BassClef\n23 Three\n24 Four\n44 QuarterRest\n<\n");
        WriteText("8x8Types.txt",
                  "01 Notehead\n10 Flat\n11 Sharp\n44 QuarterRest\n90 Staccato\n91 Accent\n<\n");
        // One rule set with an empty row and a row of six values, then two empty sets.
        WriteText("LRSymLists.txt", "rules\n>\n000 <\n001 01,02,03,04,05,06,<\n>\n>\n");
        std::string big = "Templates of the tests\n>8x16 big symbols\n";
        std::string small = ">8x8 accidentals\n";
        std::string notes = "Descriptions of the tests\n>8x8\n";
        // Description lines are gathered per key. The digit prefix makes map order give line
        // heads, space heads, rest and sharp, then marks, and each key is written as a '-' line
        // that the build skips.
        std::map<std::string, std::string> noteLines;
        for (size_t size = 0; size < sheet.size(); ++size) {
            for (const Sample& s : sheet[size]) {
                // The size index in the name makes each size's glyph a separate bitmap.
                const std::string name = s.kind + "_" + std::to_string(size);
                if (kTemplateTypes.count(s.kind) != 0) {
                    const std::string line = name + " " + kTemplateTypes.at(s.kind) + "\n";
                    (Is8x8(s.kind) ? small : big) += line;
                    SaveBmp(Is8x8(s.kind) ? "Symb8x8" : "Symb8x16", name, s.glyph);
                }
                // Descriptions: heads of both position classes; the rest and the sharp as the
                // non-heads of typeface 255; the marks in typeface 253.
                if (s.kind == "head") {
                    SaveBmp("Symb8x8", "line_" + name, WithStaveLines(s.glyph, true));
                    SaveBmp("Symb8x8", "space_" + name, WithStaveLines(s.glyph, false));
                    noteLines["0headLine"] += "line_" + name + " Notehead PART:1-1\n";
                    // Tabs separate the fields on this line, so both separators are exercised.
                    noteLines["1headSpace"] += "space_" + name + "\tNotehead\tPART:2-1\n";
                } else if (s.kind == "rest" || s.kind == "sharp") {
                    SaveBmp("Symb8x8", "n_" + name, s.glyph);
                    noteLines["2" + s.kind] +=
                        "n_" + name + (s.kind == "rest" ? " QuarterRest\n" : " Sharp\n");
                } else if (s.kind == "staccato" || s.kind == "accent") {
                    SaveBmp("Symb8x8", name, s.glyph);
                    noteLines["3" + s.kind] +=
                        name + (s.kind == "staccato" ? " Staccato" : " Accent") + " TYPF:253\n";
                }
            }
        }
        for (const auto& [key, lines] : noteLines)
            notes += "- " + key + "\n" + lines;
        // Two template blocks, 8x16 then 8x8, each closed by '|'.
        WriteText("XxX.txt", big + "|\n" + small + "|\n");
        WriteText("NotesXxX.txt", notes + "|\n");
    }

    static std::unique_ptr<std::vector<uint8_t>> table_;
    Glyph sheet_, page_;
    std::filesystem::path folder_;
};
std::unique_ptr<std::vector<uint8_t>> ClassifierEngravedTest::table_;

// Takes a feature sample with 16 rows over the whole glyph: 2 bytes plus 4 per row.
std::vector<uint8_t> Sample16(const Glyph& g) {
    std::vector<uint8_t> sample(2 + 16 * 4);
    ExtractGridFeatures(g.bytes.data(), 0, 0, g.width, g.height, g.wordsMinusOne, 16, 0, 0,
                        sample.data());
    return sample;
}

// Takes the same kind of sample with 8 rows, for the 8x8 grid.
std::vector<uint8_t> Sample8(const Glyph& g) {
    std::vector<uint8_t> sample(2 + 8 * 4);
    ExtractGridFeatures(g.bytes.data(), 0, 0, g.width, g.height, g.wordsMinusOne, 8, 0, 0,
                        sample.data());
    return sample;
}

// Takes the grid counts of the whole glyph and turns them into segment lists with the given ink
// target, in a buffer of the largest packed size.
std::vector<uint8_t> ShapeOf(const Glyph& g, int32_t inkTarget) {
    uint8_t counts[kGridCells];
    SampleGridCounts(g.bytes.data(), g.wordsMinusOne, 0, 0, g.width, g.height, counts);
    std::vector<uint8_t> shape(kPackedShapeMaxBytes);
    GridToSegmentLists(counts, inkTarget, shape.data());
    return shape;
}

// Per type code, the best score of its groups.
std::map<int32_t, int32_t> GroupScores(const Glyph& g, int32_t grid) {
    // Each sample owns 8 consecutive records, and byte 0 of a group's first record gives its type.
    // A type's entry starts at 0 through operator[], so any score below 0 is kept as 0.
    std::map<int32_t, int32_t> best;
    const TemplateTable& table = ShapeTemplateSet.tables[grid];
    const int32_t recordBytes = TemplateRecordBytes(kTemplateGrids[grid]);
    const std::vector<uint8_t> sample = grid == kGrid8x16 ? Sample16(g) : Sample8(g);
    for (int32_t group = 0; group < table.count / 8; ++group) {
        const uint8_t* record = table.records + group * 8 * recordBytes;
        const int32_t score = grid == kGrid8x16
                                  ? BestPrototypeScore(sample.data(), record)
                                  : ScoreGridPrototype8(sample.data(), record + kTemplateMaskByte);
        best[record[0]] = std::max(best[record[0]], score);
    }
    return best;
}

struct DescriptionRef {
    int32_t offset, typeface, type, part;
};
// Walks the descriptions by their length bytes. The part is bits 4 and 5 of byte 1 of the header
// entry, or -1 when FindDescriptionHeader finds no header.
std::vector<DescriptionRef> Descriptions() {
    std::vector<DescriptionRef> refs;
    int32_t offset = 0;
    for (int32_t i = 0; i < SymbolDescriptionSet.descriptionCount; ++i) {
        const uint8_t* d = SymbolDescriptionSet.descriptions + offset;
        const uint8_t* header = FindDescriptionHeader(offset);
        refs.push_back({offset, d[2], d[3], header != nullptr ? (header[1] >> 4) & 3 : -1});
        offset += d[0] | d[1] << 8;
    }
    return refs;
}

// These are the codes the type lists give each kind, in the same hex.
const std::map<std::string, int32_t> kTypeCodes = {
    {"clefG", 1},    {"clefF", 2},   {"three", 0x23},    {"four", 0x24},  {"rest", 0x44},
    {"sharp", 0x11}, {"flat", 0x10}, {"staccato", 0x90}, {"accent", 0x91}};

TEST_F(ClassifierEngravedTest, EngravedGlyphsTrainAndRecogniseTheirOwnKind) {
    // The glyph sheet has four lines of the ten kinds, one line per size, so sheet[size] holds a
    // single size.
    const auto sheet = Cut(sheet_, std::vector<std::vector<std::string>>(4, kSheetKinds));
    const auto page = Cut(page_, kPageKinds);
    ASSERT_FALSE(HasFailure());
    WriteTrainingFolder(sheet);
    ASSERT_FALSE(HasFailure());

    std::string log;
    TrainingError error;
    ASSERT_TRUE(BuildClassifierData(folder_.string(), folder_.string(), log, error))
        << error.message;
    // 4 sizes times 5 8x16 kinds times 8 records gives 160; the 8x8 grid has 4 * 2 * 8 = 64.
    EXPECT_EQ(ShapeTemplateSet.tables[kGrid8x16].count, 4 * 5 * 8);
    EXPECT_EQ(ShapeTemplateSet.tables[kGrid8x8].count, 4 * 2 * 8);
    EXPECT_EQ(LRSymbolLists[0].rowCount, 2);
    // Row 1 of the rule list is 01 to 06, so position 1's third value is 06.
    EXPECT_EQ(LRSymbolLists[0].third[1][1], 6);

    // The files written, read back by the program's readers and written again are the same.
    const std::u16string xxx = WidePathFromHost((folder_ / "Xxxdata").string());
    const std::u16string notation = WidePathFromHost((folder_ / "Notation").string());
    std::vector<uint8_t> templates, descriptions, again;
    // The encoded images taken before writing must equal those taken after a write and a read, so
    // the readers keep everything the build made.
    ASSERT_TRUE(EncodeSymbolTemplates(ShapeTemplateSet, TypePartCounts, TypeDblwFlags,
                                      LRSymbolLists, templates));
    EncodeSymbolDescriptions(SymbolDescriptionSet, InkTargetTable, descriptions);
    ASSERT_TRUE(WriteSymbolTemplates(xxx.c_str()));
    ASSERT_TRUE(WriteSymbolDescriptions(notation.c_str()));
    FreeSymbolData();
    ASSERT_TRUE(ReadSymbolTemplates(xxx.c_str()));
    ASSERT_TRUE(ReadSymbolDescriptions(notation.c_str()));
    ASSERT_TRUE(EncodeSymbolTemplates(ShapeTemplateSet, TypePartCounts, TypeDblwFlags,
                                      LRSymbolLists, again));
    EXPECT_EQ(again, templates);
    EncodeSymbolDescriptions(SymbolDescriptionSet, InkTargetTable, again);
    EXPECT_EQ(again, descriptions);
    EXPECT_TRUE(TheRecordedUi().boxes.empty());

    // Every training sample's own group, and its own description.
    const std::vector<DescriptionRef> refs = Descriptions();
    ASSERT_EQ(refs.size(), 6u); // heads on lines and in spaces, rest, sharp, staccato, accent
    SegmentList a, b;
    for (size_t size = 0; size < sheet.size(); ++size) {
        for (const Sample& s : sheet[size]) {
            SCOPED_TRACE(s.kind + " of size " + std::to_string(size));
            if (kTemplateTypes.count(s.kind) != 0) {
                const int32_t grid = Is8x8(s.kind) ? kGrid8x8 : kGrid8x16;
                const TemplateTable& table = ShapeTemplateSet.tables[grid];
                // Groups follow training order. Per size come the 8x16 kinds in sheet order clefG,
                // clefF, rest, three, four, and the 8x8 kinds sharp, flat. The rest of size 2, for
                // example, is group 2 * 5 + 2 = 12.
                const int32_t group = static_cast<int32_t>(size) * (grid == kGrid8x8 ? 2 : 5) +
                                      (s.kind == "sharp"   ? 0
                                       : s.kind == "flat"  ? 1
                                       : s.kind == "clefG" ? 0
                                       : s.kind == "clefF" ? 1
                                       : s.kind == "rest"  ? 2
                                       : s.kind == "three" ? 3
                                                           : 4);
                const uint8_t* record =
                    table.records + group * 8 * TemplateRecordBytes(kTemplateGrids[grid]);
                ASSERT_EQ(record[0], kTypeCodes.at(s.kind));
                // Each training glyph must score at least 96 against its own group.
                if (grid == kGrid8x16)
                    EXPECT_GE(BestPrototypeScore(Sample16(s.glyph).data(), record), 96);
                else
                    EXPECT_GE(ScoreGridPrototype8(Sample8(s.glyph).data(), record + 6), 96);
            }
            // Heads are described twice: with a line through the middle as part 0, and with lines
            // along the edges as part 1. The other described kinds appear once, as part 0.
            std::vector<std::pair<Glyph, int32_t>> described; // glyph, part
            if (s.kind == "head") {
                described = {{WithStaveLines(s.glyph, true), 0},
                             {WithStaveLines(s.glyph, false), 1}};
            } else if (s.kind == "rest" || s.kind == "sharp" || s.kind == "staccato" ||
                       s.kind == "accent") {
                described = {{s.glyph, 0}};
            }
            for (const auto& [glyph, part] : described) {
                // Heads use Notehead, type 1, which is not in kTypeCodes.
                const int32_t type = s.kind == "head" ? 1 : kTypeCodes.at(s.kind);
                const auto own =
                    std::find_if(refs.begin(), refs.end(), [&](const DescriptionRef& r) {
                        return r.type == type && r.part == part;
                    });
                ASSERT_NE(own, refs.end());
                int32_t grade = 0;
                // Shaped with its type's ink target, a training glyph must score exactly 100
                // against its own description.
                EXPECT_EQ(MatchSymbolDescription(own->offset,
                                                 ShapeOf(glyph, InkTargetTable[type]).data(),
                                                 &grade, &a, &b),
                          100);
            }
        }
    }

    // The page's symbols: the right template group wins with at least 91.
    for (size_t stave = 0; stave < page.size(); ++stave) {
        // On the held-out page, the right type's best group must reach 91 and beat every other
        // type.
        for (const Sample& s : page[stave]) {
            SCOPED_TRACE(s.kind + " of stave " + std::to_string(stave));
            if (kTemplateTypes.count(s.kind) == 0)
                continue;
            const std::map<int32_t, int32_t> scores =
                GroupScores(s.glyph, Is8x8(s.kind) ? kGrid8x8 : kGrid8x16);
            const int32_t right = kTypeCodes.at(s.kind);
            EXPECT_GE(scores.at(right), 91);
            for (const auto& [type, score] : scores) {
                if (type != right) {
                    EXPECT_GT(scores.at(right), score) << "type " << type;
                }
            }
        }
    }

    // Heads score 90 or more against their position class; a rest or a sharp stays below 90
    // against every head description. Marks choose their own description.
    for (size_t stave = 0; stave < page.size(); ++stave) {
        for (const Sample& s : page[stave]) {
            SCOPED_TRACE(s.kind + " of stave " + std::to_string(stave));
            // Heads get the same hand-drawn stave lines as in training. Marks are shaped with ink
            // target -1, and every other kind with the head's ink target.
            std::vector<uint8_t> shape;
            if (s.kind == "headLine" || s.kind == "headSpace")
                shape = ShapeOf(WithStaveLines(s.glyph, s.kind == "headLine"), InkTargetTable[1]);
            else
                shape = ShapeOf(
                    s.glyph, s.kind == "staccato" || s.kind == "accent" ? -1 : InkTargetTable[1]);
            int32_t bestMark = -1, bestMarkScore = -1;
            for (const DescriptionRef& r : refs) {
                int32_t grade = 0;
                const int32_t score =
                    MatchSymbolDescription(r.offset, shape.data(), &grade, &a, &b);
                // The best typeface-253 description is the mark's choice; only type-1 descriptions
                // in typeface 255 go on to the head checks.
                if (r.typeface == 253 && score > bestMarkScore) {
                    bestMarkScore = score;
                    bestMark = r.type;
                }
                if (r.typeface != 255 || r.type != 1)
                    continue;
                if ((s.kind == "headLine" && r.part == 0) ||
                    (s.kind == "headSpace" && r.part == 1)) {
                    EXPECT_GE(score, 90);
                }
                if (s.kind == "rest" || s.kind == "sharp") {
                    EXPECT_LT(score, 90) << "part " << r.part;
                }
            }
            if (s.kind == "staccato" || s.kind == "accent") {
                EXPECT_EQ(bestMark, kTypeCodes.at(s.kind));
            }
        }
    }

    // The statistics pass reported every description and its accuracy.
    EXPECT_NE(log.find("Group score thresholds - safe: "), std::string::npos);
    // The log must show the thresholds, a correct choice and the accuracy line, and it is printed
    // for reading.
    EXPECT_NE(log.find("CORRECT! - Chose Type"), std::string::npos);
    EXPECT_NE(log.find("\nAlgorithm Performance - Accuracy: "), std::string::npos);
    std::printf("%s", log.c_str());
}

} // namespace
