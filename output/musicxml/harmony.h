#pragma once
// Chord symbols as MusicXML harmony elements: root, kind, bass and the degrees that the
// chord's suffix adds, alters or leaves out.

class MusicXmlWriter;

#include <cstdint>

// Writes the harmony of a chord-symbol text record; a pitch or chord type the tables cannot
// place throws CNiffWriterError.
void WriteHarmonyXml(MusicXmlWriter& writer, const uint8_t* record);
