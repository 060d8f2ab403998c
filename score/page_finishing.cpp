#include "score/page_finishing.h"

#include "platform/settings_groups.h"
#include "recognition/interpret/handwriting_modes.h"
#include "recognition/interpret/rhythm_events.h"
#include "recognition/interpret/rhythm_solver.h"
#include "recognition/interpret/rhythm_voices.h"
#include "recognition/interpret/rhythm_write_back.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/stream_buffers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Rows and bars of a page the inference looks at; the object index covers a few more rows.
constexpr int32_t kMaxRows = 64;
constexpr int32_t kMaxBars = 64;
constexpr int32_t kIndexRows = 66;

struct Metre {
    int32_t numerator;
    int32_t denominatorCode; // denominator 128 >> code
    bool known() const { return numerator >= 0 && denominatorCode >= 0; }
    // Bar length in 1/128 notes.
    int32_t length() const { return known() ? (numerator << denominatorCode) : -1; }
    bool operator==(const Metre& other) const = default;
};
constexpr Metre kNoMetre = {-1, -1};

// The standard metres a bar may be given, in the order ties are broken (11/8 stands for 12/8,
// whose length 3/2 already has).
constexpr Metre kStandardMetres[15] = {{1, 6},  {2, 6}, {3, 6}, {4, 6}, {1, 4},
                                       {2, 4},  {3, 4}, {4, 4}, {6, 4}, {9, 4},
                                       {11, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}};

bool IsStandardLength(int32_t length) {
    for (const Metre& m : kStandardMetres)
        if (m.length() == length)
            return true;
    return false;
}

// What the inference knows of one bar across the staves.
struct BarInference {
    int32_t length;  // 1/128 notes
    int32_t votes;   // staves that gave it, -1 for no valid vote
    int32_t endCode; // code of the barline that ends it in the first staff, -1 for a row end
    int32_t valueCounts[8];
    bool exists;
};

struct BarSpan {
    int32_t start, end;    // [start, end): the bar's tokens, without its closing barline
    int32_t endCode;       // -1 for a row end
    int32_t objectsBefore; // tokens of the row before the bar
    bool holdsEvent;
};

int32_t SlotCount() {
    return std::clamp(RecognitionPageRecord.pageStaffSlots, 1, kStaffSlots);
}

// Offset of the start of row r in a page stream, or -1.
int32_t RowStart(int32_t slot, int32_t row) {
    const uint8_t* stream = PageStreams[slot];
    int32_t length = PageStreamLengths[slot];
    int32_t rows = 0, at = 0;
    while (rows < row && at < length) {
        int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
        if (size == 0)
            return -1;
        if (stream[at] == kRowEnd)
            ++rows;
        at += size;
    }
    return rows == row && at < length ? at : -1;
}

// Bar bar of row row of a slot. A trailing stretch after the row's last barline that holds no
// chord or rest is not a bar.
bool FindBar(int32_t slot, int32_t row, int32_t bar, BarSpan& span) {
    int32_t at = RowStart(slot, row);
    if (at < 0)
        return false;
    const uint8_t* stream = PageStreams[slot];
    int32_t length = PageStreamLengths[slot];
    int32_t objects = 0;
    for (int32_t b = 0;; ++b) {
        span = BarSpan{at, at, -1, objects, false};
        int32_t inBar = 0;
        while (at < length) {
            int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
            if (size == 0)
                return false;
            uint8_t byte0 = stream[at];
            if (byte0 == kRowEnd || IsSkeletonMarker(byte0))
                break;
            if (IsBarline(byte0)) {
                span.endCode = byte0 >> 3;
                break;
            }
            uint8_t tokenClass = TokenClass(byte0);
            if (tokenClass == kTokenChord || tokenClass == kTokenRest)
                span.holdsEvent = true;
            ++inBar;
            at += size;
        }
        span.end = at;
        if (b == bar)
            return span.endCode >= 0 || span.holdsEvent || inBar > 0 ? true : false;
        if (span.endCode < 0)
            return false;
        objects += inBar + 1; // the barline
        at += 1;
    }
}

// The metre in force where the page will stand in the score.
Metre MetreBeforePage() {
    Metre metre = kNoMetre;
    int32_t bestRow = -1;
    for (int32_t slot = 1; slot < std::min(StaffCount, kStaffSlots); ++slot) {
        const uint8_t* stream = ScoreStreams[slot];
        int32_t end = ScoreStreamLengths[slot];
        if (TargetScorePage >= 1 && TargetScorePage <= ScorePageCount)
            end = std::min(end, PageStaffOffsets[TargetScorePage][slot]);
        int32_t row = 0;
        for (int32_t at = 0; stream != nullptr && at < end;) {
            int32_t size = GetTokenLengthWithin(stream + at, end - at, StreamVersion);
            if (size == 0)
                break;
            if (stream[at] == kRowEnd)
                ++row;
            else if (TokenClass(stream[at]) == kTokenTime && (stream[at + 1] & 0x80) == 0 &&
                     row >= bestRow) {
                bestRow = row;
                metre = {stream[at] >> 3, stream[at + 1] & 7};
            }
            at += size;
        }
    }
    return metre;
}

Metre MetreAtRow(int32_t row, const Metre& beforePage) {
    Metre metre{};
    int32_t length = 0;
    if (row >= 1 &&
        FindTimeSigAtBar(row, &metre.numerator, &metre.denominatorCode, &length, SlotCount(), true))
        return metre;
    return beforePage;
}

// The metre in force at a bar: that of its row, then the signatures met in the row before the
// bar's first chord or rest (a signature at a bar's start holds for that bar).
Metre MetreAtBar(int32_t slot, int32_t row, const BarSpan& bar, const Metre& beforePage,
                 bool skipRestated) {
    Metre metre = MetreAtRow(row, beforePage);
    const uint8_t* stream = PageStreams[slot];
    for (int32_t at = RowStart(slot, row); at >= 0 && at < bar.end;) {
        int32_t size = GetTokenLengthWithin(stream + at, bar.end - at, StreamVersion);
        if (size == 0)
            break;
        uint8_t tokenClass = TokenClass(stream[at]);
        if (at >= bar.start && (tokenClass == kTokenChord || tokenClass == kTokenRest))
            break;
        uint8_t byte1 = size > 1 ? stream[at + 1] : 0;
        uint8_t ignored = skipRestated ? 0x88 : 0x80;
        if (tokenClass == kTokenTime && (byte1 & ignored) == 0)
            metre = {stream[at] >> 3, byte1 & 7};
        at += size;
    }
    return metre;
}

// How long the staff's bar is once solved without removals: the end common to its voices,
// 0 without notes, -1 when they disagree.
int32_t EstimateBar(int32_t slot, const BarSpan& bar, const Metre& metre) {
    static RhythmBar events;
    BuildRhythmEvents(PageStreams[slot], bar.start, bar.end, -1, events);
    int32_t ends[4], count = 0;
    EvaluateBarRhythm(events, metre.numerator, metre.denominatorCode, ends, &count, slot);
    int32_t common = CommonVoiceEnd(ends, -1);
    return common > 0 ? common / 8 : common;
}

// Counts the note values of a bar: a beam group once, under the value that covers it.
void CountValues(int32_t slot, const BarSpan& bar, int32_t counts[8]) {
    const uint8_t* stream = PageStreams[slot];
    int32_t groupUnits = -1;
    auto closeGroup = [&]() {
        if (groupUnits > 0) {
            int32_t code = 0;
            while (code < 8 && (1 << code) < groupUnits)
                ++code;
            if (code < 8)
                ++counts[code];
        }
        groupUnits = -1;
    };
    for (int32_t at = bar.start; at < bar.end;) {
        int32_t size = GetTokenLengthWithin(stream + at, bar.end - at, StreamVersion);
        if (size == 0)
            break;
        const uint8_t* token = stream + at;
        at += size;
        uint8_t tokenClass = TokenClass(token[0]);
        if (tokenClass == kTokenRest && !IsMultiBarRest(token)) {
            ++counts[(token[0] >> 4) & 7];
        } else if (tokenClass == kTokenChord) {
            int32_t code = (token[1] >> 2) & 15;
            if (code >= 8 || (token[4] & 0x04) != 0)
                continue;
            bool beamed = (token[4] & 0x40) != 0 && code <= 4;
            bool first = (token[4] & 0x80) != 0;
            if (beamed && !first && groupUnits >= 0) {
                groupUnits += ChordDurationUnits(token);
                continue;
            }
            closeGroup();
            if (beamed)
                groupUnits = ChordDurationUnits(token);
            else
                ++counts[code];
        }
    }
    closeGroup();
}

struct Inference {
    BarInference bars[kMaxRows][kMaxBars];
    int32_t barCount[kMaxRows];
    int32_t rowCount;
};

void InferBarLengths(Inference& inf, const Metre& beforePage) {
    int32_t slots = SlotCount();
    inf.rowCount = 0;
    for (int32_t row = 0; row < kMaxRows; ++row) {
        bool rowExists = false;
        inf.barCount[row] = 0;
        for (int32_t bar = 0; bar < kMaxBars; ++bar) {
            BarInference& b = inf.bars[row][bar];
            b = BarInference{0, -1, -1, {}, false};
            int32_t estimates[kStaffSlots];
            int32_t estimateCount = 0;
            for (int32_t slot = 1; slot < slots; ++slot) {
                BarSpan span;
                if (!FindBar(slot, row, bar, span))
                    continue;
                rowExists = true;
                if (!span.holdsEvent && span.endCode < 0)
                    continue;
                if (!b.exists) {
                    b.exists = true;
                    b.endCode = span.endCode;
                }
                Metre metre = MetreAtBar(slot, row, span, beforePage, true);
                estimates[estimateCount++] = EstimateBar(slot, span, metre);
                CountValues(slot, span, b.valueCounts);
            }
            if (!b.exists)
                break;
            inf.barCount[row] = bar + 1;
            // The standard length most staves give; the lowest staff decides a tie.
            int32_t best = -1, bestVotes = 0, largest = 0;
            for (int32_t i = 0; i < estimateCount; ++i) {
                largest = std::max(largest, estimates[i]);
                if (!IsStandardLength(estimates[i]))
                    continue;
                int32_t votes = 0;
                for (int32_t j = 0; j < estimateCount; ++j)
                    votes += estimates[j] == estimates[i] ? 1 : 0;
                if (votes > bestVotes) {
                    best = estimates[i];
                    bestVotes = votes;
                }
            }
            b.length = best >= 0 ? best : largest;
            b.votes = best >= 0 ? bestVotes : -1;
        }
        if (!rowExists)
            break;
        inf.rowCount = row + 1;
    }
}

// The standard metre of a length whose denominator's note value the bar holds most often.
Metre ChooseMetre(int32_t length, const int32_t counts[8]) {
    Metre chosen = kNoMetre;
    int32_t most = -1;
    for (const Metre& m : kStandardMetres) {
        if (m.length() != length)
            continue;
        int32_t count = counts[m.denominatorCode];
        if (count >= most) {
            most = count;
            chosen = m;
        }
    }
    return chosen;
}

// Rewrites the bar's hidden bar-start token, when it is the bar's first time signature, into
// the inferred one. True when it did.
bool WriteInferredSignature(int32_t slot, const BarSpan& bar, uint8_t byte0, uint8_t byte1) {
    uint8_t* stream = PageStreams[slot];
    for (int32_t at = bar.start; at < bar.end;) {
        int32_t size = GetTokenLengthWithin(stream + at, bar.end - at, StreamVersion);
        if (size == 0)
            return false;
        if (TokenClass(stream[at]) == kTokenTime) {
            if (stream[at] != kBarStart0 || stream[at + 1] != kBarStart1)
                return false;
            stream[at] = byte0;
            stream[at + 1] = byte1;
            return true;
        }
        at += size;
    }
    return false;
}

// Time signatures at the start of the bar (in the first staff that has it) change the metre in
// force, and those shown the metre last shown.
void FollowSignatures(int32_t row, int32_t bar, Metre& inForce, Metre& shown) {
    for (int32_t slot = 1; slot < SlotCount(); ++slot) {
        BarSpan span;
        if (!FindBar(slot, row, bar, span))
            continue;
        const uint8_t* stream = PageStreams[slot];
        for (int32_t at = span.start; at < span.end;) {
            int32_t size = GetTokenLengthWithin(stream + at, span.end - at, StreamVersion);
            if (size == 0)
                break;
            uint8_t tokenClass = TokenClass(stream[at]);
            if (tokenClass == kTokenChord || tokenClass == kTokenRest)
                break;
            if (tokenClass == kTokenTime && (stream[at + 1] & 0x80) == 0) {
                inForce = {stream[at] >> 3, stream[at + 1] & 7};
                if ((stream[at + 1] & 0x08) == 0)
                    shown = inForce;
            }
            at += size;
        }
        return;
    }
}

void WriteInferredMetres(Inference& inf, const Metre& beforePage) {
    Metre inForce = beforePage, shown = beforePage;
    int32_t countdown = 0;
    bool firstBar = true;
    int32_t slots = SlotCount();
    for (int32_t row = 0; row < inf.rowCount; ++row)
        for (int32_t bar = 0; bar < inf.barCount[row]; ++bar) {
            BarInference& b = inf.bars[row][bar];
            bool last = bar + 1 >= inf.barCount[row];
            int32_t nextLength = last ? -1 : inf.bars[row][bar + 1].length;
            bool fancyEnd = b.endCode >= 1 && b.endCode <= 9;
            if (last || nextLength != b.length) {
                // A change of metre is believed at a special barline, at the page's start or
                // while a change is being counted down; elsewhere the bar is an odd one.
                if (fancyEnd || firstBar || countdown > 0)
                    countdown = 2;
                else
                    b.votes = -1;
            }
            if (fancyEnd)
                countdown = 2;
            FollowSignatures(row, bar, inForce, shown);
            if (b.votes > 0 && b.length != inForce.length()) {
                int32_t agree = 0;
                for (int32_t slot = 1; slot < slots && inForce.known(); ++slot) {
                    BarSpan span;
                    if (FindBar(slot, row, bar, span) &&
                        EstimateBar(slot, span, inForce) == inForce.length())
                        ++agree;
                }
                bool endsWithBarline = b.endCode >= 0;
                if (agree > 0 && agree >= b.votes) {
                    b.length = inForce.length();
                } else if (endsWithBarline && (countdown > 0 || nextLength == b.length)) {
                    Metre chosen = ChooseMetre(b.length, b.valueCounts);
                    if (chosen.known()) {
                        Metre written = chosen;
                        uint8_t byte1;
                        if (countdown > 0) {
                            byte1 = static_cast<uint8_t>(chosen.denominatorCode + 8);
                        } else if (chosen == shown || chosen.length() == shown.length()) {
                            written = shown;
                            byte1 = static_cast<uint8_t>(shown.denominatorCode + 8);
                            countdown = 1;
                        } else {
                            bool common = chosen == Metre{2, 5} || chosen == Metre{4, 5};
                            byte1 = static_cast<uint8_t>(chosen.denominatorCode + 64 +
                                                         (common ? 32 : 0));
                        }
                        uint8_t byte0 = static_cast<uint8_t>(written.numerator << 3 | kTokenTime);
                        bool wrote = false;
                        for (int32_t slot = 1; slot < slots; ++slot) {
                            BarSpan span;
                            if (FindBar(slot, row, bar, span))
                                wrote = WriteInferredSignature(slot, span, byte0, byte1) || wrote;
                        }
                        if (wrote) {
                            inForce = written;
                            if ((byte1 & 0x08) == 0)
                                shown = written;
                        }
                    }
                }
            }
            countdown = std::max(countdown - 1, 0);
            firstBar = false;
        }
}

// For each staff row, the anchor row of its first token: rows counted row by row, within a row
// staff by staff, one per token but the row, page and stream ends.
void BuildObjectIndex(int32_t index[kIndexRows][kStaffSlots]) {
    int32_t slots = SlotCount();
    int32_t count = 0;
    for (int32_t row = 0; row < kIndexRows; ++row) {
        bool any = false;
        for (int32_t slot = 1; slot < slots; ++slot) {
            index[row][slot] = -1;
            int32_t at = RowStart(slot, row);
            if (at < 0)
                continue;
            any = true;
            index[row][slot] = count;
            const uint8_t* stream = PageStreams[slot];
            int32_t length = PageStreamLengths[slot];
            while (at < length && stream[at] != kRowEnd) {
                int32_t size = GetTokenLengthWithin(stream + at, length - at, StreamVersion);
                if (size == 0)
                    break;
                if (!IsSkeletonMarker(stream[at]))
                    ++count;
                at += size;
            }
        }
        if (!any)
            break;
    }
}

// Solves every bar of the page's staves and puts the rewritten bars back.
void SolveBars(int32_t index[kIndexRows][kStaffSlots], const Metre& beforePage) {
    std::vector<uint8_t> buffer;
    int32_t slots = SlotCount();
    for (int32_t slot = 1; slot < slots; ++slot)
        for (int32_t row = 0; row < kIndexRows && index[row][slot] >= 0; ++row)
            for (int32_t bar = 0;; ++bar) {
                BarSpan span;
                if (!FindBar(slot, row, bar, span))
                    break;
                int32_t objects = 0;
                for (int32_t at = span.start; at < span.end;
                     at += GetTokenLength(PageStreams[slot] + at))
                    ++objects;
                if (objects > 1) {
                    Metre metre = MetreAtBar(slot, row, span, beforePage, false);
                    int32_t length = span.end - span.start;
                    int32_t bound = BarRewriteGrowthBound(PageStreams[slot], span.start, span.end);
                    // The room a rewrite may need is reserved before the bar is touched, so a
                    // bar is either rewritten whole or left as it was.
                    if (!ReservePageStream(slot, bound))
                        return;
                    buffer.assign(PageStreams[slot] + span.start, PageStreams[slot] + span.end);
                    buffer.resize(static_cast<size_t>(length + bound));
                    int32_t firstRow = index[row][slot] + span.objectsBefore;
                    int32_t rowsBefore = RecognitionPageRecord.anchorCount;
                    int32_t newLength =
                        SolveBarRhythm(buffer.data(), length, static_cast<int32_t>(buffer.size()),
                                       firstRow, metre.numerator, metre.denominatorCode, slot);
                    uint8_t* stream = PageStreams[slot];
                    std::memmove(stream + span.start + newLength, stream + span.end,
                                 static_cast<size_t>(PageStreamLengths[slot] - span.end));
                    std::memcpy(stream + span.start, buffer.data(), static_cast<size_t>(newLength));
                    PageStreamLengths[slot] += newLength - length;
                    int32_t shift = RecognitionPageRecord.anchorCount - rowsBefore;
                    if (shift != 0)
                        for (int32_t r = 0; r < kIndexRows; ++r)
                            for (int32_t s = 1; s < slots; ++s)
                                if (index[r][s] > firstRow)
                                    index[r][s] += shift;
                }
            }
}

} // namespace

bool FinishPageStreams() {
    int32_t slots = SlotCount();
    if (GeneralSettings.advancedCorrection || HandwrittenBarMode != 0) {
        static int32_t index[kIndexRows][kStaffSlots];
        BuildObjectIndex(index);
        Metre beforePage = MetreBeforePage();
        if (HandwrittenBarMode == 0) {
            static Inference inference;
            InferBarLengths(inference, beforePage);
            WriteInferredMetres(inference, beforePage);
        }
        SolveBars(index, beforePage);
    }
    for (int32_t slot = 1; slot < slots; ++slot) {
        if (PageStreams[slot] == nullptr)
            continue;
        ComputeSpanDurations(PageStreams[slot], 0, &PageStreamLengths[slot]);
        SettleSlursAndTies(PageStreams[slot], PageStreamLengths[slot], slot);
    }
    return true;
}
