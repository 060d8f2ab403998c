#include "output/musicxml/musicxml_export.h"

#include "document/score_file.h"
#include "document/score_pages.h"
#include "edit/instrument_abbreviation.h"
#include "output/musicxml/part_writer.h"
#include "output/musicxml/xml_writer.h"
#include "output/walker/bar_index.h"
#include "output/walker/export_error.h"
#include "output/walker/general_midi.h"
#include "pages/page_folders.h"
#include "platform/checked_file_io.h"
#include "platform/error_messages.h"
#include "score/neighbours/render.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cstdio>

namespace {

// Names for the General MIDI percussion keys 35 to 81 in key order; entry key - 35 names key.
const char* const kPercussionNames[47] = {"Acoustic Bass Drum",
                                          "Bass Drum 1",
                                          "Side Stick",
                                          "Acoustic Snare",
                                          "Hand Clap",
                                          "Electric Snare",
                                          "Low Floor Tom",
                                          "Closed Hi-Hat",
                                          "High Floor Tom",
                                          "Pedal Hi-Hat",
                                          "Low Tom",
                                          "Open Hi-Hat",
                                          "Low-Mid Tom",
                                          "Hi-Mid Tom",
                                          "Crash Cymbal 1",
                                          "High Tom",
                                          "Ride Cymbal 1",
                                          "Chinese Cymbal",
                                          "Ride Bell",
                                          "Tambourine",
                                          "Splash Cymbal",
                                          "Cowbell",
                                          "Crash Cymbal 2",
                                          "Vibraslap",
                                          "Ride Cymbal 2",
                                          "Hi Bongo",
                                          "Low Bongo",
                                          "Mute Hi Conga",
                                          "Open Hi Conga",
                                          "Low Conga",
                                          "Hi Timbale",
                                          "Low Timbale",
                                          "High Agogo",
                                          "Low Agogo",
                                          "Cabasa",
                                          "Maracas",
                                          "Short Whistle",
                                          "Long Whistle",
                                          "Short Guiro",
                                          "Long Guiro",
                                          "Claves",
                                          "Hi Wood Block",
                                          "Low Wood Block",
                                          "Mute Cuica",
                                          "Open Cuica",
                                          "Mute Triangle",
                                          "Open Triangle"};

// Title, composer, lyricist and copyright from the first page of the page texts.
struct ScoreHeaderTexts {
    std::u16string texts[4];
    bool found[4] = {};
};

ScoreHeaderTexts CollectScoreHeaderTexts() {
    ScoreHeaderTexts header;
    const uint8_t* at = ScoreStreams[0];
    if (at == nullptr)
        return header;
    const uint8_t* end = at + ScoreStreamLengths[0];
    while (at < end) {
        // A zero length would never advance, so the walk stops there instead of looping.
        int32_t length = GetTokenLengthWithin(at, static_cast<int32_t>(end - at), StreamVersion);
        if (length == 0)
            break;
        int32_t cls = TokenClass(at[0]);
        // Control tokens of kind 17 and above end the first page; only texts before that are read.
        if (cls == kTokenControl && (at[0] >> 3) >= 17)
            break; // the first page ends
        int32_t kind = at[0] >> 3;
        // Only the first text of each kind is kept; if MakeTextDescription gives nothing, that
        // slot stays open for a later text of the same kind.
        if (cls == kTokenText && kind >= 5 && kind <= 8 && !header.found[kind - 5]) {
            std::unique_ptr<CNiffDescriptionText> text = MakeTextDescription(kind);
            if (text != nullptr) {
                text->Parse(at, 0, true);
                header.texts[kind - 5] = text->text;
                header.found[kind - 5] = true;
            }
        }
        at += length;
    }
    return header;
}

void WriteHeader(MusicXmlWriter& w, double tenthsPerUnit, int32_t millimeters) {
    w.WriteRaw("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n");
    w.WriteRaw("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\" "
               "\"http://www.musicxml.org/dtds/partwise.dtd\">\r\n");
    w.OpenElement("score-partwise version=\"2.0\"");
    // Texts not found are passed on as empty strings.
    ScoreHeaderTexts header = CollectScoreHeaderTexts();
    w.OpenElement("work");
    w.WriteTextElement("work-title", header.texts[0].c_str());
    w.CloseElement("work");
    w.OpenElement("identification");
    w.WriteTextElement("creator type=\"composer\"", header.texts[1].c_str(), "creator");
    w.WriteTextElement("creator type=\"poet\"", header.texts[2].c_str(), "creator");
    w.WriteTextElement("rights", header.texts[3].c_str());
    w.OpenElement("encoding");
    w.WriteAsciiElement("software", "Velmorane Staveglass");
    w.WriteAsciiElement("encoding-description", "MusicXML 2.0");
    w.CloseElement("encoding");
    w.WriteAsciiElement("source", "Scanned sheet music");
    w.CloseElement("identification");
    w.OpenElement("defaults");
    w.OpenElement("scaling");
    w.WriteIntElement("millimeters", millimeters);
    w.WriteIntElement("tenths", 400);
    w.CloseElement("scaling");
    w.OpenElement("page-layout");
    // Page sizes are scaled by tenthsPerUnit and truncated: with a 7 mm stave, tenthsPerUnit is 40
    // / 7, so a page height of 210 becomes 1200.
    w.WriteIntElement("page-height", static_cast<int32_t>(ScorePageHeight * tenthsPerUnit));
    w.WriteIntElement("page-width", static_cast<int32_t>(ScorePageWidth * tenthsPerUnit));
    w.CloseElement("page-layout");
    w.CloseElement("defaults");
}

void WriteScorePart(MusicXmlWriter& w, int32_t staff, const PartInstrument& info,
                    const CSGReaderIndexer& index, int32_t numbers[32]) {
    char id[32];
    // Part ids are "P" followed by the staff number, the same form the part elements use in
    // BuildMusicXmlDocument.
    std::snprintf(id, sizeof id, "P%d", static_cast<int>(staff));
    w.OpenElementWithAttribute("score-part id", id);
    w.WriteTextElement("part-name", info.name.c_str());
    w.WriteTextElement("part-abbreviation", info.abbreviation.c_str());
    DrumMap drums{};
    if (info.percussion) {
        FindGeneralMidiProgram(StaffNames[staff], nullptr, staff, &drums, nullptr);
        EnumerateDrumSounds(staff, index, numbers);
    }
    // Instrument ids add "-I" and a number, for example "P3-I2" for drum number 2 on staff 3; a
    // pitched part uses number 1.
    auto instrumentId = [&](int32_t n) {
        char text[48];
        std::snprintf(text, sizeof text, "P%d-I%d", static_cast<int>(staff), static_cast<int>(n));
        return std::string(text);
    };
    auto drumKey = [&](int32_t slot) {
        // The slot is clamped to the map's 32 entries; keys outside 1 to 127 fall back to 38.
        int32_t key = drums.notes[std::clamp(slot, 0, 31)];
        return key >= 1 && key <= 127 ? key : 38; // an unmapped position plays a snare
    };
    if (info.percussion) {
        // Every score-instrument element is written before any midi-instrument, the order the
        // score-part content takes in MusicXML. Slots whose drum number is 0 are skipped in both
        // loops, so the two lists match.
        for (int32_t slot = 0; slot < 32; ++slot) {
            if (numbers[slot] == 0)
                continue;
            w.OpenElementWithAttribute("score-instrument id", instrumentId(numbers[slot]).c_str());
            int32_t key = drumKey(slot);
            // Keys in the named range take their General MIDI name; others take the part name.
            if (key >= 35 && key <= 81)
                w.WriteAsciiElement("instrument-name", kPercussionNames[key - 35]);
            else
                w.WriteTextElement("instrument-name", info.name.c_str());
            w.CloseElement("score-instrument");
        }
        for (int32_t slot = 0; slot < 32; ++slot) {
            if (numbers[slot] == 0)
                continue;
            w.OpenElementWithAttribute("midi-instrument id", instrumentId(numbers[slot]).c_str());
            w.WriteIntElement("midi-channel", 10);
            w.WriteIntElement("midi-program", 1);
            // MusicXML counts the keys from 1.
            w.WriteIntElement("midi-unpitched", drumKey(slot) + 1);
            w.CloseElement("midi-instrument");
        }
    } else {
        w.OpenElementWithAttribute("score-instrument id", instrumentId(1).c_str());
        w.WriteTextElement("instrument-name", info.name.c_str());
        w.CloseElement("score-instrument");
        w.OpenElementWithAttribute("midi-instrument id", instrumentId(1).c_str());
        w.WriteIntElement("midi-channel", info.channel);
        w.WriteIntElement("midi-program", info.program);
        w.CloseElement("midi-instrument");
    }
    w.CloseElement("score-part");
}

} // namespace

// Gives a staff's name, abbreviation, MIDI program, channel and transposition. A staff with fewer
// than four lines or a drum program becomes percussion on channel 10 with program 1, unless it is
// tablature. Percussion staves leave the channel counter unchanged.
PartInstrument PartInstrumentInfo(int32_t staff, int32_t* channelCounter) {
    PartInstrument info;
    info.name = StaffNames[staff];
    if (const char16_t* abbreviation = GetStaffAbbreviation(staff))
        info.abbreviation = abbreviation;
    int8_t transposition = 0;
    int32_t program =
        FindGeneralMidiProgram(StaffNames[staff], &transposition, staff, nullptr, nullptr);
    info.transposition = transposition;
    bool tablature = StaffIsTablature(staff);
    bool drumEntry = program >= kPercussionProgramBase;
    if ((StaffLineCount(staff) < 4 || drumEntry) && !tablature) {
        info.percussion = true;
        info.channel = 10;
        info.program = 1;
        info.transposition = 0;
        return info;
    }
    // Tablature that would otherwise be percussion gets program 33 for four lines and 26
    // otherwise.
    if (StaffLineCount(staff) < 4 || drumEntry)
        program = StaffLineCount(staff) == 4 ? 33 : 26;
    info.program = std::clamp(program, 1, 128);
    // Pitched parts take channels in staff order, skipping 10, so a counter at 9 moves to 11. From
    // 16 on, every part shares channel 16, because the counter keeps growing past the clamp.
    int32_t channel = *channelCounter;
    info.channel = std::min(channel, 16);
    *channelCounter = channel == 9 ? 11 : channel + 1;
    return info;
}

std::string BuildMusicXmlDocument() {
    MusicXmlWriter w;
    w.out.reserve(1 << 16);
    CSGReaderIndexer index;
    index.BuildIndex();
    // At least one measure, even for an empty index.
    int32_t totalMeasures = std::max(1, index.GetTotalBarNumbers());
    // A score whose staves were never measured is scaled as a 7 mm stave.
    int32_t millimeters = AverageStaveHeight > 0 ? AverageStaveHeight : 7;
    // With the 7 mm default this is about 5.71 tenths per unit of page size.
    double tenthsPerUnit = 40.0 / millimeters;
    WriteHeader(w, tenthsPerUnit, millimeters);

    w.OpenElement("part-list");
    int32_t channels = 1;
    std::vector<PartInstrument> instruments;
    // Indexed by staff number, so entry 0 is unused; it is sized at least 1 so the vector is never
    // empty.
    std::vector<std::array<int32_t, 32>> drumNumbers(static_cast<size_t>(std::max(StaffCount, 1)));
    // Staff 0 is skipped, so instruments[staff - 1] belongs to staff; the parts loop below relies
    // on that.
    for (int32_t staff = 1; staff < StaffCount; ++staff) {
        instruments.push_back(PartInstrumentInfo(staff, &channels));
        drumNumbers[staff].fill(0);
        WriteScorePart(w, staff, instruments.back(), index, drumNumbers[staff].data());
    }
    w.CloseElement("part-list");

    // One lyric state is shared by all parts, in staff order.
    LyricState lyrics;
    for (int32_t staff = 1; staff < StaffCount; ++staff) {
        const PartInstrument& info = instruments[static_cast<size_t>(staff - 1)];
        char id[32];
        std::snprintf(id, sizeof id, "P%d", static_cast<int>(staff));
        w.OpenElementWithAttribute("part id", id);
        PartSettings settings;
        settings.staff = staff;
        settings.divisions = CalculateDivisions(staff, index);
        // Tablature gives sounding pitches (string tuning and fret): an instrument's written
        // transposition would move them away from what the frets play.
        settings.transposition = StaffIsTablature(staff) ? 0 : info.transposition;
        settings.totalMeasures = totalMeasures;
        settings.percussion = info.percussion;
        settings.tenthsPerUnit = tenthsPerUnit;
        // The part receives the same drum numbers its score-part listed.
        std::copy(drumNumbers[staff].begin(), drumNumbers[staff].end(), settings.instrumentBySlot);
        CSGReaderMusicXml part(w, settings, lyrics);
        part.WritePart(index);
        w.CloseElement("part");
    }
    w.CloseElement("score-partwise");
    return std::move(w.out);
}

bool ExportMusicXml(const char16_t* path) {
    // The current page is saved first, before the build reads the score streams.
    SaveCurrentPage(false, nullptr);
    std::string document;
    // Only CNiffWriterError is caught; it ends the export with a message before any file is
    // touched.
    try {
        document = BuildMusicXmlDocument();
    } catch (const CNiffWriterError&) {
        ShowResMessage(0, kMsgMusicXmlFailed);
        return false;
    }
    // A failed write shows the same message as a build error and leaves the score's name and title
    // unchanged.
    bool written = SaveFileReplacing(path, [&](CheckedFileOutput& out) {
        out.Bytes(document.data(), static_cast<int64_t>(document.size()));
        return out.Ok();
    });
    if (!written) {
        ShowResMessage(0, kMsgMusicXmlFailed);
        return false;
    }
    // The score keeps its own file: a later Save still writes the score file, not the export.
    GetBaseFileName(ScoreBaseName, path);
    UpdateOutputTitle(ScoreBaseName);
    MarkPagesUsed();
    return true;
}
