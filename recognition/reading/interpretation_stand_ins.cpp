// Stand-ins for the interpretation stages that the stave-group pipeline calls
// (recognition/reading/interpretation_stages.h), until the symbol interpretation builds them.
// Each answers true and changes nothing. Plain definitions: the commit that brings one deletes it
// here. A test that plays the stages defines all of them, and this file stays out of its link.

#include "recognition/reading/interpretation_stages.h"

bool MoveRestsToSymbols(PageArrays&, int32_t) {
    return true;
}
bool Notevalues(const PageBitmapView&, PageArrays&, int32_t) {
    return true;
}
bool DropStrayItemsInRests(PageArrays&, int32_t) {
    return true;
}
bool ReconcileStaveGroupSymbols(const PageBitmapView&, PageArrays&, int32_t) {
    return true;
}
bool ResolveSymbolNoteOverlaps(PageArrays&, int32_t) {
    return true;
}
bool MarkFreeNoteSides(PageArrays&, int32_t) {
    return true;
}
bool Articulation(const PageBitmapView&, PageArrays&, int32_t) {
    return true;
}
bool Appenditures(const PageBitmapView&, PageArrays&, int32_t) {
    return true;
}
bool SlursTiesHairpins(const PageBitmapView&, PageArrays&, int32_t) {
    return true;
}
bool AttachMultiRestCounts(PageArrays&, int32_t) {
    return true;
}
bool HarmoniseChordDots(PageArrays&, int32_t) {
    return true;
}
bool CopyTabNoteValues(PageArrays&, int32_t) {
    return true;
}
bool AddTabRests(PageArrays&, int32_t) {
    return true;
}
bool MergeAdjacentRests(PageArrays&, int32_t) {
    return true;
}
bool ShiftOverlappingSymbols(PageArrays&, int32_t) {
    return true;
}
