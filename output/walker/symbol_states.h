#pragma once
// Open spanner states. While a walker reads a staff, every spanner that has begun and not yet
// ended (beam, tuplet, slur, tie, hairpin) is an open state in the walker's SymbolStateList.
// The walker offers each state small events (before every record, at every barline, when a
// chord, notehead or rest of a voice is read, and in a file writer after it was written);
// from them a state counts the nodes it connects, measures the time it has covered and says
// when it has ended. A watcher can follow a state: the look-ahead readers learn through one
// how far a slur reaches or how many notes a tuplet covers. An inconsistent stream makes a
// state throw CNiffWriterError.
//
// The writer-side slots (OnOutputStem, OnOutputNotehead, OnOutputRest) write the nodes of a
// multi-node symbol into a NIFF file; here they only carry the events, the NIFF writer gives
// them their chunks.

#include "output/walker/beat_counter.h"
#include "output/walker/record_decoders.h"
#include "output/walker/text_records.h"

#include <cstdint>
#include <memory>
#include <vector>

// Follows one state: told when it ends, when it counts a node and how much of its length has
// passed.
class CNiffSymbolEventHandler {
public:
    uint8_t done = 0;
    virtual ~CNiffSymbolEventHandler() = default;
    virtual void OnStateFinished() { done = 1; }
    [[noreturn]] virtual void OnUnexpected();
    virtual void OnNodeCounted() {}
    virtual void OnLengthPassed(const CBeatCounter&) {}
};

// Learns how far a slur reaches.
class CNiffSymbolMeasure : public CNiffSymbolEventHandler {
public:
    CBeatCounter length;
    [[noreturn]] void OnUnexpected() override;
    void OnLengthPassed(const CBeatCounter& soFar) override { length = soFar; }
};

// Learns how many nodes a tuplet covers.
class CNiffNodeCounter : public CNiffSymbolEventHandler {
public:
    int32_t count = 0;
    void OnNodeCounted() override {
        if (!done)
            ++count;
    }
};

enum class NiffEventKind : uint8_t {
    PreReadNewBlock,
    OnEndOfBar,
    OnReadStem,
    OnReadNotehead,
    OnReadRest,
    OnOutputStem,
    OnOutputNotehead,
    OnOutputRest,
};

// One event offered to the open states. Voice-bound events reach only the states of their
// voice; PreReadNewBlock and OnEndOfBar reach all.
struct CNiffEvent {
    NiffEventKind kind = NiffEventKind::PreReadNewBlock;
    int32_t voice = -1; // -1 for the events of all voices
    uint8_t beamed = 0;
    uint8_t beamStart = 0;
    uint8_t beamCount = 0;
    CBeatCounter duration; // 0 for a grace chord
    uint8_t grace = 0;
    int32_t pitch = 0;  // notehead position
    int32_t tieKey = 0; // string on tablature staves, else the position
    uint8_t small = 0;

    static CNiffEvent PreReadNewBlock() { return {}; }
    static CNiffEvent EndOfBar();
    static CNiffEvent ReadStem(const ChordEvent& chord);
    static CNiffEvent ReadNotehead(const ChordEvent& chord, int32_t index);
    static CNiffEvent ReadRest(const RestEvent& rest);
    bool AllVoices() const {
        return kind == NiffEventKind::PreReadNewBlock || kind == NiffEventKind::OnEndOfBar;
    }
    bool IsOutput() const { return kind >= NiffEventKind::OnOutputStem; }
};

enum SymbolKind : int32_t {
    kStateBeam = 0,
    kStateTuplet = 1,
    kStateSlur = 2,
    kStateTie = 3,
    kStateHairpin = 4,
};

class CNiffSymbolState {
public:
    int32_t id = 0;
    uint8_t expected = 1;
    uint8_t counted = 0;
    CNiffSymbolEventHandler* watcher;
    CNiffSymbolEventHandler ownHandler;

    // Throws when expected is 0.
    CNiffSymbolState(int32_t stateId, int32_t expectedNodes);
    CNiffSymbolState(const CNiffSymbolState& other);
    CNiffSymbolState& operator=(const CNiffSymbolState&) = delete;
    // Tells the watcher the state has ended.
    virtual ~CNiffSymbolState();

    virtual std::unique_ptr<CNiffSymbolState> Clone() const = 0;
    virtual int32_t GetVoice() const { return -1; }
    virtual bool IsForVoice(int32_t voice) const { return voice == GetVoice(); }
    virtual int32_t GetKind() const = 0;
    // Read events: true keeps the state open, false ends it.
    virtual bool OnPreReadNewBlock() { return true; }
    virtual bool OnEndOfBar() { return true; }
    virtual bool OnReadStem(const CNiffEvent&) { return true; }
    virtual bool OnReadNotehead(const CNiffEvent&) { return true; }
    virtual bool OnReadRest(const CNiffEvent&) { return true; }
    // Writer events; they never end a state.
    virtual void OnOutputStem(const CNiffEvent&) {}
    virtual void OnOutputNotehead(const CNiffEvent&) {}
    virtual void OnOutputRest(const CNiffEvent&) {}
    // Counts a node: throws when the state is already complete; true while more are expected.
    virtual bool CountNode();
    bool IsComplete() const { return counted >= expected; }

    // Offers an event: false when the state is to be removed.
    bool Offer(const CNiffEvent& event);
};

class CNiffSymbolStateBeam : public CNiffSymbolState {
public:
    int32_t voice;
    CNiffSymbolStateBeam(int32_t stateId, int32_t v, int32_t chords)
        : CNiffSymbolState(stateId, chords), voice(v) {}
    std::unique_ptr<CNiffSymbolState> Clone() const override;
    int32_t GetVoice() const override { return voice; }
    int32_t GetKind() const override { return kStateBeam; }
    bool OnReadStem(const CNiffEvent& e) override;
    bool CountNode() override;
};

class CNiffSymbolStateTuplet : public CNiffSymbolState {
public:
    TupletRatio ratio;
    uint8_t bracket;
    int32_t voice;
    int32_t coveredNotes;
    CBeatCounter remaining;
    CBeatCounter lastScaled;
    explicit CNiffSymbolStateTuplet(int32_t stateId, const TupletEvent& tuplet);
    std::unique_ptr<CNiffSymbolState> Clone() const override;
    int32_t GetVoice() const override { return voice; }
    int32_t GetKind() const override { return kStateTuplet; }
    // Total length over the ratio: a triplet of eighths scales by 2/3.
    CBeatCounter GetDurationScale() const { return ratio.total.DivideByRatio(ratio.ratio); }
    void AdvanceTuplet(const CBeatCounter& duration);
    bool OnPreReadNewBlock() override;
    bool OnEndOfBar() override { return false; }
    bool OnReadStem(const CNiffEvent& e) override;
    bool OnReadRest(const CNiffEvent& e) override;
};

// The slur and hairpin advance: counts down the length and marks its start and end nodes.
class CNiffSymbolStateTimed : public CNiffSymbolState {
public:
    CBeatCounter length;
    CBeatCounter remaining;
    uint8_t nodeDue = 0;
    CNiffSymbolStateTimed(int32_t stateId, const CBeatCounter& len)
        : CNiffSymbolState(stateId, 2), length(len), remaining(len) {}
    void Advance(const CBeatCounter& duration);
    bool OnPreReadNewBlock() override;
    bool OnReadStem(const CNiffEvent& e) override;
    bool OnReadRest(const CNiffEvent& e) override;
};

class CNiffSymbolStateSlur : public CNiffSymbolStateTimed {
public:
    int32_t voice;
    CNiffSymbolStateSlur(int32_t stateId, const SlurEvent& slur)
        : CNiffSymbolStateTimed(stateId, slur.Length), voice(slur.Voice) {}
    std::unique_ptr<CNiffSymbolState> Clone() const override;
    int32_t GetVoice() const override { return voice; }
    int32_t GetKind() const override { return kStateSlur; }
};

class CNiffSymbolStateHairpin : public CNiffSymbolStateTimed {
public:
    CNiffDescriptionHairpin hairpin;
    CNiffSymbolStateHairpin(int32_t stateId, const CNiffDescriptionHairpin& h)
        : CNiffSymbolStateTimed(stateId, h.length), hairpin(h) {}
    std::unique_ptr<CNiffSymbolState> Clone() const override;
    int32_t GetVoice() const override { return 0; }
    int32_t GetKind() const override { return kStateHairpin; }
};

class CNiffSymbolStateTie : public CNiffSymbolState {
public:
    int32_t voice;
    int32_t pitchKey;
    int32_t chordsSeen = 0;
    uint8_t nodeDue = 0;
    CNiffSymbolStateTie(int32_t stateId, int32_t v, int32_t key)
        : CNiffSymbolState(stateId, 2), voice(v < 0 ? 0 : v), pitchKey(key) {}
    std::unique_ptr<CNiffSymbolState> Clone() const override;
    int32_t GetVoice() const override { return voice; }
    bool IsForVoice(int32_t v) const override { return v == voice || v == -1 || voice == -1; }
    int32_t GetKind() const override { return kStateTie; }
    int32_t GetPitch() const { return pitchKey; }
    bool OnPreReadNewBlock() override;
    bool OnReadStem(const CNiffEvent& e) override;
    bool OnReadNotehead(const CNiffEvent& e) override;
    bool OnReadRest(const CNiffEvent&) override { return false; }
};

// The open states of one walker, in opening order, and the per-kind id counters.
class SymbolStateList {
public:
    SymbolStateList() = default;
    SymbolStateList(const SymbolStateList& other) { CopyFrom(other); }
    SymbolStateList& operator=(const SymbolStateList& other);

    // Appends a clone of each of other's states and takes its id counters.
    void CopyFrom(const SymbolStateList& other);
    void Clear() { states_.clear(); }
    void ResetIds();
    int32_t Count() const { return static_cast<int32_t>(states_.size()); }
    CNiffSymbolState* At(int32_t i) const { return states_[i].get(); }

    CNiffSymbolState* Append(std::unique_ptr<CNiffSymbolState> state);
    // Takes the kind's next id.
    int32_t NextId(int32_t kind) { return nextId_[kind]++; }
    int32_t PeekId(int32_t kind) const { return nextId_[kind]; }
    CNiffSymbolStateSlur* NewSlurState(const SlurEvent& slur);
    CNiffSymbolStateTuplet* NewTupletState(const TupletEvent& tuplet);
    CNiffSymbolStateHairpin* NewHairpinState(const CNiffDescriptionHairpin& hairpin);
    CNiffSymbolStateTie* NewTieState(int32_t voice, int32_t pitchKey);
    // Throws code 1 below two chords, code 0 when the voice has an open beam.
    CNiffSymbolStateBeam* NewBeamState(int32_t voice, int32_t chords);

    // The first state of the kind and voice from the head, or null.
    CNiffSymbolState* FindState(int32_t kind, int32_t voice) const;
    bool HasBeam(int32_t voice) const { return FindState(kStateBeam, voice) != nullptr; }
    // The duration scale of the voice's open tuplet (-1 read as 0), or 1/1.
    CBeatCounter GetTupletScale(int32_t voice) const;

    // Offers the event to every state from the head; a state that answers false is removed
    // (its watcher is told).
    void Dispatch(const CNiffEvent& event);

private:
    std::vector<std::unique_ptr<CNiffSymbolState>> states_;
    int32_t nextId_[5] = {};
};
