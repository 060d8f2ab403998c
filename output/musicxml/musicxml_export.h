#pragma once
// MusicXML export: the open score as one MusicXML 2.0 partwise document, one part a musical
// staff (slot 0 holds the page texts), measures lined up across the parts by the bar index.
//
// BuildMusicXmlDocument makes the document in memory (throws CNiffWriterError when the
// streams cannot be exported consistently); ExportMusicXml writes it to a file, replacing any
// file there only once the new one is complete, and reports failure with message 10291.

#include <cstdint>
#include <string>

constexpr int32_t kMsgMusicXmlFailed = 10291;

std::string BuildMusicXmlDocument();
bool ExportMusicXml(const char16_t* path);

// What a staff's part is played with: its names, MIDI program (1-based) and channel, whether
// it is a percussion part and its transposition in semitones.
struct PartInstrument {
    std::u16string name, abbreviation;
    int32_t program = 1;
    int32_t channel = 1;
    bool percussion = false;
    int32_t transposition = 0;
};
// channelCounter hands out the channels of pitched parts (1, 2 ... 9, 11 ... 16).
PartInstrument PartInstrumentInfo(int32_t staff, int32_t* channelCounter);
