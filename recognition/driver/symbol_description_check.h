#pragma once
// The structural check of "Notation" at load: the description and prototype blocks are walked by
// lengths taken from the file, so every length, count and offset is proven to stay inside its
// block before any matcher walks them. A file that fails is refused as damaged.

#include "recognition/driver/symbol_data.h"

// True when, for the set's counts:
//  - every description has a length of at least its head, end entry and prototype count, and
//    lies within the description block;
//  - every entry has a length of at least 2, the data its code needs, and ends within its
//    description; the end entry is followed by the prototype count and its offsets within the
//    description;
//  - every prototype offset is the start of a prototype record;
//  - every prototype record lies within the prototype block, and its run lists (at least 4
//    bytes each, whole runs) within the record.
bool SymbolDescriptionsWellFormed(const SymbolDescriptionSetRecord& set);
