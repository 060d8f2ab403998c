#pragma once
// Notehead objects (EngineObjectKind 2): the candidates of the notehead search checked against
// the learned head prototypes, their scores corrected by the page's own head widths, and the
// survivors entered into the ObjectIndex (kinds 4 and 5), with the accessors, the head outline
// and the object shape the later stages use.
//
// Reads: NoteheadSearch, NoteheadPrototypes, PageBits, EngineStaves, PageStaveSpace.
// Writes: Noteheads, ObjectIndex.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/symbols/notehead_search.h"

inline constexpr int32_t kNoteheadSymbolSlots = 6;
inline constexpr int32_t kNoteheadOutlinePoints = 15;

struct NoteheadSymbolRef {
    int32_t code;
    int32_t index;
};

struct NoteheadObject {
    int32_t left;
    int32_t right; // column after the head
    int32_t row;   // centre row
    int32_t stave;
    int32_t position;
    int32_t type;     // 0, 1, 2 or 4
    int32_t distance; // prototype distance after the width penalties
    int32_t accidental;
    int32_t accidentalDistance;
    NoteheadSymbolRef firstAccidental;
    NoteheadSymbolRef secondAccidental;
    uint8_t dotsBelowRow; // counted when the head's row is not above the given row
    uint8_t dotsAboveRow; // counted when it is
    uint8_t dots;         // the larger of the two
    int32_t symbolCount;
    NoteheadSymbolRef symbols[kNoteheadSymbolSlots];
    int32_t used;
};

struct NoteheadObjectState {
    NoteheadObject* objects;
    int32_t count;
};
extern NoteheadObjectState Noteheads;

// One learned head prototype: its class (a head type), its kind, and the 45 words of feature
// pairs that FeatureDistance reads.
inline constexpr int32_t kPrototypeWords = 51;
inline constexpr int32_t kPrototypeFeatureWords = 45;
struct NoteheadPrototype {
    int32_t words[kPrototypeWords];
    int32_t HeadClass() const { return words[0]; }
    int32_t Kind() const { return words[2]; }
    const uint32_t* Features() const { return reinterpret_cast<const uint32_t*>(words + 6); }
};

struct NoteheadPrototypeState {
    NoteheadPrototype* prototypes;
    int32_t count;
};
extern NoteheadPrototypeState NoteheadPrototypes;

// Reads the prototypes of "nhOLD" in the engine's Learned folder: null, or "Xrdomrdat" when the
// file cannot be read or is short or damaged (nothing is read beyond its data).
ErrorToken LoadNoteheadPrototypes();
void FreeNoteheadPrototypes();

// The page stage: the search, the check against the prototypes, the width statistics, the
// objects and their index entries.
void FindNoteheads();
// Releases every array of the search and of the objects.
void FreeNoteheads();

void VerifyNoteheadCandidates(int32_t type);
// The candidate's prototype distance, or kNoteheadRejected.
int32_t VerifyNoteheadCandidate(const NoteheadCandidate& candidate, int32_t type);
// Valid entries first, then by stave, position, left and right.
bool NoteheadCandidateBefore(const NoteheadCandidate& a, const NoteheadCandidate& b);
void SortAndTrimCandidates(CandidateList* list);
// The confidence of the page's typical head width of a type and the width estimate.
void EstimateHeadWidth(int32_t type, int32_t* confidence, int32_t* width);
void PenaliseHeadWidth(CandidateList* list, int32_t a, int32_t b, int32_t c, int32_t d);
void ApplyHeadWidthStatistics();
void MakeNoteheadObjects(int32_t type);
void IndexNoteheads();
void RemoveNoteheadFromIndex(int32_t i);

// The constants of a head type; another type is an engine fault.
int32_t HeadDistanceOffset(int32_t type);
int32_t HeadHistogramThreshold(int32_t type);
int32_t HeadAcceptanceBase(int32_t type);

// Accessors; an index outside the list is an engine fault.
int32_t GetNoteheadLeft(int32_t i);
int32_t GetNoteheadRight(int32_t i);
int32_t GetNoteheadRow(int32_t i);
int32_t GetNoteheadType(int32_t i);
// The distance against the type's scale: 0 for the best heads, 1024 at the type's threshold.
int32_t GetNoteheadDistance(int32_t i);
// Row, engine stave and pitch position into out[0..2].
void GetNoteheadRowBlock(int32_t i, int32_t* out);
int32_t IsNoteheadUsed(int32_t i);
void MarkNoteheadUsed(int32_t i);

// The head outline: 15 points (y, x) in head units, and their offsets x1024 for a head of a
// width (pixels) on a stave of a space (x1024).
EnginePoint GetNoteheadOutlinePoint(int32_t type, int32_t point); // x1000
int32_t NoteheadOutlineX(int32_t point, int32_t width, int32_t type);
int32_t NoteheadOutlineY(int32_t point, int32_t space, int32_t type);
