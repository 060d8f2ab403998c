#pragma once
// Look-ahead readers: facts a writer needs that only the stream further on knows (how many
// chords a beam joins, how many notes a tuplet covers, how far a slur reaches, when the next
// chord starts, whether a tied note continues, which texts a staff holds). Each is a small
// walker that takes a copy of the asking walker's state, starts at the record being handled
// and reads on until it has the answer. A copy never changes the walker that made it.

#include "output/walker/walker.h"

#include <string>
#include <vector>

class CSGReaderBeam : public CSGReader {
public:
    uint8_t count = 0;
    int32_t voice = 0;
    // The chords of the beam that starts at the stream position (the starting chord included).
    uint8_t CountBeam(int32_t beamVoice);
    void OnStem(const ChordEvent& chord) override;
    void OnBarline(int32_t code) override;
};

class CSGReaderNextNote : public CSGReader {
public:
    CBeatCounter duration;
    int32_t voice = -1;
    // The duration of the first chord from the stream position; 0 when the bar ends first.
    CBeatCounter ReadNextDuration();
    void OnStem(const ChordEvent& chord) override;
};

// A reader that watches the first spanner opened while it reads.
class CSGReaderReadAhead : public CSGReader {
public:
    uint8_t attached = 0;
    void AttachWatcher(CNiffSymbolState* state);
    virtual CNiffSymbolEventHandler& Watcher() = 0;
    void DispatchEvent(const CNiffEvent& event) override;
};

// The states go before the watcher they report to: each reader empties its list first.
class CSGReaderSlur : public CSGReaderReadAhead {
public:
    CNiffSymbolMeasure watcher;
    ~CSGReaderSlur() override { OpenStates.Clear(); }
    CNiffSymbolEventHandler& Watcher() override { return watcher; }
    CBeatCounter MeasureLength();
    void ReadSlurRecord(const uint8_t* record) override;
    CNiffSymbolState* OpenSlurState(const SlurEvent& slur) override;
    void OnSlur(const SlurEvent&) override {}
};

class CSGReaderTuplet : public CSGReaderReadAhead {
public:
    CNiffNodeCounter watcher;
    ~CSGReaderTuplet() override { OpenStates.Clear(); }
    CNiffSymbolEventHandler& Watcher() override { return watcher; }
    uint8_t CountNotes();
    CNiffSymbolState* OpenTupletState(const TupletEvent& tuplet) override;
};

// Whether the next chord of a voice holds a pitch: reads on across barlines, row and page ends.
class CSGReaderTieEnd : public CSGReader {
public:
    int32_t voice = 0;
    int32_t tieKey = 0;
    uint8_t found = 0;
    void OnChord(const ChordEvent& chord) override;
    void OnRest(const RestEvent& rest) override;
    void OnBarEnd() override {}
    void OnPageEnd() override {}
};

// Collects the texts of a staff that go into the NIFF string table.
class CSGReaderStrings : public CSGReader {
public:
    std::vector<std::u16string>* strings = nullptr;
    void Collect(std::vector<std::u16string>& list);
    void OnText(CNiffDescriptionText& description) override;
    void OnBarEnd() override {}
    void OnPageEnd() override {}
};

uint8_t CountBeam(const uint8_t* record, int32_t staff, int32_t voice, const CSGReader& walker);
CBeatCounter GetNextNoteDuration(const uint8_t* record, int32_t staff, const CSGReader& walker);
CBeatCounter MeasureSlurLength(const uint8_t* record, int32_t staff, const CSGReader& walker);
uint8_t CountTupletNodes(const uint8_t* record, int32_t staff, const CSGReader& walker);
// 1 when the next chord of the voice after the record holds the tie key (a tie from this note
// ends there), else 0. A rest of the voice first, a grace chord aside, or the stream's end
// answers 0.
uint8_t FindTieEnd(const uint8_t* record, int32_t staff, int32_t tieKey, int32_t voice,
                   const CSGReader& walker);
