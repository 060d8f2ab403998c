/*
 * Gives the page builder the geometry it needs for noteheads: an ordering x for each note, taken
 * from its stem offset, a stable sort of head bytes, and the box and stem tests used to decide
 * whether two heads form one chord.
 */
#include "score/chord_notes.h"

#include "recognition/interpret/handwriting_modes.h"
#include "score/neighbours/tracks_handwriting.h"

#include <algorithm>
#include <utility>

int32_t GetNoteRecordX(const NoteRecord* notes, int32_t index, int32_t staveUnit) {
    const NoteRecord& note = notes[index];
    if (KRWResultsMode != 0 || ScoreCreationMode || note.type > 6)
        return note.left;
    uint16_t stem = note.stemDown != 0
                        ? (note.stemOnRight != 0 ? note.stemDownRightX : note.stemDownLeftX)
                        : (note.stemOnRight != 0 ? note.stemUpRightX : note.stemUpLeftX);
    // The low byte holds the stem offset plus 4 stave units. With staveUnit 3 and a low byte of
    // 14, a stem-left note orders at left + 2 and a stem-right one at right - 2.
    int32_t offset = stem & 0xFF;
    if (offset <= 0)
        return note.left;
    if (note.stemOnRight != 0)
        return note.right + 4 * staveUnit - offset;
    return note.left + offset - 4 * staveUnit;
}

void SortChordNotes(uint8_t* heads, int32_t count, int32_t staveKind, uint8_t* parallel) {
    auto key = [staveKind](uint8_t head) {
        return staveKind == kStaveTablature ? head >> 5 : head & 0x1F;
    };
    // A bubble sort that swaps only on a strictly greater key, so heads with equal keys keep their
    // order.
    for (int32_t pass = 0; pass + 1 < count; ++pass)
        for (int32_t i = 0; i + 1 < count - pass; ++i)
            if (key(heads[i]) > key(heads[i + 1])) {
                std::swap(heads[i], heads[i + 1]);
                if (parallel != nullptr)
                    std::swap(parallel[i], parallel[i + 1]);
            }
}

NoteOverlap TestNoteOverlap(const NoteRecord& a, const NoteRecord& b) {
    int32_t overlap = std::min(a.right, b.right) - std::max(a.left, b.left);
    if (overlap <= 0)
        return kNotesSeparate;
    int32_t narrower = std::min(a.right - a.left, b.right - b.left);
    // Exactly half counts as full overlap: boxes 10-20 and 15-30 overlap by 5, half the narrower
    // width of 10. Boxes that only touch give kNotesSeparate.
    return 2 * overlap >= narrower ? kNotesOverlap : kNotesPartlyOverlap;
}

bool StemsPointTogether(const NoteRecord& a, const NoteRecord& b) {
    return (a.stemDown != 0) == (b.stemDown != 0);
}

bool StemsMeet(const NoteRecord& a, const NoteRecord& b, int32_t staveUnit) {
    // A stem stands at the right of a stem-up head and at the left of a stem-down one; a head
    // pushed to the other side of the stem touches it with its other edge.
    auto stemX = [](const NoteRecord& n) { return n.stemDown != 0 ? n.left : n.right; };
    auto touches = [staveUnit](const NoteRecord& head, int32_t x) {
        return head.left - staveUnit <= x && x <= head.right + staveUnit;
    };
    // The test runs both ways, so either head may carry the stem.
    return touches(b, stemX(a)) || touches(a, stemX(b));
}
