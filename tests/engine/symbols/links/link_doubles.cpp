/*
 * Records the curve calls and answers the link evaluations from fields a test sets in Doubles.
 * AddCurveRecord and AddCurveLink only append their arguments. Each evaluator bumps the
 * evaluations count, so a test can check how often the link passes asked. The notehead one picks
 * its values by which end of the segment the head's row lies nearer.
 */
#include "tests/engine/symbols/links/link_doubles.h"

#include "engine/symbols/curve_records.h"
#include "engine/symbols/link_evaluators.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/segment_objects.h"

namespace links_test {
LinkDoubles Doubles;
}

using links_test::Doubles;

int32_t AddCurveRecord(int32_t distance, int32_t partCount, Blob blob) {
    Doubles.records.push_back({distance, partCount, blob});
    // Returns the index of the record just appended, so the first call gives 0.
    return int32_t(Doubles.records.size()) - 1;
}

void AddCurveLink(int32_t first, int32_t second, int32_t distance) {
    Doubles.links.push_back({first, second, distance});
}

LinkEvaluation EvaluateNoteheadSegmentLink(int32_t notehead, int32_t segment) {
    ++Doubles.evaluations;
    const int32_t row = GetNoteheadRow(notehead);
    const int32_t top = GetSegmentStart(segment).y;
    const int32_t bottom = GetSegmentEnd(segment).y;
    // Nearer the top gives values 4 and 9, otherwise 6 and 10; a tie goes to the second, e.g. row
    // 130 on a segment 100..160 gives 6 and 10.
    if (row - top < bottom - row)
        return {4, 9, Doubles.headCost};
    return {6, 10, Doubles.headCost};
}

LinkEvaluation EvaluateRunSegmentLink(int32_t, int32_t) {
    ++Doubles.evaluations;
    return {Doubles.runValue, 1, 200};
}

LinkEvaluation EvaluateFlagSegmentLink(int32_t, int32_t) {
    ++Doubles.evaluations;
    return {Doubles.flagValue, 1, 200};
}
