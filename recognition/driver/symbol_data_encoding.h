#pragma once
// The byte layouts of the shape classifier's two data files, little-endian without a magic
// number or version. Pure code without file access, so the build's resource tool writes the
// files with the same encoder the program uses.

#include "recognition/driver/symbol_data.h"

#include <cstdint>
#include <vector>

// "Xxxdata": the block count 2, the (8, 8) block, the (8, 16) block (the only tables the
// recognition stages read), the per-type part counts and DBLW flags, and the two LR symbol list
// sets. False (and out empty) when a value does not fit its field: more than 65,535 templates
// in a table or more than 128 rows in a set.
bool EncodeSymbolTemplates(const ShapeTemplateSetRecord& set, const int16_t* partCounts,
                           const uint8_t* dblwFlags, const LRSymbolListSet* lists,
                           std::vector<uint8_t>& out);

// "Notation": the description count and block, the prototype count and block, and the 256 ink
// targets.
void EncodeSymbolDescriptions(const SymbolDescriptionSetRecord& set, const int32_t* inkTargets,
                              std::vector<uint8_t>& out);
