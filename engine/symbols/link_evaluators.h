#pragma once
// What the association stages say of a link between an object and a segment object: the value
// for each side and the cost (x1024). A first value of 0 means the pair is not linked. The
// geometry tests of engine/symbols/object_relations.h answer.

#include <cstdint>

struct LinkEvaluation {
    int32_t firstValue; // for the notehead, run or flag
    int32_t segmentValue;
    int32_t cost;
};

LinkEvaluation EvaluateNoteheadSegmentLink(int32_t notehead, int32_t segment);
LinkEvaluation EvaluateRunSegmentLink(int32_t run, int32_t segment);
LinkEvaluation EvaluateFlagSegmentLink(int32_t flag, int32_t segment);
