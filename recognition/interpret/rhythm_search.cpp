/*
 * Searches for the most plausible rhythm of one bar by trying small edits and keeping the
 * best-scoring result in RhythmSolver. The edits are tuplets, removed or added dots, changed
 * values, removed events and grace notes made normal. SearchBarRhythm works depth first: on its
 * own copy it applies each change pass at each event from a start position, recurses on the
 * changed copy with a larger penalty and removal count, then restores the copy. Each call also
 * scores its unchanged input through Candidate, and copies it to RhythmSolver.best when it beats
 * the stored best. The helpers propose value fixes from beams, dotted neighbours and stray heads,
 * and recheck tuplets after each change.
 */
#include "recognition/interpret/rhythm_search.h"

#include "platform/settings_groups.h"
#include "recognition/interpret/handwriting_modes.h"
#include "recognition/interpret/rhythm_solver_state.h"
#include "recognition/interpret/rhythm_voices.h"
#include "recognition/interpret/tuplet_detection.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One working table per search depth, and the candidate being judged. Static so that the
// search, which may make thousands of calls per bar, allocates nothing.
RhythmBar SearchTables[kMaxSearchDepth + 1];
// Shared by every depth; what it holds is valid only until the next call that prepares it.
RhythmBar Candidate;

// Every call runs the passes in this order, and handwritten mode runs only kPassTuplet.
enum ChangePass : int32_t {
    kPassTuplet = 1,
    kPassRemoveDot,
    kPassRemoveLongOrRest,
    kPassBeamValue,
    kPassNeighbourValue,
    kPassAddDot,
    kPassRemoveStray,
    kPassGraceToNormal,
};

// Counts live events that start a tuplet; this count bounds the search depth and the weak-tuplet
// test.
int32_t CountTupletStarts(const RhythmBar& bar) {
    int32_t starts = 0;
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i)
            if (!IsRemoved(bar.At(s, i)) && bar.At(s, i).tupletNumber != 0)
                ++starts;
    return starts;
}

// One small event that is not grace is enough to make PrepareCandidate assign voices again.
bool HasSmallNormalEvent(const RhythmBar& bar) {
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            const RhythmEvent& e = bar.At(s, i);
            if (!IsRemoved(e) && HasFlag(e, kEventSmall) && !HasFlag(e, kEventGrace))
                return true;
        }
    return false;
}

// Slots that hold both a small normal event and a full-size one: cue notes read beside the
// real ones, which a candidate should rather keep apart.
int32_t MixedSizeSlots(const RhythmBar& bar) {
    int32_t mixed = 0;
    for (int32_t s = 0; s < bar.slotCount; ++s) {
        bool small = false, full = false;
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            const RhythmEvent& e = bar.At(s, i);
            if (IsRemoved(e))
                continue;
            // A small grace event counts as neither small nor full.
            if (HasFlag(e, kEventSmall))
                small = small || !HasFlag(e, kEventGrace);
            else
                full = true;
        }
        if (small && full)
            ++mixed;
    }
    return mixed;
}

// Without a bar length, the spread of the voice ends decides. With one, the result is the largest
// distance of a non-empty voice end from it: a bar of 768 with ends 768, 640, 0, 0 gives 128.
int32_t Deviation(const int32_t ends[4]) {
    int32_t length = RhythmSolver.barLength;
    if (length < 0)
        return VoiceEndSpread(ends, -1);
    int32_t deviation = 0;
    for (int32_t v = 0; v < 4; ++v)
        if (ends[v] != 0)
            deviation = std::max(deviation, std::abs(length - ends[v]));
    return deviation;
}

int32_t SumOfEnds(const int32_t ends[4]) {
    return ends[0] + ends[1] + ends[2] + ends[3];
}

// At equal deviation a different count decides, the higher count winning. Otherwise score =
// deviation + 2 * penalty, with ties going to the higher count and then to the larger sum of ends.
// A negative penalty beats a non-negative best and loses the other way round; otherwise the lower
// score wins. Deviation 0 with penalty 3 scores 6 and beats deviation 128 with penalty 0.
bool BetterThanBest(int32_t penalty, const int32_t ends[4], int32_t count) {
    const RhythmSolverState& st = RhythmSolver;
    int32_t deviation = Deviation(ends), bestDeviation = Deviation(st.bestEnds);
    if (count != st.bestCount && deviation == bestDeviation)
        return count > st.bestCount;
    int32_t score = deviation + 2 * penalty;
    int32_t bestScore = bestDeviation + 2 * st.bestPenalty;
    if (score == bestScore) {
        if (count != st.bestCount)
            return count > st.bestCount;
        return SumOfEnds(ends) > SumOfEnds(st.bestEnds);
    }
    if (penalty < 0 && st.bestPenalty >= 0)
        return true;
    if (st.bestPenalty < 0 && penalty >= 0)
        return false;
    return score < bestScore;
}

// The table a search call judges: its input with voices assigned again after removals or when
// cue notes are present.
void PrepareCandidate(const RhythmBar& input, int32_t removals, int32_t depth, int32_t staffSlot) {
    CopyRhythmBar(Candidate, input);
    // With no removals and no cue-size events, the input voices stand and the candidate is a plain
    // copy.
    if (removals > 0 || HasSmallNormalEvent(Candidate)) {
        AssignVoices(Candidate, RhythmSolver.numerator, RhythmSolver.denominatorCode, staffSlot);
        RevalidateTuplets(Candidate, depth + 1);
    }
}

// What a search call's own table scores; the same after every pass.
struct CandidateScore {
    bool judged;
    bool consistent;
    int32_t ends[4];
    int32_t count;
};

CandidateScore ScoreCandidate(const RhythmBar& input, int32_t removals, int32_t depth,
                              int32_t staffSlot) {
    PrepareCandidate(input, removals, depth, staffSlot);
    CandidateScore score{};
    int32_t largest = 0;
    ComputeVoiceEnds(Candidate, score.ends, &largest);
    // The largest figure from ComputeVoiceEnds and the mixed-size slots raise the count, each
    // removal lowers it, and BetterThanBest prefers a higher count.
    score.count = largest - removals + MixedSizeSlots(Candidate);
    // Taken before short voices are completed, so a bar whose voice ends are all 0 is never kept.
    score.judged = SumOfEnds(score.ends) != 0;
    if (RhythmSolver.barLength >= 0)
        CompleteShortVoices(score.ends, RhythmSolver.barLength);
    score.consistent = CheckVoiceConsistency(Candidate);
    return score;
}

void KeepAsBest(const RhythmBar& input, int32_t penalty, int32_t removals, int32_t depth,
                int32_t staffSlot, const CandidateScore& score) {
    // Candidate is rebuilt because the deeper calls made after scoring have overwritten it.
    PrepareCandidate(input, removals, depth, staffSlot);
    RhythmSolverState& st = RhythmSolver;
    CopyRhythmBar(st.best, Candidate);
    st.bestPenalty = penalty;
    for (int32_t v = 0; v < 4; ++v)
        st.bestEnds[v] = score.ends[v];
    st.bestCount = score.count;
}

// The event stays in its slot; only its voice marks it as gone, and counts and scans skip it.
void Remove(RhythmEvent& e) {
    e.voice = kRemovedVoice;
}

void SetValue(RhythmEvent& e, int32_t valueCode, int32_t dots) {
    e.valueCode = static_cast<uint16_t>(valueCode);
    e.dots = static_cast<uint16_t>(dots);
    // units must follow code and dots, since voice ends and tuplet lengths are measured in units.
    e.units = NoteValueUnits(valueCode, dots);
}

bool SimpleMetre() {
    int32_t n = RhythmSolver.numerator, code = RhythmSolver.denominatorCode;
    // Numerator 2 to 4 over value code 5 or 6.
    return n >= 2 && n <= 4 && (code == 5 || code == 6);
}

bool NoteOfVoiceInSlot(const RhythmBar& bar, int32_t s, int32_t i) {
    const RhythmEvent& e = bar.At(s, i);
    // True when another note in the same slot shares e's voice; this lets a rest beside a note of
    // its own voice be removed.
    for (int32_t j = 0; j < bar.slotCounts[s]; ++j)
        if (j != i && IsNote(bar.At(s, j)) && bar.At(s, j).voice == e.voice)
            return true;
    return false;
}

// The events from a call's start position on.
template <typename Action>
void ForEachFromStart(RhythmBar& bar, int32_t startSlot, int32_t startEvent, Action action) {
    // Removed events are visited too, so each action checks its own condition.
    for (int32_t s = startSlot; s < bar.slotCount; ++s)
        for (int32_t i = s == startSlot ? startEvent : 0; i < bar.slotCounts[s]; ++i)
            action(bar.At(s, i));
}

struct ChangeContext {
    int32_t voices;
    bool removalsForbidden;
    int32_t startSlot, startEvent;
};

// Applies change kind pass at event (s, i) of bar when its condition holds. touched is set when
// bar was altered even though no change was made.
bool ApplyChange(int32_t pass, RhythmBar& bar, int32_t s, int32_t i, const ChangeContext& ctx,
                 int32_t* penalty, int32_t* removals, bool* touched) {
    RhythmEvent& e = bar.At(s, i);
    bool removalsAllowed = !ctx.removalsForbidden;
    // An anchored event is never removed as a long note or as a stray.
    bool anchored = HasFlag(e, kEventTextAnchor) || HasHint(e, kHintKeep);
    switch (pass) {
    case kPassTuplet: {
        TupletFound found;
        if (!DetectTuplet(bar, s, i, &found, true))
            return false;
        *touched = true;
        // The number must stay within 0..127, and unitLength - 1 must fit tupletExtra's byte.
        if (found.unitLength < 1 || found.unitLength > 256 || found.number > 127)
            return false;
        e.tupletNumber = static_cast<uint8_t>(found.number);
        e.tupletExtra = static_cast<uint8_t>(found.unitLength - 1);
        e.tupletWord = found.word;
        e.tupletEnd = found.lastSlot;
        e.tupletAnchor = {};
        e.tupletBracket = GlobalSettings.bracketTuplets ? 1 : 0;
        *penalty += found.penalty >= 0 ? found.penalty & ~kWeakTuplet : found.penalty;
        return true;
    }
    case kPassRemoveDot:
        // One dot comes off at a cost of 2. The recursion starts after this event, so along one
        // path each event loses at most one dot.
        if (e.dots == 0)
            return false;
        SetValue(e, e.valueCode, e.dots - 1);
        *penalty += 2;
        return true;
    case kPassRemoveLongOrRest: {
        if (IsNote(e)) {
            // A note goes only if it is a whole note or longer, unanchored, and removals are
            // allowed; without a bar length it must also be a breve.
            if (e.valueCode < 7 || anchored || !removalsAllowed ||
                (e.valueCode != 8 && RhythmSolver.barLength < 0))
                return false;
            Remove(e);
            *penalty += 2;
            *removals += 1;
            return true;
        }
        bool optional = HasHint(e, kHintOptionalRest);
        bool plain =
            removalsAllowed && (e.valueCode >= 6 || NoteOfVoiceInSlot(bar, s, i) ||
                                (!HasHint(e, kHintKeep) && (e.valueCode == 4 || e.valueCode == 5)));
        if (!optional && !plain)
            return false;
        // Removing a half rest or longer costs 2, a shorter rest 6.
        int32_t plainPenalty = e.valueCode >= 6 ? 2 : 6;
        // This branch ignores removalsForbidden. An unkept optional quarter rest that is also
        // plain costs -1 + 6 = 5 and counts two removals.
        if (optional) {
            // Optional rests go as a group, and are gladly lost.
            ForEachFromStart(bar, ctx.startSlot, ctx.startEvent, [](RhythmEvent& r) {
                if (IsRest(r) && HasHint(r, kHintOptionalRest))
                    Remove(r);
            });
            *penalty -= 1;
            *removals += 1;
        }
        if (plain) {
            Remove(e);
            *penalty += plainPenalty;
            *removals += 1;
        }
        return true;
    }
    case kPassBeamValue: {
        if (!IsNote(e) || e.valueCode > 5)
            return false;
        int32_t proposal, cost;
        *touched = true;
        // FitNoteToBeam may already have set beam flags on e, hence touched. Only a change of one
        // value step is accepted.
        if (!FitNoteToBeam(bar, s, i, &proposal, &cost) || std::abs(proposal - e.valueCode) != 1)
            return false;
        SetValue(e, proposal, e.dots);
        *penalty += cost;
        return true;
    }
    case kPassNeighbourValue: {
        int32_t proposal, cost;
        if (!IsNote(e) || !MatchNeighbourValue(bar, s, i, &proposal, &cost))
            return false;
        SetValue(e, proposal, e.dots);
        *penalty += cost;
        return true;
    }
    case kPassAddDot: {
        if (!IsNote(e) || e.dots != 0 || HasFlag(e, kEventBeamed) ||
            HasFlag(e, kEventBeamContinues) || s + 1 >= bar.slotCount || !SimpleMetre())
            return false;
        // The next note on the stem's side must be about half this one, as after a dotted
        // note.
        int32_t half = (3 * e.units) / 6;
        int32_t cost = 0;
        for (int32_t j = 0; j < bar.slotCounts[s + 1]; ++j) {
            const RhythmEvent& next = bar.At(s + 1, j);
            if (!IsNote(next) || IsRemoved(next) || next.dots != 0 ||
                !SameStemSide(e, next, ctx.voices) || next.units > half + 1)
                continue;
            cost = std::abs(next.units - half) > 1 ? 3 : 2;
        }
        if (cost == 0)
            return false;
        // The dot count is set to 1; notes that already had a dot were excluded above.
        SetValue(e, e.valueCode, 1);
        *penalty += cost;
        return true;
    }
    case kPassRemoveStray: {
        int32_t cost;
        // Stray removal needs a known bar length, and an unanchored note while removals are
        // allowed.
        if (!IsNote(e) || anchored || !removalsAllowed || RhythmSolver.barLength < 0 ||
            !ProposeStrayNoteRemoval(bar, s, i, &cost))
            return false;
        Remove(e);
        *penalty += cost;
        *removals += 1;
        return true;
    }
    case kPassGraceToNormal: {
        if (!HasFlag(e, kEventSmall) || !HasFlag(e, kEventGrace))
            return false;
        // A small grace note stays grace when a full-size live note of quarter value or shorter
        // shares its slot.
        for (int32_t j = 0; j < bar.slotCounts[s]; ++j) {
            const RhythmEvent& other = bar.At(s, j);
            if (j != i && IsNote(other) && !IsRemoved(other) && !HasFlag(other, kEventSmall) &&
                other.valueCode <= 5)
                return false;
        }
        // Every small event from the start position on loses the grace flag at once, at no
        // penalty.
        ForEachFromStart(bar, ctx.startSlot, ctx.startEvent, [](RhythmEvent& r) {
            if (HasFlag(r, kEventSmall))
                r.eventFlags &= static_cast<uint8_t>(~kEventGrace);
        });
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool SearchBarRhythm(const RhythmBar& bar, int32_t penalty, int32_t removals, int32_t startSlot,
                     int32_t startEvent, int32_t depth, int32_t staffSlot, bool removalsForbidden) {
    RhythmSolverState& st = RhythmSolver;
    // st.calls counts every call; once the limit is passed, each further call returns at once.
    if (++st.calls > kMaxSearchCalls)
        return false;
    // A bar with one tuplet start may go three levels deep, and never deeper than kMaxSearchDepth.
    int32_t depthLimit = std::min(kMaxSearchDepth, 2 + CountTupletStarts(bar));
    if (depth > depthLimit)
        return false;

    // Each depth has its own table; the recursion writes to depth + 1, so local survives the inner
    // calls.
    RhythmBar& local = SearchTables[depth];
    CopyRhythmBar(local, bar);
    // Voices are counted once on the input bar and used by every pass.
    ChangeContext ctx{CountBarVoices(bar, true), removalsForbidden, startSlot, startEvent};
    int32_t lastPass = HandwrittenBarMode != 0 ? kPassTuplet : kPassGraceToNormal;
    bool scored = false;
    CandidateScore score{};
    for (int32_t pass = kPassTuplet; pass <= lastPass; ++pass) {
        for (int32_t s = startSlot; s < local.slotCount; ++s)
            for (int32_t i = s == startSlot ? startEvent : 0; i < local.slotCounts[s]; ++i) {
                if (IsRemoved(local.At(s, i)))
                    continue;
                int32_t newPenalty = penalty, newRemovals = removals;
                bool touched = false;
                bool changed =
                    ApplyChange(pass, local, s, i, ctx, &newPenalty, &newRemovals, &touched);
                if (changed) {
                    RevalidateTuplets(local, depth + 1);
                    // The inner call starts at the next event of the same slot and runs every pass
                    // again, so the changes along one path sit at strictly later event positions.
                    SearchBarRhythm(local, newPenalty, newRemovals, s, i + 1, depth + 1, staffSlot,
                                    removalsForbidden);
                }
                // local is restored from the input after a change or a touch, so the next event
                // sees the unchanged bar.
                if (changed || touched)
                    CopyRhythmBar(local, bar);
            }
        // This call's own table is judged after every pass, against a best that the changes of
        // the pass may have moved.
        if (!scored) {
            // Scoring reads the input bar, not local, so it is done once.
            score = ScoreCandidate(bar, removals, depth, staffSlot);
            scored = true;
        }
        if (score.judged && score.consistent && BetterThanBest(penalty, score.ends, score.count))
            KeepAsBest(bar, penalty, removals, depth, staffSlot, score);
    }
    // Inner results are ignored; false comes only from the call limit or the depth limit.
    return true;
}

void RevalidateTuplets(RhythmBar& bar, int32_t limit) {
    // starts is counted once before the loop, so tuplets cleared here do not lower it for the weak
    // test.
    int32_t starts = CountTupletStarts(bar);
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& e = bar.At(s, i);
            if (IsRemoved(e) || e.tupletNumber == 0)
                continue;
            TupletFound found;
            bool holds = DetectTuplet(bar, s, i, &found, false);
            bool weak = holds && found.penalty >= 0 && (found.penalty & kWeakTuplet) != 0;
            // A tuplet stays only while detection still finds it with the same number, unit and
            // length. A weak one also stays only while the bar holds at least limit tuplet starts.
            if (!holds || (weak && starts < limit) || found.number != e.tupletNumber ||
                found.unitLength != e.tupletExtra + 1 || found.word != e.tupletWord)
                e.tupletNumber = 0;
        }
}

bool FitNoteToBeam(RhythmBar& bar, int32_t slot, int32_t index, int32_t* proposal,
                   int32_t* penalty) {
    RhythmEvent& e = bar.At(slot, index);
    if (!IsNote(e) || IsRemoved(e) || e.valueCode > 5)
        return false;
    const int32_t voices = CountBarVoices(bar, true);
    const int32_t code = e.valueCode;
    // Tallies the value codes of e and its beam partners; e itself counts once.
    int32_t counts[9] = {};
    counts[code] = 1;
    bool counted = false;
    // Codes above 8, such as the no-duration code 15, are left out.
    auto count = [&](const RhythmEvent& n) {
        if (n.valueCode <= 8) {
            ++counts[n.valueCode];
            counted = true;
        }
    };
    auto onSide = [&](const RhythmEvent& x, const RhythmEvent& side) {
        return IsNote(x) && !IsRemoved(x) && SameStemSide(x, side, voices);
    };
    // The one note of slot t on e's side with the flag, or null.
    auto partner = [&](int32_t t, uint8_t flag) -> const RhythmEvent* {
        for (int32_t j = 0; j < bar.slotCounts[t]; ++j)
            if (onSide(bar.At(t, j), e) && HasFlag(bar.At(t, j), flag))
                return &bar.At(t, j);
        return nullptr;
    };
    // Whether e's slot already holds another note with the flag on the side of n.
    auto slotHas = [&](const RhythmEvent& n, uint8_t flag) {
        for (int32_t j = 0; j < bar.slotCounts[slot]; ++j)
            if (j != index && onSide(bar.At(slot, j), n) && HasFlag(bar.At(slot, j), flag))
                return true;
        return false;
    };
    if (code == 5) {
        // A quarter between beamed notes of its side is probably an unbeamed-looking eighth.
        if (slot > 0)
            for (int32_t j = 0; j < bar.slotCounts[slot - 1]; ++j) {
                const RhythmEvent& p = bar.At(slot - 1, j);
                // A beamed note before e whose beam no other note of e's slot continues becomes
                // e's partner, and e is marked continuing. The flags stay changed even when no
                // value is proposed.
                if (onSide(p, e) && HasFlag(p, kEventBeamed) && !slotHas(p, kEventBeamContinues)) {
                    count(p);
                    e.eventFlags |= kEventBeamContinues;
                }
            }
        if (slot + 1 < bar.slotCount)
            for (int32_t j = 0; j < bar.slotCounts[slot + 1]; ++j) {
                const RhythmEvent& n = bar.At(slot + 1, j);
                // In the same way, a continuing note after e, when e's slot has no other beamed
                // note on its side, marks e as beamed.
                if (onSide(n, e) && HasFlag(n, kEventBeamContinues) && !slotHas(n, kEventBeamed)) {
                    count(n);
                    e.eventFlags |= kEventBeamed;
                }
            }
    } else {
        // Walks back through beamed partners until one that starts its beam; the forward walk
        // follows continuing partners until none is left.
        if (HasFlag(e, kEventBeamContinues))
            for (int32_t t = slot - 1; t >= 0; --t) {
                const RhythmEvent* p = partner(t, kEventBeamed);
                if (p == nullptr)
                    break;
                count(*p);
                if (!HasFlag(*p, kEventBeamContinues))
                    break;
            }
        if (HasFlag(e, kEventBeamed))
            for (int32_t t = slot + 1; t < bar.slotCount; ++t) {
                const RhythmEvent* n = partner(t, kEventBeamContinues);
                if (n == nullptr)
                    break;
                count(*n);
            }
    }
    if (!counted)
        return false;
    // The nearest partner codes within three steps: below may go down to 0, above only up to the
    // quarter code 5.
    int32_t below = -1, above = -1;
    for (int32_t d = 1; d <= 3 && below < 0; ++d)
        if (code - d >= 0 && counts[code - d] > 0)
            below = code - d;
    for (int32_t d = 1; d <= 3 && above < 0; ++d)
        if (code + d <= 5 && counts[code + d] > 0)
            above = code + d;
    int32_t chosen = -1;
    // The closer code wins, a tie going to below. With no shorter partner, a longer one is taken
    // only when its distance is at most code, so code 0 never moves up.
    if (below >= 0)
        chosen = above >= 0 && above - code < code - below ? above : below;
    else if (above >= 0 && above - code < code + 1)
        chosen = above;
    if (chosen < 0)
        return false;
    int32_t mostOther = 0;
    for (int32_t c = 0; c <= 8; ++c)
        if (c != code)
            mostOther = std::max(mostOther, counts[c]);
    // If e's code is strictly the most common, e agrees with its beam and stays. An eighth (4)
    // beamed with two sixteenths (3) has counts 1 and 2, so 3 is proposed at cost 2.
    if (counts[code] > mostOther)
        return false;
    *proposal = chosen;
    *penalty = code == 5 ? 1 : (HasFlag(e, kEventBeamed) ? 2 : 4);
    return true;
}

bool MatchNeighbourValue(const RhythmBar& bar, int32_t slot, int32_t index, int32_t* proposal,
                         int32_t* penalty) {
    const RhythmEvent& e = bar.At(slot, index);
    // Only undotted notes of codes 1 to 8, so the one-step-shorter proposal below never falls
    // under 0.
    if (!IsNote(e) || IsRemoved(e) || e.dots != 0 || e.valueCode < 1 || e.valueCode > 8)
        return false;
    const int32_t voices = CountBarVoices(bar, true);
    auto onSide = [&](const RhythmEvent& x) {
        return IsNote(x) && !IsRemoved(x) && SameStemSide(x, e, voices);
    };
    if (SimpleMetre() && slot > 0)
        for (int32_t j = 0; j < bar.slotCounts[slot - 1]; ++j) {
            const RhythmEvent& p = bar.At(slot - 1, j);
            if (!onSide(p) || p.dots != 1)
                continue;
            // After a dotted note the next one is usually half its undotted value.
            int32_t undotted = p.units * 2 / 3;
            if (undotted >= e.units / 2 - 1 && undotted < e.units - 1) {
                *proposal = e.valueCode - 1;
                *penalty = std::abs(undotted - e.units / 2) > 1 ? 3 : 2;
                return true;
            }
        }
    bool found = false;
    if (HasFlag(e, kEventBeamContinues) && slot > 0)
        for (int32_t j = 0; j < bar.slotCounts[slot - 1] && !found; ++j) {
            const RhythmEvent& p = bar.At(slot - 1, j);
            // The first shorter undotted beamed note before e is proposed at cost 3, but a match
            // after e replaces it.
            if (onSide(p) && HasFlag(p, kEventBeamed) && p.dots == 0 && p.valueCode < e.valueCode) {
                *proposal = p.valueCode;
                *penalty = 3;
                found = true;
            }
        }
    if (HasFlag(e, kEventBeamed) && slot + 1 < bar.slotCount)
        for (int32_t j = 0; j < bar.slotCounts[slot + 1]; ++j) {
            const RhythmEvent& n = bar.At(slot + 1, j);
            if (onSide(n) && HasFlag(n, kEventBeamContinues) && n.dots == 0 &&
                n.valueCode < e.valueCode) {
                *proposal = n.valueCode;
                *penalty = 3;
                return true;
            }
        }
    return found;
}

bool ProposeStrayNoteRemoval(const RhythmBar& bar, int32_t slot, int32_t index, int32_t* penalty) {
    const RhythmEvent& e = bar.At(slot, index);
    *penalty = 4;
    // Bars of three slots or fewer, and notes whose heads spread over more than one position, are
    // never treated as strays.
    if (!IsNote(e) || IsRemoved(e) || bar.slotCount <= 3 || e.highPos - e.lowPos > 1)
        return false;
    const RhythmEvent* reference = nullptr;
    for (int32_t j = 0; j < bar.slotCounts[slot]; ++j) {
        const RhythmEvent& other = bar.At(slot, j);
        if (j == index || !IsNote(other) || IsRemoved(other))
            continue;
        // The other notes of the slot must all share one head range, or nothing is removed.
        if (reference != nullptr &&
            (other.lowPos != reference->lowPos || other.highPos != reference->highPos))
            return false;
        reference = &other;
    }
    const int32_t voices = CountBarVoices(bar, true);
    bool mayRemove = true;
    // Any other stemmed note on e's side anywhere in the bar rules the removal out.
    for (int32_t s = 0; s < bar.slotCount && mayRemove; ++s)
        for (int32_t j = 0; j < bar.slotCounts[s]; ++j) {
            const RhythmEvent& other = bar.At(s, j);
            if (&other != &e && IsNote(other) && other.valueCode <= 6 &&
                SameStemSide(other, e, voices)) {
                mayRemove = false;
                break;
            }
        }
    // A note of another side in the same slot lowers the cost from 4 to 2.
    for (int32_t j = 0; j < bar.slotCounts[slot]; ++j) {
        const RhythmEvent& other = bar.At(slot, j);
        if (j != index && IsNote(other) && !IsRemoved(other) && !SameStemSide(other, e, voices))
            *penalty = 2;
    }
    // Notes longer than code 6 have no stem side, so they skip the crossing test and keep the cost
    // found so far.
    if (!mayRemove || e.valueCode > 6)
        return mayRemove;
    // A head that crosses a stem of the other side is a stray: it is gladly removed.
    auto crossing = [&](int32_t s) {
        for (int32_t j = 0; j < bar.slotCounts[s]; ++j) {
            const RhythmEvent& c = bar.At(s, j);
            if (&c == &e || !IsNote(c) || IsRemoved(c) || c.valueCode > 6 ||
                SameStemSide(c, e, voices))
                continue;
            // Compares e's highest head with the other note's lowest, in the direction set by e's
            // kEventStemDownSide flag.
            if (HasFlag(e, kEventStemDownSide) ? c.lowPos <= e.highPos : c.lowPos >= e.highPos)
                return true;
        }
        return false;
    };
    bool previousHasOwnSide = false;
    if (slot > 0)
        for (int32_t j = 0; j < bar.slotCounts[slot - 1]; ++j) {
            const RhythmEvent& p = bar.At(slot - 1, j);
            if (IsNote(p) && !IsRemoved(p) && p.valueCode <= 6 && SameStemSide(p, e, voices))
                previousHasOwnSide = true;
        }
    // A crossing in e's slot, in the previous slot, or in the next slot when the previous one
    // lacks a stemmed note on e's side, sets the cost to -1. That lowers the running penalty, and
    // BetterThanBest favours a negative penalty.
    if (crossing(slot) || (slot > 0 && crossing(slot - 1)) ||
        (!previousHasOwnSide && slot + 1 < bar.slotCount && crossing(slot + 1)))
        *penalty = -1;
    return true;
}
