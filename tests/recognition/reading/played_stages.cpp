/*
 * Supplies the interpretation, text-item and guitar-frame stages for the tests. Each body appends
 * its name to Calls through Play and returns false only when FailingStage holds that name, so a
 * test can check the call order and make any one stage fail. ClassifyTempo returns nothing, so it
 * records "ClassifyTempo(tempo)" when tempoFlag is set and cannot be made to stop the run.
 */
#include "tests/recognition/reading/played_stages.h"

#include "recognition/reading/guitar_frames.h"
#include "recognition/reading/interpretation_stages.h"
#include "recognition/reading/text_item_stages.h"

namespace played_stages {

// Both are global across tests, so each fixture clears them before use.
std::vector<std::string> Calls;
std::string FailingStage;

namespace {

// The name is recorded before the comparison, so a failing stage still appears as the last entry
// in Calls.
bool Play(const char* name) {
    Calls.emplace_back(name);
    return FailingStage != name;
}

} // namespace
} // namespace played_stages

using played_stages::Play;

bool MoveRestsToSymbols(PageArrays&, int32_t) {
    return Play("MoveRestsToSymbols");
}
bool Notevalues(const PageBitmapView&, PageArrays&, int32_t) {
    return Play("Notevalues");
}
bool DropStrayItemsInRests(PageArrays&, int32_t) {
    return Play("DropStrayItemsInRests");
}
bool ReconcileStaveGroupSymbols(const PageBitmapView&, PageArrays&, int32_t) {
    return Play("ReconcileStaveGroupSymbols");
}
bool ResolveSymbolNoteOverlaps(PageArrays&, int32_t) {
    return Play("ResolveSymbolNoteOverlaps");
}
bool MarkFreeNoteSides(PageArrays&, int32_t) {
    return Play("MarkFreeNoteSides");
}
bool Articulation(const PageBitmapView&, PageArrays&, int32_t) {
    return Play("Articulation");
}
bool Appenditures(const PageBitmapView&, PageArrays&, int32_t) {
    return Play("Appenditures");
}
bool SlursTiesHairpins(const PageBitmapView&, PageArrays&, int32_t) {
    return Play("SlursTiesHairpins");
}
bool AttachMultiRestCounts(PageArrays&, int32_t) {
    return Play("AttachMultiRestCounts");
}
bool HarmoniseChordDots(PageArrays&, int32_t) {
    return Play("HarmoniseChordDots");
}
bool CopyTabNoteValues(PageArrays&, int32_t) {
    return Play("CopyTabNoteValues");
}
bool AddTabRests(PageArrays&, int32_t) {
    return Play("AddTabRests");
}
bool MergeAdjacentRests(PageArrays&, int32_t) {
    return Play("MergeAdjacentRests");
}
bool ShiftOverlappingSymbols(PageArrays&, int32_t) {
    return Play("ShiftOverlappingSymbols");
}
bool ClassifyTextItems(PageArrays&, int32_t) {
    return Play("ClassifyTextItems");
}
bool CollectHandwrittenTuplets(PageArrays&, int32_t) {
    return Play("CollectHandwrittenTuplets");
}
void ClassifyTempo(PageArrays&, int32_t, bool tempoFlag) {
    Play(tempoFlag ? "ClassifyTempo(tempo)" : "ClassifyTempo");
}
bool GuitarFrames(const PageBitmapView&, PageArrays&, int32_t) {
    return Play("GuitarFrames");
}
