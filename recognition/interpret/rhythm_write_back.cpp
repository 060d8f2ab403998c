/*
 * Rewrites one bar of a token stream from its solved rhythm events. RewriteBar walks the old
 * tokens in step with the bar's events through a BarWriter, building the new bytes and anchor rows
 * aside in a BarRewrite. ApplyBarRewrite then moves the buffer's tail and swaps the record's rows;
 * WriteBackBar chains both and applies only when the growth fits. Tuplet and digit tokens are
 * dropped where met and re-emitted in front of the events that carry them, and a per-voice tracker
 * moves each tuplet's number as later chords of that tuplet rise or fall. The row cursor steps
 * once per token that owns a row, so rows stay one per token.
 */
#include "recognition/interpret/rhythm_write_back.h"

#include "recognition/interpret/handwriting_modes.h"
#include "score/anchor_rows.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>
#include <cstring>

namespace {

// WriteSpan treats a span token whose first byte, with bit 7 masked off, equals kTupletSpanKind as
// a tuplet token.
constexpr uint8_t kTupletSpanMask = 0x7F;
constexpr uint8_t kTupletSpanKind = 0x06;
constexpr uint8_t kDigitToken = TextTokenByte0(kTextFingering);
// Size of an inserted tuplet token and of every span token WriteSpan copies.
constexpr int32_t kTupletTokenBytes = 5;
constexpr int32_t kDigitTokenBytes = 8; // at most, at the wide-text versions

bool IsAllZero(const ObjectAnchor& a) {
    return a.x0 == 0 && a.x1 == 0 && a.y0 == 0 && a.y1 == 0;
}

// All tuplet offsets scale with this value; handwritten bars use the fixed layout dpi instead of
// the page's.
int32_t Resolution() {
    return HandwrittenBarMode != 0 ? kBarLayoutDpi : RecognitionPageRecord.resolution;
}

// The open tuplet of one voice while the bar is written: what of its written length is left
// (1/128 notes), the row of its token, where its number goes, and the row of the note that last
// moved it.
struct TupletTracker {
    // Set to tupletNumber * (tupletExtra + 1) and lowered by units / 8 per event; e.g. number 3
    // with extra 1 starts at 6.
    int32_t remaining = 0;
    // Index in out.rows of the inserted tuplet row, or -1 when InsertRow refused.
    int32_t row = -1;
    TupletPlacement placement = TupletPlacement::kNone;
    // The note row that last positioned the tuplet row; rises and drops are measured against its
    // edges.
    ObjectAnchor tracked{};
};

// The walk over the old bar: the new bytes and rows are appended to out as tokens are kept,
// rewritten or inserted.
class BarWriter {
public:
    // The voice count is taken once, before any event is rewritten, and feeds SameStemSide.
    BarWriter(RhythmBar& bar, BarRewrite& out, bool clearKeep)
        : bar_(bar), out_(out), clearKeep_(clearKeep), voices_(CountBarVoices(bar, true)) {}

    bool EventsLeft() const { return slot_ < bar_.slotCount; }
    RhythmEvent& Next() { return bar_.At(slot_, index_); }
    int32_t Slot() const { return slot_; }
    int32_t Index() const { return index_; }
    // Skips empty slots, so Next always addresses an existing event while EventsLeft holds.
    void Advance() {
        if (++index_ >= bar_.slotCounts[slot_]) {
            ++slot_;
            index_ = 0;
            while (slot_ < bar_.slotCount && bar_.slotCounts[slot_] == 0)
                ++slot_;
        }
    }
    // Must run before the first Next, because slot 0 may be empty.
    void Start() {
        while (slot_ < bar_.slotCount && bar_.slotCounts[slot_] == 0)
            ++slot_;
    }

    // Rows: row_ is the index in out.rows of the row of the token being looked at.
    bool HasRow() const { return row_ < static_cast<int32_t>(out_.rows.size()); }
    ObjectAnchor CurrentRow() const { return HasRow() ? out_.rows[row_] : ObjectAnchor{}; }
    // Skeleton markers own no row, so the cursor stays put for them.
    void KeepRow(bool owned) {
        if (owned && HasRow())
            ++row_;
    }
    // The cursor does not move, so the next token's row slides under it; weights are kept parallel
    // to rows.
    void DeleteRow() {
        if (!HasRow())
            return;
        out_.rows.erase(out_.rows.begin() + row_);
        out_.weights.erase(out_.weights.begin() + row_);
    }
    // Inserts a row in front of the current token's row; returns its index or -1.
    int32_t InsertRow(const ObjectAnchor& row) {
        // Refuses when no rows were loaded, which happens when firstRow < 0. The new row takes the
        // cursor's place and the cursor steps past it, so the current token's row stays under the
        // cursor.
        if (row_ > static_cast<int32_t>(out_.rows.size()) || out_.rows.empty())
            return -1;
        out_.rows.insert(out_.rows.begin() + row_, row);
        out_.weights.insert(out_.weights.begin() + row_, 0.0f);
        return row_++;
    }

    void Append(const uint8_t* token, int32_t length) {
        out_.bytes.insert(out_.bytes.end(), token, token + length);
    }

    // A control token ends every open tuplet in all four voices.
    void ClearTrackers() {
        for (TupletTracker& tracker : trackers_)
            tracker = TupletTracker{};
    }

    void WriteChord(const uint8_t* token, int32_t length);
    void WriteRest(const uint8_t* token);
    void WriteSpan(const uint8_t* token);

private:
    bool EarlierInSlotLive() const;
    bool EarlierInSlotRemoved() const;
    void InsertTuplet(const RhythmEvent& e, bool atRest);
    void InsertDigits(const RhythmEvent& e);
    void FollowTuplet(const RhythmEvent& e, bool chord);
    bool OpenEvent(const RhythmEvent& e, bool chord);

    RhythmBar& bar_;
    BarRewrite& out_;
    bool clearKeep_;
    int32_t voices_;
    int32_t slot_ = 0, index_ = 0;
    int32_t row_ = 0;
    TupletTracker trackers_[4];
};

// WriteChord stores this in bit 0 of chord byte 1.
bool BarWriter::EarlierInSlotLive() const {
    for (int32_t i = 0; i < index_; ++i)
        if (!IsRemoved(bar_.At(slot_, i)))
            return true;
    return false;
}

// WriteRest clears bit 7 of the rest's first byte when this holds.
bool BarWriter::EarlierInSlotRemoved() const {
    for (int32_t i = 0; i < index_; ++i)
        if (IsRemoved(bar_.At(slot_, i)))
            return true;
    return false;
}

// tupletWord is split: its low 8 bits go to byte 1, its next 6 bits under the voice in byte 2; the
// number fills the low 7 bits of byte 3, with the bracket in bit 7.
void BarWriter::InsertTuplet(const RhythmEvent& e, bool atRest) {
    uint8_t token[kTupletTokenBytes] = {
        0x86,
        static_cast<uint8_t>(e.tupletWord & 0xFF),
        static_cast<uint8_t>((e.voice & 3) << 6 | ((e.tupletWord >> 8) & 0x3F)),
        static_cast<uint8_t>((e.tupletNumber & 0x7F) | (e.tupletBracket & 1) << 7),
        e.tupletExtra,
    };
    Append(token, kTupletTokenBytes);
    TupletTracker& tracker = trackers_[e.voice & 3];
    // With a stored anchor the tracker keeps remaining 0, so FollowTuplet never moves that tuplet.
    tracker = TupletTracker{};
    if (!IsAllZero(e.tupletAnchor)) {
        InsertRow(e.tupletAnchor);
        return;
    }
    // Without a stored anchor the row is derived from the current token's row, which is the
    // opening event's own row.
    ObjectAnchor own = CurrentRow();
    ObjectAnchor row = own;
    TupletPlacement placement = TupletPlacement::kAtRest;
    if (atRest) {
        // A tuplet beginning at a rest is placed once its first note is known.
        row.y0 = row.y1 = own.y0 - Resolution() / 4;
    } else {
        PlaceTupletAnchor(row, own, e, placement);
    }
    tracker.row = InsertRow(row);
    tracker.remaining = e.tupletNumber * (e.tupletExtra + 1);
    tracker.placement = placement;
    tracker.tracked = own;
}

void BarWriter::InsertDigits(const RhythmEvent& e) {
    uint8_t token[kDigitTokenBytes] = {kDigitToken, 5};
    int32_t at = 2;
    if (StreamVersion >= kWideTextVersion)
        token[at++] = 0;
    for (uint8_t value : e.digitValues)
        token[at++] = value;
    Append(token, at);
    ObjectAnchor row = e.digitAnchor;
    if (IsAllZero(row)) {
        row = CurrentRow();
        row.y1 = row.y0;
    }
    InsertRow(row);
}

// Moves the tuplet's number with the notes it spans, so it clears the highest (or lowest).
void BarWriter::FollowTuplet(const RhythmEvent& e, bool chord) {
    TupletTracker& tracker = trackers_[e.voice & 3];
    // Trackers at 2 or below are neither moved nor counted down; reset trackers and those with
    // stored anchors have 0.
    if (tracker.remaining <= 2)
        return;
    // Only chords move the number; rests just count down. The bounds check also catches a row of
    // -1.
    if (chord && tracker.row >= 0 && tracker.row < static_cast<int32_t>(out_.rows.size())) {
        ObjectAnchor& tupletRow = out_.rows[tracker.row];
        ObjectAnchor own = CurrentRow();
        if (tracker.placement == TupletPlacement::kAtRest) {
            PlaceTupletAnchor(tupletRow, own, e, tracker.placement);
            tracker.tracked = own;
        } else if (tracker.placement == TupletPlacement::kAbove && own.y0 < tracker.tracked.y0) {
            int32_t rise = tracker.tracked.y0 - own.y0;
            tupletRow.y0 -= rise;
            tupletRow.y1 -= rise;
            tracker.tracked = own;
        } else if (tracker.placement == TupletPlacement::kBelow && own.y1 > tracker.tracked.y1) {
            int32_t drop = own.y1 - tracker.tracked.y1;
            tupletRow.y0 += drop;
            tupletRow.y1 += drop;
            tracker.tracked = own;
        }
    }
    // E.g. an event of 48 units takes 6 off remaining.
    tracker.remaining -= e.units / 8;
}

// A removed event loses its token and row; any other first gets its tuplet written in front.
// False for a removed event.
bool BarWriter::OpenEvent(const RhythmEvent& e, bool chord) {
    // The removed event's token is not appended, and its row is dropped so the rows stay aligned.
    if (IsRemoved(e)) {
        DeleteRow();
        Advance();
        return false;
    }
    // A tuplet opened at a rest is flagged atRest so the first following chord places it.
    if (e.tupletNumber != 0)
        InsertTuplet(e, !chord);
    // The opening event counts itself down here too; its own row was just tracked, so it causes no
    // move.
    FollowTuplet(e, chord);
    return true;
}

void BarWriter::WriteChord(const uint8_t* token, int32_t length) {
    RhythmEvent& e = Next();
    if (!OpenEvent(e, true))
        return;
    // Digits are emitted only when both carry bits are set.
    if ((e.digitCarry & (kDigitCarried | kDigitSeen)) == (kDigitCarried | kDigitSeen))
        InsertDigits(e);

    // The pointer is taken after Append, because appending may reallocate the byte vector.
    size_t at = out_.bytes.size();
    Append(token, length);
    uint8_t* chord = out_.bytes.data() + at;
    // Of the old byte 1 only bit 1 survives, and not under clearKeep. The rest is rebuilt: bit 0
    // for an earlier live event in the slot, bits 2–5 for the value code, bits 6–7 for the dots.
    uint8_t b1 = static_cast<uint8_t>(chord[1] & 0x02);
    if (clearKeep_)
        b1 = 0;
    b1 |= static_cast<uint8_t>((EarlierInSlotLive() ? 1 : 0) | (e.valueCode & 0x0F) << 2 |
                               (e.dots & 3) << 6);
    chord[1] = b1;
    // Stem direction is coded 1 for negative, 2 for positive and 0 for none, in bits 3–4 of byte
    // 2, with the slot-break hint in bit 2.
    uint8_t direction = e.stemDir < 0 ? 1 : (e.stemDir > 0 ? 2 : 0);
    chord[2] = static_cast<uint8_t>((chord[2] & ~0x1C) | (HasHint(e, kHintSlotBreak) ? 0x04 : 0) |
                                    direction << 3);
    chord[3] = static_cast<uint8_t>((chord[3] & 0x7F) | (HasFlag(e, kEventSmall) ? 0x80 : 0));
    // The event itself is marked as continuing when the previous slot holds a live note starting a
    // beam on the same stem side, so later reads see the mark.
    if (HasFlag(e, kEventBeamed) && !HasFlag(e, kEventBeamContinues) && slot_ > 0)
        for (int32_t j = 0; j < bar_.slotCounts[slot_ - 1]; ++j) {
            const RhythmEvent& p = bar_.At(slot_ - 1, j);
            if (IsNote(p) && !IsRemoved(p) && StartsBeam(p) && SameStemSide(p, e, voices_)) {
                e.eventFlags |= kEventBeamContinues;
                break;
            }
        }
    // The beamed bit is set only for value codes up to 4. Beamed chords then get bit 7 when they
    // start a beam and lose it when they continue one; other chords keep their old bit 7.
    bool beamed = e.valueCode <= 4 && (HasFlag(e, kEventBeamed) || HasFlag(e, kEventBeamContinues));
    uint8_t b4 = static_cast<uint8_t>(chord[4] & ~(0x18 | 0x04 | 0x40));
    b4 |= static_cast<uint8_t>((e.voice & 3) << 3 | (HasFlag(e, kEventGrace) ? 0x04 : 0) |
                               (beamed ? 0x40 : 0));
    if (HasFlag(e, kEventBeamed))
        b4 = static_cast<uint8_t>((b4 & 0x7F) | (HasFlag(e, kEventBeamContinues) ? 0 : 0x80));
    chord[4] = b4;
    KeepRow(true);
    Advance();
}

void BarWriter::WriteRest(const uint8_t* token) {
    RhythmEvent& e = Next();
    if (!OpenEvent(e, false))
        return;
    // Multi-bar rests keep their first byte and get only the voice, in the top two bits of byte 1.
    uint8_t rest[2] = {token[0], token[1]};
    bool multiBar = IsMultiBarRest(rest);
    if (!multiBar && EarlierInSlotRemoved())
        rest[0] &= 0x7F;
    rest[1] = static_cast<uint8_t>((rest[1] & 0x3F) | (e.voice & 3) << 6);
    if (e.valueCode <= 7 && !multiBar) {
        // The value code goes to bits 4–6 of byte 0; dots go to bits 0–1 and the optional-rest
        // hint to bit 5 of byte 1.
        rest[0] = static_cast<uint8_t>((rest[0] & 0x8F) | (e.valueCode & 7) << 4);
        rest[1] = static_cast<uint8_t>((rest[1] & ~0x23) | (e.dots & 3) |
                                       (HasHint(e, kHintOptionalRest) ? 0x20 : 0));
        if (clearKeep_)
            rest[1] &= static_cast<uint8_t>(~0x10);
    }
    Append(rest, 2);
    KeepRow(true);
    Advance();
}

void BarWriter::WriteSpan(const uint8_t* token) {
    if ((token[0] & kTupletSpanMask) == kTupletSpanKind) {
        // Tuplets are written anew from the events.
        DeleteRow();
        return;
    }
    uint8_t span[kTupletTokenBytes];
    std::memcpy(span, token, kTupletTokenBytes);
    // A curve whose end the page builder has not met yet holds FF FF where its extent will go;
    // the page pass needs that mark whole.
    if (span[1] == 0xFF && span[2] == 0xFF) {
        Append(span, kTupletTokenBytes);
        KeepRow(true);
        return;
    }
    // No event is consumed: the span takes the voice of the event that follows it, or voice 0 if
    // that event is removed.
    const RhythmEvent& next = Next();
    uint8_t voice = IsRemoved(next) ? 0 : static_cast<uint8_t>(next.voice & 3);
    span[2] = static_cast<uint8_t>((span[2] & 0x3F) | voice << 6);
    Append(span, kTupletTokenBytes);
    KeepRow(true);
}

} // namespace

// Counts the row-owning tokens first and copies that many rows from firstRow, clamped to the
// record; e.g. 10 anchors, firstRow 8 and 5 owners give 2 rows.
void RewriteBar(const uint8_t* bytes, int32_t start, int32_t end, RhythmBar& bar, int32_t firstRow,
                bool clearKeep, BarRewrite& out) {
    out.bytes.clear();
    out.rows.clear();
    out.weights.clear();
    out.oldRowCount = 0;
    if (firstRow >= 0) {
        int32_t owned = 0;
        for (int32_t at = start; at < end;) {
            int32_t length = GetTokenLengthWithin(bytes + at, end - at, StreamVersion);
            if (length == 0)
                break;
            if (!IsSkeletonMarker(bytes[at]))
                ++owned;
            at += length;
        }
        const ScoreRecord& record = RecognitionPageRecord;
        int32_t available = std::clamp<int32_t>(record.anchorCount - firstRow, 0, owned);
        out.rows.assign(record.anchors + firstRow, record.anchors + firstRow + available);
        out.weights.assign(record.anchorWeights + firstRow,
                           record.anchorWeights + firstRow + available);
        out.oldRowCount = available;
    }

    BarWriter writer(bar, out, clearKeep);
    writer.Start();
    for (int32_t at = start; at < end;) {
        const uint8_t* token = bytes + at;
        int32_t length = GetTokenLengthWithin(token, end - at, StreamVersion);
        if (length == 0) {
            // A token cut off by the end of the bar stays as it is.
            writer.Append(token, end - at);
            break;
        }
        at += length;
        uint8_t tokenClass = TokenClass(token[0]);
        bool ownsRow = !IsSkeletonMarker(token[0]);
        // Tokens after the last event are kept byte for byte, with their rows.
        if (!writer.EventsLeft()) {
            // Behind the bar's last event (a bar cut at its slot limit) nothing changes.
            writer.Append(token, length);
            writer.KeepRow(ownsRow);
            continue;
        }
        if (tokenClass == kTokenControl) {
            writer.ClearTrackers();
            writer.Append(token, length);
            writer.KeepRow(ownsRow);
        } else if (tokenClass == kTokenChord && (token[0] >> 3) > 0) {
            writer.WriteChord(token, length);
        } else if (tokenClass == kTokenRest) {
            writer.WriteRest(token);
        } else if (tokenClass == kTokenSpan) {
            writer.WriteSpan(token);
        } else if (token[0] == kDigitToken) {
            // Digit tokens are written anew in front of the chords that carry them.
            writer.DeleteRow();
        } else {
            writer.Append(token, length);
            writer.KeepRow(true);
        }
    }
}

// Counts chords and rests only; e.g. 4 events allow 4 * (5 + 8) = 52 bytes.
int32_t BarRewriteGrowthBound(const uint8_t* bytes, int32_t start, int32_t end) {
    int32_t events = 0;
    for (int32_t at = start; at < end;) {
        int32_t length = GetTokenLengthWithin(bytes + at, end - at, StreamVersion);
        if (length == 0)
            break;
        uint8_t tokenClass = TokenClass(bytes[at]);
        if (tokenClass == kTokenChord || tokenClass == kTokenRest)
            ++events;
        at += length;
    }
    // Every event may gain a tuplet token, and every chord a digit token of its own.
    return events * (kTupletTokenBytes + kDigitTokenBytes);
}

// The buffer must have room for length plus the growth; memmove handles the overlap when the tail
// shifts either way.
int32_t ApplyBarRewrite(uint8_t* bytes, int32_t length, int32_t start, int32_t end,
                        const BarRewrite& rewrite, int32_t firstRow) {
    int32_t newLength = static_cast<int32_t>(rewrite.bytes.size());
    std::memmove(bytes + start + newLength, bytes + end, static_cast<size_t>(length - end));
    if (newLength > 0)
        std::memcpy(bytes + start, rewrite.bytes.data(), static_cast<size_t>(newLength));
    // The oldRowCount rows loaded from firstRow are swapped for the new rows, whose count may
    // differ.
    if (firstRow >= 0)
        ReplaceObjectAnchors(RecognitionPageRecord, firstRow, rewrite.oldRowCount,
                             rewrite.rows.data(), rewrite.weights.data(),
                             static_cast<int32_t>(rewrite.rows.size()));
    return start + newLength;
}

int32_t WriteBackBar(uint8_t* bytes, int32_t length, int32_t capacity, int32_t start, int32_t end,
                     RhythmBar& bar, int32_t firstRow, bool clearKeep) {
    // The static buffers keep their storage across calls; RewriteBar clears them before each use.
    static BarRewrite rewrite;
    RewriteBar(bytes, start, end, bar, firstRow, clearKeep, rewrite);
    // Growth may be negative. E.g. 40 old bytes becoming 46 gives 6; if length + 6 exceeds
    // capacity, end is returned and nothing changes.
    int32_t growth = static_cast<int32_t>(rewrite.bytes.size()) - (end - start);
    if (length + growth > capacity)
        return end;
    return ApplyBarRewrite(bytes, length, start, end, rewrite, firstRow);
}

void PlaceTupletAnchor(ObjectAnchor& tupletRow, const ObjectAnchor& noteRow,
                       const RhythmEvent& event, TupletPlacement& placement) {
    // The side depends on highPos: the stem-down side uses a threshold of 19, the other side 13.
    int32_t r = Resolution();
    bool stemDown = HasFlag(event, kEventStemDownSide);
    int32_t high = event.highPos;
    int32_t y;
    if (HandwrittenBarMode != 0) {
        // Handwritten stems are longer than engraved ones.
        int32_t stem = static_cast<int32_t>(r / 2.5);
        if (stemDown) {
            placement = high >= 19 ? TupletPlacement::kAbove : TupletPlacement::kBelow;
            y = high >= 19 ? noteRow.y0 - r / 8 : (noteRow.y1 + stem) - r / 8;
        } else {
            placement = high >= 13 ? TupletPlacement::kAbove : TupletPlacement::kBelow;
            y = high >= 13 ? (noteRow.y0 - stem) - r / 8 : noteRow.y1 - r / 8;
        }
    } else if (stemDown) {
        placement = high >= 19 ? TupletPlacement::kAbove : TupletPlacement::kBelow;
        y = high >= 19 ? noteRow.y0 - r / 16 : (noteRow.y1 + r / 8) + r / 16;
    } else {
        placement = high >= 13 ? TupletPlacement::kAbove : TupletPlacement::kBelow;
        // Engraved, stem up with high 10 and r = 400: the number goes below, at y1 + 25.
        y = high >= 13 ? (noteRow.y0 - r / 8) - r / 16 : noteRow.y1 + r / 16;
    }
    tupletRow = noteRow;
    tupletRow.y0 = tupletRow.y1 = y;
}

int32_t GetObjectAnchorCount() {
    return RecognitionPageRecord.anchorCount;
}
