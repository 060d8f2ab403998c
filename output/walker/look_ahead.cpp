/*
 * Answers look-ahead questions by making a short-lived reader, copying the asking walker's state
 * into it with StartFrom, and calling Read until one of its overrides sets Stopped. Each free
 * function pairs with one reader class. Every override calls the base handler first, so the copied
 * state keeps advancing as the walker's would, and then records its answer. The slur and tuplet
 * readers attach a watcher to the first spanner state they open and stop once it reports done.
 */
#include "output/walker/look_ahead.h"

#include "output/walker/export_error.h"

namespace {

// Takes the asking walker's state and stream and starts at record.
void StartFrom(CSGReader& reader, const CSGReader& walker, const uint8_t* record, int32_t staff) {
    // State is copied before the stream is set, so the reader starts at record with the walker's
    // stream end.
    reader.CopyStateFrom(walker);
    reader.SetStream(record, walker.StreamEnd, staff);
}

} // namespace

uint8_t CSGReaderBeam::CountBeam(int32_t beamVoice) {
    // A negative voice is read as voice 0.
    voice = beamVoice < 0 ? 0 : beamVoice;
    count = 0;
    // Read(0) includes the starting chord, so it is the first one counted.
    Read(0);
    return count;
}

void CSGReaderBeam::OnStem(const ChordEvent& chord) {
    CSGReader::OnStem(chord);
    if (chord.Voice != voice || chord.Grace)
        return;
    // A chord of the voice counts when it is beamed and is either the first or does not start a
    // new beam, so start, continue, continue, start gives 3. Other voices and grace chords are
    // passed over.
    if (chord.Beamed && (count == 0 || !chord.BeamStart))
        ++count;
    else
        Stopped = 1;
}

void CSGReaderBeam::OnBarline(int32_t code) {
    CSGReader::OnBarline(code);
    // A barline ends the count, so a beam is counted only within one bar.
    Stopped = 1;
}

CBeatCounter CSGReaderNextNote::ReadNextDuration() {
    duration = CBeatCounter();
    Read(0);
    return duration;
}

void CSGReaderNextNote::OnStem(const ChordEvent& chord) {
    CSGReader::OnStem(chord);
    // The first chord of any voice answers. If no chord comes before the reading stops, the
    // duration stays 0.
    duration = chord.TimeTaken();
    voice = chord.Voice;
    Stopped = 1;
}

void CSGReaderReadAhead::AttachWatcher(CNiffSymbolState* state) {
    // Only the first state opened gets the watcher; later spanners are read but not measured.
    if (attached || state == nullptr)
        return;
    attached = 1;
    state->watcher = &Watcher();
}

void CSGReaderReadAhead::DispatchEvent(const CNiffEvent& event) {
    if (Stopped)
        return;
    CSGReader::DispatchEvent(event);
    // Events after the stop are dropped, so nothing reaches the watcher once it is done.
    if (Watcher().done)
        Stopped = 1;
}

CBeatCounter CSGReaderSlur::MeasureLength() {
    Read(0);
    return watcher.length;
}

void CSGReaderSlur::ReadSlurRecord(const uint8_t* record) {
    OpenSlurState(DecodeSlurRecord(record, Staff, *this, true, false));
}

CNiffSymbolState* CSGReaderSlur::OpenSlurState(const SlurEvent& slur) {
    CNiffSymbolState* state = CSGReader::OpenSlurState(slur);
    AttachWatcher(state);
    return state;
}

uint8_t CSGReaderTuplet::CountNotes() {
    Read(0);
    // The count is clamped to 255 to fit the return type.
    return static_cast<uint8_t>(watcher.count > 255 ? 255 : watcher.count);
}

CNiffSymbolState* CSGReaderTuplet::OpenTupletState(const TupletEvent& tuplet) {
    CNiffSymbolState* state = CSGReader::OpenTupletState(tuplet);
    AttachWatcher(state);
    return state;
}

void CSGReaderTieEnd::OnChord(const ChordEvent& chord) {
    CSGReader::OnChord(chord);
    if (chord.Voice != voice || chord.Grace)
        return;
    // The first chord of the voice decides: any notehead with the key sets found, and reading
    // stops either way.
    for (int32_t i = 0; i < chord.NoteheadCount; ++i)
        if (TieKey(chord.Noteheads[i]) == tieKey)
            found = 1;
    Stopped = 1;
}

void CSGReaderTieEnd::OnRest(const RestEvent& rest) {
    CSGReader::OnRest(rest);
    if (rest.Voice == voice)
        Stopped = 1;
}

void CSGReaderStrings::Collect(std::vector<std::u16string>& list) {
    strings = &list;
    Read(0);
}

void CSGReaderStrings::OnText(CNiffDescriptionText& description) {
    // Only texts that use the string table are collected; without a list, nothing is kept.
    if (strings != nullptr && description.UsesStringTable())
        strings->push_back(description.text);
}

uint8_t CountBeam(const uint8_t* record, int32_t staff, int32_t voice, const CSGReader& walker) {
    CSGReaderBeam reader;
    StartFrom(reader, walker, record, staff);
    return reader.CountBeam(voice);
}

CBeatCounter GetNextNoteDuration(const uint8_t* record, int32_t staff, const CSGReader& walker) {
    CSGReaderNextNote reader;
    StartFrom(reader, walker, record, staff);
    return reader.ReadNextDuration();
}

CBeatCounter MeasureSlurLength(const uint8_t* record, int32_t staff, const CSGReader& walker) {
    CSGReaderSlur reader;
    StartFrom(reader, walker, record, staff);
    return reader.MeasureLength();
}

uint8_t CountTupletNodes(const uint8_t* record, int32_t staff, const CSGReader& walker) {
    CSGReaderTuplet reader;
    StartFrom(reader, walker, record, staff);
    return reader.CountNotes();
}

uint8_t FindTieEnd(const uint8_t* record, int32_t staff, int32_t tieKey, int32_t voice,
                   const CSGReader& walker) {
    CSGReaderTieEnd reader;
    StartFrom(reader, walker, record, staff);
    reader.voice = voice < 0 ? 0 : voice;
    reader.tieKey = tieKey;
    // The chord itself is passed over: the question is about what follows it. The reader may
    // come to the stream's end marker (stopping it) or, in a cut stream, to its end.
    try {
        reader.Read(1);
    } catch (const CNiffWriterError&) {
        // An export error while reading ahead answers 0, as if no tie end followed.
        return 0;
    }
    return reader.found;
}
