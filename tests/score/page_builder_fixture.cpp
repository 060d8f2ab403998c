/*
 * Builds recognised pages by hand for the page-builder tests. Each TestPage method appends one
 * record to the page's arrays, advances that array's count and places the record on the pixel grid
 * StaveTop defines. Symbols and notes name a stave by index and take their heights from StaveTop
 * of that index in group 0, so they line up with staves added in group 0 in order. TwoStavePage
 * assembles the shared page, and the three byte functions hold the streams it should become. The
 * remaining helpers read back what the builder wrote: a slot's stream as bytes, or cut into
 * tokens.
 */
#include "page_builder_fixture.h"

#include "platform/settings_groups.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

namespace page_builder_test {

// Top line in pixels. For example, stave 1 of group 1 is at 100 + 100 + 400 = 600, and stave 0 of
// group 0 is at 100.
int16_t StaveTop(int32_t stave, int32_t group) {
    return static_cast<int16_t>(100 + 100 * stave + 400 * group);
}

// The position is counted from 1 within its group, so the top is StaveTop(position - 1, group).
// Five lines give a bottom 40 pixels below the top. The line count picks the kind: 5 is five-line,
// 4 or 6 is tablature, and any other count is few-lines.
void TestPage::AddStave(int16_t group, int16_t position, int16_t lines) {
    StaveRecord& stave = arrays->staves[arrays->staveCount++];
    stave = StaveRecord{};
    stave.left = 50;
    stave.right = 1200;
    stave.top = StaveTop(position - 1, group);
    stave.bottom = static_cast<int16_t>(stave.top + 10 * (lines - 1));
    stave.lineCount = lines;
    stave.group = group;
    stave.groupPosition = position;
    stave.staveKind =
        lines == 5 ? kStaveFiveLine : (lines == 4 || lines == 6 ? kStaveTablature : kStaveFewLines);
    stave.lineSpacing = 10.0;
    stave.gapStart = stave.gapEnd = -1;
}

// Each symbol is 12 pixels wide. topLineY is StaveTop(stave) in group 0, which matches the stave
// added as AddStave(0, stave + 1). The stored record is returned so a test can adjust it.
SymbolRecord& TestPage::AddSymbol(int16_t kind, int32_t value, int16_t stave, int16_t left,
                                  int16_t topPos, int16_t bottomPos) {
    SymbolRecord& symbol = arrays->symbols[arrays->symbolCount++];
    symbol = SymbolRecord{};
    symbol.kind = kind;
    symbol.value = value;
    symbol.stave = stave;
    symbol.left = left;
    symbol.right = static_cast<int16_t>(left + 12);
    symbol.topPos = topPos;
    symbol.bottomPos = bottomPos;
    symbol.topLineY = StaveTop(stave);
    symbol.lineSpacing = 10;
    return symbol;
}

// Each pitch step is half a line space (5 pixels), and pitchPos 20 sits on the top line. For
// example, pitchPos 16 on stave 0 gives top 100 + 5 * 4 = 120 and bottom 130.
NoteRecord& TestPage::AddNote(int16_t stave, int16_t left, int32_t type, int16_t pitchPos,
                              bool stemDown) {
    NoteRecord& note = arrays->notes[arrays->noteCount++];
    note = NoteRecord{};
    note.stave = stave;
    note.left = left;
    note.right = static_cast<int16_t>(left + 12);
    note.top = static_cast<int16_t>(StaveTop(stave) + 5 * (20 - pitchPos));
    note.bottom = static_cast<int16_t>(note.top + 10);
    note.type = type;
    note.pitchPos = pitchPos;
    note.stemDown = stemDown ? 1 : 0;
    note.staveSpace = 10;
    note.staveTopY = StaveTop(stave);
    return note;
}

void TestPage::AttachText(NoteRecord& note, const char16_t* text, int32_t type, int16_t left,
                          int16_t baseline) {
    // The item takes the next free textChars index, and the mark stores that same index, which
    // links the note to its text.
    int32_t index = arrays->textCharCount++;
    TextCharRecord& item = arrays->textChars[index];
    item = TextCharRecord{};
    std::u16string t(text);
    std::copy(t.begin(), t.end(), item.text);
    item.type = type;
    item.left = left;
    item.right = static_cast<int16_t>(left + 10);
    item.top = static_cast<int16_t>(baseline - 12);
    item.bottom = baseline;
    item.baseline = baseline;
    NoteMark& mark = note.marks[note.markCount++];
    mark = NoteMark{};
    mark.kind = kMarkTextFirst;
    mark.objectIndex = index;
}

// The title word is 200 pixels wide and 30 tall, ending at its baseline. No note mark refers to
// it.
void TestPage::AddTitle(const char16_t* text, int16_t left, int16_t baseline) {
    TextWordRecord& word = arrays->textWords[arrays->textWordCount++];
    word = TextWordRecord{};
    std::u16string t(text);
    std::copy(t.begin(), t.end(), word.text);
    word.type = kTextItemTitle;
    word.left = left;
    word.right = static_cast<int16_t>(left + 200);
    word.top = static_cast<int16_t>(baseline - 30);
    word.bottom = baseline;
    word.baseline = baseline;
}

void RecognisedPageTest::SetUp() {
    // The base fixture's setup runs first. Then advanced correction is switched on, every voice is
    // read and tuplets are left without brackets.
    ScoreModelTest::SetUp();
    GeneralSettings.advancedCorrection = true;
    GeneralSettings.readOneVoiceOnly = false;
    GlobalSettings.bracketTuplets = false;
}

void StartRecognisedPage(int32_t slots) {
    RecognitionPageRecord.pageStaffSlots = slots;
    RecognitionPageRecord.resolution = kDpi;
    RecognitionPageRecord.anchorCount = 0;
}

// A slot with no stream reads as no bytes. Otherwise exactly PageStreamLengths[slot] bytes are
// copied.
Bytes PageStreamBytes(int32_t slot) {
    if (PageStreams[slot] == nullptr)
        return {};
    return Bytes(PageStreams[slot], PageStreams[slot] + PageStreamLengths[slot]);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Bytes> Tokens(const Bytes& stream) {
    std::vector<Bytes> tokens;
    // Each pass asks GetTokenLengthWithin for the length of the token at `at` under the current
    // StreamVersion. A zero length keeps the remaining bytes as one last piece and stops, so the
    // loop always ends and no byte is dropped.
    for (size_t at = 0; at < stream.size();) {
        int32_t length = GetTokenLengthWithin(
            stream.data() + at, static_cast<int32_t>(stream.size() - at), StreamVersion);
        if (length == 0) {
            tokens.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.end());
            break;
        }
        tokens.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(at) + length);
        at += static_cast<size_t>(length);
    }
    return tokens;
}

// The two-stave page the builder and merge tests share: clefs, 4/4 from digits, one bar of
// chords on each staff, and a title.
TestPage TwoStavePage() {
    TestPage page;
    // Both staves are in group 0, at tops 100 and 200. Each gets a symbol at x 60, two kind-36
    // symbols stacked at x 90 (positions 4..8 and 8..12) and a barline at 400. Stave 0 holds three
    // heads at x 150 (pitches 10, 12 and 14), then one at 220 and one at 290; stave 1 holds a
    // single head at 150.
    page.AddStave(0, 1);
    page.AddStave(0, 2);
    page.AddSymbol(2, 0, 0, 60, 2, 14);
    page.AddSymbol(36, 0, 0, 90, 4, 8);
    page.AddSymbol(36, 0, 0, 90, 8, 12);
    page.AddSymbol(kSymbolBarlineFirst, 0, 0, 400);
    page.AddSymbol(8, 0, 1, 60, 4, 10);
    page.AddSymbol(36, 0, 1, 90, 4, 8);
    page.AddSymbol(36, 0, 1, 90, 8, 12);
    page.AddSymbol(kSymbolBarlineFirst, 0, 1, 400);
    page.AddNote(0, 150, 5, 10);
    page.AddNote(0, 150, 5, 12);
    page.AddNote(0, 150, 5, 14);
    page.AddNote(0, 220, 5, 16);
    page.AddNote(0, 290, 6, 18);
    page.AddNote(1, 150, 7, 8);
    page.AddTitle(u"Sonata", 300, 200);
    return page;
}

const Bytes& FirstStaffOfTwoStavePage() {
    // The bytes are built on the first call, and the returned reference stays valid for the rest
    // of the run.
    static const Bytes bytes = {0x87, 0x04, 0x00, 0x15, 0x00, 0x2A, 0x00,       // position record
                                0x09, 0x00,                                     // treble clef
                                0x23, 0x05,                                     // 4/4
                                0x03, 0x80, 0x03, 0x80,                         // hidden bar starts
                                0x1C, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x0C, 0x0E, // quarter chord
                                0x0C, 0x14, 0x00, 0x00, 0x00, 0x10,             // quarter
                                0x0C, 0x18, 0x00, 0x00, 0x00, 0x12,             // half
                                0x00, 0x03, 0x80,                               // barline
                                0x80};
    return bytes;
}
const Bytes& SecondStaffOfTwoStavePage() {
    static const Bytes bytes = {0x87, 0x04, 0x00, 0x15, 0x00, 0x54, 0x00, 0x39, 0x00,
                                0x23, 0x05, 0x03, 0x80, 0x03, 0x80, 0x0C, 0x1C, 0x00,
                                0x00, 0x00, 0x08, 0x00, 0x03, 0x80, 0x80};
    return bytes;
}
const Bytes& TitleOfTwoStavePage() {
    // The title's characters take two bytes each, low byte first: 'S', 0, 'o', 0 and so on.
    static const Bytes bytes = {0x2F, 0x10, 0x00, 0x7F, 0x00, 0x54, 0x00, 'S', 0, 'o',
                                0,    'n',  0,    'a',  0,    't',  0,    'a', 0};
    return bytes;
}

} // namespace page_builder_test
