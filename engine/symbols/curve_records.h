#pragma once
// What the link passes hand to the curve stage: a blob of doubtful ink as a curve record, and a
// link between two records that belong together. The curve module answers; until it is built,
// engine/symbols/curve_record_standins.cpp stands in and keeps nothing.

#include <cstdint>

#include "engine/core/engine_records.h"

// Appends a record of a blob (the record keeps its bitmap) and returns its index.
int32_t AddCurveRecord(int32_t distance, int32_t partCount, Blob blob);
void AddCurveLink(int32_t first, int32_t second, int32_t distance);
