#pragma once
// ResolveOverlappingRecords: the general conflict pass of the stave-group pipeline. It sees the
// group's records in six classes: 1 the symbols; 2 to 5 the notes through parts 1 to 4 of their
// outline (GetNotePartBounds part = class - 1: head, stem, none, dots); 6 the marks of all notes,
// counted through the notes in order. Where an item's box overlaps others of a class pair, the
// side with the worse (higher) average score goes.

#include "score/page_arrays.h"

#include <cstdint>

enum ItemClass : int32_t {
    kItemSymbol = 1,
    kItemHead = 2,
    kItemStem = 3,
    kItemNoPart = 4,
    kItemDots = 5,
    kItemMark = 6,
};

// Conflicts kept for one item; further ones are not weighed.
constexpr int32_t kMaxItemConflicts = 1024;

void ResolveOverlappingRecords(PageArrays& page, int32_t firstStave);

int32_t CountItemsOfClass(const PageArrays& page, int32_t itemClass);
int32_t GetItemStaveNumber(const PageArrays& page, int32_t itemClass, int32_t index);
// True when the two items' stave numbers differ by less than 2.
bool AreItemsOnNearStaves(const PageArrays& page, int32_t classA, int32_t a, int32_t classB,
                          int32_t b);
// Lower means more trustworthy.
int32_t ItemConflictScore(const PageArrays& page, int32_t firstStave, int32_t itemClass,
                          int32_t index);
bool ItemsConflict(const PageArrays& page, int32_t firstStave, int32_t classA, int32_t a,
                   int32_t classB, int32_t b);
