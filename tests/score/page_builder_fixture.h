#pragma once
// Recognised pages built by hand for the tests of the page builder, the page pass and the
// merge: staves, symbols, notes and text items placed as recognition would leave them.

#include "score/page_arrays.h"
#include "score_fixture.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace page_builder_test {

// 300 dpi; stave s (from 0) of group g spans x 50..1200 with its top line at 100 + 100 * s
// + 400 * g, 10 pixels between lines.
constexpr int32_t kDpi = 300;
int16_t StaveTop(int32_t stave, int32_t group = 0);

struct TestPage {
    std::unique_ptr<PageArrays> arrays = std::make_unique<PageArrays>();

    void AddStave(int16_t group, int16_t position, int16_t lines = 5);
    SymbolRecord& AddSymbol(int16_t kind, int32_t value, int16_t stave, int16_t left,
                            int16_t topPos = 4, int16_t bottomPos = 12);
    NoteRecord& AddNote(int16_t stave, int16_t left, int32_t type, int16_t pitchPos,
                        bool stemDown = false);
    // A text item and a mark on note naming it.
    void AttachText(NoteRecord& note, const char16_t* text, int32_t type, int16_t left,
                    int16_t baseline);
    void AddTitle(const char16_t* text, int16_t left, int16_t baseline);
};

// The two-stave page the builder and merge tests share: clefs, 4/4 from digits, one bar of
// chords on each staff and a title; and the tokens it becomes.
TestPage TwoStavePage();
const Bytes& FirstStaffOfTwoStavePage();
const Bytes& SecondStaffOfTwoStavePage();
const Bytes& TitleOfTwoStavePage();

// A score model with "Advanced Correction" on, as recognition runs by default.
class RecognisedPageTest : public ScoreModelTest {
protected:
    void SetUp() override;
};

// Sets the page being recognised: slots, resolution, no anchors yet.
void StartRecognisedPage(int32_t slots);
Bytes PageStreamBytes(int32_t slot);
Bytes Concat(std::initializer_list<Bytes> parts);
// The tokens of a stream, one list of bytes each.
std::vector<Bytes> Tokens(const Bytes& stream);

} // namespace page_builder_test
