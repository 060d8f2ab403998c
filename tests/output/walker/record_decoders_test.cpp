/*
 * Tests the decoders that turn raw stream records into events and fields: note-group headers,
 * plain and tablature noteheads, rests, clefs, keys, time signatures, tuplets, slurs, pedals,
 * ornaments, articulations and control codes. Records are written as raw bytes or built with the
 * stream builder. Staves are shaped first where a decoder depends on them. Values a decoder does
 * not accept must throw CNiffWriterError.
 */
#include "output/walker/export_error.h"
#include "output/walker/record_decoders.h"
#include "output/walker/walker.h"
#include "score/score_state.h"
#include "tests/output/stream_builder.h"

#include <gtest/gtest.h>

namespace {

// Decodes the record as a chord on the given staff with a fresh walker.
ChordEvent DecodeOn(int32_t staff, const Tokens& record) {
    CSGReader walker;
    ChordEvent chord;
    chord.Decode(record.data(), walker, staff, false);
    return chord;
}

} // namespace

TEST(RecordDecoders, NoteGroupHeaders) {
    Tokens group = {0x0C, 0x54, 0, 0, 0x02, 12};
    NoteGroupHeader h = DecodeNoteGroupHeader(group.data());
    // The shape comes from the code in bits 2 to 5 of byte 1 together with the style in byte 4. In
    // the table below, codes 5 to 8 with style 0 give shapes 4 down to 1, and styles 1 and 2
    // select other shapes.
    EXPECT_EQ(h.duration, CBeatCounter(3, 8));
    EXPECT_EQ(h.noteheadShape, 6); // diamond, code 5
    struct Case {
        uint8_t byte1, byte4;
        uint8_t shape;
    } shapes[] = {{5 << 2, 0, 4}, {6 << 2, 0, 3}, {7 << 2, 0, 2}, {8 << 2, 0, 1},
                  {5 << 2, 1, 7}, {7 << 2, 1, 8}, {6 << 2, 2, 5}};
    for (const Case& c : shapes) {
        Tokens t = {0x0C, c.byte1, 0, 0, c.byte4, 12};
        EXPECT_EQ(DecodeNoteGroupHeader(t.data()).noteheadShape, c.shape);
    }
    Tokens code15 = {0x0C, 15 << 2, 0, 0, 0, 12};
    // Code 15 and style 3 are outside the table and throw.
    EXPECT_THROW(DecodeNoteGroupHeader(code15.data()), CNiffWriterError);
    Tokens style3 = {0x0C, 5 << 2, 0, 0, 3, 12};
    EXPECT_THROW(DecodeNoteGroupHeader(style3.data()), CNiffWriterError);
}

TEST(RecordDecoders, PlainNoteheadsSortedWithAccidentals) {
    ResetScore(2);
    // 0xAC: position 12 - 12 = 0 with stream accidental 5, a double flat.
    ChordEvent c = DecodeOn(1, tok::Chord(5, {0xAC, 0x50, 0xC0 | 16}));
    // Noteheads come out ordered from the highest position down: 4, 4, then 0.
    ASSERT_EQ(c.NoteheadCount, 3);
    // Equal positions keep their order.
    EXPECT_EQ(c.Noteheads[0].position, 4);
    EXPECT_EQ(c.Noteheads[0].accidental, kAccSharp);
    EXPECT_EQ(c.Noteheads[1].position, 4);
    EXPECT_EQ(c.Noteheads[1].accidental, kAccNaturalSharp);
    EXPECT_EQ(c.Noteheads[1].modifier, kAccSharp);
    EXPECT_EQ(c.Noteheads[2].position, 0);
    EXPECT_EQ(c.Noteheads[2].accidental, kAccDoubleFlat);
    // On a plain staff the string is 255.
    EXPECT_EQ(c.Noteheads[2].string, 255);
    // On a tablature staff plain noteheads are an error.
    SetStaff(1, tok::StreamEnd(), 6, true);
    Tokens plain = tok::Chord(5, {12});
    // Staff 1 is now tablature, so decoding a plain notehead on it throws.
    EXPECT_THROW(DecodePlainNotehead(plain.data(), 1, 0, 0, nullptr), CNiffWriterError);
}

TEST(RecordDecoders, TablatureNoteheadsAreSpelledFromStringAndFret) {
    ResetScore(3);
    SetStaff(1, tok::StreamEnd(), 6, true);
    SetStaff(2, tok::StreamEnd(), 4, true);
    struct Case {
        int32_t staff, string, fret, midi;
    } cases[] = {{1, 0, 0, 40}, {1, 0, 3, 43}, {1, 5, 0, 64},
                 {1, 1, 1, 46}, {2, 0, 0, 28}, {2, 3, 5, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.midi);
        // The notehead byte holds the string in its top three bits and the fret in its low five.
        Tokens t = tok::Chord(5, {static_cast<uint8_t>(c.string << 5 | c.fret)});
        // On the six-line staff, string 0 is open 40, string 1 is open 45 and string 5 is 64. On
        // the four-line staff, string 0 is 28 and string 3 is open 43, so fret 5 gives 48.
        EXPECT_EQ(TabNoteMidiPitch(t.data(), c.staff, 0), c.midi);
    }
    // String 0 fret 3 is the G 19 semitones above the scheme's C: the step of G, unaltered.
    Tokens g = tok::Chord(5, {3});
    NoteheadEntry e = DecodeNoteheadPitch(g.data(), 1, 0, 0, nullptr, true);
    EXPECT_EQ(e.position, 0);
    EXPECT_EQ(e.accidental, kAccNatural);
    EXPECT_EQ(e.string, 0);
    EXPECT_EQ(e.fret, 3);
    // B flat on the A string (fret 1) is spelled with a flat.
    Tokens bflat = tok::Chord(5, {1 << 5 | 1});
    EXPECT_EQ(DecodeNoteheadPitch(bflat.data(), 1, 0, 0, nullptr, true).accidental, kAccFlat);
    Tokens string7 = tok::Chord(5, {7 << 5});
    EXPECT_THROW(TabNoteMidiPitch(string7.data(), 1, 0), CNiffWriterError);
    // String 7 is out of range. Staff 0 was never made tablature, so it throws too.
    EXPECT_THROW(TabNoteMidiPitch(g.data(), 0, 0), CNiffWriterError);
}

TEST(RecordDecoders, RestsClefsKeysAndTimes) {
    FileExporting::CTimeSig threeFour(3, 4), fourFour;
    RestEvent r;
    Tokens whole = {0x75, 0x00};
    // This rest fills the bar: its duration follows the metre, 3/4 in 3/4 and 1/1 in 4/4.
    r.Decode(whole.data(), threeFour);
    EXPECT_EQ(r.RestShape, 2);
    EXPECT_EQ(r.Duration, CBeatCounter(3, 4));
    r.Decode(whole.data(), fourFour);
    EXPECT_EQ(r.Duration, CBeatCounter(1, 1));
    EXPECT_EQ(r.RestShape, 2);
    Tokens multi = {0x3D, 0x01};
    // A multi-bar rest gives a bar count of 19, shape 12, and a duration of one bar of the metre.
    r.Decode(multi.data(), threeFour);
    EXPECT_EQ(r.BarCount, 19);
    EXPECT_EQ(r.RestShape, 12);
    EXPECT_EQ(r.Duration, CBeatCounter(3, 4));
    Tokens dotted = tok::Rest(4, 2, 1);
    r.Decode(dotted.data(), fourFour);
    // A dotted rest of 3/16 in voice 2.
    EXPECT_EQ(r.Duration, CBeatCounter(3, 16));
    EXPECT_EQ(r.Voice, 2);

    struct ClefCase {
        int32_t code, octave, lines;
        uint8_t shape;
        int32_t step;
        uint8_t octaveOut;
    } clefs[] = {{1, 0, 5, kClefG, 2, 0},           {7, 0, 5, kClefF, 6, 0},
                 {4, 0, 5, kClefC, 4, 0},           {1, 1, 5, kClefG, 2, 2},
                 {10, 0, 5, kClefPercussion, 4, 0}, {10, 0, 1, kClefPercussion, 0, 0},
                 {9, 0, 6, kClefTablature, 8, 0}};
    for (const ClefCase& c : clefs) {
        Tokens t = tok::Clef(c.code, c.octave);
        // The line count decides some positions, for example the percussion clef sits at step 4 on
        // five lines and at step 0 on one line. Octave input 1 comes out as octave 2.
        ClefFields f = DecodeClefFields(t.data(), c.lines);
        EXPECT_EQ(f.shape, c.shape);
        EXPECT_EQ(f.staffStep, c.step);
        EXPECT_EQ(f.octave, c.octaveOut);
    }
    Tokens clef11 = tok::Clef(11);
    EXPECT_THROW(DecodeClefFields(clef11.data(), 5), CNiffWriterError);
    // Clef code 11 and a seven-line staff throw.
    EXPECT_THROW(DecodeClefFields(tok::Clef(1).data(), 7), CNiffWriterError);

    EXPECT_EQ(DecodeKeyValue(tok::Key(2, true)[0]), 2);
    // Sharps give their count; 3 flats give 10.
    EXPECT_EQ(DecodeKeyValue(tok::Key(3, false)[0]), 10);
    Tokens threeQuarter = {3 << 3 | 3, 5};
    DecodedTimeSignature t = DecodeTimeSignatureRecord(threeQuarter.data());
    EXPECT_EQ(t.timeSignature.numerator, 3);
    EXPECT_EQ(t.timeSignature.denominator, 4);
    Tokens code0 = {3 << 3 | 3, 0};
    // Denominator code 0 reads as 128.
    EXPECT_EQ(DecodeTimeSignatureRecord(code0.data()).timeSignature.denominator, 128);
    Tokens barStart = {0x03, 0x80};
    // A byte 1 of 0x80 marks the record as not a time signature.
    EXPECT_TRUE(DecodeTimeSignatureRecord(barStart.data()).notATimeSignature);
}

TEST(RecordDecoders, SpansArticulationsAndControlCodes) {
    ResetScore(2);
    CSGReader walker;
    Tokens triplet = tok::Tuplet(3, 8, 32);
    TupletEvent t = DecodeTupletRecord(triplet.data(), 1, walker, false);
    EXPECT_EQ(t.Ratio.ratio.numerator, 3);
    EXPECT_EQ(t.Ratio.ratio.denominator, 8);
    // Lengths read as 128ths: 32 gives a tuplet total of 1/4 here and 96 gives a slur of 3/4
    // below. A 3:8 ratio over 1/4 is a triplet of eighths. The covered-note count is 255 because
    // no notes have been counted yet.
    EXPECT_EQ(t.Ratio.total, CBeatCounter(1, 4));
    EXPECT_EQ(t.Bracket, 1);
    EXPECT_EQ(t.CoveredNotes, 255);
    triplet[3] |= 0x80;
    // Setting bit 7 of byte 3 changes the bracket from 1 to 7.
    EXPECT_EQ(DecodeTupletRecord(triplet.data(), 1, walker, false).Bracket, 7);
    try {
        DecodeTupletRecord(tok::Tuplet(0, 8, 32).data(), 1, walker, false);
        ADD_FAILURE();
    } catch (const CNiffWriterError& e) {
        // A zero-numerator tuplet throws an error carrying kExportErrorBadTuplet, with hasCode
        // set.
        EXPECT_EQ(e.code, kExportErrorBadTuplet);
        EXPECT_EQ(e.hasCode, 1);
    }
    SlurEvent s = DecodeSlurRecord(tok::Slur(96, 1).data(), 1, walker, false, false);
    EXPECT_EQ(s.Length, CBeatCounter(3, 4));
    EXPECT_EQ(s.Voice, 1);
    Tokens pedal = {0xD6, 0, 0, 1, 0};
    // Byte 3 chooses the pedal value: 1 gives 2 and 0 gives 1.
    EXPECT_EQ(DecodePedalValue(pedal.data()), 2);
    pedal[3] = 0;
    EXPECT_EQ(DecodePedalValue(pedal.data()), 1);
    int32_t ornaments[] = {7, 2, 1, 5, 6};
    for (uint8_t b = 0; b < 5; ++b) {
        Tokens o = {0xE6, 0, 0, b, 0};
        // Byte 3 values 0 to 4 map to ornaments 7, 2, 1, 5 and 6.
        EXPECT_EQ(DecodeOrnamentValue(o.data()), ornaments[b]);
    }
    // Byte 2 top bits 5: staccato; byte 3 bits 0 and 6: accent and stopped.
    Tokens marked = {0x0C, 5 << 2, 5 << 5, 0x41, 0, 12};
    // Staccato sets result bit 3, accent bit 1 and stopped bit 10.
    EXPECT_EQ(DecodeArticulations(marked.data()), (1 << 3) | (1 << 1) | (1 << 10));
    struct Code {
        uint8_t byte;
        int32_t code;
    } codes[] = {{0x00, 0},  {0x10, 2},  {0x48, 9},  {0x50, 0},
                 {0x80, 10}, {0x88, 11}, {0x90, 12}, {0x98, 0}};
    for (const Code& c : codes)
        EXPECT_EQ(GetControlCode(&c.byte), c.code);
}
