#pragma once
// What the stave-group pipeline calls of the symbol interpretation: its stages, which work in
// place on the page arrays of one stave group and answer false when the run must end (a cancel,
// memory, an overflow they report themselves), and the record helpers the clean-up passes share.
// Until the interpretation provides them, recognition/reading/interpretation_stand_ins.cpp
// stands in (each stage answers true and changes nothing); the commit that brings a stage moves
// its declaration to its own header and deletes its stand-in.

#include "recognition/reading/page_bitmap_view.h"
#include "score/page_arrays.h"

#include <cstdint>

bool MoveRestsToSymbols(PageArrays& page, int32_t firstStave);
bool Notevalues(const PageBitmapView& image, PageArrays& page, int32_t firstStave);
bool DropStrayItemsInRests(PageArrays& page, int32_t firstStave);
bool ReconcileStaveGroupSymbols(const PageBitmapView& image, PageArrays& page, int32_t firstStave);
bool ResolveSymbolNoteOverlaps(PageArrays& page, int32_t firstStave);
bool MarkFreeNoteSides(PageArrays& page, int32_t firstStave);
bool Articulation(const PageBitmapView& image, PageArrays& page, int32_t firstStave);
bool Appenditures(const PageBitmapView& image, PageArrays& page, int32_t firstStave);
bool SlursTiesHairpins(const PageBitmapView& image, PageArrays& page, int32_t firstStave);
bool AttachMultiRestCounts(PageArrays& page, int32_t firstStave);
bool HarmoniseChordDots(PageArrays& page, int32_t firstStave);
bool CopyTabNoteValues(PageArrays& page, int32_t firstStave);
bool AddTabRests(PageArrays& page, int32_t firstStave);
bool MergeAdjacentRests(PageArrays& page, int32_t firstStave);
bool ShiftOverlappingSymbols(PageArrays& page, int32_t firstStave);

// Part codes of GetNotePartBounds.
enum NotePartCode : int32_t {
    kPartSymbolBox = 0,
    kPartNotehead = 1,
    kPartStem = 2,
    kPartNone = 3,
    kPartDots = 4,
    kPartMark = 5, // index counts the marks over all notes
};
// An empty part's box.
constexpr int32_t kEmptyPartBound = -65536;
struct PartBox {
    int32_t left, right, top, bottom;
};
// The box of one part of a record of the group that begins at firstStave.
PartBox GetNotePartBounds(const PageArrays& page, int32_t firstStave, int32_t index, int32_t part);
// Whether a note's pitchPos lies within its stave's own range for the stave's line count.
bool IsPosInStaveRange(const StaveRecord& stave, int32_t pitchPos);
// How strongly the page supports a note or a symbol; subtracted from the record's grade in the
// conflict scores (lower is surer).
int32_t NoteSupportScore(const PageArrays& page, int32_t index);
int32_t SymbolSupportScore(const PageArrays& page, int32_t index);
