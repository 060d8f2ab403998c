// Stand-ins for the record helpers of the interpretation that the clean-up passes call
// (recognition/reading/interpretation_stages.h), until the symbol interpretation builds them:
// each answers from the records' own fields. Plain definitions: the commit that brings one
// deletes it here.

#include "recognition/interpret/stave_units.h"
#include "recognition/reading/interpretation_stages.h"
#include "recognition/reading/stave_line_model.h"

// The head's box, the chosen stem's box and the marks' boxes, from the records' own fields.
PartBox GetNotePartBounds(const PageArrays& page, int32_t firstStave, int32_t index, int32_t part) {
    constexpr PartBox kEmpty = {kEmptyPartBound, kEmptyPartBound, kEmptyPartBound, kEmptyPartBound};
    if (part == kPartSymbolBox) {
        const SymbolRecord& symbol = page.symbols[index];
        const int32_t s = FindStaveInGroup(page.staves, page.staveCount, firstStave, symbol.stave);
        if (s < 0)
            return kEmpty;
        return {symbol.left, symbol.right,
                StavePositionToY(page.staves, page.staveCount, s, symbol.left, symbol.topPos),
                StavePositionToY(page.staves, page.staveCount, s, symbol.left, symbol.bottomPos)};
    }
    if (part == kPartMark) {
        for (int32_t n = 0; n < page.noteCount; ++n) {
            const NoteRecord& note = page.notes[n];
            if (index < note.markCount) {
                const NoteMark& mark = note.marks[index];
                return {mark.left, mark.right, mark.top, mark.bottom};
            }
            index -= note.markCount;
        }
        return kEmpty;
    }
    const NoteRecord& note = page.notes[index];
    const int32_t space = note.staveSpace > 0 ? note.staveSpace : 1;
    if (part == kPartNotehead)
        return {note.left, note.right, note.top, note.top + space};
    if (part == kPartStem) {
        const int32_t length =
            note.stemDown != 0 ? (note.stemOnRight != 0 ? note.stemDownRight : note.stemDownLeft)
                               : (note.stemOnRight != 0 ? note.stemUpRight : note.stemUpLeft);
        if (length < 1)
            return kEmpty;
        const int32_t x = note.stemOnRight != 0 ? note.right - 2 : note.left;
        const int32_t reach = length * space + space / 2;
        if (note.stemDown != 0)
            return {x, x + 2, note.top + space, note.top + space + reach};
        return {x, x + 2, note.top - reach, note.top};
    }
    return kEmpty;
}

// The in-stave range of a stave by its line count: pitch positions (larger = higher) from the
// space below its bottom line to the space above its top line.
bool IsPosInStaveRange(const StaveRecord& stave, int32_t pitchPos) {
    static constexpr int32_t kRange[4][2] = {{9, 19}, {4, 16}, {6, 18}, {8, 20}};
    const int32_t lines = stave.lineCount;
    const int32_t* range = lines >= 1 && lines <= 3 ? kRange[lines] : kRange[0];
    const int32_t counted = lines >= 1 && lines <= 3 ? lines : 5;
    return pitchPos >= counted + 25 - range[1] && pitchPos <= counted + 25 - range[0];
}

int32_t NoteSupportScore(const PageArrays&, int32_t) {
    return 0;
}
int32_t SymbolSupportScore(const PageArrays&, int32_t) {
    return 0;
}
