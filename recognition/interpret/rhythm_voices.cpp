/*
 * Gives every event of a bar one of four voices and measures where those voices end. AssignVoices
 * works on a copy in WorkBar: it sets voices from stems, heights and rank within each slot,
 * carries them along beams, and copies the result back. When the voices do not fit the bar, it
 * retries in TrialBar with voices 0 and 1 pushed up to 2 and 3. ComputeVoiceEnds,
 * CompleteShortVoices, VoiceEndSpread and CommonVoiceEnd turn voices into end positions and
 * compare them, and CheckVoiceConsistency tests stem sides and beams. Both work tables are
 * file-level, so calls must not overlap.
 */
#include "recognition/interpret/rhythm_voices.h"

#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Work tables of AssignVoices: the bar being assigned and a trial renumbering of it.
RhythmBar WorkBar;
// TrialBar is refilled from WorkBar before each trial, so a failed trial never carries into the
// next.
RhythmBar TrialBar;

bool OneVoiceStaff(int32_t staffSlot) {
    return staffSlot >= 0 && staffSlot < kStaffSlots &&
           RecognitionPageRecord.oneVoiceStaves[staffSlot] != 0;
}

// Midpoint of the vertical extent. The extra 1 on the stem-down side ranks that event below one
// with an equal midpoint, because RankedVoice counts smaller values as above.
int32_t Height(const RhythmEvent& e) {
    return (e.topY + e.bottomY) / 2 + (HasFlag(e, kEventStemDownSide) ? 1 : 0);
}

bool Counts(const RhythmEvent& e) {
    return !IsRemoved(e) && !HasFlag(e, kEventGrace);
}

// Opens slot s + 1 holding the events of slot s from index on.
void SplitSlot(RhythmBar& bar, int32_t s, int32_t index) {
    // Later slots move up as whole kEventsPerSlot blocks, so the caller must ensure slotCount <
    // kRhythmSlots.
    int32_t later = bar.slotCount - (s + 1);
    std::memmove(&bar.At(s + 2, 0), &bar.At(s + 1, 0),
                 static_cast<size_t>(later) * kEventsPerSlot * sizeof(RhythmEvent));
    std::memmove(&bar.slotCounts[s + 2], &bar.slotCounts[s + 1],
                 static_cast<size_t>(later) * sizeof(int32_t));
    int32_t moved = bar.slotCounts[s] - index;
    for (int32_t k = 0; k < moved; ++k)
        bar.At(s + 1, k) = bar.At(s, index + k);
    bar.slotCounts[s + 1] = moved;
    bar.slotCounts[s] = index;
    ++bar.slotCount;
}

void SplitAtSlotBreaks(RhythmBar& bar) {
    for (int32_t s = 0; s < bar.slotCount; ++s) {
        bool seenLive = false;
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& e = bar.At(s, i);
            // A break on the slot's first live event does not split, and nothing splits once the
            // bar holds kRhythmSlots slots.
            if (HasHint(e, kHintSlotBreak) && seenLive && bar.slotCount < kRhythmSlots) {
                SplitSlot(bar, s, i);
                // After the break, the outer loop visits the new slot s + 1 next and can split it
                // again at a later break.
                bar.At(s + 1, 0).hints &= static_cast<uint8_t>(~kHintSlotBreak);
                break;
            }
            if (!IsRemoved(e))
                seenLive = true;
        }
    }
}

// The voice of a rest or a stemless note from its rank in height among its slot.
uint16_t RankedVoice(const RhythmBar& bar, int32_t s, int32_t i) {
    const RhythmEvent& e = bar.At(s, i);
    int32_t height = Height(e);
    int32_t above = 0, compared = 1;
    for (int32_t j = 0; j < bar.slotCounts[s]; ++j) {
        const RhythmEvent& other = bar.At(s, j);
        if (j == i || !Counts(other))
            continue;
        ++compared;
        int32_t h = Height(other);
        // For a rest, every stemmed note not on the stem-down side counts as above it, whatever
        // its height. Equal heights are ordered by index.
        bool isAbove = h < height ||
                       (IsRest(e) && HasFlag(other, kEventNote) && HasFlag(other, kEventStemmed) &&
                        !HasFlag(other, kEventStemDownSide)) ||
                       (h == height && j < i);
        if (isAbove)
            ++above;
    }
    above = std::min(above, 3);
    // The top event takes voice 0 and the lowest voice 1; middle ranks take 2, then 3. Example:
    // with three events, top 0, middle 2, bottom 1; with four, 0, 2, 3, 1.
    static constexpr uint16_t kOfThree[3] = {0, 2, 1};
    static constexpr uint16_t kOfFour[4] = {0, 2, 3, 1};
    switch (std::min(compared, 4)) {
    case 2:
        return static_cast<uint16_t>(above);
    case 3:
        return kOfThree[std::min(above, 2)];
    case 4:
        return kOfFour[above];
    default:
        break;
    }
    // Alone in its slot: a rest follows the shortest event of a previous slot of mixed lengths.
    if (IsRest(e) && s > 0) {
        const RhythmEvent* shortest = nullptr;
        bool mixed = false;
        // Grace notes here are not skipped, and the first of equal shortest events wins. Example:
        // 48 and 24 units give the 24's voice; two 24s are not mixed, so the rest gets 0.
        for (int32_t j = 0; j < bar.slotCounts[s - 1]; ++j) {
            const RhythmEvent& p = bar.At(s - 1, j);
            if (IsRemoved(p))
                continue;
            if (shortest != nullptr && p.units != shortest->units)
                mixed = true;
            if (shortest == nullptr || p.units < shortest->units)
                shortest = &p;
        }
        if (mixed)
            return shortest->voice;
    }
    return 0;
}

void AssignStemmedVoice(RhythmBar& bar, int32_t s, int32_t i) {
    RhythmEvent& e = bar.At(s, i);
    if (e.stemDir != 0) {
        e.voice = e.stemDir > 0 ? 1 : 0;
        return;
    }
    e.voice = HasFlag(e, kEventStemDownSide) ? 1 : 0;
    // A stem meeting an earlier event of its voice in the slot (a note or a rest) belongs to
    // another voice: on the first side the higher keeps the voice, on the second the lower.
    for (int32_t j = 0; j < i; ++j) {
        RhythmEvent& other = bar.At(s, j);
        if (!Counts(other) || other.stemDir != 0 || other.voice != e.voice)
            continue;
        // The low bit of each sum is cleared, so sums one apart compare equal, and on equal
        // heights the later event e is the one that moves.
        int32_t hOther = (other.topY + other.bottomY) & ~1;
        int32_t hThis = (e.topY + e.bottomY) & ~1;
        uint16_t moved = static_cast<uint16_t>(e.voice + 2);
        bool thisMoves = e.voice == 0 ? hThis >= hOther : hThis <= hOther;
        (thisMoves ? e : other).voice = moved;
        break;
    }
}

void AssignFromStemsAndHeights(RhythmBar& bar, int32_t voiceCount) {
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& e = bar.At(s, i);
            if (IsRemoved(e))
                continue;
            // Optional rests get voice 3 even on a one-voice staff. Then one-voice staves, events
            // without duration and grace notes get 0. Rests and value codes 7 and up go by rank;
            // the rest go by stem.
            if (IsRest(e) && HasHint(e, kHintOptionalRest))
                e.voice = 3;
            else if (voiceCount == 1 || e.valueCode == kNoDurationCode || HasFlag(e, kEventGrace))
                e.voice = 0;
            else if (IsRest(e) || e.valueCode >= 7)
                e.voice = RankedVoice(bar, s, i);
            else
                AssignStemmedVoice(bar, s, i);
        }
}

// A rest sharing its voice with another event of its slot moves to the lowest free voice.
void SeparateRests(RhythmBar& bar) {
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& e = bar.At(s, i);
            if (!Counts(e) || !IsRest(e))
                continue;
            // Grace notes mark their voices used but never make a voice shared. Example: a rest in
            // voice 0 beside notes in 0 and 2 moves to 1; if voices 0 to 3 are all used, it stays.
            bool used[5] = {};
            bool shared = false;
            for (int32_t j = 0; j < bar.slotCounts[s]; ++j) {
                const RhythmEvent& other = bar.At(s, j);
                if (j == i || IsRemoved(other))
                    continue;
                used[other.voice] = true;
                if (!HasFlag(other, kEventGrace) && other.voice == e.voice)
                    shared = true;
            }
            if (!shared)
                continue;
            for (uint16_t v = 0; v < 4; ++v)
                if (!used[v]) {
                    e.voice = v;
                    break;
                }
        }
}

bool OnSide(const RhythmEvent& e, bool stemDownSide) {
    return IsNote(e) && !IsRemoved(e) && HasFlag(e, kEventStemDownSide) == stemDownSide;
}

void MoveUnbeamedUnderBeams(RhythmBar& bar) {
    // Each side is scanned on its own. A span opens at the first beamed note, grows through
    // continuations of value code 4 or less, and a new beam start closes it and opens the next
    // span at its slot.
    for (bool side : {false, true}) {
        bool open = false;
        int32_t first = 0, last = 0;
        for (int32_t s = 0; s < bar.slotCount; ++s)
            for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
                const RhythmEvent& e = bar.At(s, i);
                if (!OnSide(e, side))
                    continue;
                if (!open) {
                    if (HasFlag(e, kEventBeamed)) {
                        open = true;
                        first = last = s;
                    }
                } else if (e.valueCode <= 4 && HasFlag(e, kEventBeamContinues)) {
                    last = s;
                } else if (e.valueCode <= 4 && StartsBeam(e)) {
                    MoveUnbeamedUnderBeam(bar, first, last, side);
                    first = last = s;
                }
            }
        if (open && last > first)
            MoveUnbeamedUnderBeam(bar, first, last, side);
    }
}

bool SameStem(const RhythmEvent& a, const RhythmEvent& b) {
    return HasFlag(a, kEventStemDownSide) == HasFlag(b, kEventStemDownSide) &&
           a.stemDir == b.stemDir;
}

// The one event of slot s that is stemmed, on cur's stem, and has the wanted flag; null when
// there is none or more than one.
RhythmEvent* LoneBeamPartner(RhythmBar& bar, int32_t s, const RhythmEvent& cur, uint8_t flag) {
    RhythmEvent* found = nullptr;
    for (int32_t j = 0; j < bar.slotCounts[s]; ++j) {
        RhythmEvent& x = bar.At(s, j);
        if (IsRemoved(x) || !IsNote(x) || !HasFlag(x, kEventStemmed) || !SameStem(x, cur) ||
            !HasFlag(x, flag))
            continue;
        if (found != nullptr)
            return nullptr;
        found = &x;
    }
    return found;
}

// A beam that runs in voice 2 or 3 carries its voice along its notes, forward and backward.
void PropagateBeamVoices(RhythmBar& bar) {
    // From each beamed note in voice 2 or 3, each next slot must hold exactly one continuing note
    // on the same stem. That note takes the voice and becomes the new start, and the walk stops at
    // the first slot that fails.
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent* cur = &bar.At(s, i);
            if (IsRemoved(*cur) || !IsNote(*cur) || !HasFlag(*cur, kEventBeamed) || cur->voice < 2)
                continue;
            for (int32_t t = s + 1; t < bar.slotCount; ++t) {
                RhythmEvent* next = LoneBeamPartner(bar, t, *cur, kEventBeamContinues);
                if (next == nullptr)
                    break;
                next->voice = cur->voice;
                cur = next;
            }
        }
    // Backward: from each continuation in voice 2 or 3, earlier slots are walked while each holds
    // exactly one beamed note on the same stem.
    for (int32_t s = bar.slotCount - 1; s >= 0; --s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent* cur = &bar.At(s, i);
            if (IsRemoved(*cur) || !IsNote(*cur) || !HasFlag(*cur, kEventBeamContinues) ||
                cur->voice < 2)
                continue;
            for (int32_t t = s - 1; t >= 0; --t) {
                RhythmEvent* previous = LoneBeamPartner(bar, t, *cur, kEventBeamed);
                if (previous == nullptr)
                    break;
                previous->voice = cur->voice;
                cur = previous;
            }
        }
}

// A beam continuation on one side with no beam open there joins the beam open on the other.
void JoinOpenBeams(RhythmBar& bar) {
    // down and up hold the voice of the beam last opened on each side, or kNone; upSide is the
    // stem-down-side flag.
    constexpr int32_t kNone = -1;
    int32_t down = kNone, up = kNone;
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& e = bar.At(s, i);
            if (IsRemoved(e) || !IsNote(e))
                continue;
            bool upSide = HasFlag(e, kEventStemDownSide);
            bool shortValue = e.valueCode <= 4;
            if (shortValue && StartsBeam(e)) {
                (upSide ? up : down) = e.voice;
            } else if (shortValue && HasFlag(e, kEventBeamContinues)) {
                // A continuation only borrows the other side's voice when its own side has no open
                // beam, and it never updates a record.
                if (upSide && up == kNone && down != kNone)
                    e.voice = static_cast<uint16_t>(down);
                else if (!upSide && down == kNone && up != kNone)
                    e.voice = static_cast<uint16_t>(up);
            } else if (!upSide) {
                if (e.voice == down)
                    down = kNone;
            } else if (e.voice != up) {
                up = kNone;
            }
        }
}

void RenumberToFirstVoices(RhythmBar& bar) {
    // Removed events count in both passes. If no event uses voice 0 or 2, voices 1 and 3 shift
    // down to 0 and 2.
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            uint16_t v = bar.At(s, i).voice;
            if (v == 0 || v == 2)
                return;
        }
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& e = bar.At(s, i);
            if (e.voice == 1 || e.voice == 3)
                e.voice = static_cast<uint16_t>(e.voice - 1);
        }
}

bool VoicesFit(RhythmBar& bar, int32_t barLength) {
    AssignGraceVoices(bar);
    int32_t ends[4], count;
    ComputeVoiceEnds(bar, ends, &count);
    CompleteShortVoices(ends, barLength);
    // Without a bar length, CompleteShortVoices does nothing and the spread is measured between
    // voices, so the test becomes that all used voices end together.
    return VoiceEndSpread(ends, barLength) == 0 && CheckVoiceConsistency(bar);
}

// In every slot that uses voice from and leaves voice from + 2 free, moves its events there.
bool MoveToUpperVoice(RhythmBar& bar, uint16_t from) {
    bool changed = false;
    // A slot is moved only if it uses from and no event there, removed ones included, is in to.
    // Example: from 0 turns a slot with voices {0, 1} into {2, 1} but leaves {0, 2} alone.
    uint16_t to = static_cast<uint16_t>(from + 2);
    for (int32_t s = 0; s < bar.slotCount; ++s) {
        bool usesFrom = false, usesTo = false;
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            usesFrom = usesFrom || bar.At(s, i).voice == from;
            usesTo = usesTo || bar.At(s, i).voice == to;
        }
        if (!usesFrom || usesTo)
            continue;
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i)
            if (bar.At(s, i).voice == from) {
                bar.At(s, i).voice = to;
                changed = true;
            }
    }
    return changed;
}

bool UsesUpperVoices(const RhythmBar& bar) {
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i)
            if (bar.At(s, i).voice == 2 || bar.At(s, i).voice == 3)
                return true;
    return false;
}

} // namespace

void AssignVoices(RhythmBar& bar, int32_t numerator, int32_t denominatorCode, int32_t staffSlot) {
    int32_t voiceCount = OneVoiceStaff(staffSlot) ? 1 : CountBarVoices(bar, false);
    RhythmBar& work = WorkBar;
    // The passes run in a fixed order: slots split before ranking, rests separated only with two
    // or more voices, beam passes working on the voices set before them, and renumbering last.
    CopyRhythmBar(work, bar);
    SplitAtSlotBreaks(work);
    AssignFromStemsAndHeights(work, voiceCount);
    if (voiceCount >= 2)
        SeparateRests(work);
    MoveUnbeamedUnderBeams(work);
    PropagateBeamVoices(work);
    JoinOpenBeams(work);
    RenumberToFirstVoices(work);
    CopyRhythmBar(bar, work);

    int32_t barLength = BarLengthUnits(numerator, denominatorCode);
    // VoicesFit also writes grace voices into bar. When the fit fails and no upper voice is used,
    // this first result stays.
    if (!VoicesFit(bar, barLength) && UsesUpperVoices(bar)) {
        // Voices 2 and 3 may have been given to what is really the first or second voice.
        static constexpr bool kMoves[3][2] = {{true, false}, {false, true}, {true, true}};
        // Trials run in order: voice 0 to 2, voice 1 to 3, then both. Each starts from WorkBar,
        // and the first that changes something and fits replaces bar; if none does, bar keeps the
        // first result.
        for (const auto& moves : kMoves) {
            CopyRhythmBar(TrialBar, work);
            bool changed = false;
            if (moves[0])
                changed = MoveToUpperVoice(TrialBar, 0) || changed;
            if (moves[1])
                changed = MoveToUpperVoice(TrialBar, 1) || changed;
            if (changed && VoicesFit(TrialBar, barLength)) {
                CopyRhythmBar(bar, TrialBar);
                break;
            }
        }
    }
    AssignGraceVoices(bar);
}

void MoveUnbeamedUnderBeam(RhythmBar& bar, int32_t firstSlot, int32_t lastSlot, bool stemDownSide) {
    for (int32_t s = std::max(firstSlot, 0); s <= lastSlot && s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& e = bar.At(s, i);
            // Only stemmed, unbeamed notes on the beam's side in voice 0 or 1 move, to voice + 2,
            // and only when no event of the slot holds that voice.
            if (!OnSide(e, stemDownSide) || !HasFlag(e, kEventStemmed) ||
                HasFlag(e, kEventBeamed) || e.voice > 1)
                continue;
            uint16_t to = static_cast<uint16_t>(e.voice + 2);
            bool taken = false;
            for (int32_t j = 0; j < bar.slotCounts[s]; ++j)
                taken = taken || bar.At(s, j).voice == to;
            if (!taken)
                e.voice = to;
        }
}

void AssignGraceVoices(RhythmBar& bar) {
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            RhythmEvent& grace = bar.At(s, i);
            if (IsRemoved(grace) || !HasFlag(grace, kEventGrace))
                continue;
            // A grace note keeps voice 0 when no later slot holds a counting note, as at the end
            // of a bar.
            grace.voice = 0;
            int32_t height = (grace.topY + grace.bottomY) / 2;
            for (int32_t t = s + 1; t < bar.slotCount; ++t) {
                const RhythmEvent* nearest = nullptr;
                int32_t distance = 0;
                // Only the first later slot with a counting note is searched. The nearest midpoint
                // wins, the earlier one on ties. Example: a grace at 40 with notes at 30 and 52
                // takes the first note's voice.
                for (int32_t j = 0; j < bar.slotCounts[t]; ++j) {
                    const RhythmEvent& e = bar.At(t, j);
                    if (!IsNote(e) || !Counts(e))
                        continue;
                    int32_t d = std::abs((e.topY + e.bottomY) / 2 - height);
                    if (nearest == nullptr || d < distance) {
                        nearest = &e;
                        distance = d;
                    }
                }
                if (nearest != nullptr) {
                    grace.voice = nearest->voice;
                    break;
                }
            }
        }
}

bool ComputeVoiceEnds(const RhythmBar& bar, int32_t ends[4], int32_t* largestEventCount) {
    int32_t positions[4] = {};
    int32_t eventCounts[4] = {};
    // Per voice, the open tuplet: its real length, written length, written length used so far,
    // and real length left.
    int64_t realLength[4] = {}, writtenLength[4] = {}, writtenUsed[4] = {}, realLeft[4] = {};
    bool active[4] = {};
    bool longEvent = false;
    for (int32_t s = 0; s < bar.slotCount; ++s) {
        int32_t noteUnits[4] = {}, restUnits[4] = {};
        bool present[4] = {};
        bool anyLive = false, onlyGrace = true;
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            const RhythmEvent& e = bar.At(s, i);
            if (IsRemoved(e))
                continue;
            int32_t v = e.voice & 3;
            anyLive = true;
            // Grace notes are counted before lengths exclude them, so the largest count reported
            // includes them.
            ++eventCounts[v];
            if (e.units >= kWholeNoteUnits)
                longEvent = true;
            // An event with a tuplet number starts a new tuplet for its voice and drops any
            // unfinished one.
            if (e.tupletNumber != 0) {
                realLength[v] = int64_t{e.tupletWord} * 8;
                writtenLength[v] = int64_t{e.tupletNumber} * (e.tupletExtra + 1) * 8;
                writtenUsed[v] = 0;
                realLeft[v] = realLength[v];
            }
            bool grace = HasFlag(e, kEventGrace);
            if (!grace)
                onlyGrace = false;
            if (IsRest(e)) {
                restUnits[v] = std::max(restUnits[v], e.units);
                present[v] = true;
            } else if (!grace) {
                noteUnits[v] = std::max(noteUnits[v], e.units);
                present[v] = true;
            }
        }
        if (!anyLive || onlyGrace)
            continue;
        int32_t advance[4];
        for (int32_t v = 0; v < 4; ++v) {
            advance[v] = std::max(noteUnits[v], restUnits[v]);
            if (!present[v] || writtenLength[v] == 0)
                continue;
            // Inside a tuplet every length is scaled to the tuplet's real length; the last one
            // takes what is left, so the scaled lengths add up exactly.
            int64_t d = advance[v];
            writtenUsed[v] += d;
            if (writtenUsed[v] <= writtenLength[v]) {
                // Rounds to nearest. Example: real 16, written 24 and three events of 8 give 5
                // (from 5.33), then 5, and the last takes the 6 left, for a total of 16.
                int64_t scaled = (d * realLength[v] * 2 / writtenLength[v] + 1) / 2;
                if (writtenUsed[v] == writtenLength[v])
                    scaled = realLeft[v];
                realLeft[v] -= scaled;
                advance[v] = static_cast<int32_t>(scaled);
            }
            // An event that overruns the written length is not scaled. Either way, the tuplet
            // closes once its written length is used up.
            if (writtenUsed[v] >= writtenLength[v])
                writtenLength[v] = 0;
        }
        // SyncVoicePositions runs before this slot's advances are added, so it sees the positions
        // at the slot's start.
        SyncVoicePositions(positions, noteUnits, restUnits, nullptr, active);
        for (int32_t v = 0; v < 4; ++v)
            if (present[v])
                positions[v] += advance[v];
    }
    int32_t largest = 0;
    for (int32_t v = 0; v < 4; ++v) {
        ends[v] = positions[v];
        largest = std::max(largest, eventCounts[v]);
    }
    if (largestEventCount != nullptr)
        *largestEventCount = largest;
    return longEvent;
}

void CompleteShortVoices(int32_t ends[4], int32_t barLength) {
    auto noneBeyond = [&]() {
        for (int32_t v = 0; v < 4; ++v)
            if (ends[v] > barLength)
                return false;
        return true;
    };
    if (barLength < 0 || !noneBeyond())
        return;
    // When voice 0 or 1 fills the bar, every used voice counts as filling it, and unused ones stay
    // 0. Example: bar 96, ends {96, 48, 0, 24} become {96, 96, 0, 96}.
    if (ends[0] == barLength || ends[1] == barLength)
        for (int32_t v = 0; v < 4; ++v)
            if (ends[v] != 0)
                ends[v] = barLength;
}

int32_t VoiceEndSpread(const int32_t ends[4], int32_t target) {
    // With a target, each used voice's distance to it is summed. Example: target 96 and ends {96,
    // 72, 0, 0} give 24.
    if (target != -1) {
        int32_t sum = 0;
        for (int32_t v = 0; v < 4; ++v)
            if (ends[v] != 0)
                sum += std::abs(target - ends[v]);
        return sum;
    }
    // Without a target, the result is the largest sum of distances from one used voice to the
    // others. Example: ends {96, 72, 48, 0} give 72, 48 and 72, so 72.
    int32_t largest = 0;
    for (int32_t v = 0; v < 4; ++v) {
        if (ends[v] == 0)
            continue;
        int32_t sum = 0;
        for (int32_t w = 0; w < 4; ++w)
            if (w != v && ends[w] != 0)
                sum += std::abs(ends[v] - ends[w]);
        largest = std::max(largest, sum);
    }
    return largest;
}

int32_t CommonVoiceEnd(const int32_t ends[4], int32_t end) {
    // Ends of 0 mark unused voices. If every voice is unused, the result is 0, never -1, whatever
    // end is.
    int32_t common = 0;
    for (int32_t v = 0; v < 4; ++v) {
        if (ends[v] == 0)
            continue;
        if (common != 0 && ends[v] != common)
            return -1;
        common = ends[v];
    }
    if (common != 0 && end != -1 && common != end)
        return -1;
    return common;
}

bool CheckVoiceConsistency(const RhythmBar& bar) {
    // Stems: once voices overlap, a voice keeps its stem side.
    int32_t side[4] = {-1, -1, -1, -1};
    bool overlapped = false, anyOverlap = false;
    for (int32_t s = 0; s < bar.slotCount; ++s) {
        int32_t live = 0;
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            const RhythmEvent& e = bar.At(s, i);
            if (IsRemoved(e))
                continue;
            ++live;
            if (!IsNote(e) || !HasFlag(e, kEventStemmed) || HasFlag(e, kEventGrace) ||
                e.stemDir != 0)
                continue;
            int32_t own = HasFlag(e, kEventStemDownSide) ? 1 : 0;
            int32_t& voiceSide = side[e.voice & 3];
            if (voiceSide < 0)
                voiceSide = own;
            else if (overlapped && voiceSide != own)
                return false;
        }
        // overlapped is set after the slot is scanned, so side changes fail only from the slot
        // after the first one with two live events. Sides recorded earlier still count.
        if (live >= 2)
            overlapped = anyOverlap = true;
    }
    if (!anyOverlap)
        return true;
    // Beams, read backwards: a continuation must be preceded in its voice by a beamed note.
    int32_t state[4] = {};
    for (int32_t s = bar.slotCount - 1; s >= 0; --s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i) {
            const RhythmEvent& e = bar.At(s, i);
            if (IsRemoved(e) || !IsNote(e) || HasFlag(e, kEventGrace))
                continue;
            // Only value codes 4 and below take part: 1 marks a continuation, -1 a beam start, 0
            // any other note.
            int32_t a = 0;
            if (e.valueCode <= 4 && HasFlag(e, kEventBeamContinues))
                a = 1;
            else if (e.valueCode <= 4 && StartsBeam(e))
                a = -1;
            int32_t& st = state[e.voice & 3];
            // Going back in time, a pending continuation may meet more continuations and is
            // settled by a beam start, which resets the voice's state to 0. Meeting any other note
            // of that voice first fails the bar.
            if (st == 0 || (st == 1 && a == -1))
                st = a;
            else if (a != st)
                return false;
            if (a == -1)
                st = 0;
        }
    return true;
}
