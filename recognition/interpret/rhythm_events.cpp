/*
 * Turns the token bytes of one bar into a RhythmBar, and holds the shared rules the rhythm solver
 * applies to such a bar. BuildRhythmEvents walks the tokens once. Chords and rests become events
 * placed in time slots, while tuplet and text tokens wait in a PendingMarks until the next event
 * takes them. A last pass then sets where each tuplet read from a token ends. Anchor geometry is
 * looked up by row in RecognitionPageRecord, so firstRow must match the rows of that record. The
 * other functions read a built bar to compare stem sides, count voices and join beams, or look up
 * a time signature in the page or score streams.
 */
#include "recognition/interpret/rhythm_events.h"

#include "platform/settings_groups.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Text kinds that anchor the event before them, and those that anchor the one after.
bool AnchorsPrecedingEvent(int32_t kind) {
    return kind <= kTextRehearsal || kind == kTextChordSymbol ||
           (kind >= kTextDynamic && kind <= kTextType15);
}
bool AnchorsFollowingEvent(int32_t kind) {
    return kind == kTextCrescendo || kind == kTextDiminuendo;
}

constexpr uint8_t kTupletSpan = 0x06; // a tuplet span with or without the written-by-program bit
constexpr uint8_t kDigitToken = TextTokenByte0(kTextFingering);

bool IsTupletToken(uint8_t byte0) {
    return (byte0 & 0x7F) == kTupletSpan;
}

ObjectAnchor AnchorRow(int32_t row) {
    const ScoreRecord& record = RecognitionPageRecord;
    // Row -1 and any row at or past anchorCount give an all-zero anchor, so such events get topY
    // and bottomY of 0.
    if (row < 0 || row >= record.anchorCount)
        return {};
    return record.anchors[row];
}

// What a tuplet token or a digit token leaves for the events after it.
struct PendingMarks {
    int32_t tupletWord = 0;
    // Cleared once an event takes it. The other tuplet fields are left as they are and ride along,
    // but they only matter while this is nonzero.
    uint8_t tupletNumber = 0;
    uint8_t tupletExtra = 0;
    uint8_t tupletBracket = 0;
    ObjectAnchor tupletAnchor{};
    // Unlike the tuplet, the digit fields are never cleared, so every later event of the bar
    // copies the same digits; only the kDigitCarried bit is dropped once a chord takes it.
    uint8_t digitValues[5] = {};
    ObjectAnchor digitAnchor{};
    uint8_t digitCarry = 0;
    bool textAnchor = false;
};

void FillChord(RhythmEvent& e, const uint8_t* token) {
    // The head count is the top five bits of byte 0, and the head positions follow from byte 5,
    // one byte each.
    int32_t heads = token[0] >> 3;
    e.valueCode = (token[1] >> 2) & 0x0F;
    e.dots = token[1] >> 6;
    e.units = NoteValueUnits(e.valueCode, e.dots);
    e.voice = (token[4] >> 3) & 3;
    e.eventFlags = kEventNote;
    if (e.valueCode <= 6)
        e.eventFlags |= kEventStemmed;
    if ((token[3] & 0x80) != 0)
        e.eventFlags |= kEventSmall;
    if ((token[4] & 0x04) != 0)
        e.eventFlags |= kEventGrace;
    bool beamBit = (token[4] & 0x40) != 0;
    // The continue test ignores the value code but the beamed test does not, so a quarter with the
    // beam bit and bit 7 clear continues a beam without being marked beamed.
    if (beamBit && (token[4] & 0x80) == 0)
        e.eventFlags |= kEventBeamContinues;
    if (beamBit && e.valueCode <= 4)
        e.eventFlags |= kEventBeamed;
    if ((token[4] & 0x20) != 0)
        e.eventFlags |= kEventStemDownSide;
    if ((token[1] & 0x02) != 0)
        e.hints |= kHintKeep;
    if ((token[2] & 0x04) != 0)
        e.hints |= kHintSlotBreak;
    int32_t direction = (token[2] >> 3) & 3;
    // Field value 1 gives -1, 2 gives +1, and 0 or 3 give 0.
    e.stemDir = direction == 1 ? -1 : (direction == 2 ? 1 : 0);
    // Both ends start outside the range of the five-bit positions, so the first head sets each
    // one; heads at 10 and 14 give lowPos 10 and highPos 14.
    e.lowPos = 32;
    e.highPos = 0;
    for (int32_t h = 0; h < heads; ++h) {
        uint8_t position = token[5 + h] & 0x1F;
        e.lowPos = std::min(e.lowPos, position);
        e.highPos = std::max(e.highPos, position);
    }
}

void FillRest(RhythmEvent& e, const uint8_t* token) {
    e.voice = token[1] >> 6;
    e.eventFlags = 0;
    // A multi-bar rest takes code 8 with 0 units, and its keep and optional bits are never read.
    if (IsMultiBarRest(token)) {
        e.valueCode = 8;
        e.dots = 0;
        e.units = 0;
        return;
    }
    e.valueCode = (token[0] >> 4) & 7;
    e.dots = token[1] & 3;
    e.units = NoteValueUnits(e.valueCode, e.dots);
    if ((token[1] & 0x10) != 0)
        e.hints |= kHintKeep;
    if ((token[1] & 0x20) != 0)
        e.hints |= kHintOptionalRest;
}

// A tuplet read from a token ends, as far as the solver knows, in the slot where its written
// length has been used up by its voice.
void SetTokenTupletEnds(RhythmBar& bar) {
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& start = bar.At(s, i);
            if (start.tupletNumber == 0)
                continue;
            // Written length in units, where tupletExtra + 1 is the unit in 1/128 notes of 8 units
            // each. Three eighths (number 3, extra 15) give 3 * 16 * 8 = 384, so with eighths of
            // 128 units in three successive slots the tuplet ends in the third slot.
            int32_t written = start.tupletNumber * (start.tupletExtra + 1) * 8;
            int32_t used = 0;
            start.tupletEnd = s;
            for (int32_t t = s; t < bar.slotCount && used < written; ++t) {
                // Only the longest non-grace event of the voice counts in each slot. A slot
                // without that voice adds nothing and leaves tupletEnd where it was.
                int32_t longest = 0;
                for (int32_t j = 0; j < bar.slotCounts[t]; ++j) {
                    const RhythmEvent& e = bar.At(t, j);
                    if (e.voice == start.voice && !HasFlag(e, kEventGrace))
                        longest = std::max(longest, e.units);
                }
                if (longest > 0) {
                    used += longest;
                    start.tupletEnd = t;
                }
            }
        }
}

} // namespace

void CopyRhythmBar(RhythmBar& to, const RhythmBar& from) {
    // memcpy must not copy between overlapping memory, so copying a bar onto itself returns at
    // once.
    if (&to == &from)
        return;
    to.slotCount = from.slotCount;
    // Every slot count is copied but only the events of the used slots, so events past
    // from.slotCount keep whatever to held.
    std::memcpy(to.slotCounts, from.slotCounts, sizeof(to.slotCounts));
    std::memcpy(to.events, from.events,
                static_cast<size_t>(from.slotCount) * kEventsPerSlot * sizeof(RhythmEvent));
}

int32_t NoteValueUnits(int32_t valueCode, int32_t dots) {
    // Code 15 always lasts one unit, whatever its dots.
    if (valueCode == kNoDurationCode)
        return 1;
    // Codes 9 to 14 are clamped to 8 and last as long as a breve. Each dot adds half of the one
    // before: a dotted quarter is 256 + 128 = 384, double-dotted 448.
    int32_t base = 8 << std::clamp(valueCode, 0, 8);
    int32_t units = base;
    for (int32_t d = 1; d <= dots; ++d)
        units += base >> d;
    return units;
}

void BuildRhythmEvents(const uint8_t* bytes, int32_t start, int32_t end, int32_t firstRow,
                       RhythmBar& bar) {
    // Events are appended with slotCounts[slot]++, so every count starts at zero. slot starts at
    // -1, so the first event opens slot 0 even when it is marked same-time.
    std::fill(std::begin(bar.slotCounts), std::end(bar.slotCounts), 0);
    bar.slotCount = 0;
    int32_t slot = -1;
    RhythmEvent* last = nullptr;
    PendingMarks pending;
    int32_t row = firstRow;
    // Digit values start one byte later in streams of kWideTextVersion or later.
    int32_t digitOffset = StreamVersion >= kWideTextVersion ? 3 : 2;

    for (int32_t at = start; at < end;) {
        const uint8_t* token = bytes + at;
        // A zero length cannot move the position on, so the walk stops there.
        int32_t length = GetTokenLengthWithin(token, end - at, StreamVersion);
        if (length == 0)
            break;
        int32_t tokenRow = -1;
        // Row ends, page ends and stream ends own no anchor row.
        if (!IsSkeletonMarker(token[0]) && firstRow >= 0)
            tokenRow = row++;
        at += length;

        uint8_t tokenClass = TokenClass(token[0]);
        // A control token cuts texts off from events: a later text that anchors backwards finds no
        // event, and a pending hairpin is dropped.
        if (tokenClass == kTokenControl) {
            last = nullptr;
            pending.textAnchor = false;
            continue;
        }
        // A chord token with no heads makes no event; it is neither a span nor a text, so it falls
        // through and is skipped.
        bool chord = tokenClass == kTokenChord && (token[0] >> 3) > 0;
        if (chord || tokenClass == kTokenRest) {
            // The bar counts of a multi-bar rest fill the bits a rest otherwise uses for the
            // same-time mark.
            bool sameTime =
                chord ? (token[1] & 1) != 0 : !IsMultiBarRest(token) && (token[0] & 0x80) != 0;
            // A slot holds at most four events; a fifth at the same time opens the next.
            int32_t target = slot + 1;
            if (sameTime && slot >= 0 && bar.slotCounts[slot] < kEventsPerSlot)
                target = slot;
            // The walk ends at the slot limit, but slotCount is still set and tuplet ends are
            // still computed for the events already read.
            if (target >= kRhythmSlots)
                break;
            slot = target;
            RhythmEvent& e = bar.At(slot, bar.slotCounts[slot]++);
            e = RhythmEvent{};
            if (chord)
                FillChord(e, token);
            else
                FillRest(e, token);
            ObjectAnchor anchor = AnchorRow(tokenRow);
            e.topY = static_cast<uint16_t>(anchor.y0);
            e.bottomY = static_cast<uint16_t>(anchor.y1);
            e.tupletWord = pending.tupletWord;
            e.tupletNumber = pending.tupletNumber;
            e.tupletExtra = pending.tupletExtra;
            e.tupletAnchor = pending.tupletAnchor;
            e.tupletBracket = pending.tupletBracket;
            std::memcpy(e.digitValues, pending.digitValues, sizeof(e.digitValues));
            e.digitAnchor = pending.digitAnchor;
            e.digitCarry = pending.digitCarry;
            if (pending.textAnchor)
                e.eventFlags |= kEventTextAnchor;
            // A digit token is carried by the next chord, never by a rest.
            if (!chord)
                e.digitCarry &= static_cast<uint8_t>(~kDigitCarried);
            else
                pending.digitCarry &= static_cast<uint8_t>(~kDigitCarried);
            // Only the tuplet number is cleared, so a tuplet token starts a tuplet on just the one
            // event right after it.
            pending.tupletNumber = 0;
            pending.textAnchor = false;
            last = &e;
            continue;
        }
        if (tokenClass == kTokenSpan && IsTupletToken(token[0])) {
            // Byte 1 plus the low six bits of byte 2 taken as the high byte, so at most 16383.
            pending.tupletWord = token[1] + (token[2] & 0x3F) * 256;
            pending.tupletNumber = token[3] & 0x7F;
            pending.tupletBracket = token[3] >> 7;
            pending.tupletExtra = token[4];
            pending.tupletAnchor = AnchorRow(tokenRow);
            continue;
        }
        if (tokenClass != kTokenText)
            continue;
        int32_t kind = token[0] >> 3;
        // The digit token is matched on its whole first byte before the kind rules are tried, so
        // it never counts as an ordinary text of its kind.
        if (token[0] == kDigitToken) {
            pending.textAnchor = true;
            for (int32_t k = 0; k < 5; ++k)
                pending.digitValues[k] =
                    digitOffset + k < length ? token[digitOffset + k] : uint8_t{0};
            pending.digitAnchor = AnchorRow(tokenRow);
            // Seen stays on every later event of the bar, while Carried reaches only the first
            // chord.
            pending.digitCarry = kDigitCarried | kDigitSeen;
        } else if (AnchorsPrecedingEvent(kind)) {
            if (last != nullptr)
                last->eventFlags |= kEventTextAnchor;
        } else if (AnchorsFollowingEvent(kind)) {
            pending.textAnchor = true;
        }
    }
    // With no events, slot is still -1 and slotCount becomes 0.
    bar.slotCount = slot + 1;
    SetTokenTupletEnds(bar);
}

bool SameStemSide(const RhythmEvent& a, const RhythmEvent& b, int32_t voiceCount) {
    // up and down mark the stem sides an event may sit on. An event that is not a live note of
    // code 6 or less sits on neither side, so it never matches.
    auto sides = [voiceCount](const RhythmEvent& e, bool& up, bool& down) {
        up = down = false;
        if (!IsNote(e) || IsRemoved(e) || e.valueCode > 6)
            return;
        if (e.stemDir != 0) {
            // In a one-voice bar, a cross-staff note counts as both sides and so matches any note
            // that has a side.
            if (voiceCount <= 1)
                up = down = true;
            else
                (e.stemDir > 0 ? up : down) = true;
        } else {
            (HasFlag(e, kEventStemDownSide) ? up : down) = true;
        }
    };
    bool aUp, aDown, bUp, bDown;
    sides(a, aUp, aDown);
    sides(b, bUp, bDown);
    return (aUp && bUp) || (aDown && bDown);
}

int32_t CountBarVoices(const RhythmBar& bar, bool countSlotBreaks) {
    // The one-voice setting overrides every count.
    if (GeneralSettings.readOneVoiceOnly)
        return 1;
    int32_t result = 1;
    bool lastUpBeamed = false, lastDownBeamed = false;
    for (int32_t s = 0; s < bar.slotCount; ++s) {
        int32_t counted = 0;
        bool anyNote = false;
        bool upBeamed = false, downBeamed = false, upContinues = false, downContinues = false;
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            const RhythmEvent& e = bar.At(s, i);
            // Removed and grace events are skipped, and so are slot-break events unless asked for.
            // Rests count toward the slot total but not toward beams.
            if (IsRemoved(e) || HasFlag(e, kEventGrace) ||
                (!countSlotBreaks && HasHint(e, kHintSlotBreak)))
                continue;
            ++counted;
            if (!IsNote(e))
                continue;
            anyNote = true;
            // Only notes of code 4 or less that have no cross-staff direction feed the beam test.
            if (e.stemDir != 0 || e.valueCode > 4)
                continue;
            bool up = HasFlag(e, kEventStemDownSide);
            if (HasFlag(e, kEventBeamed))
                (up ? upBeamed : downBeamed) = true;
            if (HasFlag(e, kEventBeamContinues))
                (up ? upContinues : downContinues) = true;
        }
        counted = std::min(counted, kEventsPerSlot);
        // A lone note that continues a beam nobody started holds a second voice whose beam
        // partner sits in another slot.
        if (counted == 1 && ((upContinues && !lastUpBeamed) || (downContinues && !lastDownBeamed)))
            result = std::max(result, 2);
        result = std::max(result, counted);
        // A slot of rests keeps the beam state of the last slot with a note, so a rest between
        // beamed notes does not hide a beam start.
        if (anyNote) {
            lastUpBeamed = upBeamed;
            lastDownBeamed = downBeamed;
        }
    }
    return result;
}

void JoinSingleNoteBeams(RhythmBar& bar) {
    int32_t voices = CountBarVoices(bar, true);
    // Beam starts are recorded before anything is changed, so a note marked continuing below still
    // joins the note after it. Three single-note starts on one side therefore become one beam of
    // three.
    bool startsBeam[kRhythmEvents];
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i)
            startsBeam[s * kEventsPerSlot + i] = IsNote(bar.At(s, i)) && StartsBeam(bar.At(s, i));
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            const RhythmEvent& p = bar.At(s, i);
            if (!startsBeam[s * kEventsPerSlot + i] || IsRemoved(p))
                continue;
            RhythmEvent* next = nullptr;
            int32_t nextIndex = -1;
            // The partner is the first live note of the nearest later slot, whatever its side; if
            // that note lies on the other side, nothing is joined.
            for (int32_t t = s + 1; t < bar.slotCount && next == nullptr; ++t)
                for (int32_t j = 0; j < bar.slotCounts[t]; ++j) {
                    RhythmEvent& q = bar.At(t, j);
                    if (IsNote(q) && !IsRemoved(q)) {
                        next = &q;
                        nextIndex = t * kEventsPerSlot + j;
                        break;
                    }
                }
            if (next != nullptr && startsBeam[nextIndex] && SameStemSide(p, *next, voices))
                next->eventFlags |= kEventBeamContinues;
        }
}

bool FindTimeSigAtBar(int32_t barNumber, int32_t* numerator, int32_t* denominatorCode,
                      int32_t* barLength, int32_t slotCount, bool fromPageStreams) {
    // Stream slot 0 is never read; the staff slots run from 1.
    uint8_t* const* streams = fromPageStreams ? PageStreams : ScoreStreams;
    const int32_t* lengths = fromPageStreams ? PageStreamLengths : ScoreStreamLengths;
    slotCount = std::min(slotCount, kStaffSlots);
    // Writes all three outputs. barLength is in units: 3/4, with the quarter code 5, gives 32 * 3
    // * 8 = 768.
    auto take = [&](const uint8_t* token) {
        *numerator = token[0] >> 3;
        *denominatorCode = token[1] & 7;
        *barLength = (1 << *denominatorCode) * *numerator * 8;
    };
    // Only the first staff with a non-empty stream is searched. Its scan returns in every case: at
    // a control token, at a time token with byte 1 bit 7 set, or at the stream's end.
    if (barNumber == 0) {
        // The opening signature: the first time signature or marker of the first staff.
        for (int32_t slot = 1; slot < slotCount; ++slot) {
            const uint8_t* stream = streams[slot];
            int32_t length = lengths[slot];
            if (stream == nullptr || length <= 0)
                continue;
            for (int32_t at = 0; at < length;) {
                int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
                if (size == 0)
                    return false;
                uint8_t tokenClass = TokenClass(stream[at]);
                if (tokenClass == kTokenControl)
                    return false;
                if (tokenClass == kTokenTime) {
                    if ((stream[at + 1] & 0x80) != 0)
                        return false;
                    take(stream + at);
                    return true;
                }
                at += size;
            }
            return false;
        }
        return false;
    }
    // foundRow starts at -1, so the first time token anywhere is taken. A later one replaces it at
    // the same or a later row, so the latest row wins; on a tie, the later token or the higher
    // staff slot wins.
    bool found = false;
    int32_t foundRow = -1;
    for (int32_t slot = 1; slot < slotCount; ++slot) {
        const uint8_t* stream = streams[slot];
        int32_t length = lengths[slot];
        int32_t rows = 0;
        // Scanning stops after the barNumber-th row end, so later tokens of the staff are not
        // seen.
        for (int32_t at = 0; stream != nullptr && at < length && rows < barNumber;) {
            const uint8_t* token = stream + at;
            int32_t size = GetTokenLengthWithin(token, length - at, StreamVersion);
            if (size == 0)
                break;
            if (token[0] == kRowEnd)
                ++rows;
            else if (TokenClass(token[0]) == kTokenTime && (token[1] & 0x80) == 0 &&
                     rows >= foundRow) {
                foundRow = rows;
                take(token);
                found = true;
            }
            at += size;
        }
    }
    return found;
}
