#pragma once
// The data start-up loads: the program's lookup tables, the shape classifier's data, the text
// tables and text-character definitions, the region textures and the MIDI output.

// Loads everything in order; a fatal failure (no memory, a missing text table or classifier
// file) has been reported and sets QuitRequested.
void LoadTextTables();
