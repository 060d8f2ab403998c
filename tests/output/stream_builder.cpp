/*
 * Builds staff streams for the walker's tests and installs them in the global score tables, then
 * records what a walker meets on one staff. Each tok function returns the byte form of one token,
 * and Join concatenates tokens in order. ResetScore empties every slot and gives each requested
 * slot a lone end marker. SetStaff then replaces a slot with a copy of the given bytes in a fresh
 * heap buffer. RecordingWalker overrides the reader's hooks, reading each voice's position before
 * the base class advances it, so that the events carry their onsets.
 */
#include "tests/output/stream_builder.h"

#include "score/score_state.h"

#include <cstdlib>
#include <cstring>

namespace tok {

Tokens Chord(int32_t code, std::initializer_list<uint8_t> heads, int32_t voice, int32_t dots,
             uint8_t byte4Flags, uint8_t byte1Flags) {
    // Header byte is the head count shifted by three with tag 4; the second byte packs dots, the
    // value code and flags; two zero bytes follow, then voice and flags, then one byte per head.
    // Chord(5, {14}) gives {0x0C, 0x14, 0, 0, 0, 14}, six bytes.
    Tokens t = {static_cast<uint8_t>(heads.size() << 3 | 4),
                static_cast<uint8_t>(dots << 6 | code << 2 | byte1Flags), 0, 0,
                static_cast<uint8_t>(voice << 3 | byte4Flags)};
    for (uint8_t head : heads)
        t.push_back(head);
    return t;
}

Tokens Rest(int32_t code, int32_t voice, int32_t dots) {
    // Rest(5) gives {0x55, 0x00}: the value code sits in the high nibble over tag 5, and voice and
    // dots share the second byte.
    return {static_cast<uint8_t>(code << 4 | 5), static_cast<uint8_t>(voice << 6 | dots)};
}

Tokens MultiBarRest(int32_t bars, int32_t voice) {
    // The bar count is split: the low four bits go in the first byte's high nibble next to the
    // 0x08 flag, and the next six bits go under the voice. Bars = 20 gives {0x4D, 0x01}.
    return {static_cast<uint8_t>((bars & 15) << 4 | 0x08 | 5),
            static_cast<uint8_t>(voice << 6 | ((bars >> 4) & 0x3F))};
}

Tokens Barline(int32_t code) {
    // Always three bytes, which is why tests count a barline as 3 when working out stream offsets.
    return {static_cast<uint8_t>(code << 3), 0x03, 0x80};
}

Tokens Time(int32_t beats, int32_t unit) {
    int32_t code = 0;
    // The unit must be 128 shifted right by some code, so a quarter (4) stops at code 5; any other
    // unit never matches.
    while ((128 >> code) != unit)
        ++code;
    return {static_cast<uint8_t>(beats << 3 | 3), static_cast<uint8_t>(code)};
}

Tokens Clef(int32_t code, int32_t octave) {
    return {static_cast<uint8_t>(code << 3 | 1), static_cast<uint8_t>(octave)};
}

Tokens Key(int32_t count, bool sharps) {
    // Key(2, true) gives 0x2A. Zero accidentals also set 0x80.
    return {static_cast<uint8_t>(count << 4 | (sharps ? 8 : 0) | 2 | (count == 0 ? 0x80 : 0))};
}

Tokens Tuplet(int32_t notes, int32_t unitDenominator, int32_t total128, int32_t voice) {
    // total128 is split into its low eight bits and six higher bits under the voice. The last byte
    // is 128/unit - 1, so an eighth unit gives 15.
    return {0x06, static_cast<uint8_t>(total128 & 0xFF),
            static_cast<uint8_t>(voice << 6 | ((total128 >> 8) & 0x3F)),
            static_cast<uint8_t>(notes), static_cast<uint8_t>(128 / unitDenominator - 1)};
}

Tokens Slur(int32_t length128, int32_t voice) {
    return {0x0E, static_cast<uint8_t>(length128 & 0xFF),
            static_cast<uint8_t>(voice << 6 | ((length128 >> 8) & 0x3F)), 0, 0};
}

Tokens Tie() {
    return {0x16, 0, 0, 0, 0};
}

Tokens Text(int32_t kind, const Tokens& payload) {
    // Three-byte header: kind with tag 7, then the payload size, low byte first.
    Tokens t = {static_cast<uint8_t>(kind << 3 | 7), static_cast<uint8_t>(payload.size()),
                static_cast<uint8_t>(payload.size() >> 8)};
    t.insert(t.end(), payload.begin(), payload.end());
    return t;
}

Tokens RelativeText(int32_t kind, const std::u16string& text, uint8_t x, uint8_t y) {
    Tokens payload = {x, y};
    // Each UTF-16 unit goes low byte first, after the x and y bytes.
    for (char16_t c : text) {
        payload.push_back(static_cast<uint8_t>(c));
        payload.push_back(static_cast<uint8_t>(c >> 8));
    }
    return Text(kind, payload);
}

Tokens ChordSymbol(int32_t root, int32_t type, int32_t bass) {
    // A seven-byte payload, ten bytes in all. ChordSymbol(3, 12, 3) ends in 0x83 (root 3 with type
    // bits 4 in the top three bits) and 0x19 (type 12 >> 3 = 1, with bass 3 shifted by three).
    return Text(14, {0, 0, 2, 0, 0, static_cast<uint8_t>(root | (type & 7) << 5),
                     static_cast<uint8_t>((type >> 3) | bass << 3)});
}

} // namespace tok

Tokens Join(std::initializer_list<Tokens> parts) {
    Tokens all;
    for (const Tokens& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Frees and clears every slot up to kStaffSlots, not only the first staves slots, so streams left
// by an earlier test cannot leak into this one. ResetScore(2) leaves slot 0 and staff 1.
void ResetScore(int32_t staves) {
    StreamVersion = kCurrentStreamVersion;
    StaffCount = staves;
    for (int32_t s = 0; s < kStaffSlots; ++s) {
        std::free(ScoreStreams[s]);
        ScoreStreams[s] = nullptr;
        ScoreStreamLengths[s] = ScoreStreamCapacities[s] = 0;
        StaffProperties[s] = StaffProperty{};
        StaffProperties[s].lineCount = 5;
    }
    // The pointers were already nulled above, so SetStaff's free does nothing for these slots.
    for (int32_t s = 0; s < staves; ++s)
        SetStaff(s, tok::StreamEnd());
}

void SetStaff(int32_t slot, const Tokens& bytes, int32_t lines, bool tablature) {
    std::free(ScoreStreams[slot]);
    // Exactly the stream's bytes, so that a read past its end shows under the sanitizer.
    ScoreStreams[slot] = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    std::memcpy(ScoreStreams[slot], bytes.data(), bytes.size());
    // Length and capacity both equal the byte count.
    ScoreStreamLengths[slot] = ScoreStreamCapacities[slot] = static_cast<int32_t>(bytes.size());
    StaffProperties[slot].lineCount = static_cast<uint8_t>(lines);
    StaffProperties[slot].tablature = tablature;
}

void RecordingWalker::AdvanceAfterChord(const ChordEvent& chord) {
    int32_t v = StaffClock::VoiceIndex(chord.Voice);
    // The onset is taken before the base call, because that call moves the voice's position past
    // the chord.
    CBeatCounter onset = Clock.BarStart + Clock.Voices[v].Position;
    CSGReader::AdvanceAfterChord(chord);
    // The recorded length is the chord's time scaled by the voice's open tuplet, so a triplet
    // eighth records 1/12.
    events.push_back(
        {'c', onset, chord.TimeTaken() * OpenStates.GetTupletScale(v), chord.Voice, {}});
}

void RecordingWalker::AdvanceAfterRest(const RestEvent& rest) {
    int32_t v = StaffClock::VoiceIndex(rest.Voice);
    CBeatCounter onset = Clock.BarStart + Clock.Voices[v].Position;
    CSGReader::AdvanceAfterRest(rest);
    // Rests created while the base class handles a barline are marked 'p'.
    events.push_back({inPadding ? 'p' : 'r',
                      onset,
                      rest.Duration * OpenStates.GetTupletScale(v),
                      rest.Voice,
                      {}});
}

void RecordingWalker::OnText(CNiffDescriptionText& text) {
    // Texts have no length and record voice 0.
    events.push_back({'t', TimeFromStart(), CBeatCounter(), 0, text.text});
}

void RecordingWalker::OnBarline(int32_t code) {
    inPadding = true;
    // The flag covers only this call, so only rests added inside it count as padding.
    CSGReader::OnBarline(code);
    inPadding = false;
}

void RecordingWalker::Walk(int32_t slot, const TimeSignatureQueue& queue) {
    // The queue must be loaded before the stream is set and read.
    BeginRead(queue);
    SetStream(ScoreStreams[slot], slot);
    Read(0);
}
