/*
 * Times and logs the interpretation stages of one stave group and runs them in a fixed order
 * through FinishStaveGroup. StageClock and LogStageTime give each timed stage a start and a debug
 * line. Timed wraps the stages that can fail, so any false answer ends FinishStaveGroup at once.
 * Clean-up passes run between those stages without a result check. The group's note, symbol, curve
 * and hairpin counts are zeroed only after BuildStaffStreams succeeds.
 */
#include "recognition/reading/stave_group_pipeline.h"

#include "platform/clock.h"
#include "platform/format_text.h"
#include "platform/ui_services.h"
#include "recognition/driver/recognition_progress.h"
#include "recognition/interpret/handwriting_modes.h"
#include "recognition/reading/group_cleanup.h"
#include "recognition/reading/guitar_frames.h"
#include "recognition/reading/interpretation_stages.h"
#include "recognition/reading/overlap_resolution.h"
#include "recognition/reading/text_item_stages.h"
#include "score/neighbours/tracks_handwriting.h"
#include "score/page_builder.h"

int32_t StageClock() {
    return ReadMonotonicTime();
}

void LogStageTime(const char16_t* format, int32_t start) {
    char16_t line[256];
    FormatText(line, 256, format, StageClock() - start);
    UiDebugOutput(line);
}

namespace {

// Runs a timed stage that can end the run.
template <class Stage> bool Timed(const char16_t* format, Stage&& stage) {
    const int32_t start = StageClock();
    // A failed stage returns before logging, so only finished stages get a time line.
    if (!stage())
        return false;
    LogStageTime(format, start);
    return true;
}

} // namespace

bool FinishStaveGroup(const PageBitmapView& image, PageArrays& page, int32_t firstStave) {
    ScoreCreationMode = false;
    const int32_t start = StageClock();
    MoveRestsToSymbols(page, firstStave);
    if (!Timed(u"Notevalues: %d\n", [&] { return Notevalues(image, page, firstStave); }))
        return false;
    DropStrayItemsInRests(page, firstStave);
    RemoveCrossStaveDuplicates(page, firstStave);
    RemoveStemBarlines(page, firstStave);
    ResolveRestNoteOverlaps(page, firstStave);
    RemoveRestsUnderSymbols(page, firstStave);
    ResolveOverlappingRecords(page, firstStave);
    ReconcileStaveGroupSymbols(image, page, firstStave);
    ResolveSymbolNoteOverlaps(page, firstStave);
    MarkFreeNoteSides(page, firstStave);
    if (!Timed(u"Articulation: %d\n", [&] { return Articulation(image, page, firstStave); }) ||
        !Timed(u"Appenditures: %d\n", [&] { return Appenditures(image, page, firstStave); }) ||
        !Timed(u"Slurs, ties, hairpins: %d\n",
               [&] { return SlursTiesHairpins(image, page, firstStave); }))
        return false;
    // Handwritten tuplets are gathered only when KRWResultsMode is nonzero; the same mode is
    // passed to BuildStaffStreams and decides whether the progress bar advances.
    if (KRWResultsMode != 0 && !CollectHandwrittenTuplets(page, firstStave))
        return false;
    AttachMultiRestCounts(page, firstStave);
    HarmoniseChordDots(page, firstStave);
    ClassifyTextItems(page, firstStave);
    if (!Timed(u"Guitar frames: %d\n", [&] { return GuitarFrames(image, page, firstStave); }))
        return false;
    CopyTabNoteValues(page, firstStave);
    AddTabRests(page, firstStave);
    MergeAdjacentRests(page, firstStave);
    DropItemsOutsideTextBounds(page);
    ShiftOverlappingSymbols(page, firstStave);
    AddDefaultTempoMark(page, firstStave);
    if (!BuildStaffStreams(page, firstStave, KRWResultsMode != 0))
        return false;
    RecognitionProgress.groupFinished = 1;
    if (KRWResultsMode == 0)
        SetRecognitionProgress(-1);
    // Only these four counts are reset; the page's text items and guitar frames stay for the rest
    // of the page.
    page.noteCount = 0;
    page.symbolCount = 0;
    page.curveCount = 0;
    page.hairpinCount = 0;
    // Logs the whole group's time, all stages included, measured from the start taken on entry.
    LogStageTime(u"FinishStaveGroup: %d\n", start);
    return true;
}
