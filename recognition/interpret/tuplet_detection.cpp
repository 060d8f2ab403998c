/*
 * Decides whether a run of one voice's events, starting at a given event of a rhythm bar, forms a
 * tuplet, and reports its number, unit, real length, last slot and search penalty. DetectTuplet
 * checks the start with MayStartTuplet, then walks later slots taking at most one event of the
 * voice per slot, counting tuplet units until a target count is met or the run is refused. It
 * tries the walk twice, the second time with equal note values only. Digits carried by the taken
 * events are matched against the count and can lower the penalty. IsInsideTuplet reads the
 * tupletNumber and tupletEnd already set on events, so earlier marks in the bar steer each
 * detection.
 */
#include "recognition/interpret/tuplet_detection.h"

#include "recognition/interpret/handwriting_modes.h"
#include "recognition/interpret/rhythm_solver_state.h"
#include "score/score_tokens.h"

#include <algorithm>

namespace {

// Caps the digit-carrying events kept per attempt; beyond it later digits are dropped instead of
// overflowing the array.
constexpr int32_t kMaxDigitEntries = 32;

// A digit token carried by an event of the run, and the run's count when it was taken.
struct DigitEntry {
    RhythmEvent* event;
    // The run's unit count just after this event was counted, used to tell where in the tuplet the
    // digit stood; the first event's entry holds 1.
    int32_t count;
};

// 6, 9 and 12 are compound; 3 is not, since it is below 6.
bool IsCompound(int32_t numerator) {
    return numerator >= 6 && numerator % 3 == 0;
}

// Compound time takes 2 to 10, except three events whose value code equals the denominator code
// and six events one code above it; simple time takes only 3, 5, 6, 7, 9 and 10, so 2, 4 and 8 are
// never tuplets there.
bool AcceptableCount(int32_t count, bool compound, int32_t valueCode, int32_t denominatorCode) {
    if (compound)
        return count >= 2 && count <= 10 && !(count == 3 && valueCode == denominatorCode) &&
               !(count == 6 && valueCode == denominatorCode + 1);
    return count == 3 || count == 5 || count == 6 || count == 7 || count == 9 || count == 10;
}

bool AcceptableDigit(int32_t digit, bool compound) {
    if (compound)
        return digit >= 2 && digit <= 10;
    // In simple time AcceptableCount ignores the value and denominator codes, so zeros are passed.
    return AcceptableCount(digit, false, 0, 0);
}

// A digit byte names a tuplet number in either of its halves; a printed 3 is often read as a
// 5, so outside handwriting a 5 names a triplet too.
bool NamesNumber(uint8_t byte, int32_t number, bool handwritten) {
    // A byte whose low nibble is 3 and high nibble 5 names both 3 and 5.
    int32_t low = byte & 15, high = byte >> 4;
    if (low == number || high == number)
        return true;
    return number == 3 && !handwritten && (low == 5 || high == 5);
}

// Matches the digits against the count with multiplier 1, then 2; returns the multiplier that
// matched, or 0.
int32_t MatchDigits(const DigitEntry* digits, int32_t digitCount, int32_t count, bool handwritten) {
    // Every digit is tried at multiplier 1 before any at 2, so a plain match anywhere wins over a
    // doubled one. Example: a count of 3 with a digit 6 matches only at 2, giving number 6;
    // outside handwriting a digit 10 also matches a count of 3 at 2 through the 5-for-3 rule.
    for (int32_t multiplier = 1; multiplier <= 2; ++multiplier)
        for (int32_t d = 0; d < digitCount; ++d)
            for (uint8_t byte : digits[d].event->digitValues) {
                int32_t low = byte & 15, high = byte >> 4;
                int32_t wanted = multiplier * count;
                if (low == wanted || high == wanted)
                    return multiplier;
                if (count == 3 && !handwritten && (low == 5 * multiplier || high == 5 * multiplier))
                    return multiplier;
            }
    return 0;
}

// The smallest acceptable low digit of the entries, or 0.
int32_t SmallestDigit(const DigitEntry* digits, int32_t digitCount, bool compound) {
    // Only low nibbles are read, unlike MatchDigits; 0 means no acceptable digit and no count ever
    // equals it, since counts start at 1.
    int32_t smallest = 0;
    for (int32_t d = 0; d < digitCount; ++d)
        for (uint8_t byte : digits[d].event->digitValues) {
            int32_t low = byte & 15;
            if (AcceptableDigit(low, compound) && (smallest == 0 || low < smallest))
                smallest = low;
        }
    return smallest;
}

bool MayStartTuplet(const RhythmBar& bar, int32_t s, int32_t i, int32_t voices, bool searchMode) {
    const RhythmEvent& e = bar.At(s, i);
    // A dotted, removed or cue-size event never starts a tuplet, nor one flagged as continuing a
    // beam without the beamed flag; notes above code 6 and rests above code 5 are refused next.
    if (e.dots != 0 || IsRemoved(e) || HasFlag(e, kEventSmall))
        return false;
    if (HasFlag(e, kEventBeamContinues) && !HasFlag(e, kEventBeamed))
        return false;
    if (IsRest(e) ? e.valueCode > 5 : e.valueCode > 6)
        return false;
    // Only the immediately preceding slot is examined, and only live events of the same voice.
    if (s > 0)
        for (int32_t j = 0; j < bar.slotCounts[s - 1]; ++j) {
            const RhythmEvent& p = bar.At(s - 1, j);
            if (IsRemoved(p) || p.voice != e.voice)
                continue;
            // Not in the middle of a beam of equal notes...
            if (IsNote(e) && HasFlag(e, kEventBeamContinues) && e.valueCode <= 4 &&
                p.valueCode == e.valueCode && !HasFlag(p, kEventSmall) &&
                (!HasFlag(p, kEventBeamed) || p.valueCode > 4 || SameStemSide(p, e, voices)))
                return false;
            // ...and not a rest right after a plain eighth or shorter of its voice.
            if (IsRest(e) && IsNote(p) && !HasFlag(p, kEventBeamContinues) && p.valueCode < 5)
                return false;
        }
    // In search mode a start already covered by a tuplet of any number in its voice is refused.
    return !searchMode || !IsInsideTuplet(bar, s, i, 0);
}

} // namespace

bool IsInsideTuplet(const RhythmBar& bar, int32_t slot, int32_t index, int32_t number) {
    const RhythmEvent& self = bar.At(slot, index);
    // Slots after the given one are never read, so only tuplets starting at or before it count;
    // the event itself is skipped by address, so its own mark is ignored.
    for (int32_t s = 0; s <= slot && s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            const RhythmEvent& e = bar.At(s, i);
            if (&e == &self || e.voice != self.voice || e.tupletNumber == 0)
                continue;
            if ((number == 0 || e.tupletNumber == number) && e.tupletEnd >= slot)
                return true;
        }
    return false;
}

bool DetectTuplet(RhythmBar& bar, int32_t slot, int32_t index, TupletFound* found,
                  bool searchMode) {
    const int32_t s = slot;
    RhythmEvent& first = bar.At(s, index);
    // The time signature comes from the shared solver state, so RhythmSolver must describe this
    // bar before the call; voices feeds the stem-side tests.
    const int32_t denominatorCode = RhythmSolver.denominatorCode;
    const bool compound = IsCompound(RhythmSolver.numerator);
    const bool handwritten = HandwrittenBarMode != 0;
    const int32_t voices = CountBarVoices(bar, true);
    if (!MayStartTuplet(bar, s, index, voices, searchMode))
        return false;

    for (int32_t attempt = 1; attempt <= 2; ++attempt) {
        // The first attempt allows one step of note value, the second only equal values.
        DigitEntry digits[kMaxDigitEntries];
        int32_t digitCount = 0;
        // count is the run's length in tuplet units, 1 for the first event; last is the last slot
        // taken; a nonzero target is the count at which the walk stops.
        int32_t count = 1, last = s, target = 0;
        const bool firstBeamed = IsNote(first) && HasFlag(first, kEventBeamed);
        // allBeamed stays true only while every taken event is a beamed note; the has- flags keep
        // the run from mixing beamed and unbeamed notes.
        bool runBeamed = firstBeamed, allBeamed = firstBeamed;
        bool hasUnbeamedNote = IsNote(first) && !firstBeamed;
        bool hasBeamedNote = firstBeamed;
        bool hasRest = IsRest(first);
        int32_t notesTaken = 0, beamStarts = 0;
        bool valueStep = false, longShort = false, anyTaken = false;
        const RhythmEvent* lastTaken = &first;
        if ((first.digitCarry & kDigitCarried) != 0)
            digits[digitCount++] = {&first, 1};

        // Each later slot gives at most one event of the first event's voice: the first that
        // passes every filter.
        for (int32_t ss = s + 1; ss < bar.slotCount; ++ss) {
            bool present = false;
            RhythmEvent* taken = nullptr;
            for (int32_t vi = 0; vi < bar.slotCounts[ss] && taken == nullptr; ++vi) {
                RhythmEvent& v = bar.At(ss, vi);
                if (IsRemoved(v) || v.voice != first.voice)
                    continue;
                // Grace and cue notes are looked through.
                if (IsNote(v) && (HasFlag(v, kEventSmall) || HasFlag(v, kEventGrace)))
                    continue;
                // A slot with no real event of the voice, or only grace and cue notes, is stepped
                // over instead of ending the run.
                present = true;
                // After a note, a short beamed note on the other stem side is refused, and so is a
                // note not continuing the beam when the last taken note was beamed, so the run
                // stops where its beam does.
                if (IsNote(v) && IsNote(*lastTaken) &&
                    ((HasFlag(v, kEventBeamed) && v.valueCode <= 4 &&
                      !SameStemSide(v, *lastTaken, voices)) ||
                     (!HasFlag(v, kEventBeamContinues) && HasFlag(*lastTaken, kEventBeamed))))
                    continue;
                if (v.dots != 0 || (IsNote(v) ? v.valueCode >= 7 : v.valueCode >= 6))
                    continue;
                // A second rest is taken only straight after a rest, so rests are not scattered
                // between the run's notes.
                if (IsRest(v) && hasRest && !IsRest(*lastTaken))
                    continue;
                if (IsNote(v)) {
                    bool beamed = HasFlag(v, kEventBeamed);
                    // A note is refused when its beaming differs from earlier notes or when it
                    // starts a beam after notes were taken.
                    if ((beamed && hasUnbeamedNote) || (StartsBeam(v) && notesTaken > 0) ||
                        (!beamed && hasBeamedNote))
                        continue;
                }
                int32_t step = v.valueCode - first.valueCode;
                // In the first attempt a note one code away from the first is allowed only as the
                // second event or once a target is set. Example: first code 4, next code 3 is
                // taken in attempt 1 and refused in attempt 2.
                if (step != 0 &&
                    !(attempt == 1 && (step == 1 || step == -1) && (!anyTaken || target != 0)))
                    continue;
                if (searchMode && IsInsideTuplet(bar, ss, vi, 0))
                    continue;
                taken = &v;
            }
            // A present but refused event ends the run; otherwise it ends at the bar's last slot
            // or its target.
            if (!present)
                continue;
            if (taken == nullptr)
                break;

            RhythmEvent& v = *taken;
            int32_t step = v.valueCode - first.valueCode;
            bool firstTaken = !anyTaken;
            bool hadBeamedNote = hasBeamedNote;
            if (step != 0)
                valueStep = true;
            if (IsRest(v)) {
                runBeamed = false;
                allBeamed = false;
                hasRest = true;
            } else {
                ++notesTaken;
                runBeamed = HasFlag(v, kEventBeamed);
                if (runBeamed) {
                    hasBeamedNote = true;
                } else {
                    hasUnbeamedNote = true;
                    allBeamed = false;
                }
                if (StartsBeam(v))
                    ++beamStarts;
            }

            bool compoundBeat = false;
            // In compound time a run starting at the denominator's value counts one unit per event
            // as a compound beat, which can end at a duplet of 2; a value step at the second event
            // is counted by the branches below instead.
            if (compound && first.valueCode == denominatorCode && (step == 0 || !firstTaken)) {
                ++count;
                compoundBeat = true;
            } else if (firstTaken && step == -1) {
                // A long note and a short one: the long one holds two units of the tuplet.
                longShort = true;
                // Example: an unbeamed first note then a note one code lower gives 1 + 2 = 3,
                // meeting the target at once; after a beamed first note the same step adds 1,
                // giving 2.
                target = 3;
                count += hadBeamedNote ? 1 : 2;
            } else if (firstTaken && step == 1) {
                // A note one code higher as the second event also adds 2, meeting the target of 3
                // at once.
                target = 3;
                count += 2;
            } else {
                ++count;
            }
            if ((v.digitCarry & kDigitCarried) != 0 && digitCount < kMaxDigitEntries)
                digits[digitCount++] = {&v, count};
            // A long-short start followed by a longer note of the beam is a dotted figure.
            if (longShort && target == 3 && count == 3 && IsNote(v) && HasFlag(v, kEventBeamed) &&
                ss + 1 < bar.slotCount)
                for (int32_t j = 0; j < bar.slotCounts[ss + 1]; ++j) {
                    const RhythmEvent& x = bar.At(ss + 1, j);
                    if (!IsRemoved(x) && x.voice == v.voice && IsNote(x) &&
                        HasFlag(x, kEventBeamContinues) && x.valueCode == v.valueCode + 1) {
                        longShort = false;
                        count = 2;
                        break;
                    }
                }
            // A beam of short notes runs to its end; other runs stop at their target.
            if (!(first.valueCode < 5 && runBeamed && IsNote(v))) {
                // With digits, the target becomes the smallest acceptable digit once the count
                // reaches it; a compound beat stops at 2; otherwise three units end the run.
                // Example: a digit 5 on an unbeamed run stops it at count 5.
                if (digitCount > 0) {
                    if (SmallestDigit(digits, digitCount, compound) == count)
                        target = count;
                } else if (compoundBeat) {
                    if (count == 2)
                        target = 2;
                } else if (count == 3) {
                    target = 3;
                }
            }
            lastTaken = &v;
            last = ss;
            anyTaken = true;
            if (target != 0 && count >= target)
                break;
        }

        // The count takes the target's value even when the walk ended short of it, as after the
        // dotted figure left it at 2.
        if (target != 0)
            count = target;
        bool acceptable = AcceptableCount(count, compound, first.valueCode, denominatorCode);
        int32_t multiplier = MatchDigits(digits, digitCount, count, handwritten);
        bool digitMatch = multiplier != 0;
        if (!digitMatch)
            multiplier = 1;
        // A value step not confirmed by a digit is refused outside handwriting; attempt 1 then
        // retries with equal values, attempt 2 gives up.
        if (!acceptable || (valueStep && !digitMatch && !handwritten)) {
            if (attempt == 1)
                continue;
            return false;
        }
        // At least one note must have been taken after the first event.
        if (notesTaken == 0)
            return false;
        // Without a matching digit in printed music, counts above 3 need all-beamed notes below
        // code 5 and no rest, and a first event above code 5 is refused outright.
        if (!digitMatch && !handwritten) {
            if (hasRest && count > 3)
                return false;
            if ((!allBeamed || first.valueCode >= 5) && count > 3)
                return false;
            if (first.valueCode > 5)
                return false;
        }

        int32_t number = multiplier * count;
        // Example: a triplet starts at 1, a quintuplet at 2, a sextuplet at 3; without a digit, an
        // unbeamed handwritten run with a value step adds 3 more.
        int32_t penalty = std::max(number / 2, 1);
        if (!digitMatch)
            penalty += (allBeamed ? 0 : 1) + (valueStep ? 1 : 0) + (handwritten ? 1 : 0);
        // A tuplet of the same number in another voice at the same time confirms this one.
        for (int32_t ss = s; ss <= last; ++ss)
            for (int32_t j = 0; j < bar.slotCounts[ss]; ++j) {
                const RhythmEvent& x = bar.At(ss, j);
                // Penalty -1 marks confirmation by another voice; it skips the any-position rule
                // below, the beam multiplier and the weak flag.
                if (!IsRemoved(x) && x.voice != first.voice && IsInsideTuplet(bar, ss, j, number))
                    penalty = -1;
            }
        if (beamStarts <= 1) {
            // A printed digit in the middle of the run is the tuplet's own number.
            for (int32_t d = 0; d < digitCount; ++d) {
                int32_t c = digits[d].count;
                // Example: for 3 only count 2 is the middle, for 6 counts 3 and 4; while the
                // penalty is not negative, any position of a tuplet up to 4 counts, and count
                // number/2 for odd numbers too.
                bool middle = c == number / 2 + 1 || (number % 2 == 0 && c == number / 2) ||
                              (penalty >= 0 && (number <= 4 || c == number / 2));
                bool names = false;
                for (uint8_t byte : digits[d].event->digitValues)
                    names = names || NamesNumber(byte, number, handwritten);
                if (!names || !middle)
                    continue;
                penalty = handwritten ? -1 : 0;
                // This is the only write to the bar, made only in search mode.
                if (searchMode)
                    digits[d].event->digitCarry &= static_cast<uint8_t>(~kDigitSeen);
            }
        } else if (penalty > 0) {
            penalty *= beamStarts;
        }
        // Example: units 256 gives 32; a digit matched at multiplier 2 makes it 16, and a
        // long-short start halves it to 8, since the long note holds two units.
        int32_t unit = (first.units / 8) / multiplier;
        if (longShort)
            unit /= 2;
        // kWeakTuplet is ORed into the penalty, so the low bits keep its value.
        if (!digitMatch && (first.valueCode >= 5 || !allBeamed) && penalty >= 0)
            penalty |= kWeakTuplet;
        found->penalty = penalty;
        found->number = number;
        found->unitLength = unit;
        // unit × number is the run's written length, passed with the number to ApplyTupletRatio
        // for the real length.
        found->word = ApplyTupletRatio(unit * number, number);
        found->lastSlot = last;
        return true;
    }
    return false;
}
