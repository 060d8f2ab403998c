/*
 * Removes one of each pair of overlapping records in a stave group, comparing items by class:
 * symbols, the note classes from kItemHead to kItemDots, which all index page.notes, and marks,
 * indexed as one flat count through every note's marks. For each class pair in kClassPairs,
 * ResolveOverlappingRecords gathers an item's conflicting rivals through ItemsConflict, weighs
 * them with ItemConflictScore (lower wins) and removes either the rivals or the item. Each removal
 * shifts later indices, so it is logged in a RemovalList, and AdjustIndex and the outer loop move
 * their indices past it.
 */
#include "recognition/reading/overlap_resolution.h"

#include "recognition/interpret/record_removal.h"
#include "recognition/interpret/stave_units.h"
#include "recognition/reading/interpretation_stages.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Kinds 1 to 8 are clefs here.
bool IsClef(int32_t kind) {
    return kind >= 1 && kind <= 8;
}
bool IsKeyAccidental(int32_t kind) {
    return kind == kSymbolFlatKey || kind == kSymbolSharpKey;
}
bool IsBarline(int32_t kind) {
    return kind >= kSymbolBarlineFirst && kind <= kSymbolBarlineLast;
}
bool IsTimeDigit(int32_t kind) {
    return kind >= kSymbolDigitFirst && kind <= kSymbolDigitLast;
}
// Key accidentals and barlines stay whatever they overlap.
bool IsProtectedSymbol(int32_t kind) {
    return IsKeyAccidental(kind) || IsBarline(kind);
}
constexpr int16_t kStaveEndSymbol = 56;

bool IsNoteClass(int32_t itemClass) {
    return itemClass >= kItemHead && itemClass <= kItemDots;
}

struct MarkRef {
    int32_t note, mark;
};

// The note and the place of mark index, counted through the notes in order.
MarkRef FindMark(const PageArrays& page, int32_t index) {
    // Example: mark counts 2, 0, 3 and index 3: note 0 leaves 1, note 1 leaves 1, note 2 gives {2,
    // 1}. An index past all marks gives {-1, -1}.
    for (int32_t n = 0; n < page.noteCount; ++n) {
        if (index < page.notes[n].markCount)
            return {n, index};
        index -= page.notes[n].markCount;
    }
    return {-1, -1};
}

// Flat index of the note's first mark: the sum of the mark counts of the notes before it.
int32_t FirstMarkOf(const PageArrays& page, int32_t note) {
    int32_t first = 0;
    for (int32_t n = 0; n < note; ++n)
        first += page.notes[n].markCount;
    return first;
}

// A mark counts as certain when its note does.
bool ItemCertain(const PageArrays& page, int32_t itemClass, int32_t index) {
    if (itemClass == kItemSymbol)
        return page.symbols[index].priority >= kRecogniserSource;
    if (itemClass == kItemMark)
        return page.notes[FindMark(page, index).note].source >= kRecogniserSource;
    return page.notes[index].source >= kRecogniserSource;
}

// Each item class maps to the part code one below it, so the classes must stay one above their
// part codes in GetNotePartBounds.
PartBox ItemBox(const PageArrays& page, int32_t firstStave, int32_t itemClass, int32_t index) {
    return GetNotePartBounds(page, firstStave, index, itemClass - 1);
}

// Either empty marker counts: kEmptyPartBound or a left of -1.
bool BoxEmpty(const PartBox& box) {
    return box.left == kEmptyPartBound || box.left == -1;
}

// One removal, as the running indices see it: items of class `removedClass` from `index` on
// for `count` places (a note takes its marks along, which the marks' class sees as a second
// removal).
struct Removal {
    int32_t itemClass;
    int32_t index;
    int32_t count;
};

// Whether two classes index the same array.
bool SameArray(int32_t a, int32_t b) {
    // All note classes index page.notes, so a head removal shifts stem and dots indices too.
    return a == b || (IsNoteClass(a) && IsNoteClass(b));
}

// Moves an index of class itemClass past a removal; false when the removal took the item.
bool AdjustIndex(int32_t itemClass, int32_t& index, const Removal& removal) {
    // Example: removal {head, 3, 1}: index 2 stays, 3 was taken, 5 becomes 4; a mark index is
    // untouched by it.
    if (!SameArray(itemClass, removal.itemClass) || index < removal.index)
        return true;
    if (index < removal.index + removal.count)
        return false;
    index -= removal.count;
    return true;
}

struct RemovalList {
    Removal items[kMaxItemConflicts + 2];
    int32_t count = 0;
    void Add(int32_t itemClass, int32_t index, int32_t n) {
        // Empty removals are skipped, and once the list is full later removals are not recorded.
        if (n > 0 && count < int32_t(sizeof items / sizeof items[0]))
            items[count++] = {itemClass, index, n};
    }
};

void RemoveSymbolAt(PageArrays& page, int32_t index, RemovalList& removed) {
    RemoveSymbolRecord(page.symbols, page.symbolCount, index);
    removed.Add(kItemSymbol, index, 1);
}

// Removes the item and what goes with it, recording every removal in order.
void RemoveConflictItem(PageArrays& page, int32_t itemClass, int32_t index, RemovalList& removed) {
    if (itemClass == kItemSymbol) {
        // Copied, as the accidental removals below shift the array under index.
        const SymbolRecord symbol = page.symbols[index];
        if (IsClef(symbol.kind) || symbol.kind == kStaveEndSymbol) {
            // The key signature that follows a clef goes with it, up to the next clef.
            int32_t limit = INT32_MAX;
            // limit is the left of the nearest clef or stave-end symbol to its right on the same
            // stave, INT32_MAX when none.
            for (int32_t i = 0; i < page.symbolCount; ++i) {
                const SymbolRecord& s = page.symbols[i];
                if (s.stave == symbol.stave && s.left > symbol.left &&
                    (IsClef(s.kind) || s.kind == kStaveEndSymbol))
                    limit = std::min<int32_t>(limit, s.left);
            }
            for (int32_t i = 0; i < page.symbolCount; ++i) {
                const SymbolRecord& s = page.symbols[i];
                if (IsKeyAccidental(s.kind) && s.stave == symbol.stave && s.left > symbol.left &&
                    s.right < limit) {
                    // An accidental before index shifts it down by one; --i then re-reads slot i.
                    if (i < index)
                        --index;
                    RemoveSymbolAt(page, i, removed);
                    --i;
                }
            }
        }
        RemoveSymbolAt(page, index, removed);
    } else if (itemClass == kItemHead) {
        // Mark count and first flat index are read before the note goes, because its marks leave
        // with it; both removals are logged so mark indices move past them.
        const int32_t marks = page.notes[index].markCount;
        const int32_t first = FirstMarkOf(page, index);
        RemoveNoteRecord(page.notes, page.noteCount, index);
        removed.Add(kItemHead, index, 1);
        removed.Add(kItemMark, first, marks);
    } else if (itemClass == kItemMark) {
        const MarkRef ref = FindMark(page, index);
        // An index past every mark removes nothing.
        if (ref.note < 0)
            return;
        RemoveNoteMark(page.notes[ref.note], ref.mark);
        removed.Add(kItemMark, index, 1);
    }
}

// Whether the item may be removed by the pass.
bool Removable(const PageArrays& page, int32_t itemClass, int32_t index) {
    // Protected symbols and the stem, no-part and dots classes are never removed here.
    if (itemClass == kItemSymbol)
        return !IsProtectedSymbol(page.symbols[index].kind);
    return itemClass == kItemHead || itemClass == kItemMark;
}

struct Conflict {
    int32_t index;
    int32_t score;
};

// Pairs of item class codes, run in this order; each pair finishes before the next starts, so
// earlier removals shape later passes.
constexpr int32_t kClassPairs[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4},
                                      {1, 6}, {2, 6}, {4, 6}, {6, 6}};

} // namespace

// Note classes count notes, the mark class counts all notes' marks together, any other class
// counts 0.
int32_t CountItemsOfClass(const PageArrays& page, int32_t itemClass) {
    if (itemClass == kItemSymbol)
        return page.symbolCount;
    if (IsNoteClass(itemClass))
        return page.noteCount;
    if (itemClass == kItemMark) {
        int32_t marks = 0;
        for (int32_t n = 0; n < page.noteCount; ++n)
            marks += page.notes[n].markCount;
        return marks;
    }
    return 0;
}

int32_t GetItemStaveNumber(const PageArrays& page, int32_t itemClass, int32_t index) {
    if (itemClass == kItemSymbol)
        return page.symbols[index].stave;
    if (itemClass == kItemMark)
        return page.notes[FindMark(page, index).note].stave;
    return page.notes[index].stave;
}

bool AreItemsOnNearStaves(const PageArrays& page, int32_t classA, int32_t a, int32_t classB,
                          int32_t b) {
    // Near means stave numbers differ by at most one.
    return std::abs(GetItemStaveNumber(page, classA, a) - GetItemStaveNumber(page, classB, b)) < 2;
}

int32_t ItemConflictScore(const PageArrays& page, int32_t firstStave, int32_t itemClass,
                          int32_t index) {
    // Lower scores win. Dead records score 65536 and lose; key accidentals, clefs within one stave
    // height of the stave's left, heads of grade -4096, no-part and dots score -65536, stems
    // -131072.
    switch (itemClass) {
    case kItemSymbol: {
        const SymbolRecord& symbol = page.symbols[index];
        if (symbol.grade > kLiveGrade)
            return 65536;
        if (IsKeyAccidental(symbol.kind))
            return -65536;
        if (IsClef(symbol.kind)) {
            const int32_t s =
                FindStaveInGroup(page.staves, page.staveCount, firstStave, symbol.stave);
            if (s >= 0) {
                const StaveRecord& stave = page.staves[s];
                if (symbol.left <= stave.left + (stave.bottom - stave.top))
                    return -65536; // the clef at the start of the stave
            }
        }
        if (symbol.kind >= 70 && symbol.kind <= 74)
            return 5;
        return symbol.grade - SymbolSupportScore(page, index);
    }
    case kItemHead: {
        const NoteRecord& note = page.notes[index];
        if (note.grade > kLiveGrade)
            return 65536;
        if (note.grade == -4096)
            return -65536;
        return note.grade - NoteSupportScore(page, index);
    }
    case kItemStem:
        return -131072;
    case kItemNoPart:
    case kItemDots:
        return -65536;
    case kItemMark: {
        const MarkRef ref = FindMark(page, index);
        const NoteRecord& note = page.notes[ref.note];
        const NoteMark& mark = note.marks[ref.mark];
        // Gap between mark and note, negative when they overlap. Example: note 100 to 120 and a
        // mark from 130: gap 10, score -32758, so nearer marks score lower.
        const int32_t gap = mark.left > note.left ? mark.left - note.right : note.left - mark.right;
        return -32768 + gap;
    }
    default:
        return 65536;
    }
}

bool ItemsConflict(const PageArrays& page, int32_t firstStave, int32_t classA, int32_t a,
                   int32_t classB, int32_t b) {
    // Certain items never conflict, whatever their boxes.
    if (ItemCertain(page, classA, a) || ItemCertain(page, classB, b))
        return false;
    const int32_t kindA = classA == kItemSymbol ? page.symbols[a].kind : -1;
    const int32_t kindB = classB == kItemSymbol ? page.symbols[b].kind : -1;
    auto quietDigit = [&](int32_t itemClass, int32_t i, int32_t kind) {
        return itemClass == kItemSymbol && IsTimeDigit(kind) && page.symbols[i].grade <= -64;
    };
    // Time digits of grade -64 or below, barlines, and kinds 70 to 74 on heads of type 5 or below
    // are all passed over.
    if (quietDigit(classA, a, kindA) || quietDigit(classB, b, kindB))
        return false;
    if (IsBarline(kindA) || IsBarline(kindB))
        return false;
    auto restOnHead = [&](int32_t kind, int32_t otherClass, int32_t other) {
        return kind >= 70 && kind <= 74 && otherClass == kItemHead && page.notes[other].type <= 5;
    };
    if (restOnHead(kindA, classB, b) || restOnHead(kindB, classA, a))
        return false;
    // kind is -1 for non-symbols, so a clef never conflicts with a note part or mark either.
    if (IsClef(kindA) != IsClef(kindB) && (IsClef(kindA) || IsClef(kindB)))
        return false;
    if (classA >= kItemHead && classA <= kItemNoPart && classB >= kItemHead &&
        classB <= kItemNoPart)
        return false;
    if (IsTimeDigit(kindA) && IsTimeDigit(kindB) &&
        page.symbols[a].topPos != page.symbols[b].topPos)
        return false;
    // Marks of notes that overlap horizontally on one stave do not conflict with each other.
    if (classA == kItemMark && classB == kItemMark) {
        const NoteRecord& na = page.notes[FindMark(page, a).note];
        const NoteRecord& nb = page.notes[FindMark(page, b).note];
        if (na.stave == nb.stave && na.left <= nb.right && na.right >= nb.left)
            return false;
    }
    const PartBox boxA = ItemBox(page, firstStave, classA, a);
    const PartBox boxB = ItemBox(page, firstStave, classB, b);
    if (BoxEmpty(boxA) || BoxEmpty(boxB))
        return false;
    // A mark conflicts with a head only if it spans the head's centre column.
    auto coversCentre = [](const PartBox& mark, const PartBox& head) {
        const int32_t centre = (head.left + head.right) / 2;
        return mark.left <= centre && mark.right >= centre;
    };
    if (classA == kItemMark && classB == kItemHead && !coversCentre(boxA, boxB))
        return false;
    if (classB == kItemMark && classA == kItemHead && !coversCentre(boxB, boxA))
        return false;
    // Strict overlap: boxes from 10 to 20 and from 20 to 30 share an edge but do not conflict.
    return boxA.left < boxB.right && boxA.right > boxB.left && boxA.top < boxB.bottom &&
           boxA.bottom > boxB.top;
}

void ResolveOverlappingRecords(PageArrays& page, int32_t firstStave) {
    Conflict conflicts[kMaxItemConflicts];
    for (const auto& pair : kClassPairs) {
        const int32_t classA = pair[0];
        const int32_t classB = pair[1];
        int32_t i = 0;
        // Counts are re-read each round because removals shrink the arrays.
        while (i < CountItemsOfClass(page, classA)) {
            const int32_t score = ItemConflictScore(page, firstStave, classA, i);
            int32_t found = 0;
            // 64 bits keep a sum of up to kMaxItemConflicts scores of 131072 in size within range.
            int64_t sum = 0;
            const int32_t others = CountItemsOfClass(page, classB);
            for (int32_t j = 0; j < others && found < kMaxItemConflicts; ++j) {
                if ((classA == classB && i == j) ||
                    !AreItemsOnNearStaves(page, classA, i, classB, j))
                    continue;
                if (!ItemsConflict(page, firstStave, classA, i, classB, j))
                    continue;
                conflicts[found] = {j, ItemConflictScore(page, firstStave, classB, j)};
                sum += conflicts[found].score;
                ++found;
            }
            RemovalList removed;
            bool selfRemoved = false;
            // The integer mean decides. Example: score -10 against rivals 0 and 4: mean 2, the
            // rivals go; against rivals -20 and -30, mean -25, item i goes if removable.
            if (found > 0 && score < sum / found) {
                for (int32_t k = 0; k < found; ++k) {
                    int32_t j = conflicts[k].index;
                    bool present = true;
                    // Each rival index is moved past this round's earlier removals; a rival
                    // already taken, such as a key accidental removed with its clef, is skipped.
                    for (int32_t r = 0; r < removed.count && present; ++r)
                        present = AdjustIndex(classB, j, removed.items[r]);
                    if (!present || !Removable(page, classB, j))
                        continue;
                    // Marks go as rivals only when class A is the no-part or mark class.
                    if (classB == kItemMark && classA != kItemNoPart && classA != kItemMark)
                        continue;
                    RemoveConflictItem(page, classB, j, removed);
                }
            } else if (found > 0 && Removable(page, classA, i)) {
                RemoveConflictItem(page, classA, i, removed);
            }
            // The loop goes on with the item after i, or with the one that took i's place.
            for (int32_t r = 0; r < removed.count; ++r) {
                const Removal& removal = removed.items[r];
                if (!SameArray(classA, removal.itemClass))
                    continue;
                // Example: i = 5 and a removal {class A, 2, 1} give i = 4. When a removal covers
                // i, i jumps to its start and is not advanced, so the item now there is scored
                // next.
                if (!selfRemoved && removal.index <= i && i < removal.index + removal.count) {
                    selfRemoved = true;
                    i = removal.index;
                } else if (removal.index < i) {
                    // The min stops i dropping below the removal's start when a range reaches past
                    // it.
                    i -= std::min(removal.count, i - removal.index);
                }
            }
            if (!selfRemoved)
                ++i;
        }
    }
}
