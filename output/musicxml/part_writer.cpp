/*
 * Writes one staff's part of the MusicXML document by walking the staff's token stream with
 * CSGReader subclasses. Small helper readers make their own passes over the same stream: one finds
 * the divisions per quarter, one numbers the percussion positions in use, and one looks ahead from
 * a copy of the main reader's state to settle beams. CSGReaderMusicXml then reads the stream once.
 * Its callbacks update shared state (due attributes, per-step alterations, open ties, tuplets,
 * slurs, wedges and the output cursor outputTime_) and emit elements through the writer. Measures
 * close at barlines and at system ends, padded with rests so every part reaches
 * settings_.totalMeasures; WritePart is the entry point because it binds the index and opens
 * measure 1.
 */
#include "output/musicxml/part_writer.h"

#include "output/musicxml/harmony.h"
#include "output/walker/export_error.h"
#include "output/walker/look_ahead.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

// Maps a note-value denominator (1 = whole up to 128) to its MusicXML type name. Any other value
// returns nullptr and the caller then writes no type element; for example 3 or 0 gives nullptr.
const char* TypeByDenominator(int32_t d) {
    switch (d) {
    case 1:
        return "whole";
    case 2:
        return "half";
    case 4:
        return "quarter";
    case 8:
        return "eighth";
    case 16:
        return "16th";
    case 32:
        return "32nd";
    case 64:
        return "64th";
    case 128:
        return "128th";
    default:
        return nullptr;
    }
}

// Duration codes run from short to long: 0 is 128th, 4 eighth, 7 whole and 8 breve. Codes outside
// 0-8 give nullptr. OnChord also counts beam levels as 5 minus this code.
const char* TypeByCode(int32_t code) {
    static const char* const kTypes[9] = {"128th",   "64th", "32nd",  "16th", "eighth",
                                          "quarter", "half", "whole", "breve"};
    return code >= 0 && code <= 8 ? kTypes[code] : nullptr;
}

// Accidental codes 1-7: the MusicXML name and the alteration it gives.
const char* const kAccidentalNames[8] = {nullptr, "flat-flat",    "flat",         "natural",
                                         "sharp", "double-sharp", "natural-flat", "natural-sharp"};
// Index 0 is unused. Codes 6 and 7 name a natural combined with a flat or sharp, yet alter the
// pitch by one semitone exactly as flat or sharp do.
const int32_t kAccidentalAlter[8] = {0, -2, -1, 0, 1, 2, -1, 1};

// A zero length means the token cannot be measured within the remaining bytes. Advancing by zero
// would never leave the loop, so this throws the export error instead.
int32_t StreamLength(const uint8_t* at, const uint8_t* end) {
    int32_t length = GetTokenLengthWithin(at, static_cast<int32_t>(end - at), StreamVersion);
    if (length == 0)
        ThrowExportError();
    return length;
}

// Ends a look-ahead at the next chord, rest, barline, clef, key or time signature.
bool EndsTextRun(const uint8_t* token) {
    // Only the class of the first byte decides; text records of any kind do not end the run.
    int32_t cls = TokenClass(token[0]);
    return cls == kTokenControl || cls == kTokenClef || cls == kTokenKey || cls == kTokenTime ||
           cls == kTokenChord || cls == kTokenRest;
}

// Accumulates in L the least common multiple of the reduced denominators of every sounding
// duration, with the voice's tuplet scale applied. The empty bar and page overrides keep the pass
// to counting only.
class CSGReaderDivisionsCalculator : public CSGReader {
public:
    int64_t L = 1;
    void OnBarEnd() override {}
    void OnPageEnd() override {}
    void Take(const CBeatCounter& d) {
        CBeatCounter r = d;
        r.Reduce();
        // A zero denominator is skipped because std::lcm with 0 gives 0, which would wipe out L.
        if (r.denominator > 0)
            L = std::lcm(L, static_cast<int64_t>(r.denominator));
        // The bound keeps the later division arithmetic within int32_t and rejects streams whose
        // durations need ever finer units.
        if (L > (1 << 20))
            ThrowExportError();
    }
    // Grace chords take no time, so only real chords feed L; the base call afterwards still
    // advances the voice clock.
    void AdvanceAfterChord(const ChordEvent& chord) override {
        if (!chord.Grace)
            Take(chord.Duration * OpenStates.GetTupletScale(chord.Voice));
        CSGReader::AdvanceAfterChord(chord);
    }
    void AdvanceAfterRest(const RestEvent& rest) override {
        Take(rest.Duration * OpenStates.GetTupletScale(rest.Voice));
        CSGReader::AdvanceAfterRest(rest);
    }
};

class CSGReaderDrumSoundEnumerator : public CSGReader {
public:
    bool used[32] = {};
    void OnBarEnd() override {}
    void OnPageEnd() override {}
    void OnNotehead(const ChordEvent& chord, int32_t index) override {
        CSGReader::OnNotehead(chord, index);
        int32_t slot = chord.Noteheads[index].position + 12;
        if (slot < 0 || slot > 31)
            ThrowExportError();
        used[slot] = true;
    }
};

// Run from the current record, this stops at the first stem of the given voice and reports whether
// that chord carries on an existing beam (beamed but not starting one). A barline stops the read
// first and leaves answer false.
class CSGReaderNextBeam : public CSGReader {
public:
    int32_t voice = 0;
    bool answer = false;
    void OnStem(const ChordEvent& chord) override {
        CSGReader::OnStem(chord);
        if (chord.Voice != voice)
            return;
        answer = chord.Beamed && !chord.BeamStart;
        Stopped = 1;
    }
    void OnBarline(int32_t) override { Stopped = 1; }
};

} // namespace

// L counts units per whole note, and lcm(L, 4) / 4 turns that into a whole number per quarter. For
// example, denominators 8 and 12 give L = 24, lcm(24, 4) = 24, so 6 divisions. Only halves and
// wholes give L = 2, lcm = 4, so 1 division.
int32_t CalculateDivisions(int32_t staff, const CSGReaderIndexer& index) {
    CSGReaderDivisionsCalculator calculator;
    calculator.SetStream(ScoreStreams[staff], staff);
    calculator.BeginRead(index.QueueForStaff(staff));
    calculator.Read();
    int64_t l = std::lcm(calculator.L, static_cast<int64_t>(4)) / 4;
    return static_cast<int32_t>(std::max<int64_t>(1, l));
}

// Used slots get numbers from 1 in slot order and unused slots get 0. For example, slots 3 and 10
// in use become 1 and 2, so a staff using k positions gets the numbers 1..k.
void EnumerateDrumSounds(int32_t staff, const CSGReaderIndexer& index, int32_t numbers[32]) {
    CSGReaderDrumSoundEnumerator reader;
    reader.SetStream(ScoreStreams[staff], staff);
    reader.BeginRead(index.QueueForStaff(staff));
    reader.Read();
    int32_t next = 1;
    for (int32_t slot = 0; slot < 32; ++slot)
        numbers[slot] = reader.used[slot] ? next++ : 0;
}

// Writer, settings and lyric state are held by reference and must outlive the reader. The lyric
// state's lastSyllabic persists between notes so a word can continue across them.
CSGReaderMusicXml::CSGReaderMusicXml(MusicXmlWriter& writer, const PartSettings& settings,
                                     LyricState& lyrics)
    : w_(writer), settings_(settings), lyrics_(lyrics) {}

// index_ is kept for OnBarEnd. Measure 1 is opened before reading because every later barline
// closes the current measure and opens the next. The scan at the stream start catches an ending
// that begins on the first measure.
void CSGReaderMusicXml::WritePart(const CSGReaderIndexer& index) {
    index_ = &index;
    SetStream(ScoreStreams[settings_.staff], settings_.staff);
    BeginRead(index.QueueForStaff(settings_.staff));
    ResetAlterationsToKey();
    w_.OpenMeasure(1);
    measureOpen_ = true;
    ScanEnding(StreamStart, true);
    Read();
    // The final measure is still open here because OnBarline stops closing once totalMeasures is
    // reached. Flushing first also gives a part with no events its divisions.
    if (measureOpen_) {
        FlushAttributes();
        w_.CloseElement("measure");
        measureOpen_ = false;
    }
    // Every part holds as many measures as the score: a staff that stops early ends in
    // measures of rest.
    while (measure_ < settings_.totalMeasures) {
        // Each fill measure is one whole-bar rest sized from the clock's current time signature;
        // for example 3/4 with 2 divisions gives duration 6.
        ++measure_;
        w_.OpenMeasure(measure_);
        FlushAttributes();
        w_.OpenElement("note");
        w_.WriteIndent();
        w_.WriteRaw("<rest/>\r\n");
        w_.WriteIntElement("duration",
                           DurationToDivisions(Clock.TimeSignature.Length(), settings_.divisions));
        w_.WriteIntElement("voice", 1);
        w_.CloseElement("note");
        w_.CloseElement("measure");
    }
}

// outputTime_ returns to zero because backup and forward are measured from the start of the
// measure. A left barline deferred by the previous OnBarline must be the first thing the new
// measure holds.
void CSGReaderMusicXml::OpenNextMeasure() {
    ++measure_;
    w_.OpenMeasure(measure_);
    measureOpen_ = true;
    measureHasContent_ = false;
    timeTokenInMeasure_ = false;
    outputTime_ = CBeatCounter();
    if (leftBarlinePending_ >= 0) {
        WriteBarline(true, leftBarlinePending_);
        leftBarlinePending_ = -1;
    }
}

// ---- Attributes

void CSGReaderMusicXml::FlushAttributes() {
    // An attributes element is written only when something is due. Divisions come once; the key
    // when due or forced; the time when the clock differs from the last written or a visible time
    // token follows a system break; the clef when due; staff details and transpose only in the
    // first element.
    FileExporting::CTimeSig clockTime = Clock.TimeSignature;
    // A numerator of 0 means the clock has no signature yet, so no time is written.
    bool timeDue = clockTime.numerator > 0 &&
                   (!time_.SameAs(clockTime) || (timeForced_ && timeTokenInMeasure_));
    bool staffDetailsDue = !detailsWritten_ && (StaffLineCount(settings_.staff) != 5 ||
                                                StaffProperties[settings_.staff].small);
    bool transposeDue = !detailsWritten_ && settings_.transposition != 0;
    // Returning early keeps each note from being preceded by an empty attributes element.
    if (divisionsWritten_ && !keyDue_ && !timeDue && !clefDue_ && !staffDetailsDue && !transposeDue)
        return;
    w_.OpenElement("attributes");
    if (!divisionsWritten_) {
        w_.WriteIntElement("divisions", settings_.divisions);
        divisionsWritten_ = true;
    }
    if (keyDue_ || keyForced_) {
        w_.OpenElement("key");
        w_.WriteIntElement("fifths", keyFifths_);
        w_.CloseElement("key");
        keyDue_ = keyForced_ = false;
    }
    if (timeDue) {
        // The symbol flag yields cut for 2/2 and common for 4/4; any other signature with the flag
        // gets a plain time element.
        if (clockTime.symbol && clockTime.numerator == 2 && clockTime.denominator == 2)
            w_.OpenElement("time symbol=\"cut\"");
        else if (clockTime.symbol && clockTime.numerator == 4 && clockTime.denominator == 4)
            w_.OpenElement("time symbol=\"common\"");
        else
            w_.OpenElement("time");
        w_.WriteIntElement("beats", clockTime.numerator);
        w_.WriteIntElement("beat-type", clockTime.denominator);
        w_.CloseElement("time");
        time_ = clockTime;
        timeForced_ = false;
    }
    // A forced clef is written at once only while no clef token has been seen. Otherwise OnClef
    // marks the next clef due, because clefForced_ stays set until then.
    if (clefDue_ || (clefForced_ && clefKind_ < 0)) {
        static const char* const kSigns[11] = {"G", "G", "C",   "C",   "C",         "C",
                                               "F", "F", "TAB", "TAB", "percussion"};
        static const int32_t kLines[11] = {1, 2, 1, 2, 3, 4, 3, 4, 5, 3, 0};
        int32_t kind = clefKind_ < 0 ? (StaffIsTablature(settings_.staff) ? 8 : 1) : clefKind_;
        // With fewer than four lines and no clef, kind 10 gives the percussion sign. Its kLines
        // entry of 0 suppresses the line element.
        if (StaffLineCount(settings_.staff) < 4 && !StaffIsTablature(settings_.staff) &&
            clefKind_ < 0)
            kind = 10;
        w_.OpenElementWithAttribute("clef number", "1");
        w_.WriteAsciiElement("sign", kSigns[kind]);
        if (kLines[kind] != 0)
            w_.WriteIntElement("line", kLines[kind]);
        if (clefOctave_ != 0)
            w_.WriteIntElement("clef-octave-change", clefOctave_);
        w_.CloseElement("clef");
        clefDue_ = clefForced_ = false;
    }
    if (staffDetailsDue) {
        // Small staves get staff-type editorial. Only tablature staves without five lines get a
        // tuning. Six lines use E2 A2 D3 G3 B3 E4; other counts reuse the four-string table every
        // four lines, capped at six entries, so 4 lines give E1 A1 D2 G2.
        int32_t lines = StaffLineCount(settings_.staff);
        w_.OpenElement("staff-details");
        if (StaffProperties[settings_.staff].small)
            w_.WriteAsciiElement("staff-type", "editorial");
        if (lines != 5)
            w_.WriteIntElement("staff-lines", lines);
        if (lines != 5 && StaffIsTablature(settings_.staff)) {
            static const char kSix[6] = {'E', 'A', 'D', 'G', 'B', 'E'};
            static const int32_t kSixOctaves[6] = {2, 2, 3, 3, 3, 4};
            static const char kFour[4] = {'E', 'A', 'D', 'G'};
            static const int32_t kFourOctaves[4] = {1, 1, 2, 2};
            for (int32_t i = 0; i < lines && i < 6; ++i) {
                bool six = lines == 6;
                w_.OpenElementWithIntAttribute("staff-tuning line", i + 1);
                w_.WriteCharElement("tuning-step", six ? kSix[i] : kFour[i % 4]);
                w_.WriteIntElement("tuning-octave", six ? kSixOctaves[i] : kFourOctaves[i % 4]);
                w_.CloseElement("staff-tuning");
            }
        }
        w_.CloseElement("staff-details");
    }
    if (transposeDue) {
        w_.OpenElement("transpose");
        w_.WriteIntElement("chromatic", settings_.transposition);
        w_.CloseElement("transpose");
    }
    w_.CloseElement("attributes");
    // Set after any attributes element, so staff details and transpose can only come in the first
    // one written.
    detailsWritten_ = true;
}

// Kind comes from bits 3-6 of the record's first byte and the octave shift from the low three bits
// of the second, through kOctaves. State is always stored for DiatonicIndex, but a clef element is
// due only on a change or after a system break.
void CSGReaderMusicXml::OnClef(const ClefFields& clef) {
    CSGReader::OnClef(clef);
    int32_t kind = (Current[0] >> 3) & 15;
    static const int32_t kOctaves[8] = {0, -1, 1, -2, 2, 0, 0, 0};
    int32_t octave = kOctaves[Current[1] & 7];
    if (kind != clefKind_ || octave != clefOctave_ || clefForced_)
        clefDue_ = true;
    clefKind_ = kind;
    clefOctave_ = octave;
}

// Values 0-7 count sharps and larger values count flats, so 9 gives -2. Tie carries are cleared
// before the reset so a key change reverts every step, including those a tie was holding.
void CSGReaderMusicXml::OnKeySignature(int32_t value) {
    CSGReader::OnKeySignature(value);
    int32_t fifths = value <= 7 ? value : -(value - 7);
    if (fifths != keyFifths_ || keyForced_)
        keyDue_ = true;
    keyFifths_ = fifths;
    for (bool& carried : tieCarried_)
        carried = false;
    ResetAlterationsToKey();
}

// Hidden time tokens still update the clock in the base class, but only a visible one lets a
// forced time be rewritten in this measure.
void CSGReaderMusicXml::OnTimeSignature(const FileExporting::CTimeSig& ts, bool hidden) {
    CSGReader::OnTimeSignature(ts, hidden);
    if (!hidden)
        timeTokenInMeasure_ = true;
}

// Sharps are added in the order F C G D A E B and flats in the reverse order. For example, fifths
// -2 takes indices 6 and 2 (B and E) to -1. Every diatonic index whose alteration a tie is not
// carrying is then set from its step.
void CSGReaderMusicXml::ResetAlterationsToKey() {
    static const int32_t kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6}; // F C G D A E B as C=0
    int32_t byStep[7] = {};
    for (int32_t i = 0; i < std::min(7, std::abs(keyFifths_)); ++i) {
        if (keyFifths_ > 0)
            byStep[kSharpOrder[i]] = 1;
        else
            byStep[kSharpOrder[6 - i]] = -1;
    }
    for (int32_t n = 0; n < kDiatonicRange; ++n)
        if (!tieCarried_[n])
            alter_[n] = byStep[n % 7];
}

// Returns a reference so callers can read or overwrite the step's alteration for the rest of the
// measure. Out-of-range indices throw instead of reaching past alter_.
int32_t& CSGReaderMusicXml::Alteration(int32_t diatonic) {
    if (diatonic < 0 || diatonic >= kDiatonicRange)
        ThrowExportError();
    return alter_[diatonic];
}

int32_t CSGReaderMusicXml::DiatonicIndex(int32_t p) const {
    static const int32_t kLines[11] = {1, 2, 1, 2, 3, 4, 3, 4, 5, 3, 0};
    constexpr int32_t kG2 = 2 * 7 + 4, kC2 = 2 * 7;
    int32_t kind = clefKind_ < 0 ? 1 : clefKind_;
    int32_t n;
    if (StaffIsTablature(settings_.staff) || kind == 6 || kind == 7) {
        int32_t line = StaffIsTablature(settings_.staff) ? 4 : kLines[kind];
        n = kC2 + p - 2 * line;
    } else if (kind >= 2 && kind <= 5) {
        n = kG2 + p - 2 * kLines[kind];
    } else {
        int32_t line = kLines[kind] == 0 || kind >= 8 ? 2 : kLines[kind];
        int32_t lines = StaffLineCount(settings_.staff);
        // Staves of one to three lines shift the reference position by s.
        int32_t s = lines == 1 ? 4 : lines == 2 ? 1 : lines == 3 ? -2 : 0;
        int32_t v = 2 * (2 - line) + p - s;
        if (lines == 2 || lines == 3)
            v = (v - 12) / 2 + 12;
        n = kG2 + v;
    }
    // Each octave of clef shift moves the index by 7.
    return n + 7 * clefOctave_;
}

// ---- Barlines and measures

void CSGReaderMusicXml::WriteBarline(bool left, int32_t style) {
    // ScanEnding leaves endingLeft_ at length + 1 until the ending's left barline is written. A
    // right barline with one bar left closes it.
    bool endingStarts = left && endingNumber_ != 0 && endingLeft_ == endingLength_ + 1;
    bool endingEnds = !left && endingNumber_ != 0 && endingLeft_ == 1;
    // Plain right barlines write nothing. Inside an ending they only count down bars. For example,
    // a 2-bar ending goes 3, then 2 at its left barline, then 1 at the first plain right barline,
    // and the next right barline writes the stop.
    if (!left && style == 0) {
        if (endingNumber_ == 0)
            return;
        if (!endingEnds) {
            --endingLeft_;
            return;
        }
    }
    if (left && style == 0 && !endingStarts)
        return;
    w_.OpenElementWithAttribute("barline location", left ? "left" : "right");
    const char* barStyle = nullptr;
    switch (style) {
    // Style 13 (queued after style 4) and 10 (from raw kind 16) get no bar-style.
    case 1:
    case 6:
    case 8:
        barStyle = "light-light";
        break;
    case 2:
        barStyle = "heavy-light";
        break;
    case 3:
    case 5:
    case 7:
        barStyle = "light-heavy";
        break;
    case 4:
        barStyle = "heavy-heavy";
        break;
    default:
        break;
    }
    if (barStyle != nullptr)
        w_.WriteAsciiElement("bar-style", barStyle);
    if (endingStarts) {
        w_.WriteStartTagWithIntAttribute("ending type=\"start\" number", endingNumber_, "", "/",
                                         "\r\n");
        --endingLeft_;
    } else if (endingEnds) {
        // Ending number 1 is written as stop and any other number as discontinue; both clear the
        // ending.
        w_.WriteStartTagWithIntAttribute(endingNumber_ == 1 ? "ending type=\"stop\" number"
                                                            : "ending type=\"discontinue\" number",
                                         endingNumber_, "", "/", "\r\n");
        endingNumber_ = 0;
    }
    // Style 4 writes a backward repeat on the right, and its queued style 13 then writes a forward
    // repeat on the next measure's left.
    if (style == 2 || style == 13)
        w_.WriteStartTag("repeat direction=\"forward\"/", "\r\n");
    else if (style == 3 || style == 4)
        w_.WriteStartTag("repeat direction=\"backward\"/", "\r\n");
    w_.CloseElement("barline");
}

void CSGReaderMusicXml::ScanEnding(const uint8_t* from, bool writeLeft) {
    const uint8_t* at = from;
    // Leading control tokens are skipped, but a control token of kind 18 stops the scan before any
    // text is examined.
    while (at < StreamEnd && TokenClass(at[0]) == kTokenControl && (at[0] >> 3) != 18)
        at += StreamLength(at, StreamEnd);
    while (at < StreamEnd && TokenClass(at[0]) != kTokenControl) {
        // Each kind-12 text record before the next control token is taken as an ending. Its bar
        // count is raised to at least 1 and endingLeft_ is set one above it, marking it as not yet
        // started.
        if (TokenClass(at[0]) == kTokenText && (at[0] >> 3) == 12) {
            EndingRecord ending = DecodeEndingRecord(at);
            endingNumber_ = ending.number;
            endingLength_ = std::max(1, ending.bars);
            endingLeft_ = endingLength_ + 1;
            if (writeLeft)
                WriteBarline(true, 0);
        }
        at += StreamLength(at, StreamEnd);
    }
}

void CSGReaderMusicXml::OnStartRepeat(int32_t) {
    // Pending attributes go first so they precede the barline inside the measure.
    FlushAttributes();
    WriteBarline(true, 2);
}

void CSGReaderMusicXml::OnBarline(int32_t code) {
    FlushAttributes();
    // Raw kind 16 becomes style 10 and kinds 1-8 pass through unchanged; any other kind counts as
    // a plain barline.
    int32_t raw = Current != nullptr ? Current[0] >> 3 : 0;
    int32_t style = raw == 16 ? 10 : (raw >= 1 && raw <= 8 ? raw : 0);
    (void)code;
    // The bar's voices come together and the gap to the bar's end is filled with rests.
    padding_ = true;
    // During this base call the voices are filled with rests through OnRest. padding_ makes those
    // rests carry no record, so they get no directions, lyrics or tuplet marks.
    CSGReader::OnBarline(code);
    padding_ = false;
    // The alterations go back to the key, except those carried on by a tie.
    ResetAlterationsToKey();
    // A forward repeat belongs at the start of the next measure, so it is deferred rather than
    // written on the right.
    if (style == 2) {
        leftBarlinePending_ = 2;
    } else {
        WriteBarline(false, style);
        if (style == 4)
            leftBarlinePending_ = 13;
    }
    if (measure_ >= settings_.totalMeasures) {
        // The last measure closes at the stream's end.
        leftBarlinePending_ = -1;
        return;
    }
    w_.CloseElement("measure");
    measureOpen_ = false;
    OpenNextMeasure();
    // Endings are read from the tokens that follow this barline, so they attach to the measure
    // just opened.
    ScanEnding(Current + StreamLength(Current, StreamEnd), true);
}

void CSGReaderMusicXml::OnBarEnd() {
    // The end of a system line: every part reaches the same measure as the longest staff.
    int32_t span = 0;
    // barsRead_ counts system ends, and the index supplies the measure span for each one; a
    // negative span counts as 0.
    index_->GetBarLength(barsRead_, &span);
    ++barsRead_;
    int32_t target = std::min(measureAtLineStart_ + std::max(span, 0), settings_.totalMeasures);
    // Being past the target before the last measure means the staves disagree on measure counts,
    // so the export fails.
    if (measure_ > target && target < settings_.totalMeasures)
        ThrowExportError();
    // For example, a line starting at measure 5 with span 4 gives target 9, and a staff at measure
    // 7 gets two whole-bar rests here.
    while (measure_ < target) {
        padding_ = true;
        CSGReader::OnBarline(0); // a bar of rest
        padding_ = false;
        w_.CloseElement("measure");
        measureOpen_ = false;
        OpenNextMeasure();
    }
    measureAtLineStart_ = measure_;
    // A new system is announced only in a measure with no notes yet. Time and clef are then forced
    // so the new system restates them.
    if (measureOpen_ && !measureHasContent_ && measure_ < settings_.totalMeasures) {
        w_.WriteStartTag("print new-system=\"yes\"/", "\r\n");
        timeForced_ = clefForced_ = true;
    }
}

// ---- Notes and rests

void CSGReaderMusicXml::MoveOutputTo(const CBeatCounter& t) {
    // Compares the event's onset with where output stands and emits a backup or forward for the
    // difference. For example, a second voice starting at 0 after the first wrote 3/4 with 2
    // divisions gives a backup of 6.
    if (t == outputTime_)
        return;
    bool back = t < outputTime_;
    CBeatCounter gap = back ? outputTime_ - t : t - outputTime_;
    w_.OpenElement(back ? "backup" : "forward");
    w_.WriteIntElement("duration", DurationToDivisions(gap, settings_.divisions));
    w_.CloseElement(back ? "backup" : "forward");
    outputTime_ = t;
}

void CSGReaderMusicXml::AdvanceAfterChord(const ChordEvent& chord) {
    int32_t v = StaffClock::VoiceIndex(chord.Voice);
    // The onset is read before the base call advances the voice clock. eventLength_ is the
    // sounding length with the tuplet scale, while eventWritten_ is the unscaled value that slurs
    // consume.
    eventOnset_ = Clock.Voices[v].Position;
    eventLength_ = chord.TimeTaken() * OpenStates.GetTupletScale(chord.Voice);
    eventWritten_ = chord.TimeTaken();
    CSGReader::AdvanceAfterChord(chord);
}

void CSGReaderMusicXml::AdvanceAfterRest(const RestEvent& rest) {
    int32_t v = StaffClock::VoiceIndex(rest.Voice);
    eventOnset_ = Clock.Voices[v].Position;
    eventLength_ = rest.Duration * OpenStates.GetTupletScale(rest.Voice);
    eventWritten_ = rest.Duration;
    CSGReader::AdvanceAfterRest(rest);
}

void CSGReaderMusicXml::OnTuplet(const TupletEvent& tuplet) {
    CSGReader::OnTuplet(tuplet);
    Tuplet& t = tuplets_[StaffClock::VoiceIndex(tuplet.Voice)];
    // One tuplet per voice at a time; a covered count of 0 or 255 is ignored as well.
    if (t.open || t.pending || tuplet.CoveredNotes == 0 || tuplet.CoveredNotes == 255)
        return;
    t.pending = true;
    t.ratio = tuplet.Ratio;
    t.notesLeft = tuplet.CoveredNotes;
    CBeatCounter unitCount(tuplet.Ratio.ratio.numerator, tuplet.Ratio.ratio.denominator);
    t.scale = tuplet.Ratio.total;
    t.scale.DivideBy(unitCount);
    t.scale.Reduce();
}

void CSGReaderMusicXml::OnSlur(const SlurEvent& slur) {
    // The slot index plus one becomes the slur number written in the notations.
    for (Slur& s : slurs_) {
        if (!s.used) {
            s.used = true;
            s.started = false;
            s.voice = StaffClock::VoiceIndex(slur.Voice);
            s.left = slur.Length;
            return;
        }
    }
    // More than six open slurs: older readers take no more, so the rest are left out.
}

void CSGReaderMusicXml::OnHairpin(const CNiffDescriptionHairpin& hairpin) {
    // Only one hairpin waits at a time, and any with startX of magnitude 1280 or more is dropped.
    if (wedgePending_ || std::abs(hairpin.startX) >= 256 * 5)
        return;
    pendingWedge_ = hairpin;
    wedgePending_ = true;
}

void CSGReaderMusicXml::WriteTimeModification(const Tuplet& t) {
    // The normal notes are counted in the tuplet's unit where the divisions can show it.
    CBeatCounter total = t.ratio.total;
    total.Reduce();
    // The unit is capped at 4 * divisions, the units per whole note. For example, total 1/4 with
    // ratio denominator 8 and 6 divisions gives unit 8, normal-notes 2 and normal-type eighth.
    // With 1 division the cap makes the unit 4, giving normal-notes 1 and quarter.
    int32_t unit =
        std::min(std::max(t.ratio.ratio.denominator, total.denominator), 4 * settings_.divisions);
    int32_t normal = total.numerator;
    int32_t normalDenominator = total.denominator;
    // When the unit is not a multiple of the reduced total's denominator, the reduced fraction is
    // written as it is.
    if (unit > 0 && unit % total.denominator == 0) {
        normal = total.numerator * (unit / total.denominator);
        normalDenominator = unit;
    }
    w_.OpenElement("time-modification");
    w_.WriteIntElement("actual-notes", t.ratio.ratio.numerator);
    w_.WriteIntElement("normal-notes", normal);
    if (const char* type = TypeByDenominator(normalDenominator))
        w_.WriteAsciiElement("normal-type", type);
    w_.CloseElement("time-modification");
}

void CSGReaderMusicXml::WriteSpanNotations(CXMLOptionalSection& notations, int32_t voice,
                                           bool grace, const CBeatCounter& written) {
    (void)notations;
    if (grace)
        return;
    for (int32_t i = 0; i < kSlurSlots; ++i) {
        Slur& s = slurs_[i];
        if (!s.used || s.voice != voice)
            continue;
        // The first note under a slur only writes its start and uses up none of the length.
        if (!s.started) {
            w_.EnsureSectionOpen();
            w_.WriteStartTagWithIntAttribute("slur type=\"start\" number", i + 1, "", "/", "\r\n");
            s.started = true;
            continue;
        }
        // Each later note subtracts its written duration, and the slur stops once nothing is left.
        // For example, length 1/2 over quarters starts on the first, leaves 1/4 after the second
        // and stops on the third.
        s.left.Subtract(written);
        if (!s.left.IsNonZero() || s.left < CBeatCounter()) {
            w_.EnsureSectionOpen();
            w_.WriteStartTagWithIntAttribute("slur type=\"stop\" number", i + 1, "", "/", "\r\n");
            s = Slur();
        }
    }
}

bool CSGReaderMusicXml::IsNextBeamed(int32_t voice) const {
    CSGReaderNextBeam reader;
    // The look-ahead copies this reader's state so its clocks and voices match the current
    // position.
    reader.CopyStateFrom(*this);
    reader.SetStream(Current, StreamEnd, settings_.staff);
    reader.voice = voice;
    reader.Read(1);
    return reader.answer;
}

void CSGReaderMusicXml::WriteDirectionsBefore(const uint8_t* record) {
    // Pedal marks.
    if (pendingPedal_ != 0) {
        w_.OpenElement("direction");
        w_.OpenElement("direction-type");
        w_.WriteStartTag(pendingPedal_ == 1 ? "pedal type=\"start\"/" : "pedal type=\"stop\"/",
                         "\r\n");
        w_.CloseElement("direction-type");
        w_.CloseElement("direction");
        pendingPedal_ = 0;
    }
    // Wedges: the open one stops, the pending one starts.
    auto writeWedge = [&](const CNiffDescriptionHairpin& h, bool stop) {
        char line[160];
        // Positions are converted to tenths, and y is moved down by 20.
        int32_t x = static_cast<int32_t>(h.startX * settings_.tenthsPerUnit);
        int32_t y = static_cast<int32_t>(h.startY * settings_.tenthsPerUnit) - 20;
        std::snprintf(line, sizeof line,
                      "<wedge type=\"%s\" spread=\"%d\" relative-y=\"%d\" relative-x=\"%d\"/>\r\n",
                      stop ? "stop" : h.WedgeTypeText(),
                      static_cast<int>(h.MusicXmlSpread(stop, settings_.tenthsPerUnit)),
                      static_cast<int>(y), static_cast<int>(x));
        w_.OpenElement("direction placement=\"above\"");
        w_.OpenElement("direction-type");
        w_.WriteIndent();
        w_.WriteRaw(line);
        w_.CloseElement("direction-type");
        w_.WriteIntElement("offset", 0);
        w_.CloseElement("direction");
    };
    // The open wedge stops before the pending one starts, so a new hairpin on this note follows
    // the end of the previous one.
    if (wedgeOpen_) {
        writeWedge(openWedge_, true);
        wedgeOpen_ = false;
    }
    if (wedgePending_) {
        writeWedge(pendingWedge_, false);
        openWedge_ = pendingWedge_;
        wedgePending_ = false;
        wedgeOpen_ = true;
    }
    // Texts that follow the note.
    const uint8_t* at = record + StreamLength(record, StreamEnd);
    // Text records after the note, up to the next chord, rest, barline, clef, key or time token,
    // become directions written ahead of the note.
    while (at < StreamEnd && !EndsTextRun(at)) {
        if (TokenClass(at[0]) == kTokenText && (at[0] >> 3) == 14) {
            if (HasChordSymbol(at))
                WriteHarmonyXml(w_, at);
        } else if (TokenClass(at[0]) == kTokenText && (at[0] >> 3) == 23) {
            WriteMetronome(at);
        } else if (TokenClass(at[0]) == kTokenText) {
            int32_t kind = at[0] >> 3;
            std::unique_ptr<CNiffDescriptionText> text = MakeTextDescription(kind);
            // Only kinds 0, 4, 8, 22, 21, 9 and 10 are written; other text kinds are passed over.
            if (text != nullptr && (kind == 0 || kind == 4 || kind == 8 || kind == 22 ||
                                    kind == 21 || kind == 9 || kind == 10)) {
                text->Parse(at, 0, true);
                int32_t x = static_cast<int32_t>(text->x * settings_.tenthsPerUnit);
                int32_t y = static_cast<int32_t>(text->y * settings_.tenthsPerUnit) - 20;
                char attributes[64];
                std::snprintf(attributes, sizeof attributes, " relative-y=\"%d\" relative-x=\"%d\"",
                              static_cast<int>(y), static_cast<int>(x));
                if (kind == 21) {
                    static const char* const kMarks[] = {"pppp", "ppp", "pp",  "p",   "mp",
                                                         "mf",   "f",   "ff",  "fff", "ffff",
                                                         "sp",   "sf",  "sfz", "fz",  "fp"};
                    static const int32_t kSound[10] = {11, 26, 40, 54, 69, 83, 98, 112, 127, 141};
                    int32_t mark = -1;
                    // The text must equal a mark exactly; each ASCII name is widened byte by byte
                    // for the comparison.
                    for (int32_t i = 0; i < 15; ++i) {
                        std::u16string name(kMarks[i],
                                            kMarks[i] + std::char_traits<char>::length(kMarks[i]));
                        if (text->text == name)
                            mark = i;
                    }
                    if (mark >= 0) {
                        w_.OpenElement("direction placement=\"above\"");
                        w_.OpenElement("direction-type");
                        w_.WriteIndent();
                        w_.WriteRaw("<dynamics");
                        w_.WriteRaw(attributes);
                        w_.WriteRaw(">\r\n");
                        ++w_.depth;
                        // Index 10 is written as other-dynamics. Indices 11-14 become empty
                        // elements with no sound value, since kSound covers only 0-9, so for
                        // example mf plays as 83.
                        if (mark == 10) {
                            w_.WriteAsciiElement("other-dynamics", "sp");
                        } else {
                            std::string empty = std::string(kMarks[mark]) + "/";
                            w_.WriteStartTag(empty.c_str(), "\r\n");
                        }
                        w_.CloseElement("dynamics");
                        w_.CloseElement("direction-type");
                        w_.WriteIntElement("offset", 0);
                        if (mark < 10)
                            w_.WriteStartTagWithIntAttribute("sound dynamics", kSound[mark], "",
                                                             "/", "\r\n");
                        w_.CloseElement("direction");
                    }
                } else if (kind == 9 || kind == 10) {
                    w_.OpenElement("direction");
                    w_.OpenElement("direction-type");
                    w_.WriteStartTag(kind == 9 ? "coda/" : "segno/", "\r\n");
                    w_.CloseElement("direction-type");
                    w_.CloseElement("direction");
                } else {
                    w_.OpenElement("direction placement=\"above\"");
                    w_.OpenElement("direction-type");
                    w_.WriteIndent();
                    w_.WriteRaw("<words");
                    w_.WriteRaw(attributes);
                    w_.WriteRaw(">");
                    w_.WriteRaw(EscapeXmlText(text->text).c_str());
                    w_.WriteRaw("</words>\r\n");
                    w_.CloseElement("direction-type");
                    w_.WriteIntElement("offset", 0);
                    w_.CloseElement("direction");
                }
            }
        }
        at += StreamLength(at, StreamEnd);
    }
}

void CSGReaderMusicXml::WriteMetronome(const uint8_t* record) {
    CNiffDescriptionTextMetronome mark;
    mark.Parse(record, 0, true);
    if (mark.beatsPerMinute <= 0)
        return;
    // Beat units 0 whole ... 5 32nd, dotted 7 ... 12.
    static const char* const kUnits[6] = {"whole", "half", "quarter", "eighth", "16th", "32nd"};
    // Units 0-5 are plain and 7-12 the same units dotted, so 9 gives quarter with a dot. Unit 6,
    // anything above 12 and a non-positive tempo produce nothing.
    int32_t unit = mark.beatUnit % 7;
    bool known = unit <= 5 && mark.beatUnit <= 12;
    if (!known)
        return; // a metronome mark needs its beat unit
    char line[96];
    std::snprintf(line, sizeof line, "<metronome relative-y=\"%d\" relative-x=\"%d\">\r\n",
                  static_cast<int>(mark.y * settings_.tenthsPerUnit) - 20,
                  static_cast<int>(mark.x * settings_.tenthsPerUnit));
    w_.OpenElement("direction placement=\"above\"");
    w_.OpenElement("direction-type");
    w_.WriteIndent();
    w_.WriteRaw(line);
    ++w_.depth;
    w_.WriteAsciiElement("beat-unit", kUnits[unit]);
    if (mark.beatUnit >= 7)
        w_.WriteEmptyElement("beat-unit-dot");
    w_.WriteIntElement("per-minute", mark.beatsPerMinute);
    w_.CloseElement("metronome");
    w_.CloseElement("direction-type");
    w_.CloseElement("direction");
}

void CSGReaderMusicXml::WriteLyrics(const uint8_t* record) {
    struct Lyric {
        std::u16string text;
        int32_t y;
    };
    std::vector<Lyric> found;
    const uint8_t* at = record + StreamLength(record, StreamEnd);
    while (at < StreamEnd && !EndsTextRun(at)) {
        if (TokenClass(at[0]) == kTokenText && (at[0] >> 3) == 1) {
            CNiffDescriptionTextLyric lyric;
            lyric.Parse(at, 0, true);
            found.push_back({lyric.text, lyric.y});
        }
        at += StreamLength(at, StreamEnd);
    }
    // The highest lyric is the first verse; equal heights keep their stream order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Lyric& a, const Lyric& b) { return a.y > b.y; });
    // Verse numbers follow the sorted order. A trailing hyphen starts or continues a word, and the
    // previous syllabic of the same verse tells whether one is open. For example, Hal- then le-
    // then lu gives begin, middle, end. Verses beyond four keep no state, so they are always
    // single or begin.
    for (size_t v = 0; v < found.size(); ++v) {
        std::u16string text = found[v].text;
        bool hyphen = !text.empty() && text.back() == u'-';
        if (hyphen)
            text.pop_back();
        uint8_t prev = v < 4 ? lyrics_.lastSyllabic[v] : 0;
        bool inWord = prev == 1 || prev == 2;
        uint8_t syllabic = hyphen ? (inWord ? 2 : 1) : (inWord ? 3 : 0);
        static const char* const kSyllabic[4] = {"single", "begin", "middle", "end"};
        w_.OpenElementWithIntAttribute("lyric number", static_cast<int32_t>(v + 1));
        w_.WriteAsciiElement("syllabic", kSyllabic[syllabic]);
        w_.WriteTextElement("text", text.c_str());
        w_.CloseElement("lyric");
        if (v < 4)
            lyrics_.lastSyllabic[v] = syllabic;
    }
}

void CSGReaderMusicXml::OnChord(const ChordEvent& chord) {
    // Attributes go first so a clef or key change precedes the note in the measure.
    FlushAttributes();
    const uint8_t* record = Current;
    CSGReader::OnStem(chord); // voice clocks: sets the onset and the length
    for (int32_t i = 0; i < chord.NoteheadCount; ++i)
        OnNotehead(chord, i);
    measureHasContent_ = true;
    int32_t voice = StaffClock::VoiceIndex(chord.Voice);
    bool grace = chord.Grace != 0;
    NoteGroupHeader header = DecodeNoteGroupHeader(record);
    // A percussion clef, a non-default notehead style or a percussion part all make every head
    // unpitched.
    bool unpitched = clefKind_ == 10 || header.style != 0 || settings_.percussion;
    bool stemDown = (record[4] >> 5) & 1;
    MoveOutputTo(eventOnset_);
    WriteDirectionsBefore(record);
    Tuplet& tuplet = tuplets_[voice];
    bool inTuplet = !grace && (tuplet.pending || tuplet.open);
    bool tupletStarts = false, tupletStops = false;
    if (inTuplet) {
        // The first chord of a pending tuplet starts it, every chord counts one covered note, and
        // the last one stops it.
        tupletStarts = tuplet.pending;
        tuplet.pending = false;
        tuplet.open = true;
        if (--tuplet.notesLeft <= 0) {
            tupletStops = true;
        }
    }
    const char* beamValue = nullptr;
    // A beam start writes begin; otherwise a look-ahead decides between continue and end.
    if (chord.Beamed && !grace)
        beamValue = chord.BeamStart ? "begin" : (IsNextBeamed(chord.Voice) ? "continue" : "end");
    for (int32_t k = 0; k < chord.NoteheadCount; ++k) {
        const NoteheadEntry& head = chord.Noteheads[k];
        // Ties are matched by string on tablature staves, else by position.
        int32_t key = head.string != 255 ? head.string : head.position + 12;
        if (key < 0 || key >= 32)
            ThrowExportError();
        bool tieStop = tieOpen_[voice][key];
        // A tie starts only when a tie is pending and FindTieEnd locates a matching note in the
        // same voice.
        bool tieStart = tiePending_ && !grace &&
                        FindTieEnd(record, settings_.staff, TieKey(head), chord.Voice, *this) != 0;
        w_.OpenElement("note");
        if (chord.Cue || grace)
            w_.WriteStartTag(grace ? "grace/" : "cue/", "\r\n");
        if (k > 0)
            w_.WriteStartTag("chord/", "\r\n");
        int32_t n = DiatonicIndex(head.position + 12);
        if (n < 0 || n >= kDiatonicRange)
            ThrowExportError();
        static const char kSteps[8] = "CDEFGAB";
        if (unpitched) {
            w_.OpenElement("unpitched");
            w_.WriteCharElement("display-step", kSteps[n % 7]);
            w_.WriteIntElement("display-octave", n / 7);
            w_.CloseElement("unpitched");
        } else {
            int32_t alter;
            // An explicit accidental sets the step's alteration for the rest of the measure.
            // Without one, the key's value or an earlier accidental is used; for example, F in one
            // sharp gets alter 1.
            if (head.accidental != kAccNone && head.accidental <= 7) {
                alter = kAccidentalAlter[head.accidental];
                Alteration(n) = alter;
            } else {
                alter = Alteration(n);
            }
            w_.OpenElement("pitch");
            w_.WriteCharElement("step", kSteps[n % 7]);
            if (alter != 0)
                w_.WriteIntElement("alter", alter);
            w_.WriteIntElement("octave", n / 7);
            w_.CloseElement("pitch");
        }
        // Grace notes take no time, so they carry no duration.
        if (!grace)
            w_.WriteIntElement("duration", DurationToDivisions(eventLength_, settings_.divisions));
        if (tieStop)
            w_.WriteStartTag("tie type=\"stop\"/", "\r\n");
        if (tieStart)
            w_.WriteStartTag("tie type=\"start\"/", "\r\n");
        if (settings_.percussion) {
            int32_t slot = head.position + 12;
            if (slot >= 0 && slot < 32 && settings_.instrumentBySlot[slot] != 0) {
                char id[48];
                std::snprintf(id, sizeof id, "P%d-I%d", static_cast<int>(settings_.staff),
                              static_cast<int>(settings_.instrumentBySlot[slot]));
                w_.WriteStartTagWithAttribute("instrument id", "", id, "/", "\r\n");
            }
        }
        w_.WriteIntElement("voice", voice + 1);
        if (const char* type = TypeByCode(header.durationCode))
            w_.WriteAsciiElement("type", type);
        for (int32_t d = 0; d < chord.Dots; ++d)
            w_.WriteStartTag("dot/", "\r\n");
        if (head.accidental != kAccNone && head.accidental <= 7 && header.style == 0 && !unpitched)
            w_.WriteAsciiElement("accidental", kAccidentalNames[head.accidental]);
        if (inTuplet)
            WriteTimeModification(tuplet);
        w_.WriteAsciiElement("stem", stemDown ? "down" : "up");
        if (header.style == 1)
            w_.WriteAsciiElement("notehead", "x");
        if (beamValue != nullptr) {
            // One beam element per level: an eighth (code 4) gets 1 and a 16th (code 3) gets 2.
            // The comma writes the closing tag right after each start tag.
            for (int32_t b = 1; b <= 5 - header.durationCode; ++b)
                w_.WriteStartTagWithIntAttribute("beam number", b, "", "", beamValue),
                    w_.WriteRaw("</beam>\r\n");
        }
        // Notations.
        CXMLOptionalSection notations("notations");
        w_.EnterSection(notations);
        {
            static const char* const kOrnaments[6] = {
                "trill-mark/", "inverted-mordent/", "mordent/", "turn/", "inverted-turn/", nullptr};
            CXMLOptionalSection ornaments("ornaments");
            w_.EnterSection(ornaments);
            if (pendingOrnament_ >= 0 && pendingOrnament_ < 5)
                w_.WriteSectionChild(kOrnaments[pendingOrnament_]);
            w_.LeaveSection();
        }
        // Articulation, technical and fermata marks come from bits of record[3] and the code in
        // the top three bits of record[2], and only on the first notehead.
        int32_t marks = k == 0 ? chord.Articulations : 0;
        int32_t code = (record[2] >> 5) & 7;
        {
            CXMLOptionalSection articulations("articulations");
            w_.EnterSection(articulations);
            if (k == 0 && (record[3] & 2))
                w_.WriteSectionChild("strong-accent/");
            if (k == 0 && (record[3] & 1))
                w_.WriteSectionChild("accent/");
            if (k == 0 && (record[3] & 4))
                w_.WriteSectionChild("tenuto/");
            if (k == 0 && code == 5)
                w_.WriteSectionChild("staccato/");
            if (k == 0 && code == 6)
                w_.WriteSectionChild("staccatissimo/");
            w_.LeaveSection();
        }
        (void)marks;
        {
            CXMLOptionalSection technical("technical");
            w_.EnterSection(technical);
            if (k == 0 && (record[3] & 16))
                w_.WriteSectionChild("down-bow/");
            if (k == 0 && (record[3] & 8))
                w_.WriteSectionChild("up-bow/");
            if (k == 0 && (record[3] & 32))
                w_.WriteSectionChild("open-string/");
            if (k == 0 && (record[3] & 64))
                w_.WriteSectionChild("stopped/");
            if (StaffIsTablature(settings_.staff) && head.string != 255) {
                w_.EnsureSectionOpen();
                // String numbers are counted from the other side, so on six lines string 0 is
                // written as 6.
                w_.WriteIntElement("string", StaffLineCount(settings_.staff) - head.string);
                w_.WriteIntElement("fret", head.fret);
            }
            w_.LeaveSection();
        }
        // Codes 1-4 write a fermata directly in notations, and codes 5-6 were taken as staccato
        // marks above.
        if (k == 0 && code >= 1 && code <= 4)
            w_.WriteSectionChild("fermata/");
        if (!grace) {
            if (k == 0)
                WriteSpanNotations(notations, voice, grace, eventWritten_);
            if (tieStop) {
                w_.EnsureSectionOpen();
                w_.WriteStartTag("tied type=\"stop\"/", "\r\n");
            }
            if (tieStart) {
                w_.EnsureSectionOpen();
                w_.WriteStartTag("tied type=\"start\"/", "\r\n");
            }
            if (k == 0 && tupletStarts) {
                w_.EnsureSectionOpen();
                w_.WriteStartTagWithIntAttribute("tuplet type=\"start\" number", voice + 1, "", "/",
                                                 "\r\n");
            }
            if (k == 0 && tupletStops) {
                w_.EnsureSectionOpen();
                w_.WriteStartTagWithIntAttribute("tuplet type=\"stop\" number", voice + 1, "", "/",
                                                 "\r\n");
            }
        }
        w_.LeaveSection();
        if (k == 0)
            WriteLyrics(record);
        w_.CloseElement("note");
        // Ties: a started tie carries the note's alteration over the barline.
        if (tieStop && !tieStart) {
            int32_t carried = tieAlterIndex_[voice][key];
            if (carried >= 0 && carried < kDiatonicRange)
                tieCarried_[carried] = false;
        }
        tieOpen_[voice][key] = tieStart;
        // A started tie records its step and holds that alteration across barline resets;
        // unpitched heads hold none.
        if (tieStart) {
            tieAlterIndex_[voice][key] = n;
            tieCarried_[n] = !unpitched;
        }
    }
    // The tuplet is cleared only after every head is written, so each head of the last chord still
    // gets the time modification.
    if (tupletStops)
        tuplet = Tuplet();
    pendingOrnament_ = -1;
    tiePending_ = false;
    // Output advances by the sounding length, so the next MoveOutputTo measures from the end of
    // this chord.
    outputTime_ = eventOnset_ + eventLength_;
}

void CSGReaderMusicXml::OnRest(const RestEvent& rest) {
    FlushAttributes();
    // Rests made while padding have no record, so they write only a type and duration.
    const uint8_t* record = padding_ ? nullptr : Current;
    CSGReader::OnRest(rest);
    measureHasContent_ = true;
    int32_t voice = StaffClock::VoiceIndex(rest.Voice);
    MoveOutputTo(eventOnset_);
    // A rest with bit 0x20 of byte 1 set and bit 0x08 of byte 0 clear writes only a forward of its
    // length.
    bool invisible = record != nullptr && (record[1] & 0x20) != 0 && (record[0] & 0x08) == 0;
    if (invisible) {
        w_.OpenElement("forward");
        w_.WriteIntElement("duration", DurationToDivisions(eventLength_, settings_.divisions));
        w_.CloseElement("forward");
        outputTime_ = eventOnset_ + eventLength_;
        return;
    }
    if (record != nullptr)
        WriteDirectionsBefore(record);
    Tuplet& tuplet = tuplets_[voice];
    bool inTuplet = !padding_ && (tuplet.pending || tuplet.open);
    bool tupletStarts = false, tupletStops = false;
    if (inTuplet) {
        tupletStarts = tuplet.pending;
        tuplet.pending = false;
        tuplet.open = true;
        tupletStops = --tuplet.notesLeft <= 0;
    }
    // A rest is whole-bar when it has a bar count, or when it fills the bar and is either padding
    // or has duration code 7.
    bool wholeBar = rest.BarCount > 0 || (rest.Duration == Clock.TimeSignature.Length() &&
                                          (record == nullptr || ((record[0] >> 4) & 7) == 7));
    w_.OpenElement("note");
    w_.WriteIndent();
    w_.WriteRaw("<rest/>\r\n");
    w_.WriteIntElement("duration", DurationToDivisions(eventLength_, settings_.divisions));
    w_.WriteIntElement("voice", voice + 1);
    const char* type = nullptr;
    if (wholeBar)
        type = "whole";
    else if (record == nullptr)
        type = TypeByDenominator(rest.Duration.numerator == 1 ? rest.Duration.denominator : 0);
    else
        type = TypeByCode((record[0] >> 4) & 7);
    if (type != nullptr)
        w_.WriteAsciiElement("type", type);
    // Whole-bar rests are written without dots.
    if (!wholeBar)
        for (int32_t d = 0; d < rest.Dots; ++d)
            w_.WriteStartTag("dot/", "\r\n");
    if (inTuplet)
        WriteTimeModification(tuplet);
    CXMLOptionalSection notations("notations");
    w_.EnterSection(notations);
    if (!padding_) {
        WriteSpanNotations(notations, voice, false, eventWritten_);
        if (tupletStarts) {
            w_.EnsureSectionOpen();
            w_.WriteStartTagWithIntAttribute("tuplet type=\"start\" number", voice + 1, "", "/",
                                             "\r\n");
        }
        if (tupletStops) {
            w_.EnsureSectionOpen();
            w_.WriteStartTagWithIntAttribute("tuplet type=\"stop\" number", voice + 1, "", "/",
                                             "\r\n");
        }
    }
    w_.LeaveSection();
    if (record != nullptr)
        WriteLyrics(record);
    w_.CloseElement("note");
    if (tupletStops)
        tuplet = Tuplet();
    outputTime_ = eventOnset_ + eventLength_;
}
