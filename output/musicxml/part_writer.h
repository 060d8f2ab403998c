#pragma once
// The walker that writes one part of a MusicXML document: it reads one staff's stream with
// the score walker's time keeping (bars fitted and padded, voices kept apart, tuplets scaled)
// and writes each measure's attributes, notes, rests, notations, directions, lyrics and
// barlines as it goes.

#include "output/musicxml/xml_writer.h"
#include "output/walker/bar_index.h"
#include "output/walker/walker.h"

#include <cstdint>
#include <string>

struct PartSettings {
    int32_t staff = 1;
    int32_t divisions = 1;
    int32_t transposition = 0;
    int32_t totalMeasures = 1;
    bool percussion = false;
    double tenthsPerUnit = 40.0 / 7.0;
    int32_t instrumentBySlot[32] = {}; // drum sounds: instrument number by position + 12, or 0
};

// Divisions per quarter note in which every duration of the staff is a whole number: the
// least common multiple L of the tuplet-scaled denominators, as lcm(L, 4) / 4.
int32_t CalculateDivisions(int32_t staff, const CSGReaderIndexer& index);

// The drum sounds of a percussion staff: each position (+ 12) a notehead uses gets an
// instrument number 1, 2 ... in position order; the rest 0.
void EnumerateDrumSounds(int32_t staff, const CSGReaderIndexer& index, int32_t numbers[32]);

// Verse state of the lyrics, carried from one part to the next.
struct LyricState {
    uint8_t lastSyllabic[4] = {}; // 0 single, 1 begin, 2 middle, 3 end
};

class CSGReaderMusicXml : public CSGReader {
public:
    CSGReaderMusicXml(MusicXmlWriter& writer, const PartSettings& settings, LyricState& lyrics);
    // Writes the measures of the part (the <part> element is the caller's).
    void WritePart(const CSGReaderIndexer& index);

    bool IsWriter() const override { return true; }
    void OnBarline(int32_t code) override;
    void OnStartRepeat(int32_t) override;
    void OnBarEnd() override;
    void OnPageEnd() override {}
    void OnClef(const ClefFields& clef) override;
    void OnKeySignature(int32_t value) override;
    void OnTimeSignature(const FileExporting::CTimeSig& ts, bool hidden) override;
    void OnChord(const ChordEvent& chord) override;
    void OnRest(const RestEvent& rest) override;
    void OnTie() override { tiePending_ = true; }
    void OnTuplet(const TupletEvent& tuplet) override;
    void OnSlur(const SlurEvent& slur) override;
    void OnSpanKind10(int32_t value) override { pendingPedal_ = value == 1 ? 2 : 1; }
    void OnSpanKind12(int32_t value) override { pendingOrnament_ = value; }
    void OnHairpin(const CNiffDescriptionHairpin& hairpin) override;
    void AdvanceAfterChord(const ChordEvent& chord) override;
    void AdvanceAfterRest(const RestEvent& rest) override;

private:
    struct Tuplet {
        bool pending = false, open = false;
        int32_t notesLeft = 0;
        TupletRatio ratio;
        CBeatCounter scale{1, 1};
    };
    struct Slur {
        bool used = false, started = false;
        int32_t voice = 0;
        CBeatCounter left;
    };

    void OpenNextMeasure();
    void FlushAttributes();
    void WriteBarline(bool left, int32_t style);
    void ScanEnding(const uint8_t* from, bool writeLeft);
    void MoveOutputTo(const CBeatCounter& t);
    void ResetAlterationsToKey();
    int32_t& Alteration(int32_t diatonic);
    // Diatonic index (C0 = 0) of staff position + 12.
    int32_t DiatonicIndex(int32_t p) const;
    void WriteDirectionsBefore(const uint8_t* record);
    void WriteLyrics(const uint8_t* record);
    void WriteMetronome(const uint8_t* record);
    void WriteTimeModification(const Tuplet& t);
    // Tuplet and slur marks of a first notehead or rest of voice; written into notations.
    void WriteSpanNotations(CXMLOptionalSection& notations, int32_t voice, bool grace,
                            const CBeatCounter& written);
    bool IsNextBeamed(int32_t voice) const;

    MusicXmlWriter& w_;
    PartSettings settings_;
    LyricState& lyrics_;

    int32_t measure_ = 1;
    bool measureOpen_ = false;
    bool measureHasContent_ = false;
    int32_t leftBarlinePending_ = -1;
    int32_t barsRead_ = 0, measureAtLineStart_ = 1;
    const CSGReaderIndexer* index_ = nullptr;
    bool padding_ = false;

    // Attributes.
    CXMLOptionalSection attributes_{"attributes"};
    bool divisionsWritten_ = false, detailsWritten_ = false;
    int32_t keyFifths_ = 0;
    bool keyDue_ = false, keyForced_ = true;
    FileExporting::CTimeSig time_ = FileExporting::CTimeSig::None();
    bool timeForced_ = true, timeTokenInMeasure_ = false;
    int32_t clefKind_ = -1, clefOctave_ = 0;
    bool clefDue_ = false, clefForced_ = true;

    // Accidentals in force by diatonic index (C0 = 0 ... B11).
    static constexpr int32_t kDiatonicRange = 84;
    int32_t alter_[kDiatonicRange] = {};
    bool tieCarried_[kDiatonicRange] = {};

    CBeatCounter outputTime_;
    CBeatCounter eventOnset_, eventLength_, eventWritten_;

    bool tiePending_ = false;
    bool tieOpen_[4][32] = {};
    int32_t tieAlterIndex_[4][32] = {};
    Tuplet tuplets_[4];
    static constexpr int32_t kSlurSlots = 6;
    Slur slurs_[kSlurSlots];
    int32_t pendingOrnament_ = -1;
    int32_t pendingPedal_ = 0;
    bool wedgePending_ = false, wedgeOpen_ = false;
    CNiffDescriptionHairpin pendingWedge_, openWedge_;
    int32_t endingNumber_ = 0, endingLeft_ = 0, endingLength_ = 0;
};
