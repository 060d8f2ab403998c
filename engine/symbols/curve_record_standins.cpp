// Stand-ins for the curve records, which are not built yet: nothing is kept, so no curve is
// fitted to the doubtful ink. The curve module removes this file when it arrives.

#include "engine/symbols/curve_records.h"

int32_t AddCurveRecord(int32_t, int32_t, Blob) {
    return 0;
}

void AddCurveLink(int32_t, int32_t, int32_t) {}
