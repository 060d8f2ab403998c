/*
 * Implements the open spanner states: factory methods turn chord and rest records into CNiffEvent
 * values, and SymbolStateList::Dispatch offers each event to every open state in opening order.
 * Each state subclass either counts its nodes or counts down its length, and answers false once it
 * has ended. Dispatch then destroys that state at once, and its destructor reports OnStateFinished
 * to whichever watcher it points at, by default its own embedded handler. The New...State methods
 * draw a per-kind id before appending.
 */
#include "output/walker/symbol_states.h"

#include "output/walker/export_error.h"

void CNiffSymbolEventHandler::OnUnexpected() {
    ThrowExportError();
}

void CNiffSymbolMeasure::OnUnexpected() {
    // Marks the measure done before throwing, so whoever catches the error sees this watcher as
    // finished.
    done = 1;
    ThrowExportError();
}

CNiffEvent CNiffEvent::EndOfBar() {
    CNiffEvent e;
    e.kind = NiffEventKind::OnEndOfBar;
    return e;
}

CNiffEvent CNiffEvent::ReadStem(const ChordEvent& chord) {
    CNiffEvent e;
    e.kind = NiffEventKind::OnReadStem;
    // A negative chord voice is filed under voice 0, so voice 0 states also receive events from
    // chords that carry no voice.
    e.voice = chord.Voice < 0 ? 0 : chord.Voice;
    e.beamed = chord.Beamed;
    e.beamStart = chord.BeamStart;
    e.beamCount = chord.BeamCount;
    // For a grace chord this length is 0, which Advance and AdvanceTuplet skip through IsNonZero.
    e.duration = chord.TimeTaken();
    e.grace = chord.Grace;
    return e;
}

CNiffEvent CNiffEvent::ReadNotehead(const ChordEvent& chord, int32_t index) {
    CNiffEvent e;
    e.kind = NiffEventKind::OnReadNotehead;
    e.voice = chord.Voice < 0 ? 0 : chord.Voice;
    e.pitch = chord.Noteheads[index].position;
    // A tie state compares this key with its own pitchKey to decide when a node is due.
    e.tieKey = TieKey(chord.Noteheads[index]);
    e.small = chord.Cue;
    e.grace = chord.Grace;
    return e;
}

CNiffEvent CNiffEvent::ReadRest(const RestEvent& rest) {
    CNiffEvent e;
    e.kind = NiffEventKind::OnReadRest;
    e.voice = rest.Voice < 0 ? 0 : rest.Voice;
    e.duration = rest.Duration;
    return e;
}

CNiffSymbolState::CNiffSymbolState(int32_t stateId, int32_t expectedNodes)
    : id(stateId), expected(static_cast<uint8_t>(expectedNodes)), watcher(&ownHandler) {
    if (expectedNodes <= 0)
        ThrowExportError();
}

// A copy takes the id and counts, but rebinds watcher to its own fresh handler, so a clone never
// reports to the original's watcher.
CNiffSymbolState::CNiffSymbolState(const CNiffSymbolState& other)
    : id(other.id), expected(other.expected), counted(other.counted), watcher(&ownHandler) {}

CNiffSymbolState::~CNiffSymbolState() {
    // Runs on every removal: from Dispatch, from Clear, and from list assignment.
    watcher->OnStateFinished();
}

bool CNiffSymbolState::CountNode() {
    if (IsComplete())
        ThrowExportError();
    // The watcher hears of the node before counted grows. With expected 2, the first call returns
    // true (1 < 2), the second returns false (2 < 2 fails), and a third throws.
    watcher->OnNodeCounted();
    ++counted;
    return counted < expected;
}

bool CNiffSymbolState::Offer(const CNiffEvent& e) {
    // Events of other voices pass without effect, while PreReadNewBlock and OnEndOfBar skip the
    // voice test and reach every state.
    if (!e.AllVoices() && !IsForVoice(e.voice))
        return true;
    switch (e.kind) {
    case NiffEventKind::PreReadNewBlock:
        return OnPreReadNewBlock();
    case NiffEventKind::OnEndOfBar:
        return OnEndOfBar();
    case NiffEventKind::OnReadStem:
        return OnReadStem(e);
    case NiffEventKind::OnReadNotehead:
        return OnReadNotehead(e);
    case NiffEventKind::OnReadRest:
        return OnReadRest(e);
    // Writer events only carry data to the overrides and always keep the state.
    case NiffEventKind::OnOutputStem:
        OnOutputStem(e);
        return true;
    case NiffEventKind::OnOutputNotehead:
        OnOutputNotehead(e);
        return true;
    case NiffEventKind::OnOutputRest:
        OnOutputRest(e);
        return true;
    }
    return true;
}

// ---- Beam

std::unique_ptr<CNiffSymbolState> CNiffSymbolStateBeam::Clone() const {
    return std::make_unique<CNiffSymbolStateBeam>(*this);
}

bool CNiffSymbolStateBeam::CountNode() {
    if (counted >= expected)
        ThrowExportError();
    return CNiffSymbolState::CountNode();
}

bool CNiffSymbolStateBeam::OnReadStem(const CNiffEvent& e) {
    // Grace stems inside a beam neither count nor end it.
    if (e.grace)
        return true;
    // With chords 3, the first two stems return true and the third returns false, so Dispatch
    // removes the beam.
    bool more = CountNode();
    if (more && !e.beamed)
        ThrowExportError(); // the beamed run broke before its announced number of chords
    return more;
}

// ---- Tuplet

CNiffSymbolStateTuplet::CNiffSymbolStateTuplet(int32_t stateId, const TupletEvent& tuplet)
    : CNiffSymbolState(stateId, tuplet.CoveredNotes), ratio(tuplet.Ratio), bracket(tuplet.Bracket),
      voice(tuplet.Voice), coveredNotes(tuplet.CoveredNotes), remaining(tuplet.Ratio.total) {}

std::unique_ptr<CNiffSymbolState> CNiffSymbolStateTuplet::Clone() const {
    return std::make_unique<CNiffSymbolStateTuplet>(*this);
}

void CNiffSymbolStateTuplet::AdvanceTuplet(const CBeatCounter& duration) {
    if (duration.IsNonZero())
        lastScaled = duration * GetDurationScale();
}

bool CNiffSymbolStateTuplet::OnPreReadNewBlock() {
    if (!lastScaled.IsNonZero())
        return true;
    // If remaining starts at 1 and the scale is 2/3, each eighth (1/2) subtracts 1/3, so the third
    // block brings remaining to 0 and ends the tuplet.
    remaining.Subtract(lastScaled);
    CountNode();
    // Cleared so that a block without a stem or rest does not subtract the same duration twice.
    lastScaled = CBeatCounter();
    // The tuplet ends once the scaled durations use up the total, whatever the node count.
    return remaining > CBeatCounter();
}

bool CNiffSymbolStateTuplet::OnReadStem(const CNiffEvent& e) {
    AdvanceTuplet(e.duration);
    return true;
}

bool CNiffSymbolStateTuplet::OnReadRest(const CNiffEvent& e) {
    AdvanceTuplet(e.duration);
    return true;
}

// ---- Slur and hairpin

void CNiffSymbolStateTimed::Advance(const CBeatCounter& duration) {
    if (!duration.IsNonZero())
        return;
    // remaining equals length only before the first non-zero duration, which marks the start node.
    if (remaining == length)
        nodeDue = 1; // the start node
    remaining.Subtract(duration);
    // With length 2 and chords of 1: the first Advance marks the start, leaves remaining 1 and
    // reports 1; the second leaves 0, reports 2 and marks the end. The next blocks count node 1,
    // then node 2, and that second count ends the state.
    if (remaining >= CBeatCounter())
        watcher->OnLengthPassed(length - remaining);
    if (remaining <= CBeatCounter())
        nodeDue = 1; // the end node
}

bool CNiffSymbolStateTimed::OnPreReadNewBlock() {
    if (!nodeDue)
        return true;
    // Cleared before counting, so each due node is counted once.
    nodeDue = 0;
    return CountNode();
}

bool CNiffSymbolStateTimed::OnReadStem(const CNiffEvent& e) {
    Advance(e.duration);
    return true;
}

bool CNiffSymbolStateTimed::OnReadRest(const CNiffEvent& e) {
    Advance(e.duration);
    return true;
}

std::unique_ptr<CNiffSymbolState> CNiffSymbolStateSlur::Clone() const {
    return std::make_unique<CNiffSymbolStateSlur>(*this);
}

std::unique_ptr<CNiffSymbolState> CNiffSymbolStateHairpin::Clone() const {
    return std::make_unique<CNiffSymbolStateHairpin>(*this);
}

// ---- Tie

std::unique_ptr<CNiffSymbolState> CNiffSymbolStateTie::Clone() const {
    return std::make_unique<CNiffSymbolStateTie>(*this);
}

bool CNiffSymbolStateTie::OnPreReadNewBlock() {
    if (!nodeDue)
        return true;
    nodeDue = 0;
    return CountNode();
}

bool CNiffSymbolStateTie::OnReadStem(const CNiffEvent&) {
    // The tie takes one chord of its voice; the next stem of that voice ends it.
    if (chordsSeen > 0)
        return false;
    ++chordsSeen;
    return true;
}

bool CNiffSymbolStateTie::OnReadNotehead(const CNiffEvent& e) {
    // Grace noteheads with the same key do not mark the tied note.
    if (e.tieKey == pitchKey && !e.grace)
        nodeDue = 1;
    return true;
}

// ---- The list

SymbolStateList& SymbolStateList::operator=(const SymbolStateList& other) {
    if (this != &other) {
        // Clearing first destroys the old states, so their watchers are told they finished before
        // the copies arrive.
        states_.clear();
        CopyFrom(other);
    }
    return *this;
}

void SymbolStateList::CopyFrom(const SymbolStateList& other) {
    // Appends rather than replaces, so on a non-empty list the clones follow the states already
    // there.
    for (const auto& state : other.states_)
        states_.push_back(state->Clone());
    // One counter per SymbolKind value.
    for (int32_t k = 0; k < 5; ++k)
        nextId_[k] = other.nextId_[k];
}

void SymbolStateList::ResetIds() {
    // Resets the counters only; open states keep their ids.
    for (int32_t& id : nextId_)
        id = 0;
}

CNiffSymbolState* SymbolStateList::Append(std::unique_ptr<CNiffSymbolState> state) {
    states_.push_back(std::move(state));
    return states_.back().get();
}

CNiffSymbolStateSlur* SymbolStateList::NewSlurState(const SlurEvent& slur) {
    // The id is read before it is taken, so a constructor that throws, such as one for a tuplet
    // with no covered notes, leaves the counter unchanged.
    auto state = std::make_unique<CNiffSymbolStateSlur>(PeekId(kStateSlur), slur);
    NextId(kStateSlur);
    return static_cast<CNiffSymbolStateSlur*>(Append(std::move(state)));
}

CNiffSymbolStateTuplet* SymbolStateList::NewTupletState(const TupletEvent& tuplet) {
    auto state = std::make_unique<CNiffSymbolStateTuplet>(PeekId(kStateTuplet), tuplet);
    NextId(kStateTuplet);
    return static_cast<CNiffSymbolStateTuplet*>(Append(std::move(state)));
}

CNiffSymbolStateHairpin* SymbolStateList::NewHairpinState(const CNiffDescriptionHairpin& hairpin) {
    auto state = std::make_unique<CNiffSymbolStateHairpin>(PeekId(kStateHairpin), hairpin);
    NextId(kStateHairpin);
    return static_cast<CNiffSymbolStateHairpin*>(Append(std::move(state)));
}

CNiffSymbolStateTie* SymbolStateList::NewTieState(int32_t voice, int32_t pitchKey) {
    auto state = std::make_unique<CNiffSymbolStateTie>(PeekId(kStateTie), voice, pitchKey);
    NextId(kStateTie);
    return static_cast<CNiffSymbolStateTie*>(Append(std::move(state)));
}

CNiffSymbolStateBeam* SymbolStateList::NewBeamState(int32_t voice, int32_t chords) {
    if (chords < 2)
        ThrowExportError(kExportErrorShortBeam);
    if (FindState(kStateBeam, voice) != nullptr)
        ThrowExportError();
    auto state = std::make_unique<CNiffSymbolStateBeam>(PeekId(kStateBeam), voice, chords);
    NextId(kStateBeam);
    return static_cast<CNiffSymbolStateBeam*>(Append(std::move(state)));
}

CNiffSymbolState* SymbolStateList::FindState(int32_t kind, int32_t voice) const {
    // A linear scan in opening order: when two states share kind and voice, the older one is
    // found.
    for (const auto& state : states_)
        if (state->GetKind() == kind && state->GetVoice() == voice)
            return state.get();
    return nullptr;
}

CBeatCounter SymbolStateList::GetTupletScale(int32_t voice) const {
    const CNiffSymbolState* state = FindState(kStateTuplet, voice < 0 ? 0 : voice);
    if (state == nullptr)
        return CBeatCounter(1, 1);
    return static_cast<const CNiffSymbolStateTuplet*>(state)->GetDurationScale();
}

void SymbolStateList::Dispatch(const CNiffEvent& event) {
    // i advances only when the state stays, because erase shifts the next state into slot i.
    for (size_t i = 0; i < states_.size();) {
        if (states_[i]->Offer(event)) {
            ++i;
            continue;
        }
        // The state leaves the vector before it is destroyed, so OnStateFinished runs once the
        // list no longer holds it.
        std::unique_ptr<CNiffSymbolState> ended = std::move(states_[i]);
        states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(i));
        ended.reset(); // tells its watcher
    }
}
