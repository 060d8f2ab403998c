#pragma once
// Doubles of the services the link passes call in modules not built yet: the association's link
// evaluators and the curve records. The evaluators link what the test says; the curve records
// are recorded.

#include <cstdint>
#include <vector>

#include "engine/core/engine_records.h"

namespace links_test {

struct CurveRecordCall {
    int32_t distance;
    int32_t partCount;
    Blob blob;
};

struct CurveLinkCall {
    int32_t first;
    int32_t second;
    int32_t distance;
};

struct LinkDoubles {
    std::vector<CurveRecordCall> records;
    std::vector<CurveLinkCall> links;
    // Evaluations: a head is linked to a stem part at the end it lies nearest, with this cost;
    // runs and flags to every part with these values.
    int32_t headCost = 300;
    int32_t runValue = 0;
    int32_t flagValue = 0;
    int32_t evaluations = 0;
};
extern LinkDoubles Doubles;

} // namespace links_test
