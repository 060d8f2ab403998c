#pragma once
// A small score file for the tests that drive the program.

#include <string>

// A one-page score for violin (a clef with its key and time, a quarter note, a barline),
// written with the score model's own writer in the test's process; backup writes it with the
// autosave's header.
void WriteSampleScore(const std::u16string& path, bool backup);
