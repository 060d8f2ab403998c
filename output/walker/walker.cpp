/*
 * Reads one staff's token stream record by record, turning each record into a call of a virtual
 * operation that subclasses override. SetStream fixes the byte range and BeginRead resets the
 * clock, open states and bar flags; Read then walks from StreamStart and picks a Read*Record
 * decoder by token class. Chords and rests are tested against the bar on a copy of the clock
 * before they are passed on. One that does not fit sets BarOverfull, which drops the bar's later
 * chords, rests and spans until OnBarline clears it. All of these operations share the walker's
 * Clock, OpenStates and bar flags.
 */
#include "output/walker/walker.h"

#include "output/walker/bar_padders.h"
#include "output/walker/export_error.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <cstdio>

CSGReader::CSGReader(const CSGReader& other)
    : Clock(other.Clock), StreamStart(other.StreamStart), Current(other.Current),
      StreamEnd(other.StreamEnd), Stopped(other.Stopped), BarHasNotes(other.BarHasNotes),
      PitchedStaff(other.PitchedStaff), OpenStates(other.OpenStates), Staff(other.Staff),
      BarOverfull(other.BarOverfull), BarHasRecords(other.BarHasRecords) {}

void CSGReader::SetStream(const uint8_t* position, int32_t staff) {
    Staff = staff;
    // Staff is checked against both StaffCount and kStaffSlots before ScoreStreams is indexed, and
    // a slot with no stream throws as well.
    if (staff < 0 || staff >= StaffCount || staff >= kStaffSlots || ScoreStreams[staff] == nullptr)
        ThrowExportError();
    const uint8_t* begin = ScoreStreams[staff];
    const uint8_t* end = begin + ScoreStreamLengths[staff];
    // A position equal to end is accepted and gives an empty range, on which Read throws at once
    // because Current is already at StreamEnd.
    if (position < begin || position > end)
        ThrowExportError();
    SetStream(position, end, staff);
}

void CSGReader::SetStream(const uint8_t* position, const uint8_t* end, int32_t staff) {
    Staff = staff;
    if (staff < 0 || staff >= StaffCount || staff >= kStaffSlots)
        ThrowExportError();
    // This overload does not check position against end or against the staff's own stream.
    StreamStart = Current = position;
    StreamEnd = end;
}

void CSGReader::CopyStateFrom(const CSGReader& other) {
    // Clearing first leaves none of this walker's own open states behind; the stream pointers and
    // Stopped are left as they were.
    OpenStates.Clear();
    OpenStates.CopyFrom(other.OpenStates);
    Clock = other.Clock;
    BarOverfull = other.BarOverfull;
    BarHasRecords = other.BarHasRecords;
    BarHasNotes = other.BarHasNotes;
    Staff = other.Staff;
    PitchedStaff = other.PitchedStaff;
}

// Unlike CopyStateFrom, this leaves the open states and PitchedStaff untouched.
void CSGReader::RestoreState(const StaffClock& clock, uint8_t overfull, uint8_t barHasRecords,
                             uint8_t barHasNotes, int32_t staff) {
    Clock = clock;
    BarOverfull = overfull;
    BarHasRecords = barHasRecords;
    BarHasNotes = barHasNotes;
    Staff = staff;
}

void CSGReader::AdvanceVoice(int32_t voice, const CBeatCounter& duration) {
    CBeatCounter scaled = duration * OpenStates.GetTupletScale(voice);
    Clock.SetVoiceLength(voice, scaled);
    // The flag keeps a later control code 2 in this bar from being taken as a start repeat.
    BarHasNotes = 1;
}

void CSGReader::BeginRead(const TimeSignatureQueue& queue) {
    OpenStates.Clear();
    Clock.Reset();
    Clock.SetQueue(queue);
    // Clearing Stopped lets a walker that an earlier bar or staff end stopped read again;
    // BarOverfull is not reset here.
    Stopped = BarHasNotes = BarHasRecords = 0;
}

void CSGReader::PreReadNewBlock() {
    DispatchEvent(CNiffEvent::PreReadNewBlock());
}

void CSGReader::Read(int32_t skip) {
    // Read always starts again from StreamStart, so skip counts records from the start of the
    // range.
    Current = StreamStart;
    for (;;) {
        if (Current == nullptr || Current >= StreamEnd)
            ThrowExportError(); // the stream ended without its end marker
        int32_t length =
            GetTokenLengthWithin(Current, static_cast<int32_t>(StreamEnd - Current), StreamVersion);
        if (length == 0)
            ThrowExportError(); // a record cut off by the end of the stream
        // A skipped record only moves Current on: it raises no event, sets no flag and leaves the
        // clock alone.
        if (skip > 0) {
            --skip;
        } else {
            // An override of PreReadNewBlock may set Stopped, which ends the read before the
            // record is handled.
            PreReadNewBlock();
            if (Stopped)
                return;
            const uint8_t* record = Current;
            int32_t cls = TokenClass(record[0]);
            // Control records leave BarHasRecords alone, so a bar holding only controls still
            // counts as empty for padding.
            if (cls != kTokenControl)
                BarHasRecords = 1;
            switch (cls) {
            case kTokenControl:
                HandleControl(record);
                break;
            case kTokenClef:
                ReadClefRecord(record);
                break;
            case kTokenKey:
                if ((record[0] & 0x80) == 0)
                    OnKeySignature(DecodeKeyValue(record[0]));
                break;
            case kTokenTime: {
                DecodedTimeSignature t = DecodeTimeSignatureRecord(record);
                if (!t.notATimeSignature)
                    OnTimeSignature(t.timeSignature, t.hidden);
                break;
            }
            // While BarOverfull is set, chords, rests and spans are skipped, but clefs, keys, time
            // signatures and text are still read.
            case kTokenChord:
                if (!BarOverfull)
                    ReadNoteGroupRecord(record);
                break;
            case kTokenRest:
                if (!BarOverfull)
                    ReadRestRecord(record);
                break;
            case kTokenSpan:
                if (!BarOverfull)
                    ReadSpanRecord(record);
                break;
            default:
                ReadTextRecord(record);
                break;
            }
        }
        // A handler such as OnBarEnd may have stopped the walker; Current then still points at the
        // record that stopped it.
        if (Stopped)
            return;
        // A reader that rewrites the stream in place (the transposer) may have shortened the
        // record: its length is taken again.
        length =
            GetTokenLengthWithin(Current, static_cast<int32_t>(StreamEnd - Current), StreamVersion);
        if (length == 0)
            ThrowExportError();
        Current += length;
    }
}

void CSGReader::HandleControl(const uint8_t* record) {
    int32_t code = GetControlCode(record);
    // Code 2 is a start repeat only before any chord or rest in the bar. Setting BarHasNotes makes
    // a second code 2 in the same bar go to OnBarline instead.
    if (code == 2 && !BarHasNotes) {
        OnStartRepeat(2);
        BarHasNotes = 1;
    } else if (code <= 8) {
        OnBarline(code);
    } else if (code == kControlBarEnd) {
        // BarNeedsPadding is told whether the bar has records; readers that ignore rhythm never
        // get this extra barline.
        if (Clock.BarNeedsPadding(BarHasRecords != 0) && !IgnoresRhythm())
            OnBarline(0); // the barline the stream left out before the row's end
        OnBarEnd();
        // The flags are cleared after OnBarEnd, so an override that reads on starts the next bar
        // afresh.
        BarHasRecords = BarHasNotes = 0;
    } else if (code == kControlPageEnd) {
        OnPageEnd();
    } else if (code == kControlStreamEnd) {
        OnStaffEnd();
    }
}

// Mirrors what OnStem and OnRest do to the clock: a voice that starts with the previous event is
// reset, and any other voice is advanced and sets the current time.
bool CSGReader::FitsAt(int32_t voice, bool startsWithPrevious, const CBeatCounter& d) const {
    // What a plain copy of this walker would do before the event: only its clock changes, so a
    // copy of the clock answers the same.
    StaffClock probe = Clock;
    if (startsWithPrevious) {
        probe.ResetVoice(voice);
    } else {
        probe.AdvanceVoice(voice, true);
        CBeatCounter t = probe.Voices[StaffClock::VoiceIndex(voice)].Position;
        // SyncVoiceClock would call the virtual SetCurrentTime; the probe is written directly so
        // that no override runs for a test.
        if (!(t == probe.CurrentTime))
            probe.CurrentTime = t;
    }
    return probe.FitsInBar(d);
}

void CSGReader::ReadNoteGroupRecord(const uint8_t* record) {
    ChordEvent chord;
    chord.Decode(record, *this, Staff, IsWriter());
    // A reader that ignores rhythm never tests the fit and never sets BarOverfull.
    if (IgnoresRhythm()) {
        OnChord(chord);
        return;
    }
    // The duration is scaled by the open tuplet before the test, just as AdvanceVoice scales it
    // when the chord is taken, so the test and the advance agree.
    CBeatCounter d = chord.TimeTaken() * OpenStates.GetTupletScale(chord.Voice);
    if (FitsAt(chord.Voice, chord.StartsWithPrevious != 0, d))
        OnChord(chord);
    else
        BarOverfull = 1;
}

void CSGReader::ReadRestRecord(const uint8_t* record) {
    RestEvent rest;
    // How a rest decodes depends on the clock's current time signature.
    rest.Decode(record, Clock.TimeSignature);
    if (IgnoresRhythm()) {
        OnRest(rest);
        return;
    }
    CBeatCounter d = rest.Duration * OpenStates.GetTupletScale(rest.Voice);
    if (FitsAt(rest.Voice, rest.StartsWithPrevious != 0, d))
        OnRest(rest);
    else
        BarOverfull = 1;
}

void CSGReader::ReadSpanRecord(const uint8_t* record) {
    int32_t kind = SpanKind(record);
    // Only a bad-tuplet error raised by a tuplet or slur record is swallowed; every other error
    // code, and any error from another kind, is thrown on.
    try {
        switch (kind) {
        case kSpanKindTuplet:
            ReadTupletRecord(record);
            break;
        case kSpanKindSlur:
            ReadSlurRecord(record);
            break;
        case kSpanKindTie:
            OnTie();
            break;
        case kSpanKindPedal:
            // The byte at record[3] is passed on without being decoded.
            OnSpanKind10(record[3]);
            break;
        case kSpanKindOrnament:
            OnSpanKind12(record[3]);
            break;
        default:
            break;
        }
    } catch (const CNiffWriterError& error) {
        // An unusable tuplet or slur record is dropped; the staff reads on.
        if (!(error.code == kExportErrorBadTuplet &&
              (kind == kSpanKindTuplet || kind == kSpanKindSlur)))
            throw;
    }
}

void CSGReader::ReadTupletRecord(const uint8_t* record) {
    TupletEvent tuplet = DecodeTupletRecord(record, Staff, *this, IsWriter());
    // An unusable tuplet opens no state, so its notes keep the scale that was already open.
    if (tuplet.Usable)
        OnTuplet(tuplet);
}

void CSGReader::ReadSlurRecord(const uint8_t* record) {
    SlurEvent slur = DecodeSlurRecord(record, Staff, *this, IsWriter(), IsWriter());
    OnSlur(slur);
}

void CSGReader::ReadTextRecord(const uint8_t* record) {
    // The top five bits of the first byte select the text kind.
    int32_t kind = record[0] >> 3;
    switch (kind) {
    case kTextChordSymbol:
        if (HasChordSymbol(record))
            OnGuitarChord(record);
        if (HasFretGrid(record))
            OnGuitarGrid(record);
        return;
    case kTextPosition: {
        PositionRecord p = DecodePositionRecord(record);
        OnPositionRecord(p.x, p.y);
        return;
    }
    case kTextCrescendo:
        ReadHairpinRecord(record, 2);
        return;
    case kTextDiminuendo:
        ReadHairpinRecord(record, 1);
        return;
    default:
        break;
    }
    // Kinds with no description type give nullptr and are passed over; the description is released
    // when the method returns.
    std::unique_ptr<CNiffDescriptionText> description = MakeTextDescription(kind);
    if (description != nullptr)
        ReadDescription(record, *description);
}

void CSGReader::ReadDescription(const uint8_t* record, CNiffDescriptionText& description) {
    description.Parse(record, CurrentStringIndex(), true);
    OnText(description);
}

void CSGReader::ReadHairpinRecord(const uint8_t* record, uint8_t direction) {
    CNiffDescriptionHairpin hairpin;
    hairpin.Parse(record, direction);
    OnHairpin(hairpin);
}

void CSGReader::ReadClefRecord(const uint8_t* record) {
    int32_t lines = StaffLineCount(Staff);
    ClefFields clef = DecodeClefFields(record, lines);
    bool pitchedShape = clef.shape == kClefG || clef.shape == kClefF || clef.shape == kClefC ||
                        clef.shape == kClefTablature;
    // For example, an F clef on a five-line staff gives 1, and a G clef on a one-line staff that
    // is not tablature gives 0.
    PitchedStaff = pitchedShape && (StaffIsTablature(Staff) || lines == 5) ? 1 : 0;
    OnClef(clef);
}

void CSGReader::OnGuitarChord(const uint8_t* record) {
    CNiffDescriptionTextGuitarChord chord;
    ReadDescription(record, chord);
}

void CSGReader::OnGuitarGrid(const uint8_t* record) {
    CNiffDescriptionTextGuitarGrid grid;
    ReadDescription(record, grid);
}

void CSGReader::OnBarline(int32_t) {
    // Clearing BarOverfull first lets the next bar's chords and rests be read again.
    BarOverfull = 0;
    DispatchEvent(CNiffEvent::EndOfBar());
    // Voices are brought together before the padder measures the bar and again afterwards, because
    // padding advances voices. Padding works in steps of 1/128.
    SyncVoiceClock(-1, false);
    CBarPadderNiff padder(this);
    padder.PadBar(Clock, CBeatCounter(1, 128));
    SyncVoiceClock(-1, false);
    Clock.NextBar();
}

void CSGReader::OnNotehead(const ChordEvent& chord, int32_t index) {
    DispatchEvent(CNiffEvent::ReadNotehead(chord, index));
    AfterNotehead(chord, index);
}

void CSGReader::OnChord(const ChordEvent& chord) {
    OnStem(chord);
    for (int32_t i = 0; i < chord.NoteheadCount; ++i)
        OnNotehead(chord, i);
}

void CSGReader::OnStem(const ChordEvent& chord) {
    // The stem goes through SendEvent, which a subclass may override, while rests and noteheads go
    // straight to DispatchEvent.
    SendEvent(CNiffEvent::ReadStem(chord));
    if (chord.StartsWithPrevious)
        Clock.ResetVoice(chord.Voice);
    else
        SyncVoiceClock(chord.Voice, true);
    AdvanceAfterChord(chord);
}

void CSGReader::OnRest(const RestEvent& rest) {
    DispatchEvent(CNiffEvent::ReadRest(rest));
    if (rest.StartsWithPrevious)
        Clock.ResetVoice(rest.Voice);
    else
        SyncVoiceClock(rest.Voice, true);
    AdvanceAfterRest(rest);
    // A rest spanning several bars also gets a number label giving its bar count.
    if (rest.BarCount > 1) {
        CNiffDescriptionTextLabel label;
        label.SetNumber(rest.BarCount, CurrentStringIndex());
        OnText(label);
    }
}

void CSGReader::SyncVoiceClock(int32_t voice, bool commitOne) {
    Clock.AdvanceVoice(voice, commitOne);
    CBeatCounter t = Clock.Voices[StaffClock::VoiceIndex(voice)].Position;
    // SetCurrentTime, which subclasses may override, is called only when the time actually moves.
    if (!(t == Clock.CurrentTime))
        SetCurrentTime(t);
}

void CSGReader::DispatchEvent(const CNiffEvent& event) {
    // Once the walker has stopped, no further events reach the open states.
    if (!Stopped)
        OpenStates.Dispatch(event);
}

CNiffSymbolState* CSGReader::OpenTupletState(const TupletEvent& tuplet) {
    return OpenStates.NewTupletState(tuplet);
}

CNiffSymbolState* CSGReader::OpenSlurState(const SlurEvent& slur) {
    return OpenStates.NewSlurState(slur);
}
