// The link passes on a graph the size of a dense page: 576 notes on twelve staves (a head and
// a stem each, beamed in fours), every head also offered to its neighbours' stems, rival heads
// of another outline over every sixth head, stems without heads and unlinked barline
// candidates; after the trial prune an accidental, a dot and a staccato mark per head with
// candidate links to five, four and three heads. About 3,300 nodes and 9,400 links (18,700
// entries); the first round of the prune collects about a thousand conflicts. Each iteration
// builds the graph afresh (untimed) and times the support loop, the trial prune and the three
// prunes; the symbols join the graph after the trial prune, as in the page pipeline (untimed).
// The counters give the graph's size once the symbols joined and the nodes left live.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/engine_state.h"
#include "engine/core/object_index.h"
#include "engine/core/page_bitmap.h"
#include "engine/pipeline/engine_release.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/link_pruning.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/stave_search_state.h"
#include "engine/symbols/support_rules.h"
#include "engine/symbols/symbol_list.h"
#include "engine/symbols/trial_prune.h"

namespace {

constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;
constexpr int32_t kSpace = 20;
constexpr int32_t kStaves = 12;
constexpr int32_t kNotesPerStave = 48; // whole groups of four
constexpr int32_t kNotes = kStaves * kNotesPerStave;
constexpr int32_t kStaveLeft = 100;
constexpr int32_t kNoteStep = 44;

int32_t StaveTop(int32_t stave) {
    return 200 + stave * 270;
}

void AddStave(int32_t top) {
    EngineStave& s = EngineStaves[EngineStaveCount++];
    AllocEngineStaveArrays(&s);
    s.lineCount = 5;
    s.staveSpace = kSpace * 1024;
    s.firstColumn = kStaveLeft;
    s.endColumn = kWidth - 100;
    s.lineThickness = 3072;
    s.lineSpread = 512;
    for (int32_t j = 0; j < kMaxStaveLines; ++j)
        for (int32_t c = 0; c < kWidth; ++c)
            s.lines[j][c] = c >= s.firstColumn && c < s.endColumn ? (top + j * kSpace) * 1024
                                                                  : kUnknownLineValue;
    for (int32_t j = 0; j < kMaxStaveLines; ++j)
        for (int32_t c = 0; c < 2 * kWidth; ++c)
            s.segments[j][c] = -1;
}

int32_t AddHead(int32_t left, int32_t row, int32_t stave, int32_t position, int32_t type,
                int32_t distance) {
    const int32_t n = Noteheads.count++;
    NoteheadObject& head = Noteheads.objects[n];
    head = {};
    head.left = left;
    head.right = left + 26;
    head.row = row;
    head.stave = stave;
    head.position = position;
    head.type = type;
    head.distance = distance;
    AddToObjectIndex(kIndexNoteheadLeft, n, row, head.left);
    AddToObjectIndex(kIndexNoteheadRight, n, row, head.right);
    AddLinkNode(kObjectNotehead, n);
    return n;
}

int32_t AddStem(int32_t top, int32_t bottom, int32_t x, int32_t distance) {
    const int32_t n = AddSegmentObject({top, x, bottom, x, 2048, distance, 0});
    AddLinkNode(kObjectSegment, n);
    return n;
}

// The page: a blank bitmap, the staves, the object index and the graph.
void BuildGraph(const std::vector<uint32_t>& page) {
    ArenaCreate();
    SetEngineModuleRelease(ReleaseEngineModules);
    SetPageBitmap(page.data(), kWidth, kHeight, 0);
    for (int32_t s = 0; s < kStaves; ++s)
        AddStave(StaveTop(s));
    PageStaveSpace = kSpace * 1024;
    PageLineThickness = 3072;
    BuildObjectIndex();
    ArenaAllocArray(Noteheads.objects, 2 * kNotes);
    ArenaAllocArray(RunObjects.objects, kNotes);
    RunObjects.capacity = kNotes;
    ArenaAllocArray(BarlineCandidates.candidates, 4 * kStaves);
    BarlineCandidates.capacity = 4 * kStaves;

    std::vector<int32_t> heads(kNotes), stems(kNotes);
    for (int32_t i = 0; i < kNotes; ++i) {
        const int32_t stave = i / kNotesPerStave;
        const int32_t position = (i * 7) % 9 - 4;
        const int32_t row = StaveTop(stave) + 2 * kSpace + position * kSpace / 2;
        const int32_t left = kStaveLeft + 60 + (i % kNotesPerStave) * kNoteStep;
        heads[size_t(i)] = AddHead(left, row, stave, position, 0, 1700 + (i % 13) * 20);
        stems[size_t(i)] = AddStem(StaveTop(stave) - kSpace, row, left + 25, 150 + (i % 7) * 40);
        LinkObjects(6, 10, 150 + (i % 5) * 60, kObjectNotehead, heads[size_t(i)], kObjectSegment,
                    stems[size_t(i)]);
    }
    // Beams over groups of four stems.
    for (int32_t g = 0; g < kNotes / 4; ++g) {
        const int32_t first = 4 * g;
        const int32_t stave = first / kNotesPerStave;
        const int32_t x0 = GetSegmentStart(stems[size_t(first)]).x;
        const int32_t x1 = GetSegmentStart(stems[size_t(first + 3)]).x + 1;
        const int32_t y = StaveTop(stave) - kSpace;
        const int32_t n = RunObjects.count++;
        RunObjects.objects[n] = {x0, x1, y, y, 7 * 1024, 120, 0};
        AddToObjectIndex(kIndexRunFirst, n, y, x0);
        AddToObjectIndex(kIndexRunSecond, n, y, x1);
        AddLinkNode(kObjectRun, n);
        for (int32_t k = 0; k < 4; ++k)
            LinkObjects(k == 0   ? 4
                        : k == 3 ? 6
                                 : 5,
                        1, 200, kObjectRun, n, kObjectSegment, stems[size_t(first + k)]);
    }
    // Candidate links of every head to its neighbours' stems.
    for (int32_t i = 0; i < kNotes; ++i) {
        for (int32_t d : {-1, 1}) {
            const int32_t j = i + d;
            if (j >= 0 && j < kNotes && j / kNotesPerStave == i / kNotesPerStave)
                LinkObjects(5, 5, 1000, kObjectNotehead, heads[size_t(i)], kObjectSegment,
                            stems[size_t(j)]);
        }
    }
    // Rival heads of another outline over every sixth head, on the same stem.
    for (int32_t i = 0; i < kNotes; i += 6) {
        const NoteheadObject h = Noteheads.objects[heads[size_t(i)]];
        const int32_t rival = AddHead(h.left, h.row, h.stave, h.position, 1, 2400);
        LinkObjects(6, 10, 400, kObjectNotehead, rival, kObjectSegment, stems[size_t(i)]);
        LinkObjects(-1, -1, -1, kObjectNotehead, rival, kObjectNotehead, heads[size_t(i)]);
    }
    // Stems without heads between the notes, and barline candidates.
    for (int32_t i = 0; i < kNotes; i += 4)
        AddStem(StaveTop(i / kNotesPerStave), StaveTop(i / kNotesPerStave) + 3 * kSpace,
                GetSegmentStart(stems[size_t(i)]).x + 20, 900);
    for (int32_t s = 0; s < kStaves; ++s)
        for (int32_t b = 0; b < 4; ++b) {
            const int32_t n = BarlineCandidates.count++;
            const int32_t left = kStaveLeft + 40 + b * 11 * kNoteStep;
            BarlineCandidates.candidates[n] = {s, left, left + 3, 0, 0, -1, 300, 0};
            AddLinkNode(kObjectBarline, n);
        }
}

// The symbols the association stages add after the trial prune: an accidental and a dot per
// head, with candidate links to three and two heads.
// The symbols the association stages add after the trial prune: an accidental and a dot per
// head, with candidate links to three and two live heads.
void AddSymbols() {
    const auto live = [](int32_t head) {
        return head >= 0 && head < kNotes && FindLinkNode(kObjectNotehead, head)->deleted == 0;
    };
    for (int32_t i = 0; i < kNotes; ++i) {
        const NoteheadObject& h = Noteheads.objects[i];
        const int32_t sharp = AddSymbol(90, 400 + (i % 11) * 60,
                                        {h.left - 22, h.row - 20, h.left - 8, h.row + 20}, h.row);
        AddLinkNode(90, sharp);
        const int32_t dot =
            AddSymbol(150, 500, {h.right + 6, h.row - 3, h.right + 12, h.row + 3}, h.row);
        AddLinkNode(150, dot);
        const int32_t mark =
            AddSymbol(101, 450, {h.left + 8, h.row + 24, h.left + 16, h.row + 30}, h.row + 27);
        AddLinkNode(101, mark);
        for (int32_t d = 0; d < 5; ++d)
            if (live(i + d))
                LinkObjects(1, 1, 300 + 200 * d, 90, sharp, kObjectNotehead, i + d);
        for (int32_t d = 0; d < 4; ++d)
            if (live(i - d))
                LinkObjects(1, 1, 300 + 300 * d, 150, dot, kObjectNotehead, i - d);
        for (int32_t d = -1; d <= 1; ++d)
            if (live(i + d))
                LinkObjects(1, 1, 400 + 200 * d * d, 101, mark, kObjectNotehead, i + d);
    }
}

int64_t GraphNodes = 0;
int64_t GraphEntries = 0; // both sides of every link, exclusion links included

void RunPasses(benchmark::State& state) {
    CheckSupportUntilStable(1);
    TrialPruneLinkGraph();
    state.PauseTiming();
    AddSymbols();
    GraphNodes = LinkStore.count;
    GraphEntries = 0;
    for (int32_t i = 0; i < LinkStore.count; ++i)
        GraphEntries += LinkStore.nodes[i].linkCount;
    state.ResumeTiming();
    PruneLinkGraph(1);
    DropWeakAndCheckSupport();
    FinalPruneLinkGraph();
}

void BM_LinkPasses(benchmark::State& state) {
    const std::vector<uint32_t> page(size_t(kHeight) * (kWidth / 32 + 1), 0);
    int64_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetEngine();
        BuildGraph(page);
        state.ResumeTiming();
        RunPasses(state);
        state.PauseTiming();
        left = CountLiveLinkNodes();
        state.ResumeTiming();
    }
    ResetEngine();
    state.counters["nodes"] = double(GraphNodes);
    state.counters["entries"] = double(GraphEntries);
    state.counters["live"] = double(left);
}
BENCHMARK(BM_LinkPasses)->Unit(benchmark::kMillisecond);

} // namespace
