// The page result's page, systems and staves, and the release of the whole result.

#include <algorithm>
#include <cstring>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_frames.h"
#include "engine/result/result_lists.h"
#include "engine/result/result_records.h"
#include "engine/symbols/engine_staves.h"

// The single page result that the layout, marks and release functions fill and free.
PageResultRecord PageResult = {};

namespace {

// The join vote counts this many stave positions at most; the driver sends at most 64 staves.
constexpr int32_t kJoinVotePositions = 65;

void FillResultSystem(ResultSystem* system, int32_t systemNumber) {
    const StaveCorners corners = GetEngineSystemCorners(systemNumber);
    const ResultPoint topLeft = PagePointToResult(corners.topLeft.y, corners.topLeft.x);
    const ResultPoint bottomLeft = PagePointToResult(corners.bottomLeft.y, corners.bottomLeft.x);
    const ResultPoint topRight = PagePointToResult(corners.topRight.y, corners.topRight.x);
    system->top = topLeft.row;
    system->left = topLeft.column;
    system->width = topRight.column - topLeft.column;
    system->height = bottomLeft.row - topLeft.row;
}

// A stave box takes its system's left and width, so the system must be filled first.
void FillResultStave(ResultStave* stave, const ResultSystem& system, int32_t systemNumber,
                     int32_t k) {
    const int32_t engineStave = GetSystemStave(systemNumber, k);
    CheckEngineIndex(engineStave, EngineStaveCount);
    *stave = InitResultStave();
    const StaveCorners corners = GetEngineStaveCorners(systemNumber, k);
    stave->top = PagePointToResult(corners.topLeft.y, corners.topLeft.x).row;
    stave->left = system.left;
    stave->width = system.width;
    // Four stave spaces rounded to whole pixels first.
    const int64_t fourSpaces = (4 * int64_t{GetEngineStaveSpace(engineStave)} + 512) >> 10;
    stave->size = ToResultUnits(static_cast<int32_t>(fourSpaces));
    stave->joinedtobelow = GetEngineStaveJoinFlag(engineStave) != 0 ? 1 : 0;
}

// Within a system a stave stays joined to the one below only when that one is not joined
// further down (a brace spans two staves); the last stave of a system is never joined.
void SettleSystemJoinFlags(ResultSystem* system) {
    ResultStave* staves = system->staves.items;
    const int32_t n = system->staves.count;
    // Going top down, each stave reads the flag below it before that flag is rewritten, so flags
    // 1, 1, 0 become 0, 1, 0.
    for (int32_t j = 0; j < n; ++j) {
        const bool belowJoined = j + 1 < n && staves[j + 1].joinedtobelow != 0;
        staves[j].joinedtobelow = j + 1 < n && staves[j].joinedtobelow != 0 && !belowJoined;
    }
}

} // namespace

void CreatePageResult() {
    // A page array of an earlier run must have gone with ResetEngine.
    EngineCheck(PageResult.pages.items == nullptr);
    PageResult = InitPageResultRecord();
    AllocResultList(PageResult.pages, 1);
    // AllocResultList counted the slot; the page stays uncounted until AddResultPage fills it.
    PageResult.pages.count = 0;
    PageResult.preedit = 1;
}

void AddResultPage(const char* imageName) {
    // Needs CreatePageResult first and takes one page only.
    EngineCheck(PageResult.pages.count == 0);
    ResultPage* page = CheckEnginePointer(PageResult.pages.items);
    EngineCheck(EngineStaveCount > 0);

    *page = {};
    page->origwidth = PageBits.width;
    page->origheight = PageBits.height;
    // The page size is its far corner, deskewed and scaled.
    const ResultPoint size = PagePointToResult(PageBits.height, PageBits.width);
    page->height = size.row;
    page->width = size.column;
    page->skewangle = PageSkew;
    page->rowoffset = ResultRowOffset();
    page->coloffset = ResultColumnOffset();
    page->spacing = PageStaveSpace;
    if (imageName != nullptr)
        std::strncpy(page->imagefpath, imageName, kResultImagePathBytes - 1);
    const int32_t systemCount = GetEngineStaveSystem(EngineStaveCount - 1) + 1;
    EngineCheck(systemCount > 0);
    AllocResultList(page->systems, systemCount);
    PageResult.pages.count = 1;

    for (int32_t s = 0; s < systemCount; ++s) {
        ResultSystem* system = &page->systems.items[s];
        const int32_t staveCount = CountEngineSystemStaves(s);
        FillResultSystem(system, s);
        AllocResultList(system->staves, staveCount);
        for (int32_t j = 0; j < staveCount; ++j)
            FillResultStave(&system->staves.items[j], *system, s, j);
        // Flags are settled per system only after all its staves are filled, and are then voted
        // across systems by HarmoniseJoinFlags.
        SettleSystemJoinFlags(system);
    }
    HarmoniseJoinFlags(page);
}

// Makes the join flags agree across the leading systems, which are those before the first system
// whose stave count differs from system 0's. A stave position stays joined only when most of those
// systems join it: with 3 leading systems, 2 votes keep a flag (4 > 3); with 2, one vote drops it
// (2 > 2 fails). Later systems are left as they are.
void HarmoniseJoinFlags(ResultPage* page) {
    const int32_t systemCount = page->systems.count;
    if (systemCount == 0)
        return;
    const ResultSystem* systems = page->systems.items;
    const int32_t m = systems[0].staves.count;
    int32_t leading = 0; // systems before the first whose stave count differs
    while (leading < systemCount && systems[leading].staves.count == m)
        ++leading;
    const int32_t positions = std::min(m, kJoinVotePositions);
    bool kept[kJoinVotePositions] = {};
    for (int32_t j = 0; j < positions; ++j) {
        int32_t votes = 0;
        for (int32_t s = 0; s < leading; ++s)
            votes += systems[s].staves.items[j].joinedtobelow != 0 ? 1 : 0;
        kept[j] = 2 * votes > leading;
    }
    for (int32_t s = 0; s < leading; ++s)
        for (int32_t j = 0; j < m; ++j)
            page->systems.items[s].staves.items[j].joinedtobelow = j < positions && kept[j];
}

// Inner lists are freed first, since they are reached through the outer arrays.
void FreeResultStave(ResultStave* stave) {
    for (int32_t b = 0; b < stave->bars.count; ++b)
        FreeResultList(stave->bars.items[b]);
    FreeResultList(stave->bars);
    for (int32_t l = 0; l < stave->lyriclines.count; ++l)
        FreeResultList(stave->lyriclines.items[l].elements);
    FreeResultList(stave->lyriclines);
    FreeResultList(stave->texts);
    FreeResultList(stave->dynamics);
    FreeResultList(stave->flowcontrols);
    FreeResultList(stave->floatingsymbols);
}

void FreeResultSystem(ResultSystem* system) {
    for (int32_t j = 0; j < system->staves.count; ++j)
        FreeResultStave(&system->staves.items[j]);
    FreeResultList(system->slurs);
    FreeResultList(system->staves);
}

void FreeResultPage(ResultPage* page) {
    for (int32_t s = 0; s < page->systems.count; ++s)
        FreeResultSystem(&page->systems.items[s]);
    FreeResultList(page->systems);
}

void FreePageResultRecord(PageResultRecord* result) {
    // The page array exists from CreatePageResult on, before the page is counted.
    if (result->pages.items != nullptr) {
        // At least one slot, so the page allocated by CreatePageResult is released even when
        // AddResultPage never counted it; a zeroed page has no systems to walk.
        const int32_t pages = std::max(result->pages.count, 1);
        for (int32_t p = 0; p < pages; ++p)
            FreeResultPage(&result->pages.items[p]);
    }
    FreeResultList(result->pages);
    *result = {};
}

void FreePageResult() {
    FreePageResultRecord(&PageResult);
}
