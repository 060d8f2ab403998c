#pragma once
// CSGReader, the score walker: reads the token stream of one staff record by record and turns
// each record into a call of one of its virtual operations. Every exporter and analyser of the
// score output derives from it and overrides what it cares about.
//
// While it reads, the walker keeps exact musical time in its StaffClock, tests every chord and
// rest against the bar (a chord or rest that would cross the barline is dropped with the rest
// of the bar's notes, rests and spans), pads incomplete bars with rests at each barline and
// offers small events to the open spanner states. A base walker reads one bar: the bar end
// (0x80), page end (0x88) and stream end (0x90) stop it; readers that read further override
// those operations.
//
// The loop is bounded by the stream's end: a record that would run past it is an export error
// (CNiffWriterError code 0), never a read beyond the buffer.
//
// Files: beat_counter (time), staff_clock, record_decoders, note_def (spelled pitches),
// text_records and text_descriptions, symbol_states (open spanners), walker (this),
// look_ahead (readers that answer questions about what follows), bar_index, bar_padders,
// tempo_words.

#include "output/walker/record_decoders.h"
#include "output/walker/staff_clock.h"
#include "output/walker/symbol_states.h"
#include "output/walker/text_descriptions.h"
#include "output/walker/text_records.h"

#include <cstdint>
#include <vector>

class CSGReader {
public:
    StaffClock Clock;
    const uint8_t* StreamStart = nullptr;
    const uint8_t* Current = nullptr;
    const uint8_t* StreamEnd = nullptr; // one past the last byte the walker may read
    uint8_t Stopped = 0;
    uint8_t BarHasNotes = 0;  // a chord or rest advanced a voice in this bar
    uint8_t PitchedStaff = 0; // set by the last clef: G, F, C or tablature on a real staff
    SymbolStateList OpenStates;
    int32_t Staff = 0;
    uint8_t BarOverfull = 0;   // a chord or rest of this bar did not fit
    uint8_t BarHasRecords = 0; // a record of class 1-7 since the last bar end

    CSGReader() = default;
    // A plain walker standing where other stands (clock, queue, stream, flags, cloned open
    // states); its operations are the base ones, so what it does has no output.
    CSGReader(const CSGReader& other);
    CSGReader& operator=(const CSGReader&) = delete;
    virtual ~CSGReader() = default;

    // The stream of a staff slot from position to the end of ScoreStreams[staff]. A staff
    // outside 0..StaffCount-1, or a position outside that stream, throws CNiffWriterError.
    void SetStream(const uint8_t* position, int32_t staff);
    // The same over another buffer (a copy being rewritten, a page stream) ending at end.
    void SetStream(const uint8_t* position, const uint8_t* end, int32_t staff);
    // The record loop; skip passes over that many records first.
    void Read(int32_t skip = 0);
    // Takes other's open states (cloned), id counters, clock and bar flags; not the stream.
    void CopyStateFrom(const CSGReader& other);
    void RestoreState(const StaffClock& clock, uint8_t overfull, uint8_t barHasRecords,
                      uint8_t barHasNotes, int32_t staff);
    // Gives the voice its length, scaled by the voice's open tuplet.
    void AdvanceVoice(int32_t voice, const CBeatCounter& duration);
    // Parses the description, hands it to OnText and lets it go.
    void ReadDescription(const uint8_t* record, CNiffDescriptionText& description);
    void ReadNoteGroupRecord(const uint8_t* record);
    void ReadRestRecord(const uint8_t* record);
    void ReadSpanRecord(const uint8_t* record);
    void ReadTextRecord(const uint8_t* record);
    void ReadClefRecord(const uint8_t* record);
    void ReadHairpinRecord(const uint8_t* record, uint8_t direction);
    // The time of the current position from the start of the staff.
    CBeatCounter TimeFromStart() const { return Clock.BarStart + Clock.CurrentTime; }

    // ---- Virtual operations, in slot order.
    // Empties the open states, resets the clock and gives it the time-signature queue.
    virtual void BeginRead(const TimeSignatureQueue& queue);
    virtual void PreReadNewBlock();
    // Ends a bar: the open states hear of it, the voices are brought together, the bar is
    // padded with rests to its time signature and the clock moves to the next bar.
    virtual void OnBarline(int32_t code);
    virtual void OnStartRepeat(int32_t) {}
    virtual void OnStaffEnd() { Stopped = 1; }
    virtual void OnNotehead(const ChordEvent& chord, int32_t index);
    virtual void OnTuplet(const TupletEvent& tuplet) { OpenTupletState(tuplet); }
    virtual void OnSlur(const SlurEvent&) {}
    virtual void OnTie() {}
    virtual void OnSpanKind12(int32_t) {}
    virtual void OnSpanKind10(int32_t) {}
    virtual void SetPendingObject(const ChordEvent&, const char16_t*) {}
    virtual void SetPendingText(const CNiffDescriptionText&) {}
    virtual void OnHairpin(const CNiffDescriptionHairpin&) {}
    virtual void OnClef(const ClefFields&) { SyncVoiceClock(-1, false); }
    virtual void OnKeySignature(int32_t) { SyncVoiceClock(-1, false); }
    virtual void OnTimeSignature(const FileExporting::CTimeSig&, bool) {
        SyncVoiceClock(-1, false);
    }
    virtual void OnBarEnd() { Stopped = 1; }
    virtual void OnPageEnd() { Stopped = 1; }
    virtual void OnChord(const ChordEvent& chord);
    virtual void OnStem(const ChordEvent& chord);
    virtual void OnRest(const RestEvent& rest);
    virtual void OnText(CNiffDescriptionText&) {}
    virtual void OnPositionRecord(int32_t, int32_t) {}
    virtual void SyncVoiceClock(int32_t voice, bool commitOne);
    virtual void AdvanceAfterChord(const ChordEvent& chord) {
        AdvanceVoice(chord.Voice, chord.TimeTaken());
    }
    virtual void AdvanceAfterRest(const RestEvent& rest) {
        AdvanceVoice(rest.Voice, rest.Duration);
    }
    virtual void AfterNotehead(const ChordEvent&, int32_t) {}
    virtual void SetCurrentTime(const CBeatCounter& t) { Clock.CurrentTime = t; }
    virtual void SendEvent(const CNiffEvent& event) { DispatchEvent(event); }
    virtual void DispatchEvent(const CNiffEvent& event);
    virtual CNiffSymbolState* OpenTupletState(const TupletEvent& tuplet);
    virtual CNiffSymbolState* OpenSlurState(const SlurEvent& slur);
    virtual bool IsWriter() const { return false; }
    virtual int32_t CurrentStringIndex() const { return 0; }
    virtual void ReadTupletRecord(const uint8_t* record);
    virtual void ReadSlurRecord(const uint8_t* record);
    virtual void OnGuitarChord(const uint8_t* record);
    virtual void OnGuitarGrid(const uint8_t* record);
    virtual void FlushBar() { OnBarline(0); }
    virtual bool IgnoresRhythm() const { return false; }

private:
    void HandleControl(const uint8_t* record);
    // The chord or rest of duration d (already scaled) starting on voice fits the bar.
    bool FitsAt(int32_t voice, bool startsWithPrevious, const CBeatCounter& d) const;
};
