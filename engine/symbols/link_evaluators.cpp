// The link passes' view of the geometry tests: a head, beam line or flag against a stem.

#include "engine/symbols/link_evaluators.h"

#include "engine/symbols/object_relations.h"

namespace {

LinkEvaluation AsEvaluation(const ObjectRelation& relation) {
    return {relation.firstRole, relation.secondRole, relation.cost};
}

} // namespace

LinkEvaluation EvaluateNoteheadSegmentLink(int32_t notehead, int32_t segment) {
    return AsEvaluation(TestNoteheadAtSegmentIndex(notehead, segment));
}

LinkEvaluation EvaluateRunSegmentLink(int32_t run, int32_t segment) {
    return AsEvaluation(TestRunAtSegmentIndex(run, segment));
}

LinkEvaluation EvaluateFlagSegmentLink(int32_t flag, int32_t segment) {
    return AsEvaluation(TestFlagAtSegment(flag, segment));
}
