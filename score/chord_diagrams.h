#pragma once
// The guitar chord diagram and chord symbol of a chord text token (text kind 14): three
// diagram bytes after the x and y offsets, then two chord-symbol bytes.

#include <cstdint>

// out[0] = base fret, out[1..6] = the six string values. False when token is not a chord
// diagram token.
bool UnpackChordDiagram(const uint8_t* token, uint8_t out[7]);
// Writes the base fret and string values into the diagram bytes and the grid flag; keeps the
// name flag. False when token is not a chord diagram token.
bool PackChordDiagram(uint8_t* token, bool grid, const uint8_t values[7]);

// Accessors on the token at EditorTokenPointer; getters give 0 and the setter changes nothing
// when it is not a chord diagram token.
int32_t GetChordGridFlag();
int32_t GetChordNameFlag();
int32_t GetChordRoot();
int32_t GetChordType();
int32_t GetChordBass();
void SetChordSymbol(bool nameFlag, int32_t root, int32_t type, int32_t bass);
