// Stand-ins for the association's link evaluators, which are not built yet: no pair is linked.
// The association module removes this file when it arrives.

#include "engine/symbols/link_evaluators.h"

LinkEvaluation EvaluateNoteheadSegmentLink(int32_t, int32_t) {
    return {0, 0, 1024};
}

LinkEvaluation EvaluateRunSegmentLink(int32_t, int32_t) {
    return {0, 0, 1024};
}

LinkEvaluation EvaluateFlagSegmentLink(int32_t, int32_t) {
    return {0, 0, 1024};
}
