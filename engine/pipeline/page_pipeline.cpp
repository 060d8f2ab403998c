#include "engine/pipeline/page_pipeline.h"

#include "engine/core/blobs.h"
#include "engine/core/engine_fault.h"
#include "engine/pipeline/engine_entry.h"
#include "engine/core/engine_state.h"
#include "engine/core/object_index.h"
#include "engine/core/page_bitmap.h"
#include "engine/pipeline/hairpin_candidates.h"
#include "engine/pipeline/later_stages.h"
#include "engine/symbols/key_signatures.h"
#include "engine/pipeline/recognition_progress.h"
#include "engine/result/object_lists.h"
#include "engine/result/result_builder.h"
#include "engine/symbols/band_objects.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/recognition_cancel.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/stave_line_removal.h"
#include "engine/symbols/stave_scaling.h"

namespace {

// A text line's words are objects line x 1000 + word.
constexpr int32_t kWordsPerTextLine = 1000;
// Arcs are fitted to the page's blobs until this many curve records exist.
constexpr int32_t kMaxCurveRecords = 200;

// One step of the pipeline: report a progress point, poll for the user's cancel, or run a stage.
struct PipelineStep {
    enum Kind { kReport, kPoll, kStage } kind;
    int32_t progress;
    void (*stage)();
};

constexpr PipelineStep Report(int32_t progress) {
    return {PipelineStep::kReport, progress, nullptr};
}
constexpr PipelineStep Poll() {
    return {PipelineStep::kPoll, 0, nullptr};
}
constexpr PipelineStep Stage(void (*stage)()) {
    return {PipelineStep::kStage, 0, stage};
}

void FindAllTextLines() {
    FindTextLines(1, 1);
}

// Every word of the text lines becomes a node of the link graph: the lyric list first.
void AddTextLinkNodes() {
    struct WordList {
        int32_t kind;
        int32_t (*lineCount)();
        int32_t (*wordCount)(int32_t line);
    };
    const WordList lists[] = {{kObjectLyricWord, GetLyricLineCount, GetLyricLineElementCount},
                              {kObjectTextWord, GetTextLineCount, GetTextLineElementCount}};
    for (const WordList& list : lists) {
        const int32_t lines = list.lineCount();
        for (int32_t i = 0; i < lines; ++i) {
            const int32_t words = list.wordCount(i);
            EngineCheck(words <= kWordsPerTextLine);
            for (int32_t k = 0; k < words; ++k)
                AddLinkNode(list.kind, i * kWordsPerTextLine + k);
        }
    }
}

// Deletes nodes that lack their required links, objects and all, until a walk deletes none.
void RunSupportLoop() {
    CheckSupportUntilStable(1);
}

// The page's blobs once the stave lines are gone: symbols that touched the lines stand alone.
void ExtractUnlinedBlobs() {
    ExtractBlobs(1000, 900, 1600);
}

void FitArcs() {
    ClearCurveRecords();
    const int32_t blobs = GetBlobCount();
    for (int32_t i = 0; i < blobs && GetCurveRecordCount() < kMaxCurveRecords; ++i)
        FitBlobArc(GetBlob(i));
}

void PruneDeletingObjects() {
    PruneLinkGraph(1);
}

void AddUnknownResultPage() {
    AddResultPage("unknown");
}

// The stages in their fixed order, with the progress points and the polls between them.
constexpr PipelineStep kPagePipeline[] = {
    Report(30),
    Stage(ComputePageSkew),
    Poll(),
    Stage(CheckStaveColumns),
    Poll(),
    Stage(BuildObjectIndex),
    Poll(),
    Stage(FindShortHorizontalLines),
    Poll(),
    Stage(FindBarlineCandidates),
    Poll(),
    Report(34),
    Stage(FindNoteheads),
    Poll(),
    Stage(ExtractPageBlobs),
    Report(37),
    Poll(),
    Stage(FindAllTextLines),
    Poll(),
    Stage(AddTextLinkNodes),
    Poll(),
    Stage(FindHairpins),
    Poll(),
    Stage(FreeBlobs),
    Report(44),
    Poll(),
    Stage(FindRunObjects),
    Poll(),
    Report(58),
    Stage(FindSegmentObjects),
    Report(74),
    Poll(),
    Stage(FindBands),
    Poll(),
    Stage(AssociateObjects),
    Poll(),
    Stage(RunSupportLoop),
    Poll(),
    Stage(SavePageBitmap),
    Report(84),
    Poll(),
    Stage(RemoveStaveLines),
    Poll(),
    Stage(TrialPruneLinkGraph),
    Poll(),
    Stage(ClearBlobs),
    Poll(),
    Stage(ExtractUnlinedBlobs),
    Poll(),
    Stage(RestorePageBitmap),
    Poll(),
    Stage(FitArcs),
    Report(90),
    Poll(),
    Stage(BuildCurveObjects),
    Poll(),
    Report(97),
    Stage(AssociateTextWords),
    Poll(),
    Stage(GroupKeySignatures),
    Poll(),
    Stage(PruneDeletingObjects),
    Poll(),
    Stage(DropWeakAndCheckSupport),
    Poll(),
    Stage(FinalPruneLinkGraph),
    Poll(),
    Stage(CreatePageResult),
    Poll(),
    Poll(),
    Stage(AddUnknownResultPage),
    Poll(),
    Stage(AssemblePageBars),
    Poll(),
    Stage(AttachSlurs),
    Poll(),
    Stage(AttachLyrics),
    Poll(),
    Stage(AttachTexts),
    Poll(),
    Stage(AttachDynamics),
    Poll(),
    Stage(AttachFlowControls),
    Poll(),
    Stage(AttachFloatingSymbols),
    Poll(),
    Report(100),
};

} // namespace

int32_t RecognisePage(float progressFactor) {
    int32_t result = 1;
    const ErrorToken fault = RunEngineStage([&] {
        CheckEnginePointer(PageBits.rows);
        for (const PipelineStep& step : kPagePipeline) {
            switch (step.kind) {
            case PipelineStep::kReport:
                SetRecognitionProgress(static_cast<int32_t>(progressFactor * float(step.progress)));
                break;
            case PipelineStep::kPoll:
                if (CheckUserCancel(1) == 0)
                    return; // the stages' state is left to ResetEngine
                break;
            case PipelineStep::kStage:
                step.stage();
                break;
            }
        }
        result = 0;
    });
    return fault != nullptr ? 1 : result;
}
