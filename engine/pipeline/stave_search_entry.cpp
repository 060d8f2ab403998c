/*
 * Runs the stave search inside RunEngineStage. A fault stores its token through
 * SetStaveSearchToken and returns kStaveSearchStopped.
 */
#include "engine/pipeline/stave_search_entry.h"

#include "engine/pipeline/engine_entry.h"

int32_t RunStaveSearch(StaveSearchProgress progress) {
    int32_t result = kStaveSearchStopped;
    const ErrorToken fault = RunEngineStage([&] { result = SearchPageStaves(progress); });
    if (fault) {
        SetStaveSearchToken(fault);
        return kStaveSearchStopped;
    }
    return result;
}
