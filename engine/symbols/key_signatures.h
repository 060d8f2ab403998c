#pragma once
// Key-signature grouping: sharps or flats that step as a key signature does (sharps down a
// fourth or up a fifth, flats up a fourth or down a fifth) are chained left to right and each
// chain becomes one key-signature symbol (501-507 or 511-517); every key signature is then
// linked to the clef shapes that could start its stave. Where the row's last accidental is also
// a note's, both readings stay, in conflict, for the link pruning to settle.
//
// Reads: EngineSymbols, LinkStore. Writes: EngineSymbols, LinkStore.

#include <cstdint>

// The page stage, after the accidentals were linked to their noteheads.
void GroupKeySignatures();

// A live sharp or flat on a stave's positions -5..5.
int32_t IsKeySignatureCandidate(int32_t index);
// The key signature of members (1 to 7, left to right), with its link node; its value is the
// members' mean distance weighted by how evenly they are spaced.
int32_t AddKeySignatureSymbol(const int32_t* members, int32_t count, bool sharps);
// Hands each member's conflict links to a and b (each when not -1) and deletes the members.
void ReplaceMembersByGroup(const int32_t* members, int32_t count, int32_t a, int32_t b);
void LinkKeySignaturesToClefs();
